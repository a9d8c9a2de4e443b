// The snow family's walkers and throwers: the snow child, the snowman, the snow monster and
// the ball rabbits.
#include <algorithm>
#include <cmath>

#include "enemies/KurageBody.h"
#include "enemies/ObjectCreators.h"
#include "enemies/SnowBody.h"
#include "player/MagicKind.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/EnemyBullet.h"
#include "stagecore/PlayerBase.h"
#include "stagecore/StageGlobals.h"

namespace snow {

// Copies each family field after the enemy row; kind1Coins goes into slot 1 of m_DropCoins.
void ApplyRow(cEnemyObjectBase& o, const stSnowRow& row) {
    enemykit::ApplyRow(o, row.enemy);
    o.m_Terminal = row.terminal;
    o.m_StayInMap = row.stayInMap;
    o.m_BounceAtEdges = row.bounceAtEdges;
    o.m_AlwaysActive = row.alwaysActive;
    o.m_SolidBlock = row.solidBlock;
    o.m_Springable = row.springable;
    o.m_OnGrid = row.onGrid;
    o.m_UsesPlatforms = row.usesPlatforms;
    o.m_FallOnDeath = row.fallOnDeath;
    o.m_VanishStyle = row.vanishStyle;
    o.m_DeathSound = row.deathSound;
    o.m_DropCoins[1] = row.kind1Coins;
}

void WalkPicture(cEnemyObjectBase& o, int spriteSet, float periodBase, int first, int count) {
    // A speed of 0 counts as left (3).
    o.m_Facing = o.m_Vx > 0.0f ? 2 : 3;
    // Faster walkers animate faster: base 7 at vx 3 gives a period of 4 ticks, and at vx 6 the 1
    // is raised to the floor of 2.
    const float period = std::max(2.0f, periodBase - std::fabs(o.m_Vx));
    if (static_cast<float>(o.m_AnimTimer) >= period) {
        o.m_AnimTimer = 0;
        ++o.m_AnimFrame;
    }
    // A frame past the range, or one left from another set, restarts at first: with first 0 and
    // count 8, frame 8 becomes 0.
    if (o.m_AnimFrame < first || o.m_AnimFrame >= first + count) o.m_AnimFrame = static_cast<int16_t>(first);
    o.DrawImage(spriteSet);
}

}  // namespace snow

namespace {

constexpr int FRAME_SNOWMAN_WALK = 6, FRAME_SNOWMAN_THROW = 7;
constexpr int FRAME_MONSTER_IDLE = 8, FRAME_MONSTER_LAST = 11;

// The snow monster carries ice when its placement switch is exactly 1, in every mode.
constexpr int MONSTER_MAGIC[6] = {MAGIC_ICE, MAGIC_ICE, MAGIC_ICE, MAGIC_ICE, MAGIC_ICE, MAGIC_ICE};

bool PreviousXRightOfHeroine(const cEnemyObjectBase& o) { return o.m_PrevX > PlayerBase().m_PrevX; }

}  // namespace

class Yukinko final : public cEnemyObjectBase {
public:
    // Accelerates toward the heroine's side, up to 6 px per frame.
    void Move() override {
        // At 0.1 a frame it reaches 6 px from rest in 60 frames, and turning from 6 to -6 takes
        // 120, so it overshoots her.
        m_Vx += PlayerBase().m_PrevX > m_PrevX ? 0.1f : -0.1f;
        m_Vx = std::clamp(m_Vx, -6.0f, 6.0f);
        MoveGravity();
        m_Scale = 1.2f;
    }
    void Draw() override { snow::WalkPicture(*this, SPR_SNOW, 7.0f, 0, 2); }
};

class Yukidaruma final : public cEnemyObjectBase {
public:
    void Move() override {
        // A nonzero placement phase is copied into the timer once, then cleared so it applies only
        // on the first frame.
        if (m_MapInt[1] != 0) {
            m_Timer = m_MapInt[1];
            m_MapInt[1] = 0;
        }
        // An interval placed as 0 becomes 140 frames.
        if (m_MapInt[4] == 0) m_MapInt[4] = 140;
        const int interval = m_MapInt[4];
        if (m_State == 0) {
            m_AnimFrame = FRAME_SNOWMAN_WALK;
            MoveGravity();
            // Frame 0 is a multiple too: without a start phase it throws on its first frame.
            if (m_Timer % interval == 0) {
                m_State = 1;
                m_Timer = 0;
            }
        } else if (m_State == 1) {
            MoveFall();
            m_AnimFrame = FRAME_SNOWMAN_THROW;
            // The throw only happens within 1070 by 720 px of the camera's corner; off that area
            // the 60-frame throw pose still runs.
            if (OnThrowingScreen()) Throw();
            if (m_Timer >= 60) {
                m_State = 0;
                m_Timer = 0;
            }
        }
        // Kept: its own fall comes on top of the walk's and the throw's.
        if (m_Landed == 1) {
            m_Vy = 0.0f;
        } else if (m_Vy < 8.0f) {
            m_Vy += 0.2f;
        }
        m_Y += m_Vy;
        // The hit box is rebuilt after the manual Y step.
        UpdateHitBox();
    }
    void Draw() override {
        m_DrawOffsetY = m_State == 1 ? 7.0f : 5.0f;
        DrawImage(SPR_SNOW);
    }

private:
    bool OnThrowingScreen() const {
        return m_PrevX >= g_Camera.m_X && m_PrevX <= g_Camera.m_X + 1070.0f && m_PrevY >= g_Camera.m_Y &&
               m_PrevY <= g_Camera.m_Y + 720.0f;
    }
    void FaceHeroine() { m_Facing = PreviousXRightOfHeroine(*this) ? 1 : 0; }
    void Throw() {
        // At frame 1 of each throw the tint is reset and the snowman turns to the heroine.
        if (m_Timer == 1) {
            SetTint(255, 255, 255);
            FaceHeroine();
        }
        // Mode 0 throws three balls at once on frame 30; mode 1 throws one ball on each of frames
        // 30, 40 and 50.
        const bool triple = m_Mode == 0 && m_Timer == 30;
        const bool single = m_Mode == 1 && (m_Timer == 30 || m_Timer == 40 || m_Timer == 50);
        if (!triple && !single) return;
        g_CharacterManager.CreateEffect(m_PrevX, m_PrevY, 38, 0.0f, 0, 0, 255, 0, 1.0f, 0.0f, 0);
        if (triple) m_AnimTimer = 0;
        FaceHeroine();
        // The angle is taken at each throw, so mode 1's three single balls follow a moving
        // heroine.
        const float angle = static_cast<float>(AngleToPlayer(0));
        if (triple) {
            // A spread of 3000 angle units either side of the aim fans the three balls out.
            for (float spread : {0.0f, 3000.0f, -3000.0f}) {
                enemykit::SpawnActive(snow::ID_SNOWBALL_SMALL, m_PrevX, m_PrevY - 10.0f, 0, 6.0f, angle + spread);
            }
        } else {
            enemykit::SpawnActive(snow::ID_SNOWBALL_SMALL, m_PrevX, m_PrevY - 10.0f, 10, 8.0f, angle);
        }
    }
};

class YukiKaijuu final : public cEnemyObjectBase {
public:
    void Move() override {
        MoveFall();
        m_Scale = 2.0f;
        // Fixed: the switch used to give the ice back every frame, so each frame of a plain
        // shot's touch knocked out another medal. It is now taken once, and kept for respawns.
        enemykit::ApplyMagicSwitch(*this, MONSTER_MAGIC, false);
        if (m_State == 0) {
            m_AnimFrame = FRAME_MONSTER_IDLE;
            if (m_Timer >= 170) {
                m_State = 1;
                m_Timer = 0;
            }
            return;
        }
        if (m_State != 1) return;
        if (m_Timer == 20) {
            SetTint(255, 255, 255);
            // Facing 11 (odd) puts the shot start 20 px left of the monster, facing 10 puts it 20
            // px right.
            m_Facing = PreviousXRightOfHeroine(*this) ? 11 : 10;
        }
        // The aim is locked at frame 40, so every shot of this attack fans around the same angle.
        if (m_Timer == 40) m_ParamA = static_cast<float>(AngleToPlayer(0));
        // Frame 40 is not a multiple of 16, so shots come on 48, 64, 80 and 96; the attack ends
        // after 109, before 112, giving four shots.
        if (m_Timer >= 40 && m_Timer % 16 == 0) {
            // Each shot is offset from the locked angle by RandomMod(2001) less 1000.
            const int spread = objmath::RandomMod(2001) - 1000;
            enemykit::stShot s{m_PrevX + 20.0f - 40.0f * static_cast<float>(m_Facing % 2), m_PrevY - 16.0f,
                               EBMOVE_STRAIGHT, 1, 4.0f, m_ParamA + static_cast<float>(spread)};
            s.lifetime = 280.0f;
            enemykit::Fire(s);
        }
        if (m_Timer > 109) {
            m_State = 0;
            m_Timer = 0;
        }
    }
    void Draw() override {
        // While attacking the frame steps every 9 ticks and holds at the last; idling resets it to
        // the idle frame.
        if (m_State == 1 && m_AnimTimer >= 9) {
            m_AnimTimer = 0;
            if (m_AnimFrame < FRAME_MONSTER_LAST) ++m_AnimFrame;
        }
        // Kept: DrawImage mirrors the offset again, so it lies 4 px down under either gravity.
        m_DrawOffsetY = 4.0f * static_cast<float>(g_GravitySign);
        DrawImage(SPR_SNOW);
    }
};

class BallUsagi final : public cEnemyObjectBase {
public:
    void Move() override { kurage::PlainWalk(*this); }
    void Draw() override {
        m_Scale = 1.0f;
        snow::WalkPicture(*this, SPR_BALL_USAGI, 9.0f, 0, 8);
    }
};

class BallUsagi_Boss final : public cEnemyObjectBase {
public:
    // Bounces at every landing, up the screen whatever the gravity.
    void Move() override {
        // Each landing restarts the bounce at -12, so its height never decays.
        if (m_Landed == 1) m_Vy = -12.0f;
        MoveGravity();
    }
    void Draw() override {
        // The boss name id is set on every draw, before the boss bar reads it.
        m_BossNameId = 17;
        DrawBossBar();
        m_Scale = 3.0f;
        snow::WalkPicture(*this, SPR_BALL_USAGI, 9.0f, 0, 8);
    }
};

// Creator rows: kind, facing, radius, half width and height, HP, reward, coins; harm,
// damage, platform, stomp damage, box for shots; carried magic.
constexpr snow::stSnowRow YUKINKO{.enemy = {184, 0, 16.0f, 20.0f, 20.0f, 1.0f, 1, 1, 1, 1, 1, 1, 0, 0}, .stayInMap = 0};
// The snowman is 36 px tall by half height and keeps a fixed box for shots.
constexpr snow::stSnowRow YUKIDARUMA{.enemy = {198, 1, 20.0f, 20.0f, 36.0f, 2.0f, 1, 3, 1, 1, 1, 1, 1, 0}};
// A terminal speed of 7 slows the monster's falls below the family's default of 12.
constexpr snow::stSnowRow YUKI_KAIJUU{.enemy = {186, 0, 34.0f, 38.0f, 36.0f, 10.0f, 6, 0, 1, 1, 1, 1, 0, 0},
                                      .terminal = 7.0f};
constexpr snow::stSnowRow BALL_USAGI{.enemy = {147, 1, 38.0f, 48.0f, 48.0f, 10.0f, 5, 1, 1, 1, 1, 0, 0, MAGIC_BALL,
                                               0.0f, 1},
                                     .terminal = 6.0f,
                                     .vanishStyle = 1,
                                     .deathSound = 2,
                                     .kind1Coins = 3};
// The boss carries ball magic, has 60 HP and falls on death.
constexpr snow::stSnowRow BALL_USAGI_BOSS{.enemy = {513, 1, 120.0f, 144.0f, 144.0f, 60.0f, 1, 14, 1, 1, 1, 0, 0,
                                                    MAGIC_BALL},
                                          .fallOnDeath = 1,
                                          .vanishStyle = 1,
                                          .deathSound = 2};

// Make constructs first and applies the row after, so row values replace constructor defaults.
std::unique_ptr<cEnemyObjectBase> CreateYukinko() { return snow::Make<Yukinko>(YUKINKO); }
std::unique_ptr<cEnemyObjectBase> CreateYukidaruma() { return snow::Make<Yukidaruma>(YUKIDARUMA); }
std::unique_ptr<cEnemyObjectBase> CreateYukiKaijuu() { return snow::Make<YukiKaijuu>(YUKI_KAIJUU); }
std::unique_ptr<cEnemyObjectBase> CreateBallUsagi() { return snow::Make<BallUsagi>(BALL_USAGI); }
std::unique_ptr<cEnemyObjectBase> CreateBallUsagi_Boss() { return snow::Make<BallUsagi_Boss>(BALL_USAGI_BOSS); }
