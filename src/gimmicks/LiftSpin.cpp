// The lifts that turn: the one circling at a constant speed and the pendulum on its chain.
#include <algorithm>
#include <cmath>
#include <memory>

#include "framework/draw/SpriteSet.h"
#include "gimmicks/LiftKit.h"
#include "gimmicks/ObjectCreators.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/ObjectMath.h"

using liftkit::Heroine;
using objmath::AngleIndex;

namespace {
constexpr uint16_t PRIORITY_CHAIN = 40272;
constexpr int DEFAULT_WIDTH = 4;
constexpr int DEFAULT_CHAIN = 200;
constexpr int CHAIN_LINKS = 10;
constexpr int ANGLE_BELOW = 16384;
constexpr int SWING_PULL = 5;
constexpr int SWING_LIMIT = 1500;
constexpr int SWING_KICK = 20;

// Width in tiles from m_MapInt[5], 0 written back as 4.
int TurningLiftWidth(cEnemyObjectBase& o) {
    if (o.m_MapInt[5] == 0) o.m_MapInt[5] = DEFAULT_WIDTH;
    return o.m_MapInt[5];
}

float SinOf(float angle) { return objmath::Sin(AngleIndex(angle)); }
float CosOf(float angle) { return objmath::Cos(AngleIndex(angle)); }
}  // namespace

// ---- KaitenLift ----
// m_Vx is its speed along the circle, m_ParamA its heading, m_MapInt[4] the turn per frame.

KaitenLift::KaitenLift() { liftkit::ApplyLiftRow(*this, liftkit::ROW_KAITEN_LIFT); }

void KaitenLift::Move() {
    cPlayer& p = Heroine();
    const int turn = m_MapInt[4];
    if (m_Mode == 0) {
        MoveSpin(turn);
    } else if (m_Mode == 1) {
        MoveSpin(-turn);
        if (m_ParamA == 0.0f) {
            m_X = m_PrevX = m_SpawnX;
            m_Y = m_PrevY = m_SpawnY;
        }
    }
    UpdateHitBox();
    if (m_Riding && !p.m_GoalReached) {
        m_Vy = SinOf(m_ParamA) * m_Vx;
        CarryPlayer();
    }
    p.UpdateHitBox();
    CarryObjects();
}

void KaitenLift::Hit() { m_Riding = liftkit::RidesNear(*this, std::fabs(SinOf(m_ParamA) * m_Vx), 1.0f); }

void KaitenLift::Draw() { DrawLift(TurningLiftWidth(*this), 240.0f, liftkit::PRIORITY_LIFT); }

// ---- HurikoLift ----
// m_ParamA is the lift's angle seen from the pivot (16384 straight below), held as a float;
// m_MapInt[3] keeps the starting angle, m_MapInt[4] the chain length.

HurikoLift::HurikoLift() { liftkit::ApplyLiftRow(*this, liftkit::ROW_HURIKO_LIFT); }

void HurikoLift::UpdateSwing() {
    const float a = m_ParamA, below = static_cast<float>(ANGLE_BELOW);
    if (m_Riding) {
        const bool leftOfPivot = (a > below && a < 3.0f * below) || (a > -3.0f * below && a < -below);
        m_Swing += leftOfPivot ? -SWING_PULL : SWING_PULL;
        m_Swing = std::clamp(m_Swing, -SWING_LIMIT, SWING_LIMIT);
        // A kick from rest at the bottom, where the pulls alone would cancel out.
        if (a > below - 1000.0f && a < below + 1000.0f && m_Swing == 0) {
            m_Swing = a > below ? -SWING_KICK : SWING_KICK;
        }
        return;
    }
    // Left alone it slows down (faster while swinging hard) and stops wherever it is.
    if (m_Swing >= 3) {
        m_Swing -= 1;
        if (m_Swing >= 80) m_Swing -= 2;
    } else if (m_Swing <= -3) {
        m_Swing += 1;
        if (m_Swing <= -80) m_Swing += 2;
    } else {
        m_Swing = 0;
    }
}

void HurikoLift::Move() {
    cPlayer& p = Heroine();
    // Before the first Move the starting angle is not saved yet: the placement's angle stands.
    if (p.m_Returning && m_State != 0) {
        m_ParamA = static_cast<float>(m_MapInt[3]);
        m_X = m_SpawnX;
        m_Y = m_SpawnY;
        m_Swing = 0;
    }
    if (m_State == 0) {
        m_MapInt[3] = objmath::TruncToInt(m_ParamA);
        if (m_MapInt[4] == 0) m_MapInt[4] = DEFAULT_CHAIN;
        m_State = 1;
        m_PivotX = m_PrevX - ChainLength() * CosOf(m_ParamA);
        m_PivotY = m_PrevY - ChainLength() * SinOf(m_ParamA);
    }
    UpdateSwing();
    const float L = ChainLength();
    const float before = std::fmod(m_ParamA, 65536.0f);
    const float after = before + static_cast<float>(m_Swing);
    const float sx = L * CosOf(after) - L * CosOf(before);
    const float sy = L * SinOf(after) - L * SinOf(before);
    m_ParamA = after;
    m_Vx = sx;
    m_Vy = sy;
    m_X += sx;
    m_Y += sy;
    UpdateHitBox();
    if (m_Riding) CarryHeroine(sx, sy);
    p.UpdateHitBox();
    CarryStageObjects(sx, sy);
}

// The pendulum's own carrying: unlike a platform moving along a line, the step turns every
// frame, and a fall or a rise of the lift reaches her through her speed as well.
void HurikoLift::CarryHeroine(float sx, float sy) {
    cPlayer& p = Heroine();
    const float g = static_cast<float>(g_GravitySign);
    if (g * sy > 0.0f) {
        p.m_Vy += sy;
        p.m_Y += sy;
    }
    // Kept: on the frame after a hurt a step against gravity moves her by twice the step.
    if (p.m_InvincibleFrames == p.m_InvincibleLength - 1 && g * sy < 0.0f) p.m_Y += 2.0f * sy;
    if (p.m_Airborne) {
        p.m_Vx += sx;
        if (sy < 0.0f) {
            p.m_Vy += 0.7f * sy;
        } else if (sy > 0.0f) {
            p.m_Vy -= sy;
        }
    }
    if (!p.m_WallContact) p.m_X += sx;
    if (p.m_WallLeft || p.m_Crushed) {
        p.m_Vx -= sx;
        p.m_Crushed = 0;
    }
}

// Objects fall with gravity +1 only, so only the rules for that fall direction are here.
void HurikoLift::CarryStageObjects(float sx, float sy) {
    if (sy == 0.0f) return;
    const float top = m_BoxTop;
    liftkit::ForEachObjectOver(*this, false, [&](cEnemyObjectBase& o) {
        if (sy < 0.0f) {
            if (!liftkit::StandsOnTopLoose(o, top)) return;
            o.m_Y += sy;
        } else {
            if (!liftkit::StandsOnTopSinking(o, top)) return;
            o.m_Vy += sy;
            o.m_Y = top - o.m_HalfH;
        }
        o.UpdateHitBox();
        o.m_X += sx;
    });
}

void HurikoLift::Hit() {
    const float L = ChainLength();
    const float next = L * SinOf(m_ParamA + static_cast<float>(m_Swing)) - L * SinOf(m_ParamA);
    const bool wasRiding = m_Riding;
    m_Riding = liftkit::RidesNear(*this, std::fabs(next), 10.0f);
    if (m_Riding && !wasRiding && g_GravitySign == 1) liftkit::PlayLiftOn();
}

void HurikoLift::Draw() {
    DrawLift(TurningLiftWidth(*this), 240.0f, liftkit::PRIORITY_LIFT);
    const float camX = g_Camera.m_X, camY = g_Camera.m_Y;
    const int angle = AngleIndex(m_ParamA);
    const float c = objmath::Cos(angle), s = objmath::Sin(angle);
    const float linkStep = static_cast<float>(m_MapInt[4] / CHAIN_LINKS);
    CSpriteSet* dot = SpriteSetAt(SPR_DOT_160);
    for (int i = 0; i < CHAIN_LINKS; ++i) {
        const float d = static_cast<float>(i) * linkStep;
        DrawSprite(dot, 0, m_PivotX + c * d - camX, m_PivotY + s * d - camY, PRIORITY_CHAIN, angle, 0, 0.0f, 0.0f,
                   1.0f, 1.0f, stColor(255, 64, 64, 64), 1);
    }
    DrawSprite(SpriteSetAt(SPR_HURIKO_LIFT), 0, m_PivotX - camX, m_PivotY - camY, PRIORITY_CHAIN, angle, 0, 0.0f, 0.0f,
               0.5f, 0.5f, stColor(255, 70, 70, 70), 1);
}

std::unique_ptr<cEnemyObjectBase> CreateKaitenLift() { return std::make_unique<KaitenLift>(); }
std::unique_ptr<cEnemyObjectBase> CreateHurikoLift() { return std::make_unique<HurikoLift>(); }
