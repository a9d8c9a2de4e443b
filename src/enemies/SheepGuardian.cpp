// The sheep guardian: walks and crawler volleys in turn, a spark storm that answers each hit,
// and an achievement for defeating it without being hurt.
#include <memory>
#include <utility>

#include "enemies/EnemyKit.h"
#include "enemies/LandCreatures.h"
#include "enemies/ObjectCreators.h"
#include "framework/sound/SeCooldown.h"
#include "framework/sound/SoundGlobals.h"
#include "player/MagicKind.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Achievements.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/EnemyBullet.h"
#include "stagecore/StageGlobals.h"

namespace {

// By stEnemyRow's order: kind 197, radius 60, half size 80 by 60, 140 HP, reward 1, 20 coins;
// hurts, takes damage and is a platform, but takes no stomp damage.
constexpr enemykit::stEnemyRow SHEEP_ROW = {197, 0, 60, 80, 60, 140, 1, 20, 1, 1, 1, 0, 0, MAGIC_NONE};
constexpr int SHEEP_NAME_ID = 18;
// The sheep's sheet looks right, unlike the other objects' sheets: pose 3 (drawn as the
// sheet is) looks right, pose 2 (mirrored) looks left.
constexpr int LOOKS_LEFT = 2, LOOKS_RIGHT = 3;

// States run in this order and VOLLEY_3 leads back to WALK_1, so the pattern repeats until defeat.
enum eSheepState {
    SHEEP_WALK_1,
    SHEEP_VOLLEY_1,
    SHEEP_WALK_2,
    SHEEP_VOLLEY_2,
    SHEEP_WALK_3,
    SHEEP_STORM,
    SHEEP_WALK_4,
    SHEEP_VOLLEY_3,
};

}  // namespace

Enemy_Sheep::Enemy_Sheep() {
    enemykit::ApplyRow(*this, SHEEP_ROW);
    m_BossNameId = SHEEP_NAME_ID;
    m_FallOnDeath = 1;
    m_DeathSound = 1;
}

// Returns s signed toward the heroine's side.
float Enemy_Sheep::Toward(float s) { return IsPlayerLeft(0) ? -s : s; }

void Enemy_Sheep::Sparkle() {
    // Each call makes two effects, kinds 56 and 52, at random points up to 50 px across and 40 px
    // up or down from the sheep.
    for (const auto& [kind, value] : {std::pair{56, 1.0f}, std::pair{52, 2.0f}}) {
        const float x = m_PrevX + LandUniform(-50, 50);
        const float y = m_PrevY + LandUniform(-40, 40);
        const int angle = enemykit::RandomAngle();
        g_CharacterManager.CreateEffect(x, y, kind, value, angle, 0, 255, 0, 1.0f, 0.0f, 0);
    }
}

void Enemy_Sheep::Aim() { m_Facing = IsPlayerLeft(0) ? LOOKS_LEFT : LOOKS_RIGHT; }

void Enemy_Sheep::Crawler(float speed) {
    // The count is what ends a volley; callers zero it before each volley begins.
    ++m_VolleyShots;
    PlaySeThrottled(SE_ID_BIRIBIRI);
    // Kept: the crawler starts 5 px behind the way the sheep looks.
    const bool right = m_Facing == LOOKS_RIGHT;
    enemykit::Fire({right ? m_PrevX - 5.0f : m_PrevX + 5.0f, m_PrevY - 15.0f, EBMOVE_CRAWL, 51, speed,
                    right ? 0.0f : 1.0f, 0.0f, 722.0f});
}

// With VOLLEY_1's values (aim at 20, from 60, every 50, count 5) crawlers leave on frames 100,
// 150, 200, 250 and 300, and the fifth moves on to WALK_2.
void Enemy_Sheep::Volley(int aimAt, int from, int every, int count, float speed, int next) {
    m_Vx = 0.0f;
    if (m_Timer > 59) m_Platform = 0;  // no stomping while it fires
    if (m_Timer % 2 == 0) Sparkle();
    if (m_Timer == aimAt) Aim();
    if (m_Timer >= from && m_Timer % every == 0) Crawler(speed);
    // Shots above count - 1 means count shots fired; the platform comes back as the volley ends.
    if (m_VolleyShots > count - 1) {
        SetState(next);
        m_Platform = 1;
    }
}

// The speed toward the heroine is chosen once, at frame fast, so she can dodge the walk; it stops
// at stop and the state ends after end.
void Enemy_Sheep::Walk(int fast, float speed, int stop, int end, int next) {
    if (m_Timer == fast) m_Vx = Toward(speed);
    if (m_Timer == stop) m_Vx = 0.0f;
    if (m_Timer > end) SetState(next);
}

void Enemy_Sheep::Move() {
    // m_Mode 0 only on the first Move, so this set-up runs once.
    if (m_Mode == 0) {
        m_Platform = 1;
        m_Mode = 1;
        g_BossNoDamage = 1;  // armed here; the heroine's damage clears it
        m_Facing = LOOKS_RIGHT;
    }
    switch (m_State) {
        case SHEEP_WALK_1:
            // Spark is restored as the carried magic at the start of every cycle.
            if (m_Timer == 1) m_CarriedMagic = MAGIC_SPARK;
            // Unlike Walk, this first walk re-aims every frame.
            m_Vx = Toward(2.0f);
            if (m_Timer >= 120) {
                SetState(SHEEP_VOLLEY_1);
                m_VolleyShots = 0;
            }
            break;
        case SHEEP_VOLLEY_1: Volley(20, 60, 50, 5, 10.0f, SHEEP_WALK_2); break;
        case SHEEP_WALK_2:
            Walk(80, 5.0f, 200, 299, SHEEP_VOLLEY_2);
            if (m_State == SHEEP_VOLLEY_2) m_VolleyShots = 0;
            break;
        case SHEEP_VOLLEY_2: Volley(20, 120, 45, 8, 10.0f, SHEEP_WALK_3); break;
        // No reset here: the storm fires no crawlers, and WALK_4 zeroes the count at frame 160
        // before VOLLEY_3.
        case SHEEP_WALK_3: Walk(80, 3.0f, 180, 329, SHEEP_STORM); break;
        case SHEEP_STORM:
            m_Vx = 0.0f;
            if (m_Timer > 59) m_Platform = 0;
            if (m_Timer % 12 == 0) PlaySeThrottled(SE_ID_BIRIBIRI);
            if (m_Timer % 3 == 0) Sparkle();
            // Sparks answer a hit only: HP is remembered every storm frame, so a hit in the
            // first 40 frames is forgotten before the sparks may fly.
            if (m_Timer > 39 && m_Hp != m_LastHp) {
                for (int i = 0; i < 2; ++i) {
                    const float x = m_PrevX + LandUniform(-10, 10);
                    const float y = m_PrevY + LandUniform(-10, 10);
                    const int angle = enemykit::RandomAngle();
                    enemykit::Fire({x, y, EBMOVE_STRAIGHT, 36, 4.0f, static_cast<float>(angle), 0.0f, 722.0f});
                }
            }
            m_LastHp = m_Hp;
            // A storm lasts 320 frames, after which stomping is allowed again.
            if (m_Timer >= 320) {
                SetState(SHEEP_WALK_4);
                m_Platform = 1;
            }
            break;
        case SHEEP_WALK_4:
            if (m_Timer == 160) m_VolleyShots = 0;
            Walk(80, 4.0f, 160, 289, SHEEP_VOLLEY_3);
            break;
        case SHEEP_VOLLEY_3: Volley(15, 120, 50, 9, 14.0f, SHEEP_WALK_1); break;
        default: break;
    }
    MoveGravity();
}

void Enemy_Sheep::Hit() {
    // Life is read before this frame's hits, so the achievement check fires only on the frame HP
    // drops to 0 or below.
    const bool alive = m_Hp > 0.0f;
    if (m_Hp > 0.0f && (m_Damageable || m_BlocksShots)) HitByPlayerShot();
    if (m_Hp > 0.0f && !m_NoCollide) CollideObjects();
    // The flag is set to 1 on the first Move, and only a flag still at 1 when the sheep falls
    // earns the achievement.
    if (alive && m_Hp <= 0.0f && g_BossNoDamage == 1) {
        if (g_Se_secretmoon) g_Se_secretmoon->Play();
        ShowAchievement(ACH_WORLD4_BOSS_NO_DAMAGE);
    }
}

void Enemy_Sheep::Draw() {
    DrawBossBar();
    m_DrawOffsetY = 2.0f;
    // A standing sheep keeps its last facing, such as the one Aim set during a volley.
    if (m_Vx != 0.0f) m_Facing = m_Vx < 0.0f ? LOOKS_LEFT : LOOKS_RIGHT;
    m_Scale = 2.0f;
    LandWalkFrame(*this, 3);
    DrawImage(SPR_ENEMY_SHEEP);
}

std::unique_ptr<cEnemyObjectBase> CreateEnemy_Sheep() { return std::make_unique<Enemy_Sheep>(); }
