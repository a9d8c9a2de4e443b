// The moving spiked ball, the ball chain and the screw bar.
#include <algorithm>
#include <cmath>
#include <memory>

#include "framework/draw/SpriteSet.h"
#include "gimmicks/ObjectCreators.h"
#include "gimmicks/PickupKit.h"
#include "gimmicks/TrapKit.h"
#include "gimmicks/Traps.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/ObjectMath.h"
#include "stagecore/StageGlobals.h"

using namespace trapkit;

namespace {

// A placed angle turned by this frame's step (half of it in slow motion). Whole turns are
// dropped so that a long-running turn keeps its float precision.
float TurnAngle(float angle, float perFrame) {
    const float step = g_SlowFrames > 0 ? perFrame * 0.5f : perFrame;
    return std::fmod(angle + step, 65536.0f);
}

void DrawBall(const cEnemyObjectBase& o, int frame, float x, float y, int angle, float scale) {
    DrawSprite(SpriteSetAt(SPR_TOGE_BALL), frame, x - g_Camera.m_X, y - g_Camera.m_Y, PRIORITY_TRAP, angle, 0, 0.5f,
               0.5f, scale, scale, stColor(255, o.m_TintR, o.m_TintG, o.m_TintB), 1);
}

}  // namespace

// ---- Toge_Move --------------------------------------------------------------------------

Toge_Move::Toge_Move() {
    m_Kind = 37;
    m_Radius = 15.0f;
    m_HalfX = m_HalfH = 20.0f;
    m_Hp = 1.0f;
    m_Power = 4.0f;
    m_HurtsPlayer = 1;
    m_BlocksShots = 1;
    m_Bounce = 0.8f;
    m_SolidBlock = 0;
    m_StayInMap = 0;
}

std::unique_ptr<cEnemyObjectBase> CreateToge_Move() { return std::make_unique<Toge_Move>(); }

void Toge_Move::Move() {
    if (m_Timer <= 1) m_Vy = m_ParamB;
    if (Big()) {
        m_Radius = 38.0f;
        m_Scale = 2.0f;
        m_HalfX = m_HalfH = 40.0f;
    }
    MoveGravity();
    if (m_ParamA != 0.0f && static_cast<float>(m_Timer) >= m_ParamA) {
        g_CharacterManager.CreateEffect(m_PrevX, m_PrevY, 38, 0.0f, 0, 0, 0, 0, 1.0f, 0.0f, 0);
        m_Dead = 1;
    }
}

void Toge_Move::Hit() {
    CollideObjects();
    cPlayer& p = pickupkit::Heroine();
    if (DistanceToPlayer(1) > static_cast<float>(p.m_HitRadius) + m_Radius) return;
    if (p.m_InvincibleMagicFrames > 0 || p.m_Returning || p.m_GoalReached) return;
    if (Deadly()) {
        DeadlyHit(p, {.easyDamage = 1, .easyBurst = true, .damage = 10});
    } else if (p.m_InvincibleFrames <= 0) {
        SpawnPlayerHurtEffect(p.m_PrevX, p.m_PrevY);
        p.TakeDamage(1);
    }
}

void Toge_Move::Draw() {
    if (m_MapInt[4] == 0) m_Angle = Turn(m_Angle, objmath::TruncToInt(m_Vx * 500.0f));
    DrawBall(*this, Big() ? m_Mode - 3 : m_Mode, m_PrevX, m_PrevY, m_Angle, Big() ? 2.0f : 1.0f);
}

// ---- Togeball_Bar -----------------------------------------------------------------------

Togeball_Bar::Togeball_Bar() {
    m_Kind = 144;
    m_Radius = 15.0f;
    m_HalfX = m_HalfH = 20.0f;
    m_Hp = 1.0f;
    m_BlocksShots = 1;
    m_SolidBlock = 0;
    m_HurtsPlayer = 0;
    m_AlwaysActive = 1;
    m_OnGrid = 1;
    m_Bounce = 0.8f;
}

std::unique_ptr<cEnemyObjectBase> CreateTogeball_Bar() { return std::make_unique<Togeball_Bar>(); }

int Togeball_Bar::BallCount() const {
    // Mended: the last index came straight from the placement and indexed the 20 balls past
    // their end; it is clamped to the last ball, and a negative one means no balls.
    if (!(m_ParamB >= 0.0f)) return 0;
    return std::min(objmath::TruncToInt(m_ParamB), BALLS - 1) + 1;
}

void Togeball_Bar::PlaceBalls() {
    const int a = objmath::AngleIndex(m_ParamA);
    const float c = objmath::Cos(a), s = objmath::Sin(a);
    for (int i = 0; i < BallCount(); ++i) {
        m_BallX[i] = m_PrevX + 40.0f * static_cast<float>(i) * c;
        m_BallY[i] = m_PrevY + 40.0f * static_cast<float>(i) * s;
    }
}

void Togeball_Bar::Move() {
    if (m_Timer > 1) m_ParamA = TurnAngle(m_ParamA, m_Vx);
    PlaceBalls();
}

void Togeball_Bar::Hit() {
    cPlayer& p = pickupkit::Heroine();
    if (p.m_Returning) return;
    const float hx = p.m_PrevX, hy = p.m_PrevY + p.m_HitOffsetY;
    for (int i = 0; i < BallCount(); ++i) {
        if (std::hypot(m_BallX[i] - hx, m_BallY[i] - hy) > 20.0f) continue;
        if (m_Mode == 2) {
            SpawnPlayerHurtEffect(p.m_PrevX, p.m_PrevY);
            // A deadly chain passes the after-hit invincibility as every deadly hazard does;
            // the hit alone left it, so a chain met just after another hit did nothing.
            p.m_InvincibleFrames = 0;
            p.TakeDamage(1000);
        } else if (p.m_InvincibleFrames <= 0) {
            p.TakeDamage(50 * g_LevelOffset);
        }
    }
}

void Togeball_Bar::Draw() {
    m_DrawAngle = Turn(m_DrawAngle, objmath::TruncToInt(2.0f * m_Vx));
    for (int i = 0; i < BallCount(); ++i) DrawBall(*this, m_Mode, m_BallX[i], m_BallY[i], m_DrawAngle, 1.0f);
}

// ---- ScrewTogebar -----------------------------------------------------------------------

ScrewTogebar::ScrewTogebar() {
    m_Kind = 120;
    m_Vx = 0.0f;
    m_Mode = 0;
    m_Radius = 20.0f;
    m_HalfX = 60.0f;
    m_HalfH = 20.0f;
    m_Hp = 1.0f;
    m_HurtsPlayer = 1;
    m_HitShape = 1;
    // The heroine's contact test reads the turned shape only on an object with a fixed box.
    m_FixedBox = 1;
    m_NoCollide = 1;
    m_SolidBlock = 0;
    m_AlwaysActive = 1;
    m_BounceAtEdges = 0;
}

std::unique_ptr<cEnemyObjectBase> CreateScrewTogebar() { return std::make_unique<ScrewTogebar>(); }

void ScrewTogebar::Move() {
    m_HalfX = static_cast<float>(m_MapInt[4]);
    m_HalfH = static_cast<float>(m_MapInt[1]);
    m_ParamA = TurnAngle(m_ParamA, m_ParamB);
    m_Angle = objmath::AngleIndex(m_ParamA);
    UpdateHitBox();
}

void ScrewTogebar::Draw() {
    const float x = m_PrevX - m_HalfX - g_Camera.m_X, y = m_PrevY - m_HalfH - g_Camera.m_Y;
    DrawSprite(SpriteSetAt(SPR_TOGE_BALL), 4, x, y, PRIORITY_TRAP, objmath::AngleIndex(m_ParamA), 0, 0.5f, 0.5f,
               (m_HalfX + 5.0f) / 190.0f, (m_HalfH + 5.0f) / 30.0f, stColor(255, m_TintR, m_TintG, m_TintB), 0);
}
