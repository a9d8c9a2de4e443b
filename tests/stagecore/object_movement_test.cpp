// The movement patterns and the distance and angle to the heroine, run in the sandbox.
#include <cmath>

#include "support/ObjectSandbox.h"
#include "StageFixture.h"
#include "framework/util/Angle.h"
#include "stagecore/Camera.h"
#include "stagecore/PlayerBase.h"
#include "stagecore/StageScene.h"

using testsupport::cObjectSandbox;
using testsupport::cSandboxObject;

namespace {

TEST(Movement, PatrolXAcceleratesCruisesAndTurns) {
    cObjectSandbox box;
    g_MapWidthPx = 4000;
    cSandboxObject& o = box.Add(2000, 300, [](cSandboxObject& s) { s.PatrolX(1.0f); });
    o.m_MapInt[1] = 3;   // top speed
    o.m_MapInt[4] = 20;  // cruise frames
    o.m_StayInMap = 0;
    int reached = 0;
    box.Run(40, [&](int f) {
        if (!reached && o.m_Vx <= -3.0f) reached = f;
    });
    EXPECT_NEAR(reached, 30, 1);
    EXPECT_EQ(o.m_MapInt[3], 2);
    EXPECT_EQ(o.m_Vx, -3.0f);
    box.Run(20);  // the cruise runs out and it turns toward +3
    EXPECT_EQ(o.m_MapInt[3], 1);
    EXPECT_GT(o.m_Vx, -3.0f);

    // A box past the left map edge turns it at once.
    cSandboxObject& edge = box.Add(10, 300, [](cSandboxObject& s) { s.PatrolX(1.0f); });
    edge.m_MapInt[1] = 3;
    edge.m_StayInMap = 0;
    box.Frame();
    EXPECT_EQ(edge.m_MapInt[3], 1);
}

TEST(Movement, GravityCapsUnderBothSignsButFallDoesNotUnderReversed) {
    for (int g : {1, -1}) {
        g_GravitySign = g;
        cEnemyObjectBase grav, fall;
        grav.m_Vy = fall.m_Vy = static_cast<float>(-g) * 0.0f + static_cast<float>(g) * 11.9f;
        for (int i = 0; i < 20; ++i) {
            grav.MoveGravity();
            fall.MoveFall();
        }
        EXPECT_EQ(grav.m_Vy, static_cast<float>(g) * 12.0f) << g;
        if (g == 1) {
            EXPECT_LE(fall.m_Vy, 12.5f);
        } else {
            EXPECT_LT(fall.m_Vy, -20.0f);  // not capped
        }
    }
    g_GravitySign = 1;
}

TEST(Movement, FrictionStopsSmallSpeedsAndSparesRisingObjects) {
    struct Case {
        float vx, vy, vxAfter;
    };
    const Case cases[] = {{0.1f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.8f}, {-1.0f, 0.0f, -0.8f}, {1.0f, -3.0f, 1.0f}};
    for (const Case& c : cases) {
        cEnemyObjectBase o;
        o.m_Vx = c.vx;
        o.m_Vy = c.vy;
        o.MoveFriction();
        EXPECT_FLOAT_EQ(o.m_Vx, c.vxAfter) << c.vx << " " << c.vy;
        EXPECT_FLOAT_EQ(o.m_Vy, c.vy + 0.5f);
    }
}

TEST(Movement, HomingUnwrapsTheHeadingAndTurnsTowardTheTarget) {
    g_CharacterManager.CreatePools();
    cEnemyObjectBase o;
    o.m_ParamA = 1000.0f;
    // Aim at the heroine so that the target angle is 64000.
    const float ang = 64000.0f / 65536.0f * 2.0f * 3.14159265f;
    PlayerBase().m_X = 1000.0f * std::cos(ang);
    PlayerBase().m_Y = 1000.0f * std::sin(ang);
    const int target = GetAngleF(PlayerBase().m_X, PlayerBase().m_Y);
    ASSERT_NEAR(target, 64000, 40);
    o.MoveHoming(100);
    EXPECT_EQ(o.m_ParamA, 66436.0f);
}

TEST(Movement, BounceInViewMirrorsAtTheViewEdges) {
    struct Case {
        float x, y, angle, after;
    };
    // The view is 0-1280 x 0-720.
    const Case cases[] = {
        {600, 705, 16000, 49536},  // moving down at the bottom
        {1265, 300, 0, -32768},    // moving right at the right edge
        {15, 300, 0, 0},           // at the left edge an angle of 0 stays
        {600, 15, 0, 0},
    };
    for (const Case& c : cases) {
        cEnemyObjectBase o;
        o.SetPosition(c.x, c.y);
        o.UpdateHitBox();
        o.m_ParamA = c.angle;
        o.m_Vx = c.angle == 0 && c.x < 100 ? -5.0f : 5.0f;
        o.MoveBounceInView();
        EXPECT_EQ(o.m_ParamA, c.after) << c.x << "," << c.y;
    }
}

TEST(Movement, TowardNeverOvershootsRightOrDownButAlwaysStepsLeftOrUp) {
    g_Camera.m_X = g_Camera.m_Y = 0.0f;
    cEnemyObjectBase right;
    right.SetPosition(100, 100);
    right.MoveToward(103, 100, 5.0f);  // 3 px away, step 5: no move
    EXPECT_EQ(right.m_X, 100.0f);
    EXPECT_EQ(right.m_Vx, 5.0f);
    cEnemyObjectBase left;
    left.SetPosition(100, 100);
    left.MoveToward(97, 100, 5.0f);  // the negative step is taken past the target
    EXPECT_EQ(left.m_X, 95.0f);
}

TEST(Movement, DistanceToPlayerInTheReturnFlightAndWithADecoy) {
    cPlayerBase& p = PlayerBase();
    cEnemyObjectBase o;
    o.SetPosition(0, 0);
    p.m_PrevX = 30;
    p.m_PrevY = 40;
    EXPECT_EQ(o.DistanceToPlayer(0), 50.0f);
    p.m_Returning = 1;
    EXPECT_EQ(o.DistanceToPlayer(0), 9999.0f);
    p.m_DecoyX = 6;
    p.m_DecoyY = 8;
    EXPECT_EQ(o.DistanceToPlayer(0), 10.0f);  // the decoy point wins
    EXPECT_EQ(o.DistanceToPlayer(1), 9999.0f);
    EXPECT_EQ(o.DistanceToPlayerX(), 6.0f);
    p.m_Returning = 0;
    p.m_DecoyX = p.m_DecoyY = 0;
}

TEST(Movement, WithScrollFollowsTheCameraStepOrTheRouteWhileHeld) {
    cEnemyObjectBase o;
    g_Camera.m_StepX = 3;
    g_Camera.m_StepY = -2;
    g_Camera.m_Locked = 0;
    o.MoveWithScroll();
    EXPECT_EQ(o.m_X, 3.0f);
    EXPECT_EQ(o.m_Y, -2.0f);
    g_Camera.m_Locked = 1;
    g_ScrollRoute.m_Angle = 16384;  // straight down
    g_ScrollRoute.m_Speed = 4;
    o.MoveWithScroll();
    EXPECT_NEAR(o.m_X, 3.0f, 1e-4);
    EXPECT_NEAR(o.m_Y, 2.0f, 1e-4);
    g_Camera.m_Locked = 0;
}

TEST(Movement, AFloatAngleIndexesByItsLowSixteenBits) {
    cEnemyObjectBase a, b;
    a.m_ParamA = 16384.7f;           // truncated to 16384: straight down
    b.m_ParamA = 65536.0f + 16384;   // the same angle one turn on
    a.m_Vx = b.m_Vx = 10;
    a.MoveAngle();
    b.MoveAngle();
    EXPECT_NEAR(a.m_Y, 10.0f, 1e-4);
    EXPECT_EQ(a.m_Y, b.m_Y);
    EXPECT_EQ(a.m_Vy, a.m_Y);  // uses-platforms objects keep their vertical step
}

}  // namespace
