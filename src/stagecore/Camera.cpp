#include "stagecore/Camera.h"

#include <cmath>
#include <memory>

#include "framework/util/Angle.h"
#include "framework/util/Random.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/EnemyObjectBase.h"
#include "stagecore/MapTile.h"
#include "stagecore/PlayerBase.h"
#include "stagecore/ScrollPoint.h"
#include "stagecore/StageBackground.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"

cCamera g_Camera;
stScrollRoute g_ScrollRoute;

namespace {

float Cos(int angle) { return SIN_TABLE[(angle + 0x4000) & 0xFFFF]; }
float Sin(int angle) { return SIN_TABLE[angle & 0xFFFF]; }

bool InsideX(float x) { return 0.0f < x && x < static_cast<float>(g_MapWidthPx - VIEW_WIDTH); }
bool InsideY(float y) { return 0.0f < y && y < static_cast<float>(g_MapHeightPx - VIEW_HEIGHT); }

bool WrapsVertically() { return g_StageBackground.m_Id == 60 || g_StageBackground.m_Id == 61; }

// Offsets are in the order third, back, front layer.
void ParallaxX(float step) {
    g_StageBackground.m_OffsetX[0] += -0.7f * step;
    g_StageBackground.m_OffsetX[1] += -0.2f * step;
    g_StageBackground.m_OffsetX[2] += -0.5f * step;
}

void ParallaxY(float step) {
    for (float& v : g_StageBackground.m_OffsetY) v += 0.1f * step;
}

// The route's vertical step lowers the layers; only the front one of a vertically wrapping
// background.
void RouteParallaxY(float step) {
    if (WrapsVertically()) {
        g_StageBackground.m_OffsetY[2] -= 0.1f * step;
    } else {
        for (float& v : g_StageBackground.m_OffsetY) v -= 0.1f * step;
    }
}

// A mode value of a ScrollPoint: 0, 2 and 3 as such, anything else drives both axes.
int ModeOf(int value) { return value == SCROLL_FOLLOW || value == SCROLL_ROUTE_Y || value == SCROLL_ROUTE_X ? value : SCROLL_ROUTE; }

bool IsScrollPoint(const cEnemyObjectBase& o) { return dynamic_cast<const ScrollPoint*>(&o) != nullptr; }

}  // namespace

void cCamera::Update() {
    m_StepX = 0.0f;
    m_StepY = 0.0f;
    const cPlayerBase& h = PlayerBase();
    const float x = h.m_X, y = h.m_Y, px = h.m_PrevX, py = h.m_PrevY;
    const bool stopped = g_FreezeFrames > 0;
    const bool slow = g_SlowFrames > 0;
    const bool play = g_StageScene.m_State == STAGE_PLAY;
    const float routeX = Cos(g_ScrollRoute.m_Angle) * g_ScrollRoute.m_Speed;
    const float routeY = Sin(g_ScrollRoute.m_Angle) * g_ScrollRoute.m_Speed;

    // The 1-px look-ahead toward where she is heading, shared by modes 0 and 2.
    auto easeX = [&] {
        const float v = h.m_Vx + h.m_PushX;
        if (v > 0.0f && m_X <= x - 480.0f) m_X += 1.0f;
        else if (v < 0.0f && m_X >= x - 740.0f) m_X -= 1.0f;
    };

    switch (m_ScrollMode) {
    case SCROLL_FOLLOW:
        if (m_Locked) break;
        if (WrapsVertically() && !stopped) g_StageBackground.m_OffsetY[2] += 0.5f;
        if ((px >= m_X + 440.0f && x > px) || (px <= m_X + 840.0f && x < px)) {
            easeX();
            m_X += x - px;
            m_StepX = x - px;
            if (InsideX(m_X)) ParallaxX(x - px);
        }
        // Kept: there is no upward counterpart of this easing in mode 0 (the dead zone never
        // lets the camera lag that far below her).
        if (y > py && m_Y <= y - 320.0f) m_Y += 1.0f;
        if ((py >= m_Y + 280.0f && py <= m_Y + 440.0f) || (py < m_Y + 280.0f && h.m_Vy < 0.0f) ||
            (py > m_Y + 440.0f && h.m_Vy > 0.0f)) {
            m_Y += y - py;
            m_StepY = y - py;
            if (InsideY(m_Y)) ParallaxY(y - py);
        } else if (py < m_Y + 280.0f && y < py) {
            m_Y += y - py;
            m_StepY = y - py;
        }
        break;

    case SCROLL_ROUTE_X:
        // Not during the first 30 frames after a hit.
        if (h.m_InvincibleFrames <= 70) {
            const float v = h.m_Vy + h.m_PushY;
            if (v > 0.0f && m_Y <= y - 320.0f) m_Y += 1.0f;
            else if (v < 0.0f && m_Y >= y - 520.0f) m_Y -= 1.0f;
            if (py >= m_Y + 280.0f && py <= m_Y + 440.0f) {
                m_Y += y - py;
                m_StepY = y - py;
                if (InsideY(m_Y)) ParallaxY(y - py);
            }
        }
        if (!m_Locked && play) {
            if (!stopped) m_X += slow ? routeX * 0.5f : routeX;
            // The layers take the full route step, in slow motion and time stop too.
            if (InsideX(m_X)) ParallaxX(routeX);
        }
        break;

    case SCROLL_ROUTE_Y:
        if (WrapsVertically() && !stopped) g_StageBackground.m_OffsetY[2] -= 0.5f;
        easeX();
        if (px >= m_X + 440.0f && px <= m_X + 840.0f) {
            m_X += x - px;
            if (InsideX(m_X)) ParallaxX(x - px);
        }
        if (!m_Locked && play) {
            if (!stopped) m_Y += slow ? routeY * 0.5f : routeY;
            if (InsideY(m_Y)) RouteParallaxY(routeY);
        }
        break;

    case SCROLL_ROUTE:
        if (m_Locked) break;
        if (WrapsVertically() && !stopped) g_StageBackground.m_OffsetY[2] -= 0.5f;
        if (play && !stopped) {
            m_X += slow ? routeX * 0.5f : routeX;
            m_Y += slow ? routeY * 0.5f : routeY;
            if (InsideX(m_X)) ParallaxX(routeX);
            if (InsideY(m_Y)) RouteParallaxY(routeY);
        }
        break;

    default: break;
    }

    UpdateShake();
    m_AtCorner = 0;
    // No clamp during a shake: the view may be carried past an edge and is pulled back in
    // one frame when the shake ends.
    if (!(m_ShakeFrames > 0)) {
        bool heldX = false, heldY = false;
        if (m_X <= 0.0f) {
            m_X = 0.0f;
            heldX = true;
        }
        if (m_Y <= 0.0f) {
            m_Y = 0.0f;
            heldY = true;
        }
        if (m_X >= static_cast<float>(g_MapWidthPx - VIEW_WIDTH)) {
            m_X = static_cast<float>(g_MapWidthPx - VIEW_WIDTH);
            heldX = true;
        }
        if (m_Y >= static_cast<float>(g_MapHeightPx - VIEW_HEIGHT)) {
            m_Y = static_cast<float>(g_MapHeightPx - VIEW_HEIGHT);
            heldY = true;
        }
        m_AtCorner = heldX && heldY;
    }
}

void cCamera::UpdateShake() {
    if (m_ShakeFrames > 0) {
        --m_ShakeFrames;
        if (m_ShakeFrames % 2 == 0) {
            m_ShakeStepX = Cos(m_ShakeAngle) * m_ShakeStrength;
            m_ShakeStepY = Sin(m_ShakeAngle) * m_ShakeStrength;
            m_ShakeOffsetX += m_ShakeStepX;
            m_ShakeOffsetY += m_ShakeStepY;
            // Only the horizontal offset is limited.
            if (m_ShakeOffsetX >= 20.0f || m_ShakeOffsetX <= -20.0f) m_ShakeOffsetX = 0.0f;
            m_ShakeStrength *= 0.8f;
            // The next step heads back across the centre, in the sector opposite the offset.
            const int r = static_cast<int>(GetRandom() / 2);
            if (m_ShakeOffsetX > 0.0f && m_ShakeOffsetY > 0.0f) m_ShakeAngle = 32868 + r % 6901;
            else if (m_ShakeOffsetX > 0.0f && m_ShakeOffsetY < 0.0f) m_ShakeAngle = 25768 + r % 6901;
            else if (m_ShakeOffsetX < 0.0f && m_ShakeOffsetY < 0.0f) m_ShakeAngle = 100 + r % 6901;
            else m_ShakeAngle = r % 6901 - 7000;
        }
    }
    if (m_ShakeFrames <= 0) {
        m_ShakeOffsetX = m_ShakeOffsetY = 0.0f;
        m_ShakeStepX = m_ShakeStepY = 0.0f;
        m_ShakeAngle = 0;
    }
}

void cCamera::StartShake(int strength, int frames) {
    m_ShakeFrames = frames;
    m_ShakeStrength = static_cast<float>(strength);
    if (m_ShakeAngle == 0) m_ShakeAngle = static_cast<int>(GetRandom() / 2) % 12001 - 6000;
}

void stScrollRoute::Follow() {
    bool found = false;
    for (const auto& object : g_CharacterManager.m_StageObjects) {
        const cEnemyObjectBase& p = *object;
        if (!IsScrollPoint(p) || p.m_ParamA != static_cast<float>(m_Branch) || p.m_Mode != m_Node + 1) continue;
        found = true;
        const float dx = p.m_X - g_Camera.m_X, dy = p.m_Y - g_Camera.m_Y;
        m_Angle = GetAngleF(dx, dy);
        bool reached = false;
        switch (g_Camera.m_ScrollMode) {
        case SCROLL_ROUTE_Y: reached = std::fabs(dy) <= 80.0f; break;
        case SCROLL_ROUTE_X: reached = std::fabs(dx) <= 80.0f; break;
        case SCROLL_ROUTE: reached = std::sqrt(dx * dx + dy * dy) <= 2.0f * m_Speed; break;
        default: break;  // the follow mode never reaches a node
        }
        if (!reached) continue;
        ++m_Node;
        m_Speed = p.m_Vx;
        const int value = p.m_MapInt[4];
        if (g_Camera.m_ScrollMode == SCROLL_ROUTE) {
            if (value == SCROLL_ROUTE_Y || value == SCROLL_ROUTE_X) g_Camera.m_ScrollMode = value;
        } else {
            g_Camera.m_ScrollMode = value == SCROLL_ROUTE_Y || value == SCROLL_ROUTE_X ? value : SCROLL_ROUTE;
        }
    }
    if (!found) {
        m_Speed = 0.0f;
        m_Angle = 0;
    }
}

void ResetCameraToScrollPoint() {
    cCamera& c = g_Camera;
    const bool restoring = g_StageScene.m_CheckpointValid && g_StageScene.m_RestoreCheckpoint;
    // A restored moving route keeps the camera where the restore put it.
    if (!(restoring && c.m_ScrollMode != SCROLL_FOLLOW)) {
        c.m_ScrollMode = SCROLL_FOLLOW;
        g_ScrollRoute.m_Speed = 0.0f;
        g_ScrollRoute.m_Angle = 0;
        g_ScrollRoute.m_Branch = 0;
        g_ScrollRoute.m_Node = 0;
        for (size_t i = 0; i < g_CharacterManager.m_StageObjects.size(); ++i) {
            const cEnemyObjectBase& p = *g_CharacterManager.m_StageObjects[i];
            if (!IsScrollPoint(p) || p.m_Mode != 0 || p.m_ParamA != 0.0f) continue;
            c.m_X = p.m_X;
            c.m_Y = p.m_Y;
            g_ScrollRoute.m_Speed = p.m_Vx;
            g_ScrollRoute.Follow();
            c.m_ScrollMode = ModeOf(p.m_MapInt[4]);
        }
        if (c.m_ScrollMode == SCROLL_FOLLOW) {
            c.m_X = PlayerBase().m_PrevX - 640.0f;
            c.m_Y = PlayerBase().m_PrevY - 380.0f;
        }
    }
    c.m_Locked = 0;
    c.m_ShakeFrames = 0;
    c.m_ShakeStrength = 0.0f;
    c.m_ShakeStepX = c.m_ShakeStepY = 0.0f;
    c.m_ShakeOffsetX = c.m_ShakeOffsetY = 0.0f;
    c.m_ShakeAngle = 0;
}

void cCamera::Follow() {
    // The world map: the heroine at the middle of the view, the view inside the map's
    // 2048 x 4096 pixels (the same bounds as the world map's free camera).
    m_X = std::fmin(std::fmax(PlayerBase().m_X - 640.0f, WORLD_MAP_VIEW_LEFT), WORLD_MAP_VIEW_RIGHT);
    m_Y = std::fmin(std::fmax(PlayerBase().m_Y - 360.0f, WORLD_MAP_VIEW_TOP), WORLD_MAP_VIEW_BOTTOM);
}
