// The stage camera: the follow, the three route modes, the shake and the clamp, the reset at a
// stage start and the route's node walk.
#include <gtest/gtest.h>

#include <memory>

#include "framework/util/Random.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/MapTile.h"
#include "stagecore/PlayerBase.h"
#include "stagecore/ScrollPoint.h"
#include "stagecore/StageBackground.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"

namespace {

class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        SeedRandom(1234);
        g_Camera = cCamera();
        g_ScrollRoute = stScrollRoute();
        g_StageBackground = stStageBackground();
        g_MapWidthPx = 10000;
        g_MapHeightPx = 10000;
        g_FreezeFrames = 0;
        g_SlowFrames = 0;
        g_StageScene.m_State = STAGE_PLAY;
        g_StageScene.m_CheckpointValid = 0;
        g_StageScene.m_RestoreCheckpoint = 0;
        g_CharacterManager.m_StageObjects.clear();
        SetPlayerBase(&m_Heroine);
    }
    void TearDown() override {
        g_CharacterManager.m_StageObjects.clear();
        SetPlayerBase(nullptr);
    }

    // The heroine moved from (px, py) to (x, y) this frame.
    void Heroine(float px, float py, float x, float y, float vx = 0.0f, float vy = 0.0f) {
        m_Heroine.m_PrevX = px, m_Heroine.m_PrevY = py, m_Heroine.m_X = x, m_Heroine.m_Y = y;
        m_Heroine.m_Vx = vx, m_Heroine.m_Vy = vy;
    }
    // A ScrollPoint placed as the factory does: branch, node, speed, mode value.
    void Point(float x, float y, int node, float speed, int mode, float branch = 0.0f) {
        auto p = std::make_unique<ScrollPoint>();
        p->m_X = x, p->m_Y = y, p->m_Mode = node, p->m_Vx = speed, p->m_ParamA = branch;
        p->m_MapInt[4] = mode;
        g_CharacterManager.m_StageObjects.push_back(std::move(p));
    }
    void Route(int mode, int angle, float speed) {
        g_Camera.m_ScrollMode = mode;
        g_ScrollRoute.m_Angle = angle;
        g_ScrollRoute.m_Speed = speed;
    }

    cPlayerBase m_Heroine;
};

TEST_F(CameraTest, WithoutARouteTheCameraStartsCentredInFollowMode) {
    g_Camera.m_Locked = 1;
    g_Camera.StartShake(10, 20);
    Point(400, 400, 0, 3.0f, 1, 1.0f);  // branch 1: not the start of the route
    Point(400, 400, 1, 3.0f, 1);        // node 1: not the start either
    Heroine(2000, 1000, 2010, 1005);
    ResetCameraToScrollPoint();
    EXPECT_EQ(g_Camera.m_ScrollMode, SCROLL_FOLLOW);
    EXPECT_EQ(g_Camera.m_X, 1360.0f);
    EXPECT_EQ(g_Camera.m_Y, 620.0f);
    EXPECT_EQ(g_Camera.m_Locked, 0);
    EXPECT_EQ(g_Camera.m_ShakeFrames, 0);
    EXPECT_EQ(g_Camera.m_ShakeAngle, 0);
    EXPECT_EQ(g_Camera.m_ShakeStrength, 0.0f);
}

TEST_F(CameraTest, TheRouteStartsAtItsNodeZeroAndTheLastSuchPointWins) {
    Point(100, 50, 0, 2.0f, 3);
    Point(300, 60, 0, 4.0f, 7);  // mode 7 counts as 1
    Point(900, 60, 1, 5.0f, 2);
    Heroine(2000, 1000, 2000, 1000);
    ResetCameraToScrollPoint();
    EXPECT_EQ(g_Camera.m_X, 300.0f);
    EXPECT_EQ(g_Camera.m_Y, 60.0f);
    EXPECT_EQ(g_Camera.m_ScrollMode, SCROLL_ROUTE);
    EXPECT_EQ(g_ScrollRoute.m_Speed, 4.0f);
    EXPECT_EQ(g_ScrollRoute.m_Angle, 0);  // toward node 1, straight right
    EXPECT_EQ(g_ScrollRoute.m_Node, 0);
}

TEST_F(CameraTest, ARouteOfModeZeroNeverAdvances) {
    Point(500, 500, 0, 2.0f, 0);
    Point(500, 500, 1, 2.0f, 1);  // on the very spot
    Heroine(1500, 900, 1500, 900);
    ResetCameraToScrollPoint();
    EXPECT_EQ(g_Camera.m_ScrollMode, SCROLL_FOLLOW);
    EXPECT_EQ(g_Camera.m_X, 860.0f);  // centred on her
    for (int i = 0; i < 5; ++i) g_ScrollRoute.Follow();
    EXPECT_EQ(g_ScrollRoute.m_Node, 0);
    EXPECT_EQ(g_Camera.m_ScrollMode, SCROLL_FOLLOW);
}

TEST_F(CameraTest, ARestoredMovingRouteKeepsTheRestoredCamera) {
    Point(100, 50, 0, 2.0f, 3);
    Heroine(2000, 1000, 2000, 1000);
    g_StageScene.m_CheckpointValid = 1;
    g_StageScene.m_RestoreCheckpoint = 1;
    g_Camera.m_ScrollMode = SCROLL_ROUTE_Y;
    g_Camera.m_X = 777, g_Camera.m_Y = 888;
    g_ScrollRoute.m_Node = 4;
    g_Camera.m_Locked = 1;
    ResetCameraToScrollPoint();
    EXPECT_EQ(g_Camera.m_X, 777.0f);
    EXPECT_EQ(g_Camera.m_Y, 888.0f);
    EXPECT_EQ(g_Camera.m_ScrollMode, SCROLL_ROUTE_Y);
    EXPECT_EQ(g_ScrollRoute.m_Node, 4);
    EXPECT_EQ(g_Camera.m_Locked, 0);
    // A restored follow mode starts over as without a checkpoint.
    g_Camera.m_ScrollMode = SCROLL_FOLLOW;
    ResetCameraToScrollPoint();
    EXPECT_EQ(g_Camera.m_X, 100.0f);
    EXPECT_EQ(g_Camera.m_ScrollMode, SCROLL_ROUTE_X);
    EXPECT_EQ(g_ScrollRoute.m_Node, 0);
}

TEST_F(CameraTest, SeveralNodesCanBeReachedInOnePass) {
    g_Camera.m_X = 1000, g_Camera.m_Y = 1000;
    Route(SCROLL_ROUTE, 0, 10.0f);
    // Points in list order 1, 2, 3: nodes 1 and 2 lie within two steps, 3 far away.
    Point(1005, 1000, 1, 6.0f, 1);
    Point(1010, 1000, 2, 8.0f, 2);
    Point(1000, 3000, 3, 9.0f, 3);
    g_ScrollRoute.Follow();
    EXPECT_EQ(g_ScrollRoute.m_Node, 2);
    EXPECT_EQ(g_ScrollRoute.m_Speed, 8.0f);
    EXPECT_EQ(g_Camera.m_ScrollMode, SCROLL_ROUTE_Y);
    EXPECT_EQ(g_ScrollRoute.m_Angle, 16384);  // toward node 3, straight down

    // Listed the other way round, node 2 is passed over before node 1 is reached.
    g_CharacterManager.m_StageObjects.clear();
    g_ScrollRoute = stScrollRoute();
    Route(SCROLL_ROUTE, 0, 10.0f);
    Point(1010, 1000, 2, 8.0f, 2);
    Point(1005, 1000, 1, 6.0f, 1);
    g_ScrollRoute.Follow();
    EXPECT_EQ(g_ScrollRoute.m_Node, 1);
    EXPECT_EQ(g_ScrollRoute.m_Speed, 6.0f);
    EXPECT_EQ(g_Camera.m_ScrollMode, SCROLL_ROUTE);
}

TEST_F(CameraTest, ReachTestsAndModeChangesByMode) {
    struct Case {
        int mode;
        float px, py;  // the next node, the camera at (1000, 1000), speed 10
        int value;     // the node's mode value
        bool reached;
        int modeAfter;
    };
    const Case cases[] = {
        {SCROLL_ROUTE_Y, 5000, 1080, 3, true, SCROLL_ROUTE_X},  // only y counts in mode 2
        {SCROLL_ROUTE_Y, 1000, 1081, 3, false, SCROLL_ROUTE_Y},
        {SCROLL_ROUTE_X, 920, 5000, 0, true, SCROLL_ROUTE},  // 0 becomes 1 in modes 2 and 3
        {SCROLL_ROUTE_X, 1080, 1000, 2, true, SCROLL_ROUTE_Y},
        {SCROLL_ROUTE_X, 1081, 1000, 2, false, SCROLL_ROUTE_X},
        {SCROLL_ROUTE, 1012, 1016, 0, true, SCROLL_ROUTE},  // distance 20 = 2 x speed; 0 leaves mode 1
        {SCROLL_ROUTE, 1012, 1017, 3, false, SCROLL_ROUTE},
        {SCROLL_ROUTE, 1000, 1000, 3, true, SCROLL_ROUTE_X},
    };
    for (const Case& c : cases) {
        g_CharacterManager.m_StageObjects.clear();
        g_ScrollRoute = stScrollRoute();
        g_Camera.m_X = 1000, g_Camera.m_Y = 1000;
        Route(c.mode, 0, 10.0f);
        Point(c.px, c.py, 1, 3.0f, c.value);
        g_ScrollRoute.Follow();
        EXPECT_EQ(g_ScrollRoute.m_Node, c.reached ? 1 : 0) << c.mode << " " << c.px << "," << c.py;
        EXPECT_EQ(g_Camera.m_ScrollMode, c.modeAfter) << c.mode << " " << c.px << "," << c.py;
    }
}

TEST_F(CameraTest, WithoutANextNodeTheRouteStops) {
    g_Camera.m_X = 1000, g_Camera.m_Y = 1000;
    Route(SCROLL_ROUTE_X, 5000, 4.0f);
    Point(3000, 1000, 1, 4.0f, 3, 1.0f);  // another branch
    g_ScrollRoute.Follow();
    EXPECT_EQ(g_ScrollRoute.m_Speed, 0.0f);
    EXPECT_EQ(g_ScrollRoute.m_Angle, 0);
    EXPECT_EQ(g_Camera.m_ScrollMode, SCROLL_ROUTE_X);
    g_ScrollRoute.m_Branch = 1;
    g_ScrollRoute.Follow();
    EXPECT_EQ(g_ScrollRoute.m_Angle, 0);
    EXPECT_EQ(g_ScrollRoute.m_Node, 0);
    // Only ScrollPoint objects count, whatever another object's kind says.
    g_CharacterManager.m_StageObjects.clear();
    auto other = std::make_unique<cEnemyObjectBase>();
    other->m_Kind = 225;
    other->m_Mode = 1;
    other->m_X = 1000, other->m_Y = 3000;
    g_CharacterManager.m_StageObjects.push_back(std::move(other));
    g_ScrollRoute.m_Branch = 0;
    g_ScrollRoute.m_Speed = 4.0f;
    g_ScrollRoute.Follow();
    EXPECT_EQ(g_ScrollRoute.m_Speed, 0.0f);
}

// The route moves the camera at half speed in slow motion and not at all in time stop, but
// the layers take the full route step (except in mode 1 during time stop).
TEST_F(CameraTest, SlowMotionAndTimeStopAgainstTheParallax) {
    struct Case {
        int mode, angle;
        int freeze, slow;
        float dx, dy;          // camera step
        float backX, frontY;   // back layer's horizontal and front layer's vertical offset change
    };
    const Case cases[] = {
        {SCROLL_ROUTE_X, 0, 0, 0, 4, 0, -0.8f, 0},
        {SCROLL_ROUTE_X, 0, 0, 5, 2, 0, -0.8f, 0},
        {SCROLL_ROUTE_X, 0, 5, 0, 0, 0, -0.8f, 0},
        {SCROLL_ROUTE_Y, 16384, 0, 0, 0, 4, 0, -0.4f},
        {SCROLL_ROUTE_Y, 16384, 0, 5, 0, 2, 0, -0.4f},
        {SCROLL_ROUTE_Y, 16384, 5, 0, 0, 0, 0, -0.4f},
        {SCROLL_ROUTE, 0, 0, 0, 4, 0, -0.8f, 0},
        {SCROLL_ROUTE, 0, 0, 5, 2, 0, -0.8f, 0},
        {SCROLL_ROUTE, 0, 5, 0, 0, 0, 0, 0},
        {SCROLL_ROUTE, 16384, 0, 5, 0, 2, 0, -0.4f},
    };
    for (const Case& c : cases) {
        g_StageBackground = stStageBackground();
        g_Camera.m_X = 2000, g_Camera.m_Y = 2000;
        Heroine(2640, 2360, 2640, 2360);
        Route(c.mode, c.angle, 4.0f);
        g_FreezeFrames = c.freeze;
        g_SlowFrames = c.slow;
        g_Camera.Update();
        const std::string what = std::to_string(c.mode) + " angle " + std::to_string(c.angle) + " freeze " +
                                 std::to_string(c.freeze) + " slow " + std::to_string(c.slow);
        EXPECT_NEAR(g_Camera.m_X - 2000, c.dx, 1e-4) << what;
        EXPECT_NEAR(g_Camera.m_Y - 2000, c.dy, 1e-4) << what;
        EXPECT_NEAR(g_StageBackground.m_OffsetX[1], c.backX, 1e-4) << what;
        EXPECT_NEAR(g_StageBackground.m_OffsetY[2], c.frontY, 1e-4) << what;
        EXPECT_EQ(g_Camera.m_StepX, 0.0f) << what;
    }
}

TEST_F(CameraTest, TheRouteMovesOnlyInPlayAndUnlocked) {
    Heroine(2640, 2360, 2640, 2360);
    for (int state : {STAGE_PAUSE, STAGE_CLEAR}) {
        g_StageScene.m_State = state;
        g_Camera.m_X = 2000;
        Route(SCROLL_ROUTE_X, 0, 4.0f);
        g_Camera.Update();
        EXPECT_EQ(g_Camera.m_X, 2000.0f);
    }
    g_StageScene.m_State = STAGE_PLAY;
    g_Camera.m_Locked = 1;
    // Locked in mode 3: no route step, but the heroine still drives y.
    g_Camera.m_Y = 2000;
    Heroine(2640, 2300, 2640, 2310);
    g_Camera.Update();
    EXPECT_EQ(g_Camera.m_X, 2000.0f);
    EXPECT_EQ(g_Camera.m_Y, 2010.0f);
    EXPECT_EQ(g_Camera.m_StepY, 10.0f);
}

TEST_F(CameraTest, AStandingHeroineNeverMovesTheCameraInFollowMode) {
    // Anywhere in or out of the dead zones, and whatever her speed says.
    const float spots[][2] = {{2640, 2360}, {2440, 2280}, {2840, 2440}, {2000, 2000}, {4000, 3000}, {2100, 2700}};
    for (const auto& s : spots) {
        for (float v : {0.0f, 3.0f, -3.0f}) {
            g_Camera.m_X = 2000, g_Camera.m_Y = 2000;
            Heroine(s[0], s[1], s[0], s[1], v, v);
            for (int i = 0; i < 10; ++i) g_Camera.Update();
            EXPECT_EQ(g_Camera.m_X, 2000.0f) << s[0] << "," << s[1] << " v " << v;
            EXPECT_EQ(g_Camera.m_Y, 2000.0f) << s[0] << "," << s[1] << " v " << v;
        }
    }
}

TEST_F(CameraTest, FollowModeStepsAndParallax) {
    // Right of the left dead-zone edge, moving right with speed: the step plus 1 px look-ahead.
    g_Camera.m_X = 2000, g_Camera.m_Y = 2000;
    Heroine(2500, 2360, 2505, 2360, 5.0f, 0.0f);
    g_Camera.Update();
    EXPECT_EQ(g_Camera.m_X, 2006.0f);
    EXPECT_EQ(g_Camera.m_StepX, 5.0f);
    EXPECT_NEAR(g_StageBackground.m_OffsetX[0], -3.5f, 1e-5);
    EXPECT_NEAR(g_StageBackground.m_OffsetX[1], -1.0f, 1e-5);
    EXPECT_NEAR(g_StageBackground.m_OffsetX[2], -2.5f, 1e-5);
    // Falling inside the vertical dead zone: the step and the 1 px easing below.
    g_StageBackground = stStageBackground();
    g_Camera.m_X = 2000, g_Camera.m_Y = 2000;
    Heroine(2640, 2400, 2640, 2410, 0.0f, 10.0f);
    g_Camera.Update();
    EXPECT_EQ(g_Camera.m_Y, 2011.0f);
    EXPECT_EQ(g_Camera.m_StepY, 10.0f);
    for (float v : g_StageBackground.m_OffsetY) EXPECT_NEAR(v, 1.0f, 1e-5);
    // Rising above the dead zone without upward speed: the camera follows, the layers do not.
    g_StageBackground = stStageBackground();
    g_Camera.m_Y = 2000;
    Heroine(2640, 2200, 2640, 2190, 0.0f, 0.0f);
    g_Camera.Update();
    EXPECT_EQ(g_Camera.m_Y, 1990.0f);
    EXPECT_EQ(g_StageBackground.m_OffsetY[1], 0.0f);
    // At the map's left edge the camera is not inside: no horizontal parallax.
    g_StageBackground = stStageBackground();
    g_Camera.m_X = 3, g_Camera.m_Y = 2000;
    Heroine(500, 2360, 495, 2360, 0.0f, 0.0f);
    g_Camera.Update();
    EXPECT_EQ(g_Camera.m_X, 0.0f);
    EXPECT_EQ(g_StageBackground.m_OffsetX[1], 0.0f);
    // Locked: nothing moves.
    g_Camera.m_Locked = 1;
    g_Camera.m_X = 2000;
    Heroine(2500, 2360, 2505, 2360, 5.0f, 0.0f);
    g_Camera.Update();
    EXPECT_EQ(g_Camera.m_X, 2000.0f);
}

TEST_F(CameraTest, VerticallyWrappingBackgroundsDriftTheirFrontLayer) {
    g_StageBackground.m_Id = 60;
    g_Camera.m_X = 2000, g_Camera.m_Y = 2000;
    Heroine(2640, 2360, 2640, 2360);
    g_Camera.Update();
    EXPECT_EQ(g_StageBackground.m_OffsetY[2], 0.5f);
    g_FreezeFrames = 3;
    g_Camera.Update();
    EXPECT_EQ(g_StageBackground.m_OffsetY[2], 0.5f);
    g_FreezeFrames = 0;
    Route(SCROLL_ROUTE_Y, 16384, 0.0f);
    g_Camera.Update();
    EXPECT_EQ(g_StageBackground.m_OffsetY[2], 0.0f);
}

TEST_F(CameraTest, TheClampHoldsTheViewAndReportsCorners) {
    g_MapWidthPx = 4000, g_MapHeightPx = 3000;
    struct Case {
        float x, y, wantX, wantY;
        int corner;
    };
    const Case cases[] = {
        {-5, -5, 0, 0, 1}, {-5, 100, 0, 100, 0}, {100, 2500, 100, 2280, 0}, {2800, 2300, 2720, 2280, 1},
        {0, 0, 0, 0, 1},   {100, 100, 100, 100, 0},
    };
    for (const Case& c : cases) {
        g_Camera.m_X = c.x, g_Camera.m_Y = c.y;
        Heroine(c.x + 640, c.y + 360, c.x + 640, c.y + 360);
        g_Camera.Update();
        EXPECT_EQ(g_Camera.m_X, c.wantX) << c.x << "," << c.y;
        EXPECT_EQ(g_Camera.m_Y, c.wantY) << c.x << "," << c.y;
        EXPECT_EQ(g_Camera.m_AtCorner, c.corner) << c.x << "," << c.y;
    }
}

TEST_F(CameraTest, NoClampDuringAShakeThenOneFramePullBack) {
    g_MapWidthPx = 1280, g_MapHeightPx = 720;
    g_Camera.m_X = 0, g_Camera.m_Y = 0;
    Heroine(640, 380, 640, 380);
    Route(SCROLL_ROUTE, 0, 10.0f);
    g_Camera.StartShake(4, 6);
    for (int frame = 1; frame <= 5; ++frame) {
        g_Camera.Update();
        EXPECT_EQ(g_Camera.m_X, 10.0f * frame) << frame;
    }
    g_Camera.Update();  // the shake's last frame: back inside at once
    EXPECT_EQ(g_Camera.m_ShakeFrames, 0);
    EXPECT_EQ(g_Camera.m_X, 0.0f);
    EXPECT_EQ(g_Camera.m_AtCorner, 1);
}

TEST_F(CameraTest, ShakeStepsAndTheirFourSectors) {
    struct Case {
        float offsetX, offsetY;
        int lo, hi;
    };
    const Case cases[] = {
        {5, 5, 32868, 32868 + 6900}, {5, -5, 25768, 25768 + 6900}, {-5, -5, 100, 100 + 6900},
        {-5, 5, -7000, -100},        {0, 5, -7000, -100},          {5, 0, -7000, -100},
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 50; ++i) {
            g_Camera = cCamera();
            g_Camera.m_ShakeFrames = 3;  // the next count, 2, is even: a step
            g_Camera.m_ShakeOffsetX = c.offsetX, g_Camera.m_ShakeOffsetY = c.offsetY;
            g_Camera.UpdateShake();
            ASSERT_GE(g_Camera.m_ShakeAngle, c.lo) << c.offsetX << "," << c.offsetY;
            ASSERT_LE(g_Camera.m_ShakeAngle, c.hi) << c.offsetX << "," << c.offsetY;
        }
    }
    // A step: the offsets grow by strength along the angle; strength x 0.8; on odd counts nothing.
    g_Camera = cCamera();
    g_Camera.m_ShakeFrames = 3;
    g_Camera.m_ShakeStrength = 10.0f;
    g_Camera.m_ShakeAngle = 16384;
    g_Camera.UpdateShake();
    EXPECT_NEAR(g_Camera.m_ShakeOffsetY, 10.0f, 1e-4);
    EXPECT_NEAR(g_Camera.m_ShakeStepY, 10.0f, 1e-4);
    EXPECT_NEAR(g_Camera.m_ShakeStrength, 8.0f, 1e-5);
    const int angle = g_Camera.m_ShakeAngle;
    g_Camera.UpdateShake();  // count 1: no step
    EXPECT_NEAR(g_Camera.m_ShakeOffsetY, 10.0f, 1e-4);
    EXPECT_EQ(g_Camera.m_ShakeAngle, angle);
    // Only the horizontal offset is limited to under 20.
    g_Camera = cCamera();
    g_Camera.m_ShakeFrames = 3;
    g_Camera.m_ShakeStrength = 25.0f;
    g_Camera.m_ShakeOffsetY = 30.0f;
    g_Camera.m_ShakeAngle = 0;
    g_Camera.UpdateShake();
    EXPECT_EQ(g_Camera.m_ShakeOffsetX, 0.0f);
    EXPECT_NEAR(g_Camera.m_ShakeOffsetY, 30.0f, 1e-4);
    // The last frame clears everything.
    g_Camera.m_ShakeFrames = 1;
    g_Camera.UpdateShake();
    EXPECT_EQ(g_Camera.m_ShakeOffsetY, 0.0f);
    EXPECT_EQ(g_Camera.m_ShakeAngle, 0);
    EXPECT_EQ(g_Camera.m_ShakeStepY, 0.0f);
}

TEST_F(CameraTest, StartShakeDrawsADirectionOnlyWhenNoneRuns) {
    for (int i = 0; i < 50; ++i) {
        g_Camera = cCamera();
        g_Camera.StartShake(6, 12);
        EXPECT_EQ(g_Camera.m_ShakeFrames, 12);
        EXPECT_EQ(g_Camera.m_ShakeStrength, 6.0f);
        EXPECT_GE(g_Camera.m_ShakeAngle, -6000);
        EXPECT_LE(g_Camera.m_ShakeAngle, 6000);
    }
    g_Camera.m_ShakeAngle = 12345;
    g_Camera.StartShake(3, 4);
    EXPECT_EQ(g_Camera.m_ShakeAngle, 12345);
    EXPECT_EQ(g_Camera.m_ShakeFrames, 4);
}

}  // namespace
