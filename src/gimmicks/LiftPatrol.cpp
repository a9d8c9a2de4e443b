// The lifts that go back and forth (sideways, up and down), the lift that falls once stood on
// and the balance pair.
#include <algorithm>
#include <memory>

#include "gimmicks/LiftKit.h"
#include "gimmicks/ObjectCreators.h"
#include "framework/draw/SpriteSet.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/MapTile.h"
#include "stagecore/ObjectMath.h"

using liftkit::Heroine;

namespace {
constexpr uint16_t PRIORITY_LIFT_SAYUU = 40267;
constexpr uint16_t PRIORITY_PULLEY = 40270;
constexpr uint16_t PRIORITY_ROPE = 40272;
constexpr int DEFAULT_CRUISE = 120;
constexpr int DEFAULT_FALL_SPEED = 5;
constexpr float FALL_ACCEL = 0.05f;
// How far past the map's bottom (or, under reversed gravity, its top) a falling lift goes
// before it is put back.
constexpr float FALL_RETURN_MARGIN = 300.0f;
constexpr int EFFECT_REAPPEAR = 104;
constexpr int TENBIN_COAST_FRAMES = 80;
constexpr float TENBIN_CREEP = 0.4f;

// A placement value of 0 replaced by the default, written back.
int DefaultedMapInt(cEnemyObjectBase& o, int index, int fallback) {
    if (o.m_MapInt[index] == 0) o.m_MapInt[index] = fallback;
    return o.m_MapInt[index];
}

// Her feet exactly on the lift's top: the sideways and the up-and-down lift.
bool StandsExactly(const cEnemyObjectBase& lift) {
    return liftkit::OverHeroine(lift) && Heroine().m_Box.m_Bottom == lift.m_BoxTop;
}

// The falling lift and the balance lift start moving when she lands: the sinking mode by
// gravity, 1 under normal gravity and 2 under reversed.
int SinkingMode() { return g_GravitySign == 1 ? 1 : 2; }
}  // namespace

// ---- Lift_sayuu ----

Lift_sayuu::Lift_sayuu() { liftkit::ApplyLiftRow(*this, liftkit::ROW_LIFT_SAYUU); }

void Lift_sayuu::Move() {
    DefaultedMapInt(*this, 4, DEFAULT_CRUISE);
    // Kept: the lift counts its own timer once more, so the cruise lasts half the placed time.
    ++m_Timer;
    PatrolX(1.0f);
    UpdateHitBox();
    if (m_Riding) Heroine().m_X += liftkit::SlowHalved(m_Vx);
    CarryObjects();
}

void Lift_sayuu::Hit() { m_Riding = StandsExactly(*this); }

void Lift_sayuu::Draw() { DrawLift(m_MapInt[5], 200.0f, PRIORITY_LIFT_SAYUU); }

// ---- JougeLift ----

JougeLift::JougeLift() { liftkit::ApplyLiftRow(*this, liftkit::ROW_JOUGE_LIFT); }

void JougeLift::Move() {
    DefaultedMapInt(*this, 4, DEFAULT_CRUISE);
    // Kept, as the sideways lift: its timer counts twice per frame.
    ++m_Timer;
    m_Vx = 0.0f;
    PatrolY(0.8f);
    UpdateHitBox();
    if (m_Riding) CarryPlayer();
}

void JougeLift::Hit() { m_Riding = StandsExactly(*this); }

void JougeLift::Draw() { DrawLift(objmath::TruncToInt(m_ParamA), 200.0f, liftkit::PRIORITY_LIFT); }

// ---- FallLift ----

FallLift::FallLift() { liftkit::ApplyLiftRow(*this, liftkit::ROW_FALL_LIFT); }

void FallLift::Move() {
    const float top = static_cast<float>(DefaultedMapInt(*this, 1, DEFAULT_FALL_SPEED));
    switch (m_Mode) {
        case 0: m_SpawnY = m_PrevY; break;
        case 1:
            m_Vy = std::min(m_Vy + FALL_ACCEL, top);
            m_Y += m_Vy;
            break;
        case 2:
            m_Vy = std::max(m_Vy - FALL_ACCEL, -top);
            m_Y += m_Vy;
            break;
        default: break;
    }
    // Mended: a lift falling upward under reversed gravity was only put back past the map's
    // bottom, which it never reaches, and was lost; it now also comes back past the top.
    const bool pastBottom = m_Y >= static_cast<float>(g_MapHeightPx) + FALL_RETURN_MARGIN;
    const bool pastTop = m_Y <= -FALL_RETURN_MARGIN;
    if (pastBottom || pastTop) {
        m_Vy = 0.0f;
        SetPosition(m_SpawnX, m_SpawnY);
        g_CharacterManager.CreateEffect(m_SpawnX, m_SpawnY, EFFECT_REAPPEAR, 0.0f, 0, 0, 255, 0, 1.0f, 0.0f, 0);
        m_Mode = 0;
    }
    UpdateHitBox();
    if (m_Riding) CarryPlayer();
}

void FallLift::Hit() {
    const float step = std::fabs(m_Vy);
    const float margin = g_GravitySign == 1 ? step + 1.0f : step;
    m_Riding = liftkit::OverHeroine(*this) && liftkit::FeetWithin(*this, margin) &&
               (liftkit::NotLeaving() || Heroine().m_OnGround);
    if (!m_Riding) return;
    if (m_Mode == 0) liftkit::PlayLiftOn();
    m_Mode = SinkingMode();
}

void FallLift::Draw() { DrawLift(objmath::TruncToInt(m_ParamA), 240.0f, liftkit::PRIORITY_LIFT); }

// ---- TenbinLift ----
// The sinking speed is kept in m_Vx; m_MapInt[4] is the pair number.

TenbinLift::TenbinLift() { liftkit::ApplyLiftRow(*this, liftkit::ROW_TENBIN_LIFT); }

void TenbinLift::Move() {
    cPlayer& p = Heroine();
    const float top = static_cast<float>(DefaultedMapInt(*this, 1, DEFAULT_FALL_SPEED));
    float& v = m_Vx;
    if (p.m_Returning) {
        SetPosition(m_SpawnX, m_SpawnY);
        m_Vy = 0.0f;
        m_Mode = 0;
        v = 0.0f;
    }
    if (m_Mode == 1 || m_Mode == 2) {
        v = m_Mode == 1 ? std::min(v + FALL_ACCEL, top) : std::max(v - FALL_ACCEL, -top);
        m_Y += v;
        if (!m_Riding) {
            m_Mode = 3;
            m_Timer = 0;
        }
    }
    if (m_Mode == 3) {
        v = v > 0.0f ? v - FALL_ACCEL : v < 0.0f ? v + FALL_ACCEL : 0.0f;
        if (v >= -0.2f && v <= 0.2f) v = 0.0f;
        if (m_Timer >= TENBIN_COAST_FRAMES) {
            v = m_PrevY > m_SpawnY + 0.5f ? -TENBIN_CREEP : m_PrevY < m_SpawnY - 0.5f ? TENBIN_CREEP : 0.0f;
        }
        m_Y += v;
    }
    for (const auto& slot : g_CharacterManager.m_StageObjects) {
        cEnemyObjectBase& o = *slot;
        if (&o != this && o.m_Kind == m_Kind && o.m_MapInt[4] == m_MapInt[4]) o.m_Y -= v;
    }
    UpdateHitBox();
    m_Vy = v;
    if (!m_Riding) return;
    if (v > 0.0f && g_GravitySign == 1) {
        m_Mode = 1;
        if (!p.m_Airborne) {
            const float d = m_PrevY > m_Y ? -v : v;
            p.m_Y += d;
            p.m_Vy += d;
        }
        p.UpdateHitBox();
    } else if (v < 0.0f && g_GravitySign == -1) {
        m_Mode = 2;
        if (!p.m_Airborne) {
            p.m_Y += v;
            p.m_Vy += v;
        }
        p.UpdateHitBox();
    }
}

void TenbinLift::Hit() {
    m_Riding = liftkit::RidesNear(*this, std::fabs(m_Vy), 1.0f);
    if (!m_Riding) return;
    if (m_Mode == 0 && g_GravitySign == 1) liftkit::PlayLiftOn();
    m_Mode = SinkingMode();
}

void TenbinLift::Draw() {
    DrawLift(objmath::TruncToInt(m_ParamA), 320.0f, liftkit::PRIORITY_LIFT);
    const float camX = g_Camera.m_X, camY = g_Camera.m_Y;
    const float h = std::max(40.0f, m_PrevY - m_SpawnY + 200.0f);
    const float x = m_SpawnX - camX;
    DrawSprite(SpriteSetAt(SPR_GAUGE), 7, x, m_PrevY - h / 2.0f - camY, PRIORITY_ROPE, 49152, 0, 0.0f, 0.0f, h, 0.5f,
               stColor(255, 32, 32, 32), 1);
    const stColor grey(255, 64, 64, 64);
    CSpriteSet* dot = SpriteSetAt(SPR_DOT_160);
    DrawSprite(dot, 0, x, m_SpawnY - camY, PRIORITY_PULLEY, 49152, 0, 0.0f, 0.0f, 1.0f, 1.0f, grey, 1);
    const float lower = m_SpawnY + h * objmath::Sin(objmath::AngleIndex(m_ParamA));
    DrawSprite(dot, 0, x, lower - camY, PRIORITY_PULLEY, 49152, 0, 0.0f, 0.0f, 1.0f, 1.0f, grey, 1);
}

std::unique_ptr<cEnemyObjectBase> CreateLift_sayuu() { return std::make_unique<Lift_sayuu>(); }
std::unique_ptr<cEnemyObjectBase> CreateJougeLift() { return std::make_unique<JougeLift>(); }
std::unique_ptr<cEnemyObjectBase> CreateFallLift() { return std::make_unique<FallLift>(); }
std::unique_ptr<cEnemyObjectBase> CreateTenbinLift() { return std::make_unique<TenbinLift>(); }
