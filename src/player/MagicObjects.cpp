#include "player/MagicObjects.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "framework/draw/SpriteSet.h"
#include "framework/sound/SeCooldown.h"
#include "framework/util/Random.h"
#include "player/ObjectCreators.h"
#include "player/Player.h"
#include "sprites/SpriteSetId.h"
#include "sprites/SpriteSheetTables.h"
#include "stagecore/BossBase.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/ObjectMath.h"
#include "stagecore/StageGlobals.h"

namespace {
constexpr uint16_t PRIORITY_GROUND_MARK = 38767;
constexpr uint16_t PRIORITY_CURSOR = 39762;
constexpr uint16_t PRIORITY_OBJECT = 39767;
constexpr int FLIP_NONE = 0, FLIP_MIRRORED = 1, FLIP_UPSIDE_DOWN = 2;
constexpr int EFFECT_SPARK = 56;
constexpr int EFFECT_SMOKE = 57;
constexpr int EFFECT_DECOY_GONE = 133;
constexpr int ELEMENT_ICE = 5, ELEMENT_WATER = 6, ELEMENT_BLAST = 9;
constexpr int DAMAGE_ROLLING_NEEDLE = 36;

// An effect with the usual values: alpha 255, no fade, scale 1, no second value or life.
void Effect(float x, float y, int kind, float value, int angle) {
    g_CharacterManager.CreateEffect(x, y, kind, value, angle, 0, 255, 0, 1.0f, 0.0f, 0);
}

int RandomAngle() { return GetRandomRange(0, 65536); }

float Distance(float x0, float y0, float x1, float y1) {
    const float dx = x1 - x0, dy = y1 - y0;
    return std::sqrt(dx * dx + dy * dy);
}

// The vertical extent of a stored box whatever the gravity: under reversed gravity the base
// keeps the larger y in the top field. The bomb's and the ball's box tests compared with the
// fields as stored, so there the ball never touched a fixed-box object and the bomb only did
// when its blast spanned the whole box; they now take the smaller and the larger, as the
// decoy's bullet test does.
struct stSpan {
    float lo, hi;
};
stSpan VerticalSpan(const cEnemyObjectBase& o) {
    return {std::min(o.m_BoxTop, o.m_BoxBottom), std::max(o.m_BoxTop, o.m_BoxBottom)};
}

bool StrictlyInside(const cEnemyObjectBase& o, float x, float y) {
    const stSpan v = VerticalSpan(o);
    return o.m_BoxLeft < x && x < o.m_BoxRight && v.lo < y && y < v.hi;
}

// The breakable blocks and the switches a blast sets off, damageable or not.
bool BlastTriggered(int kind) {
    switch (kind) {
        case 74:   // BrakeBlock
        case 75:   // BrakeBlock_Fire
        case 79:   // BrakeBlock_Ice
        case 127:  // AppearBlockSwitch
        case 128:  // HiddenBlockSwitch
        case 174:  // ColorSwitch_Shot
            return true;
        default: return false;
    }
}

// Moves a speed toward 0 by `step`; within 0.1 of 0 it stops.
float Slowed(float v, float step) {
    if (v > 0.1f) return v - step;
    if (v < -0.1f) return v + step;
    return 0.0f;
}

float ScreenX(float x) { return x - g_Camera.m_X; }
float ScreenY(float y) { return y - g_Camera.m_Y; }

// Angles that turn every frame forever wrap like the 16-bit angle they stand for, never by
// signed overflow.
int Turned(int angle, int step) { return static_cast<int>(static_cast<uint32_t>(angle) + static_cast<uint32_t>(step)); }
}  // namespace

// ---------------------------------------------------------------------------------------------
// The bomb

PlayerBullet_Bomb::PlayerBullet_Bomb() {
    m_Kind = 409;
    m_Radius = 22.0f;
    m_HalfX = 18.0f;
    m_HalfH = 26.0f;
    m_Hp = 3.0f;
    m_MaxHp = 1.0f;
    m_AlwaysActive = 1;
    m_Bounce = 0.2f;
    m_UsesPlatforms = 0;
    m_HurtsPlayer = 0;
    m_SolidBlock = 0;
    m_Damageable = 0;
    m_Platform = 0;
    m_ElementKind = 0;
    m_Mode = 0;
    m_Facing = 0;
    m_Frozen = 0;
}

void PlayerBullet_Bomb::Move() {
    // Thrown with no speed, so it drops where she stands; the friction matters only when pushed.
    m_Vx = Slowed(m_Vx, 0.05f);
    if (m_State == 0) {
        if (m_TouchedElement == ELEMENT_ICE || m_TouchedElement == ELEMENT_WATER) m_Dead = 1;
        if (m_Timer > 139) {
            m_State = 1;
            m_AnimFrame = 0;
            m_Timer = 0;
            m_AnimTimer = 0;
            MoveGravity();
            return;
        }
    } else if (m_State == 1) {
        Explode();
    }
    MoveGravity();
}

void PlayerBullet_Bomb::Explode() {
    const bool doubled = m_Mode == 1;
    m_Radius = std::min(m_Radius + 10.0f, doubled ? 70.0f : 50.0f);
    const float r = m_Radius;
    // Taken at each hit, not at the throw.
    const double attack = g_Player.m_Attack * 0.1;

    if (g_Boss && g_Boss->m_Active && g_Boss->m_BossState == BOSS_FIGHTING && g_Boss->m_InvincibleFrames < 1 &&
        Distance(m_X, m_Y, g_Boss->m_PrevX, g_Boss->m_PrevY) <= g_Boss->m_Radius + r) {
        g_Boss->TakeHit(static_cast<float>(attack * (doubled ? 4 : 3)), doubled ? 70.0f : 50.0f);
        if (g_Boss && g_Boss->m_InvincibleFrames < 1) g_Boss->m_InvincibleFrames = 15;
    }

    auto& objects = g_CharacterManager.m_StageObjects;
    for (size_t i = 0; i < objects.size(); ++i) {
        cEnemyObjectBase& o = *objects[i];
        if (!o.m_Active) continue;
        const bool waitingToRespawn = o.m_Respawns && o.m_Timer <= 0;
        if (o.m_Damageable && !waitingToRespawn && o.m_InvincibleFrames < 1) {
            bool hit;
            if (o.m_FixedBox) {
                const stSpan v = VerticalSpan(o);
                hit = m_PrevX + r > o.m_BoxLeft && m_PrevX - r < o.m_BoxRight && m_PrevY + r > v.lo &&
                      m_PrevY - r < v.hi;
            } else {
                hit = Distance(m_X, m_Y, o.m_PrevX, o.m_PrevY) <= o.m_Radius + r;
            }
            if (hit) {
                o.TakeDamage(static_cast<float>(attack * (doubled ? 5 : 3)));
                if (o.m_InvincibleFrames < 1) o.m_InvincibleFrames = 15;
            }
        }
        if (BlastTriggered(o.m_Kind) && Distance(m_X, m_Y, o.m_PrevX, o.m_PrevY) <= o.m_Radius + r) {
            o.m_InvincibleFrames = 3;
            o.m_TouchedElement = ELEMENT_BLAST;
        }
    }

    if (m_Timer == 1) {
        PlaySeThrottled(SE_ID_BOMB);
        for (int k = 0; k < 6; ++k) {
            const int a = k * 10922;
            Effect(m_PrevX + objmath::Cos(a) * 20.0f, m_PrevY + objmath::Sin(a) * 20.0f, EFFECT_SPARK, 0.0f,
                   RandomAngle());
        }
    }
    if (m_Timer % 3 == 0) {
        const float sx = m_PrevX + static_cast<float>(GetRandomRange(-10, 10));
        const float sy = m_PrevY + static_cast<float>(GetRandomRange(-10, 10));
        Effect(sx, sy, EFFECT_SPARK, 0.0f, RandomAngle());
        const float mx = m_PrevX + static_cast<float>(GetRandomRange(-10, 10));
        const float my = m_PrevY + static_cast<float>(GetRandomRange(-10, 10));
        Effect(mx, my, EFFECT_SMOKE, 14.0f, RandomAngle());
    }
    if (m_Timer > 19) m_Dead = 1;
}

void PlayerBullet_Bomb::Draw() {
    // The blast is drawn by its effects alone.
    if (m_State != 0) return;
    DrawLitBomb(*this, stColor(255, 80, 80, 64));
}

void DrawLitBomb(cEnemyObjectBase& bomb, stColor colour) {
    if (bomb.m_AnimTimer > 40 && bomb.m_AnimTimer % 5 == 0) ++bomb.m_AnimFrame;
    // The last two frames alternate.
    if (bomb.m_AnimFrame > 9) bomb.m_AnimFrame = 8;
    const int frame = bomb.m_AnimFrame;
    const float height =
        frame >= 0 && frame < SHEET_BOMB.FrameCount() ? static_cast<float>(SHEET_BOMB.frames[frame].srcH) : 0.0f;
    DrawSprite(SpriteSetAt(SPR_BOMB), frame, ScreenX(bomb.m_PrevX - 12.0f), ScreenY(bomb.m_PrevY - height + 20.0f),
               PRIORITY_GROUND_MARK, bomb.m_DrawAngle, FLIP_NONE, 0.5f, 0.5f, 1.2f, 1.2f, colour, 0);
}

std::unique_ptr<cEnemyObjectBase> CreatePlayerBullet_Bomb() { return std::make_unique<PlayerBullet_Bomb>(); }

// ---------------------------------------------------------------------------------------------
// The warp point

WarpPoint::WarpPoint() {
    m_Kind = 429;
    m_Radius = 20.0f;
    m_HalfX = 20.0f;
    m_HalfH = 20.0f;
    m_Hp = 1.0f;
    m_MaxHp = 1.0f;
    m_AlwaysActive = 1;
    m_HurtsPlayer = 0;
    m_SolidBlock = 0;
    m_Damageable = 0;
    m_Platform = 0;
    m_Mode = 0;
    m_Frozen = 0;
}

void WarpPoint::Draw() {
    const float x = ScreenX(m_PrevX), y = ScreenY(m_PrevY);
    m_DrawAngle = Turned(m_DrawAngle, 200);
    DrawSprite(SpriteSetAt(SPR_DOT_75_B7), 0, x, y, PRIORITY_GROUND_MARK, m_DrawAngle, FLIP_MIRRORED, 0.5f, 0.5f,
               1.4f, 1.4f, stColor(120, 64, 64, 64), 1);
    m_Angle = Turned(m_Angle, -100);
    DrawSprite(SpriteSetAt(SPR_DOT_74), 0, x + 3.0f, y - 2.0f, PRIORITY_GROUND_MARK, m_Angle, FLIP_MIRRORED, 0.5f,
               0.5f, m_Scale, m_Scale, stColor(64, 64, 64, 40), 1);
}

std::unique_ptr<cEnemyObjectBase> CreateWarpPoint() { return std::make_unique<WarpPoint>(); }

// ---------------------------------------------------------------------------------------------
// The decoy

DecoiObj::DecoiObj() {
    m_Kind = 500;
    m_Radius = 24.0f;
    m_HalfX = 20.0f;
    m_HalfH = 40.0f;
    // Replaced in its first frames, by the lifetime it was given.
    m_Hp = 15.0f;
    m_MaxHp = 15.0f;
    m_Damageable = 1;
    m_HurtsPlayer = 0;
    m_Platform = 0;
    m_ReflectAtEdges = 0;
    m_Facing = 0;
}

void DecoiObj::Move() {
    // On top of the base's own count-down: its invincibility runs out twice as fast.
    if (m_InvincibleFrames > 0) --m_InvincibleFrames;
    if (m_Timer < 2) {
        // A hop away from the floor.
        if (m_Vx != 0.0f) m_Vy = -8.0f * static_cast<float>(g_GravitySign);
        m_Hp = m_MaxHp = m_ParamA == 720.0f ? 35.0f : 20.0f;
    }
    if (m_Vx > 0.0f) {
        m_Vx -= 0.1f;
    } else if (m_Vx < 0.0f) {
        m_Vx += 0.1f;
    }
    if (m_Vx >= -0.1f && m_Vx <= 0.1f) m_Vx = 0.0f;
    if (m_ParamA == 0.0f) m_ParamA = 480.0f;
    if (static_cast<float>(m_Timer) > m_ParamA) {
        Effect(m_PrevX, m_PrevY, EFFECT_DECOY_GONE, 0.0f, 0);
        m_Dead = 1;
    }
    MoveGravity();
}

void DecoiObj::Hit() {
    // Enemy bullets that reach it are spent on it; her shots pass through.
    for (const auto& slot : g_CharacterManager.m_EnemyBullets) {
        EnemyBullet& b = *slot;
        if (!b.m_Active || !StrictlyInside(*this, b.m_PrevX, b.m_PrevY) || b.m_Hp <= 0.0f) continue;
        SetTint(150, 100, 64);
        TakeDamage(static_cast<float>(b.m_Strength));
        b.m_Active = 0;
    }
    CollideObjects();
}

void DecoiObj::Draw() {
    if (m_AnimTimer % 8 == 0) {
        ++m_AnimFrame;
        if (m_AnimFrame > 3) m_AnimFrame = 0;
    }
    // It looks like her: a cell of her own sheet.
    const stDrawRect source(static_cast<float>((m_AnimFrame + 18) * 40), 400.0f, 40.0f, 80.0f);
    const stDrawRect destination(ScreenX(m_PrevX - m_HalfX), ScreenY(m_PrevY - m_HalfH), 2.0f * m_HalfX,
                                 2.0f * m_HalfH);
    ::DrawImage(SpriteSetAt(SPR_PLAYER), source, destination, PRIORITY_OBJECT, 0, 0.5f, 0.5f,
                stColor(m_Alpha, m_TintR, m_TintG, m_TintB), g_GravitySign == -1 ? FLIP_UPSIDE_DOWN : FLIP_NONE);
}

std::unique_ptr<cEnemyObjectBase> CreateDecoiObj() { return std::make_unique<DecoiObj>(); }

// ---------------------------------------------------------------------------------------------
// The charge cursor

ChargeCursorobj::ChargeCursorobj() {
    m_Kind = 507;
    m_Radius = 18.0f;
    m_HalfX = 20.0f;
    m_HalfH = 20.0f;
    m_Hp = 1.0f;
    m_MaxHp = 1.0f;
    m_NoCollide = 1;
    m_Springable = 0;
    m_UsesPlatforms = 0;
    m_HurtsPlayer = 0;
    m_SolidBlock = 0;
    m_Damageable = 0;
    m_Platform = 0;
    m_Mode = 0;
}

void ChargeCursorobj::Draw() {
    // Hurt ends her aim at once, even with the button held.
    const int pose = g_Player.m_AnimState;
    if (pose == POSE_HURT || pose == POSE_HURT + 1) m_Dead = 1;
    m_Angle = Turned(m_Angle, 300);
    DrawSprite(SpriteSetAt(SPR_CHARGE_CURSOR), 0, ScreenX(m_PrevX), ScreenY(m_PrevY), PRIORITY_CURSOR, m_Angle,
               FLIP_MIRRORED, 0.5f, 0.5f, 1.0f, 1.0f, stColor(255, 64, 64, 64), 1);
}

std::unique_ptr<cEnemyObjectBase> CreateChargeCursorobj() { return std::make_unique<ChargeCursorobj>(); }

// ---------------------------------------------------------------------------------------------
// The rolling needle ball

KorokoroBall::KorokoroBall() {
    m_Kind = 508;
    m_Radius = 16.0f;
    m_HalfX = 16.0f;
    m_HalfH = 16.0f;
    m_Hp = 1.0f;
    m_MaxHp = 1.0f;
    m_Strength = 2;
    m_Bounce = 0.8f;
    m_InvincibleFrames = 11;
    m_StayInMap = 0;
    m_StandsOnObjects = 0;
    m_Damageable = 0;
    m_BlocksShots = 0;
    m_FixedBox = 0;
    m_SolidBlock = 0;
    m_HurtsPlayer = 0;
    m_Facing = 0;
    m_AnimTimer = 0;
    m_Frozen = 0;
}

void KorokoroBall::Move() {
    // Kept: the wall count stands in for the starting fall speed, 0 as placed, so it rolls level.
    if (m_Timer < 2) m_Vy = m_ParamA;
    MoveGravity();
}

namespace {
void BallBurst(const cEnemyObjectBase& ball) {
    for (int i = 0; i < 3; ++i) {
        const float value = static_cast<float>(GetRandomRange(5, 6));
        Effect(ball.m_PrevX, ball.m_PrevY, EFFECT_SPARK, value, RandomAngle());
    }
}
}  // namespace

void KorokoroBall::Hit() {
    const bool doubled = m_Mode == 1;
    auto& objects = g_CharacterManager.m_StageObjects;
    // The scan goes on after the first touch: everything it meets in that frame is hurt.
    for (size_t i = 0; i < objects.size(); ++i) {
        cEnemyObjectBase& o = *objects[i];
        if (!o.m_Damageable || !o.m_Active) continue;
        const bool touched = o.m_FixedBox ? StrictlyInside(o, m_PrevX, m_PrevY)
                                          : Distance(m_X, m_Y, o.m_PrevX, o.m_PrevY) <= m_Radius + o.m_Radius;
        if (!touched) continue;
        BallBurst(*this);
        const double rate = g_Player.m_DamageTable[DAMAGE_ROLLING_NEEDLE] * (doubled ? 1.5 : 1.0);
        o.TakeDamage(static_cast<float>(g_Player.m_Attack * 0.1 * rate));
        m_Dead = 1;
    }
    CollideObjects();
    if (m_HitWall) m_ParamA += 1.0f;
    const float wallLimit = doubled ? 8.0f : 5.0f;
    if (m_ParamA > wallLimit || m_Timer >= 900) {
        BallBurst(*this);
        m_Dead = 1;
    }
}

void KorokoroBall::Draw() {
    // It turns with its speed, so it rolls the way it travels.
    int angle = objmath::TruncToInt(static_cast<double>(static_cast<float>(m_Angle) + m_Vx * 500.0f));
    if (angle > 65535) angle -= 65536;
    if (angle < -65535) angle += 65536;
    m_Angle = angle;
    const float x = static_cast<float>(objmath::TruncToInt(ScreenX(m_PrevX)));
    const float y = static_cast<float>(objmath::TruncToInt(ScreenY(m_PrevY)));
    DrawSprite(SpriteSetAt(SPR_TOGE_BALL), m_Mode, x, y, PRIORITY_OBJECT, m_Angle, FLIP_MIRRORED, 0.5f, 0.5f, 1.0f,
               1.0f, stColor(255, m_TintR, m_TintG, m_TintB), 1);
}

std::unique_ptr<cEnemyObjectBase> CreateKorokoroBall() { return std::make_unique<KorokoroBall>(); }
