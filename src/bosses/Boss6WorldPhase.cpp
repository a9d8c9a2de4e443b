// Between the last boss's bars: the field cleared, the arena rebuilt and the water raised before
// the next group; after the fourth bar, the defeat.
#include "bosses/Boss6World.h"

#include "enemies/EnemyKit.h"
#include "framework/sound/BgmManager.h"
#include "framework/sound/SeCooldown.h"
#include "framework/sound/SoundGlobals.h"
#include "framework/sound/SoundPlayer.h"
#include "gimmicks/TrapKit.h"
#include "player/Player.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/ObjectMath.h"
#include "stagecore/OccupancyGrid.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"

using coela::Effect;
using coela::Heroine;
using coela::Rf;
using objmath::RandomMod;

namespace {
constexpr int TYPE_WATER = 12;
constexpr int TYPE_MEDAL_MAKER = 10;
constexpr int TYPE_STAR_BEAM_TURRET = 123;
constexpr int TYPE_LAST_STAGE_WALL = 217;
constexpr int KIND_SCREW_LASER = 426;
constexpr int KIND_HOMING_SHOT = 431;
constexpr int MEDALS_SWIM = 27;
constexpr int MAGIC_POWER_SHOT_KIND = 41;
constexpr int ID_STRUCK = 12, ID_STUNNED = 16;

// The second arena's platform row, sealed by the walls of the second change.
constexpr int FLOOR_CHIP = 247;
// SealSecondArena compares each tile's y with this value exactly, so only tiles placed at
// precisely 1260 are removed.
constexpr float FLOOR_Y = 1260.0f;
constexpr int FLOOR_ROW = 31;
constexpr int FLOOR_WALLS = 42;
// She has climbed into the upper arena once her previous y is above this.
constexpr float UPPER_ARENA_Y = 1222.0f;

// Every active water area moves up 5 px this frame while it is below h.
void RaiseWater(float h) {
    // The step is a fixed 5 px, so the water can end up to 5 px above h. For example, an area at y
    // 962 with h 960 moves to 957 and then stays, since 957 is no longer below 960.
    for (const auto& o : g_CharacterManager.m_StageObjects)
        if (o->m_Active && o->m_Kind == TYPE_WATER && o->m_Y > h) o->m_Y -= 5.0f;
}

// Each call spawns one effect of kind 203 with position, value, frame and scale drawn anew, and
// the phase changes call it once a frame, so the sparkles stream while the water rises.
void RisingSparkles(float y0, float ys, int alpha, int life, float scale0) {
    const float x = 1280.0f * Rf();
    const float y = ys * Rf() + y0;
    const float value = 3.0f + 4.0f * Rf();
    const int frame = RandomMod(14);
    const float scale = scale0 + 0.6f * Rf();
    Effect(x, y, 203, value, 49152, frame, alpha, -2, scale, 0.0f, life);
}

// HP is capped at the maximum, so the per-frame refills stop once the bar is full. The trail is
// set with it because Step only lowers the trail or snaps it up.
void Refill(cBossBase& b, float n) {
    b.m_Hp += n;
    if (b.m_Hp > b.m_MaxHp) b.m_Hp = b.m_MaxHp;
    b.m_TrailHp = b.m_Hp;
}

void KillActive(int kind) {
    for (const auto& o : g_CharacterManager.m_StageObjects)
        if (o->m_Active && o->m_Kind == kind) o->m_Dead = 1;
}

// The platform row of chip 247 at y 1260 gives way to 42 walls, and the grid row under them
// turns solid, so the second arena gets a closed floor.
void SealSecondArena() {
    for (const auto& t : g_CharacterManager.m_Tiles)
        if (!t->m_Removed && t->m_ChipId == FLOOR_CHIP && t->m_Y == FLOOR_Y) trapkit::RemoveTile(*t);
    // The walls go at x 0, 40 … 1640 on the floor's y, and grid cells 0 to 41 of row 31 turn solid
    // with them.
    for (int i = 0; i < FLOOR_WALLS; ++i) {
        enemykit::SpawnActive(TYPE_LAST_STAGE_WALL, 40.0f * static_cast<float>(i), FLOOR_Y, 0, 0.0f, 0.0f);
        g_OccupancyGrid.Set(i, FLOOR_ROW, 1);
    }
}

// There is one flash of kind 70 at the previous position, then `sparks` effects of kind 72 and
// `dust` of kind 77, each with its own angle and a speed of its base plus spread times Rf().
void Burst(const cEnemyObjectBase& b, int sparks, float sparkBase, float sparkSpread, int dust, float dustBase,
           float dustSpread) {
    Effect(b.m_PrevX, b.m_PrevY, 70);
    for (int i = 0; i < sparks; ++i) {
        const float v = sparkBase + sparkSpread * Rf();
        const int a = RandomMod(65537);
        Effect(b.m_PrevX, b.m_PrevY, 72, v, a);
    }
    for (int i = 0; i < dust; ++i) {
        const float v = dustBase + dustSpread * Rf();
        const int a = RandomMod(65537);
        Effect(b.m_PrevX, b.m_PrevY, 77, v, a);
    }
}

void StopMusic() {
    if (g_BgmPlayer) static_cast<SoundPlayer::ISound*>(g_BgmPlayer)->Stop();
}
}  // namespace

// This runs every frame of the break, and she neither hurts the heroine nor takes damage. State 0
// holds her stunned and then floats her up; state 1 waits for the heroine.
void Boss_6World::PhaseChange1() {
    m_HurtsPlayer = 0;
    m_Invulnerable = 1;
    if (m_State == 0) {
        if (m_Timer <= 1) {
            ClearEnemies();
            m_State = 0;
            SetupPhaseHp(1);
            PlayCoelaVoice(4);
            FaceHeroine(ID_STUNNED);
        }
        if (m_Timer == 120) FaceHeroine(ID_STRUCK);
        if (m_Timer < 120) return;
        // Vy drops 0.2 a frame, so she speeds upward: 10 frames on it is 2 lower. The water and
        // sparkles rise while she is below y 1100, and reaching it starts state 1 with a fresh
        // timer.
        m_Vy -= 0.2f;
        if (m_Y > 1100.0f) {
            RaiseWater(960.0f);
            RisingSparkles(400.0f, 360.0f, 150, 120, 0.4f);
        } else {
            m_Vy = 0.0f;
            m_AnimFrame = 0;
            SetActionState(1);
            m_AnimTimer = 0;
            // Only the mirror bit is kept, which leaves her standing and facing the same way.
            m_Facing = m_Facing & 1;
        }
        return;
    }
    RaiseWater(960.0f);
    // SetActionState cleared the timer, so the turrets and medal makers spawn once, 10 frames into
    // state 1.
    if (m_Timer == 10) {
        enemykit::SpawnActive(TYPE_STAR_BEAM_TURRET, 480.0f, 1937.0f, 0, 6.0f, 49152.0f, 740.0f);
        enemykit::SpawnActive(TYPE_STAR_BEAM_TURRET, 1120.0f, 1937.0f, 0, 6.0f, 49152.0f, 740.0f);
        enemykit::SpawnActive(TYPE_MEDAL_MAKER, 640.0f, 1880.0f, MEDALS_SWIM, 0.0f, 0.0f);
        enemykit::SpawnActive(TYPE_MEDAL_MAKER, 960.0f, 1880.0f, MEDALS_SWIM, 0.0f, 0.0f);
        FaceHeroine(0);
    }
    if (m_Timer >= 60) Refill(*this, 1.0f);
    // The group waits for both 150 frames and the heroine's climb above y 1222. Damage then counts
    // at half.
    if (m_Timer > 150 && Heroine().m_PrevY < UPPER_ARENA_Y) {
        m_DamageRate = 0.5f;
        m_Invulnerable = 0;
        m_State = 0;
        m_Timer = 0;
        BindAction(&Boss_6World::Pattern2_1);
    }
}

void Boss_6World::PhaseChange2() {
    m_HurtsPlayer = 0;
    m_Invulnerable = 1;
    if (m_Timer <= 1) {
        ClearEnemies();
        SetupPhaseHp(2);
        PlayCoelaVoice(5);
        FaceHeroine(ID_STUNNED);
        KillActive(KIND_SCREW_LASER);
        // The second bar's start also kills the screw lasers and closes the floor before the water
        // rises.
        SealSecondArena();
    }
    if (m_Timer >= 60) Refill(*this, 3.0f);
    if (m_Timer == 90) PlayCoelaVoice(14);
    if (m_Timer == 120) {
        FaceHeroine(0);
        // She carries the power-shot magic from here on, so a kind-0 shot knocks a medal out of
        // her in cBossBase::HitByPlayerShot.
        m_CarriedMagic = MAGIC_POWER_SHOT_KIND;
    }
    if (m_Timer >= 61) {
        // From frame 61 the water climbs toward y 480, with sparkles over a taller band.
        RaiseWater(480.0f);
        RisingSparkles(100.0f, 660.0f, 150, 120, 0.4f);
    }
    if (m_Timer > 220) {
        m_Invulnerable = 0;
        m_DamageRate = 0.2f;
        m_Timer = 0;
        m_State = 0;
        BindAction(&Boss_6World::Pattern3_1);
    }
}

// This is the same break for the third bar: homing shots go too, HP refills 5 a frame, the water
// climbs toward y 0, and Pattern4_1 follows after 190 frames.
void Boss_6World::PhaseChange3() {
    m_HurtsPlayer = 0;
    m_Invulnerable = 1;
    if (m_Timer <= 1) {
        ClearEnemies();
        SetupPhaseHp(3);
        PlayCoelaVoice(6);
        FaceHeroine(ID_STUNNED);
        KillActive(KIND_SCREW_LASER);
        KillActive(KIND_HOMING_SHOT);
    }
    if (m_Timer == 60) PlayCoelaVoice(14);
    if (m_Timer == 120) FaceHeroine(0);
    if (m_Timer >= 60) Refill(*this, 5.0f);
    if (m_Timer >= 61) {
        RaiseWater(0.0f);
        RisingSparkles(100.0f, 660.0f, 150, 120, 0.4f);
    }
    if (m_Timer > 190) {
        m_Invulnerable = 0;
        m_DamageRate = 0.2f;
        m_Timer = 0;
        m_State = 0;
        BindAction(&Boss_6World::Pattern4_1);
    }
}

void Boss_6World::PhaseChange4() {
    // This is set every frame, so the heroine stays invincible through the whole defeat.
    Heroine().m_InvincibleMagicFrames = 10;
    m_Invulnerable = 1;
    // In this state Hit skips the heroine's shots.
    m_BossState = BOSS_DEFEATED;
    if (m_Timer <= 1) {
        // During the slow frames Step halves each frame's movement. The fourth bar reads the third
        // row of the HP table.
        g_SlowFrames = 298;
        g_StageScene.SetGravity(1);
        ClearEnemies();
        SetupPhaseHp(3);
        FaceHeroine(ID_STUNNED);
        PlayCoelaVoice(8);
    }
    if (m_Timer == 50) {
        coela::Play(g_Se_bossbrake);
        Burst(*this, 13, 7.0f, 6.0f, 26, 3.0f, 5.0f);
    }
    if (m_Timer == 120) {
        coela::Play(g_Se_bossbrake);
        Burst(*this, 17, 7.0f, 9.0f, 31, 3.0f, 8.0f);
        const float v = 4.0f + 8.0f * Rf();
        const int a = RandomMod(65537);
        Effect(m_PrevX, m_PrevY, 40, v, a, 4, 130, -4, 1.0f, -0.02f);
        StopMusic();
    }
    if (m_Timer > 300) {
        m_DamageRate = 0.4f;
        m_Timer = 0;
        m_Invulnerable = 0;
        BindAction(&Boss_6World::AfterFight);
    }
}
