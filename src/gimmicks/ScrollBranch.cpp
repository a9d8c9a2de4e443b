// The branch post. Touched, it puts the camera on its branch of the route at once; the posts of
// the branch not taken fade with it when they are on screen.
#include "gimmicks/ScrollBranch.h"

#include "framework/draw/SpriteSet.h"
#include "gimmicks/ObjectCreators.h"
#include "gimmicks/PickupKit.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/ObjectMath.h"

using pickupkit::Effect;
using pickupkit::Heroine;

namespace {
constexpr uint16_t PRIORITY_POST = 38767;
constexpr int OBJECT_KIND_SCROLL_POINT = 225;
constexpr int FADE_FRAMES = 40;
constexpr float VIEW_W = 1100.0f, VIEW_H = 720.0f;

bool Invisible(const cEnemyObjectBase& o) { return o.m_MapFloat[4] != 0.0f; }

// The speed of the branch's first point (node 0), the last such point in list order.
void TakeBranch(int branch) {
    g_ScrollRoute.m_Branch = branch;
    g_ScrollRoute.m_Node = 0;
    for (const auto& o : g_CharacterManager.m_StageObjects)
        if (o->m_Kind == OBJECT_KIND_SCROLL_POINT && objmath::TruncToInt(o->m_ParamA) == branch && o->m_Mode == 0)
            g_ScrollRoute.m_Speed = o->m_Vx;
    g_ScrollRoute.Follow();
}

// Every post strictly inside the camera's reach starts fading; answers whether any did.
bool FadePostsOnScreen() {
    const float cx = g_Camera.m_X, cy = g_Camera.m_Y;
    bool any = false;
    for (const auto& o : g_CharacterManager.m_StageObjects) {
        if (o->m_Kind != OBJECT_KIND_SCROLL_BRANCH) continue;
        if (o->m_X > cx && o->m_X < cx + VIEW_W && o->m_Y > cy && o->m_Y < cy + VIEW_H) {
            o->m_State = 1;
            o->m_Timer = 0;
            any = true;
        }
    }
    return any;
}
}  // namespace

std::unique_ptr<cEnemyObjectBase> CreateScrollBunki() { return std::make_unique<ScrollBunki>(); }

ScrollBunki::ScrollBunki() {
    m_Kind = OBJECT_KIND_SCROLL_BRANCH;
    m_AlwaysActive = 1;
    m_Radius = 120.0f;
    m_NoCollide = 1;
}

void ScrollBunki::Hit() {
    if (m_State == 0 && static_cast<float>(Heroine().m_HitRadius) + m_Radius >= DistanceToPlayer(1)) {
        TakeBranch(objmath::TruncToInt(m_ParamA));
        if (!Invisible(*this)) Effect(m_PrevX, m_PrevY, 85, 50.0f, 0, 6, 80, 0, 1.0f, 0.0f, 0);
        if (FadePostsOnScreen()) {
            m_State = 1;
            m_Timer = 0;
        }
    }
    if (m_State == 1 && m_Timer >= FADE_FRAMES) m_Dead = 1;
}

void ScrollBunki::Draw() {
    m_DrawAngle = (m_DrawAngle + 60) & 0xFFFF;
    // m_Vx serves as the post's alpha.
    if (m_State == 0) m_Vx = 164.0f;
    else if (m_State == 1) m_Vx -= 4.0f;
    if (Invisible(*this)) return;
    if (m_AnimTimer % 2 == 0) {
        m_Angle = (m_Angle + 1000) & 0xFFFF;
        const float dx = 66.0f * objmath::Cos(m_Angle), dy = 66.0f * objmath::Sin(m_Angle);
        Effect(m_X + dx, m_Y + dy, 97, 3.0f, 49152, 0, 255, 0, 1.0f, 0.0f, 0);
        Effect(m_X - dx, m_Y - dy, 97, 3.0f, 49152, 0, 255, 0, 1.0f, 0.0f, 0);
    }
    if (m_AnimTimer % 140 == 0) Effect(m_PrevX, m_PrevY, 85, 50.0f, 0, 5, 30, 0, 1.0f, 0.0f, 0);
    const float x = m_PrevX - g_Camera.m_X, y = m_PrevY - g_Camera.m_Y;
    ::DrawImage(SpriteSetAt(SPR_ADD_EFFECT), stDrawRect(128.0f, 130.0f, 132.0f, 132.0f),
                stDrawRect(x - 66.0f, y - 66.0f, 132.0f, 132.0f), PRIORITY_POST, m_DrawAngle, 0.5f, 0.5f,
                stColor(objmath::TruncToInt(m_Vx) & 0xFF, 255, 255, 255), 0);
}
