// The last boss's spawned objects; see CoelaObjects.h.
#include "bosses/CoelaObjects.h"

#include <cmath>
#include <cstdint>
#include <memory>

#include "bosses/ObjectCreators.h"
#include "enemies/EnemyKit.h"
#include "enemies/ProjectileKit.h"
#include "framework/draw/SpriteSet.h"
#include "framework/sound/SeCooldown.h"
#include "framework/util/Angle.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/EnemyBullet.h"
#include "stagecore/ObjectMath.h"
#include "stagecore/PlayerBase.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"

using objmath::RandomMod;
using projectile::Turned;

namespace {
// Kind number handed to enemykit::SpawnActive for the two waves a landed thunderbolt leaves
// behind.
constexpr int TYPE_SHOCK_WAVE = 407;
constexpr uint16_t PRIORITY_SHOT = 38767;
constexpr uint16_t PRIORITY_ANCHOR = 39762;
constexpr uint16_t PRIORITY_LINE = 39767;
// Spacing between neighbouring points of a cCoelaPointLine; with 41 points the line reaches 40 ×
// 40 = 1600 px from its start.
constexpr float POINT_STEP = 40.0f;
// A point hurts when the heroine's hit centre lies within this distance of it, a circle of 20 px
// around each point.
constexpr float HURT_DISTANCE = 20.0f;
// Enemy bullet looks: the orb's ring of shots uses LOOK_RING and its slow aimed shots LOOK_AIMED.
constexpr int LOOK_RING = 45, LOOK_AIMED = 46;

// objmath::RandomUnit narrowed to float, used for the random offsets of effects.
float Rf() { return static_cast<float>(objmath::RandomUnit()); }

// Wrapper over CreateEffect whose defaults let most calls give only position, kind, value and
// angle.
void Effect(float x, float y, int kind, float value, int angle, int intValue = 0, int alpha = 255, int alphaStep = 0,
            float scale = 1.0f, float value2 = 0.0f, int life = 0) {
    g_CharacterManager.CreateEffect(x, y, kind, value, angle, intValue, alpha, alphaStep, scale, value2, life);
}

// A sprite centred on a world point.
void DrawAtPoint(int set, int frame, float x, float y, uint16_t priority, int angle, float scaleX, float scaleY,
                 uint32_t argb) {
    DrawSprite(SpriteSetAt(set), frame, x - g_Camera.m_X, y - g_Camera.m_Y, priority, angle, 0, 0.5f, 0.5f, scaleX,
               scaleY, stColor(argb), 1);
}

// Packs the low byte of each tint channel as 0x00RRGGBB, to be ORed with Alpha; a tint of 150,
// 128, 128 gives 0x968080.
uint32_t Tint(const cEnemyObjectBase& o) {
    return (static_cast<uint32_t>(o.m_TintR & 0xFF) << 16) | (static_cast<uint32_t>(o.m_TintG & 0xFF) << 8) |
           static_cast<uint32_t>(o.m_TintB & 0xFF);
}
// Only the low byte is kept, so 256 would wrap to alpha 0; FadeIn and FadeOut keep m_Alpha within
// 0..255.
uint32_t Alpha(int a) { return static_cast<uint32_t>(a & 0xFF) << 24; }


// The class defaults over the base defaults; each class also faces 0 and is not solid.
struct stObjectRow {
    int kind;
    float radius, halfX, halfH, hp, maxHp;
    uint8_t hurtsPlayer, damageable, alwaysActive, noCollide, usesPlatforms, blocksShots;
};
// Indexes ROWS, so its order must match the table's rows.
enum eRow { ROW_THUNDER, ROW_ORB, ROW_LASER, ROW_REFLECTING, ROW_CHAIN };
// kind, radius, half width, half height, HP, maximum HP; hurts her, damageable, always active,
// no collision, uses platforms, blocks shots.
constexpr stObjectRow ROWS[] = {
    {411, 22.0f, 23.0f, 26.0f, 3.0f, 1.0f, 1, 0, 0, 0, 0, 0},
    {424, 40.0f, 40.0f, 40.0f, 10.0f, 10.0f, 0, 1, 1, 1, 0, 0},
    {426, 15.0f, 20.0f, 20.0f, 1.0f, 1.0f, 0, 0, 1, 0, 1, 1},
    {427, 40.0f, 40.0f, 40.0f, 10.0f, 10.0f, 1, 0, 1, 1, 0, 0},
    {432, 15.0f, 20.0f, 20.0f, 1.0f, 1.0f, 0, 0, 1, 0, 1, 1},
};

// Constructors call this first and then set the fields the table lacks, such as m_Strength or the
// reflecting shot's edge flags.
void ApplyRow(cEnemyObjectBase& o, eRow which) {
    const stObjectRow& row = ROWS[which];
    o.m_Kind = row.kind;
    o.m_Facing = 0;
    o.m_SolidBlock = 0;
    o.m_Radius = row.radius;
    o.m_HalfX = row.halfX;
    o.m_HalfH = row.halfH;
    o.m_Hp = row.hp;
    o.m_MaxHp = row.maxHp;
    o.m_HurtsPlayer = row.hurtsPlayer;
    o.m_Damageable = row.damageable;
    o.m_AlwaysActive = row.alwaysActive;
    o.m_NoCollide = row.noCollide;
    o.m_UsesPlatforms = row.usesPlatforms;
    o.m_BlocksShots = row.blocksShots;
}

// Alpha up by `step`, held at 255.
void FadeIn(cEnemyObjectBase& o, int step) {
    o.m_Alpha += step;
    if (o.m_Alpha >= 255) o.m_Alpha = 255;
}
// Alpha down by `step`; at 0 or below it is 0 and the object ends. Answers whether it ended.
bool FadeOut(cEnemyObjectBase& o, int step) {
    o.m_Alpha -= step;
    if (o.m_Alpha > 0) return false;
    o.m_Alpha = 0;
    o.m_Dead = 1;
    return true;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// The thunderbolt

EnemyBullet_ThunderBrake::EnemyBullet_ThunderBrake() {
    ApplyRow(*this, ROW_THUNDER);
    m_Exp = 0;
}

void EnemyBullet_ThunderBrake::Move() {
    const int t = m_Timer;
    // The bolt's height is tied to the view's top each waiting frame, so it follows the camera
    // until it drops.
    const float viewTop = g_StageScene.m_View[2];
    // Up to timer 60 it waits and crackles: an effect every 3rd frame, the crackle sound every 6th
    // and the bolt sound on frame 60.
    if (t <= 60) {
        // It waits just above the view at the x where it was made.
        m_Y = viewTop - 50.0f;
        if (t % 3 == 0) Effect(m_PrevX, viewTop - 50.0f, 56, 12.0f, 16384);
        if (t % 6 == 0) PlaySeThrottled(SE_ID_BIRIBIRI);
        if (t == 60) PlaySeThrottled(SE_ID_MAGIC_LIGHTNING_BOLT_2);
    } else {
        // After that it falls at 14 px a frame through MoveAngle.
        m_Vy = 14.0f;
        MoveAngle();
    }
    // On landing it ends and leaves two shock waves 20 px left and right of it and 20 px up, with
    // opposite speeds of 6 and -6.
    if (m_Landed) {
        m_Dead = 1;
        enemykit::SpawnActive(TYPE_SHOCK_WAVE, m_PrevX - 20.0f, m_PrevY - 20.0f, 0, 6.0f, 0.0f);
        enemykit::SpawnActive(TYPE_SHOCK_WAVE, m_PrevX + 20.0f, m_PrevY - 20.0f, 0, -6.0f, 0.0f);
    }
}

void EnemyBullet_ThunderBrake::Draw() {
    // After the first 2 animation ticks the frame advances every 4th tick and cycles 1, 2, 3, 4.
    if (m_AnimTimer > 2 && m_AnimTimer % 4 == 0) {
        ++m_AnimFrame;
        if (m_AnimFrame > 4) m_AnimFrame = 1;
    }
    // Drawn 1.5 times wide, turned by parameter A, with m_SpriteAlpha in the top byte over a fixed
    // colour.
    DrawAtPoint(SPR_THUNDER, m_AnimFrame, m_PrevX, m_PrevY, PRIORITY_SHOT, objmath::TruncToInt(m_ParamA), 1.5f, 1.0f,
                Alpha(m_SpriteAlpha) | 0x505019u);
}

// ---------------------------------------------------------------------------------------------
// The water orb

CoelaBrakeObject::CoelaBrakeObject() { ApplyRow(*this, ROW_ORB); }

void CoelaBrakeObject::Warn() { Effect(m_PrevX, m_PrevY, 123, 0.0f, 0, 3, 100, -5, 0.1f, 0.2f, 24); }

void CoelaBrakeObject::Burst(float speed) {
    // Shots start at the heroine's direction and step 2340 angle units apart, so the first of the
    // 28 is aimed at her.
    const int aim = AngleToPlayer(0);
    for (int k = 0; k < 28; ++k) {
        g_CharacterManager.SpawnEnemyBullet(m_PrevX, m_PrevY, EBMOVE_STRAIGHT, LOOK_RING, speed,
                                            static_cast<float>(aim + 2340 * k), 0.0f, 0.0f, 0.0f, 1, 1.0f);
    }
    m_Dead = 1;
}

void CoelaBrakeObject::Move() {
    // Its drawing sets the scale, so the hit circle shrinks with the picture.
    m_Radius = m_Scale * 5.0f + 20.0f;
    const int t = m_Timer;
    // Mode 0 bursts at speed 16 at timer 2400; mode 1 holds 60 HP, aims a slow shot every 260
    // frames and bursts at speed 4 at timer 3600. Each warns 40 frames before.
    if (m_Mode == 0) {
        if (t % 3 == 0) {
            // Sparks drawn into the orb from a ring around it.
            const int a = RandomMod(65537);
            Effect(m_PrevX + 90.0f * objmath::Cos(a), m_PrevY + 90.0f * objmath::Sin(a), 57, 9.0f, a + 32768, 1, 10, 8,
                   0.8f, 0.0f, 15);
        }
        if (t == 2360) Warn();
        if (t >= 2400) Burst(16.0f);
    } else if (m_Mode == 1) {
        // A fixed HP, whatever the level.
        if (t < 2) m_Hp = m_MaxHp = 60.0f;
        // Every 260 frames, timer 0 included, one shot at speed 3 toward her.
        if (t % 260 == 0) {
            g_CharacterManager.SpawnEnemyBullet(m_PrevX, m_PrevY, EBMOVE_STRAIGHT, LOOK_AIMED, 3.0f,
                                                static_cast<float>(AngleToPlayer(0)), 0.0f, 0.0f, 1800.0f, 1, 1.0f);
        }
        if (t == 3560) Warn();
        if (t >= 3600) Burst(4.0f);
    }
}

void CoelaBrakeObject::Draw() {
    // Scale is six times the HP fraction, at least 1: 30 of 60 HP gives 3. A zero maximum gives 1
    // instead of a division by zero.
    const float full = m_MaxHp != 0.0f ? m_Hp / m_MaxHp * 6.0f : 1.0f;
    m_Scale = full >= 1.0f ? full : 1.0f;
    // The picture faces its motion: speed m_Vx along m_Angle plus the vertical m_Vy.
    m_DrawAngle = GetAngleF(m_Vx * objmath::Cos(m_Angle), m_Vx * objmath::Sin(m_Angle) + m_Vy);
    DrawAtPoint(SPR_WATER_BALL, 0, m_PrevX, m_PrevY, PRIORITY_SHOT, m_DrawAngle, m_Scale, m_Scale, 0xff404040u);
}

// ---------------------------------------------------------------------------------------------
// The laser's and the chain's line of points

int cCoelaPointLine::LastIndex(float count) {
    // Mended: the count was taken as asked and could run past the 41 points of storage.
    const int n = objmath::TruncToInt(count);
    // Worked: 12.7 gives 12, -3 gives 0 and 100 gives 40, the last slot.
    if (n < 0) return 0;
    return n < kMaxPoints - 1 ? n : kMaxPoints - 1;
}

int cCoelaPointLine::ComputePoints(float count) {
    const int last = LastIndex(count);
    // Parameter A becomes the angle index Cos and Sin take; every point lies on that one ray from
    // the previous position.
    const int a = objmath::AngleIndex(m_ParamA);
    const float c = objmath::Cos(a), s = objmath::Sin(a);
    for (int k = 0; k <= last; ++k) {
        const float d = POINT_STEP * static_cast<float>(k);
        m_PointX[k] = m_PrevX + d * c;
        m_PointY[k] = m_PrevY + d * s;
    }
    return last;
}

void cCoelaPointLine::HurtAtPoints(int last, int damage) {
    // Only a fully opaque line hurts, so the fade-in from alpha 40 is harmless.
    if (m_Alpha <= 254) return;
    cPlayerBase& p = PlayerBase();
    for (int k = 0; k <= last; ++k) {
        // Her state is read again at each point, so whatever TakeDamage changes counts for the
        // remaining points this frame.
        if (p.m_Returning || p.m_InvincibleFrames > 0) continue;
        const float dx = m_PointX[k] - p.m_PrevX;
        const float dy = m_PointY[k] - (p.m_PrevY + p.m_HitOffsetY);
        if (std::sqrt(dx * dx + dy * dy) <= HURT_DISTANCE) p.TakeDamage(damage);
    }
}

void cCoelaPointLine::SparkAtPoint(int last) {
    if (m_Timer % 5 != 0) return;
    const int angle = RandomMod(65537);
    // last + 1 choices, so the index runs 0 to last.
    const int k = RandomMod(last + 1);
    Effect(m_PointX[k], m_PointY[k], 26, 2.0f, angle);
}

void cCoelaPointLine::DrawPoints(int last, int frame, int angle, int alpha) {
    // All points share one colour: the given alpha over the object's tint.
    const uint32_t argb = Alpha(alpha) | Tint(*this);
    for (int k = 0; k <= last; ++k)
        DrawAtPoint(SPR_LAST_STAGE, frame, m_PointX[k], m_PointY[k], PRIORITY_LINE, angle, 1.0f, 1.0f, argb);
}

// ---------------------------------------------------------------------------------------------
// The turning laser

ScrewLaser::ScrewLaser() {
    ApplyRow(*this, ROW_LASER);
    m_Strength = 1;
}

void ScrewLaser::Move() {
    const int t = m_Timer;
    // On its first frames it starts nearly clear at alpha 40 and lays out its points.
    if (t < 2) {
        m_Alpha = 40;
        ComputePoints(m_ParamB);
    }
    // From timer 120 the alpha climbs 20 a frame: 40 reaches 255 eleven frames later, and only
    // then does the laser hurt.
    if (t > 119) FadeIn(*this, 20);
    // After the fade-in's +20, so it fades by 20 a frame.
    if (t > 2060) FadeOut(*this, 40);
    // Parameter A turns by m_Vx each frame, half as fast while g_SlowFrames runs; the points are
    // then laid out again at the new angle.
    m_ParamA += g_SlowFrames > 0 ? m_Vx * 0.5f : m_Vx;
    ComputePoints(m_ParamB);
}

// Damage scales with the level: 50 per unit of g_LevelOffset, so an offset of 2 deals 100.
void ScrewLaser::Hit() { HurtAtPoints(LastIndex(m_ParamB), g_LevelOffset * 50); }

void ScrewLaser::Draw() {
    const int last = LastIndex(m_ParamB);
    SparkAtPoint(last);
    const int a = objmath::TruncToInt(m_ParamA);
    // Mode 0 turns the sprite 24576 past parameter A and other modes 8192; the frame is 4 plus the
    // mode.
    m_DrawAngle = Turned(a, m_Mode == 0 ? 24576 : 8192);
    // Fully opaque whatever its alpha.
    DrawPoints(last, 4 + m_Mode, m_DrawAngle, 255);
}

// ---------------------------------------------------------------------------------------------
// The reflecting shot

CoelaHanshaBullet::CoelaHanshaBullet() {
    ApplyRow(*this, ROW_REFLECTING);
    m_ReflectAtEdges = 1;
    m_StayInMap = 1;
    m_PassThroughTops = 1;
}

void CoelaHanshaBullet::Move() {
    MoveBounceInView();
    // After 1800 frames it stops hurting and fades 20 a frame; from 255 it ends 13 frames later.
    if (m_Timer >= 1800) {
        m_HurtsPlayer = 0;
        FadeOut(*this, 20);
    }
}

void CoelaHanshaBullet::Draw() {
    // It spins with its speed.
    m_DrawAngle = Turned(m_DrawAngle, objmath::TruncToInt(200.0f * std::fabs(m_Vx)));
    DrawAtPoint(SPR_DOT_75_B7, 0, m_PrevX, m_PrevY, PRIORITY_SHOT, m_DrawAngle, 1.2f, 1.2f,
                Alpha(m_Alpha) | 0x545428u);
}

// ---------------------------------------------------------------------------------------------
// The thorny chain

CoelaDamageChain::CoelaDamageChain() {
    ApplyRow(*this, ROW_CHAIN);
    m_Strength = 1;
}

void CoelaDamageChain::Move() {
    const int t = m_Timer;
    if (t < 2) {
        // The length spawned is replaced: it always grows from nothing.
        m_ParamB = 0.0f;
        m_Alpha = 40;
    }
    // From timer 60 it grows one point every 3rd frame up to 40: forty steps, reaching full length
    // at timer 177.
    if (t >= 60 && t % 3 == 0 && m_ParamB < kMaxLength) m_ParamB += 1.0f;
    ComputePoints(m_ParamB);
    // Every 5th frame: effect 40 at a random offset within ±20 px of its start, then a spark in
    // the same square.
    if (t % 5 == 0) {
        const int dx = RandomMod(41);
        const int dy = RandomMod(41);
        const float value = 4.0f + 8.0f * Rf();
        const int angle = RandomMod(65537);
        Effect(m_PrevX + static_cast<float>(dx - 20), m_PrevY + static_cast<float>(dy - 20), 40, value, angle, 1, 130,
               -4, 1.0f, -0.02f);
        const float fx = Rf();
        const float fy = Rf();
        const int sparkAngle = RandomMod(65537);
        Effect(m_PrevX + 40.0f * fx - 20.0f, m_PrevY + 40.0f * fy - 20.0f, 26, 2.0f, sparkAngle);
    }
    // From timer 50: alpha 40 reaches 255 at timer 60, the frame it starts growing, and only then
    // does it hurt.
    if (t > 49) FadeIn(*this, 20);
    // After the fade-in's +20, so it fades by 20 a frame.
    if (t > 579 && FadeOut(*this, 40)) {
        // On the frame the fade-out ends, ten larger sparks (value 5 against the usual 2) scatter
        // within ±20 px.
        for (int i = 0; i < 10; ++i) {
            const float fx = Rf();
            const float fy = Rf();
            const int angle = RandomMod(65537);
            Effect(m_PrevX + 40.0f * fx - 20.0f, m_PrevY + 40.0f * fy - 20.0f, 26, 5.0f, angle);
        }
    }
}

// A fixed 1 damage at any level.
void CoelaDamageChain::Hit() { HurtAtPoints(LastIndex(m_ParamB), 1); }

void CoelaDamageChain::Draw() {
    const int a = objmath::TruncToInt(m_ParamA);
    // The anchor is drawn 36 px left of and 32 px above the start at alpha 220, turned 16384 past
    // parameter A, with frame 12 plus the mode.
    DrawAtPoint(SPR_LAST_STAGE, 12 + m_Mode, m_PrevX - 36.0f, m_PrevY - 32.0f, PRIORITY_ANCHOR, Turned(a, 16384), 1.0f, 1.0f,
                Alpha(220) | Tint(*this));
    const int last = LastIndex(m_ParamB);
    SparkAtPoint(last);
    // Even modes turn the points by 24576 and odd ones by 8192; unlike the laser they use the
    // fading alpha.
    m_DrawAngle = Turned(a, m_Mode % 2 == 0 ? 24576 : 8192);
    DrawPoints(last, 4 + m_Mode, m_DrawAngle, m_Alpha);
}

// The factories hand each object back as its base type, owned by the caller.
std::unique_ptr<cEnemyObjectBase> CreateEnemyBullet_ThunderBrake() {
    return std::make_unique<EnemyBullet_ThunderBrake>();
}
std::unique_ptr<cEnemyObjectBase> CreateCoelaBrakeObject() { return std::make_unique<CoelaBrakeObject>(); }
std::unique_ptr<cEnemyObjectBase> CreateScrewLaser() { return std::make_unique<ScrewLaser>(); }
std::unique_ptr<cEnemyObjectBase> CreateCoelaHanshaBullet() { return std::make_unique<CoelaHanshaBullet>(); }
std::unique_ptr<cEnemyObjectBase> CreateCoelaDamageChain() { return std::make_unique<CoelaDamageChain>(); }
