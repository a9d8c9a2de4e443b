#include "PlayerSandbox.h"

#include <algorithm>
#include <cstdio>

#include "core/FrameLoop.h"
#include "core/SaveData.h"
#include "game/ObjectCreators.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"

namespace testsupport {

cPlayerSandbox::cPlayerSandbox() {
    InstallObjectCreators();
    g_SaveData.m_Slot = 0;
    g_SaveData.m_Lives[0] = 5;
    SetPlayerBase(&m_Heroine);
    // What a sandbox before this one may have left: a miss, stopped time, a route, gravity.
    cStageScene& scene = g_StageScene;
    scene.m_State = scene.m_PrevState = STAGE_PLAY;
    scene.m_StateFrames = 5;
    scene.m_MissPending = 0;
    scene.m_MissFrames = 0;
    g_HitStopFrames = g_FreezeFrames = g_SlowFrames = 0;
    g_GravitySign = 1;
    g_LevelOffset = 0;
    g_Camera.m_ScrollMode = SCROLL_FOLLOW;
    g_Camera.m_Locked = 0;
    g_ScrollRoute.m_Speed = 0.0f;
    g_ScrollRoute.m_Angle = 0;
    std::fill(std::begin(g_ButtonHold), std::end(g_ButtonHold), 0);
}

cPlayerSandbox::~cPlayerSandbox() { SetPlayerBase(nullptr); }

bool cPlayerSandbox::Load(std::string_view layout, std::string* error) {
    if (!m_Objects.Load(layout, error)) return false;
    m_Heroine.m_MaxHp = 100;
    m_Heroine.EnterStage();
    m_Heroine.ResetState();
    // The layout's start cell placed her through the stage's record; place her again with the
    // fresh state.
    int x = static_cast<int>(m_Heroine.m_X), y = static_cast<int>(m_Heroine.m_Y);
    m_Heroine.SetPosition(x, y);
    // The scene starts the stage again when the list is empty; an idle object far outside
    // keeps it from doing so.
    cSandboxObject& keeper = m_Objects.Add(-100000.0f, -100000.0f);
    keeper.m_Active = 0;
    ResetCameraToScrollPoint();
    return true;
}

cSandboxObject& cPlayerSandbox::AddTouchObject(float x, float y, const stTouchFlags& flags) {
    cSandboxObject& o = m_Objects.Add(x, y);
    o.m_HurtsPlayer = flags.hurts;
    o.m_Platform = flags.platform;
    o.m_Stompable = flags.stompable;
    o.m_Ladder = flags.ladder;
    o.m_SolidBlock = flags.solid;
    o.m_SolidTop = flags.standOnTop;
    o.m_Power = flags.power;
    o.m_Hp = o.m_MaxHp = flags.hp;
    o.m_HalfX = flags.halfX;
    o.m_HalfH = flags.halfH;
    o.m_Radius = flags.halfX;
    o.m_AlwaysActive = 1;
    o.UpdateHitBox();
    return o;
}

void cPlayerSandbox::Frame(const std::vector<int>& down) {
    for (int b = 0; b < 12; ++b) {
        const bool isDown = std::find(down.begin(), down.end(), b) != down.end();
        g_ButtonHold[b] = isDown ? g_ButtonHold[b] + 1 : 0;
    }
    g_StageScene.Update();
}

void cPlayerSandbox::Frame(std::initializer_list<int> down) { Frame(std::vector<int>(down)); }

void cPlayerSandbox::Frames(int n, std::initializer_list<int> down) {
    for (int i = 0; i < n; ++i) Frame(down);
}

std::string PlayerTrace(const cPlayer& p) {
    char buf[128];
    std::snprintf(buf, sizeof buf, "x=%.3f y=%.3f vx=%.3f vy=%.3f", p.m_X, p.m_Y, p.m_Vx, p.m_Vy);
    return buf;
}

}  // namespace testsupport
