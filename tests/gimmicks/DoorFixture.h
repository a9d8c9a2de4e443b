// What the door, goal, sign and plate tests share: the pickups' walled room, the stage in play
// with a clean talk strip and sub-state, her box put exactly where a case wants it, and the draw
// queue read back.
#pragma once

#include <algorithm>
#include <iterator>

#include "GimmickKit.h"
#include "PickupFixture.h"
#include "core/FrameLoop.h"
#include "framework/draw/DrawQueue.h"
#include "stagecore/Camera.h"

namespace doortest {

class DoorTest : public pickuptest::PickupTest {
protected:
    void SetUp() override {
        PickupTest::SetUp();
        cStageScene& s = g_StageScene;
        s.m_State = s.m_PrevState = STAGE_PLAY;
        s.m_StateFrames = 5;
        s.m_TalkStrip.m_Locked = 0;
        s.m_RestartMessage = 7;
        s.m_SecretExit = 0;
        s.m_CheckpointValid = 0;
        g_MapPhase = 3;
        std::fill(std::begin(g_ButtonHold), std::end(g_ButtonHold), 0);
        g_SaveData.m_Progress[0] = 0;
        g_SaveData.m_WorldReached[0] = 0;
        gimmickkit::MakeSpriteSets({SPR_DOOR, SPR_WORLD_SELECT_DOOR, SPR_YAJIRUSI, SPR_OBJECT, SPR_GOAL_DREAM,
                                    SPR_DOT_77, SPR_ADD_EFFECT, SPR_SAKANA_SET, SPR_TUTORIAL, SPR_MAIN_SET,
                                    SPR_MAP_NAME, SPR_SYS_231});
        g_DrawQueue.clear();
    }
    void TearDown() override {
        gimmickkit::DropSpriteSets();
        g_GravitySign = 1;
        PickupTest::TearDown();
    }

    // Standing still at x with her feet side `dy` px past `footLine` (in y), on the ground or
    // not, with up at hold count `hold`.
    void FeetAt(float x, float footLine, float dy, bool onGround, int hold) {
        cRecordingPlayer& p = Hero();
        PlaceHero(x, footLine + dy - static_cast<float>(g_GravitySign) * 30.0f);
        p.m_Box.m_Bottom = footLine + dy;
        p.m_Box.m_Top = footLine + dy - static_cast<float>(g_GravitySign) * 60.0f;
        p.m_OnGround = onGround;
        p.m_ActionLock = 0;
        g_ButtonHold[0] = hold;
    }
};

}  // namespace doortest
