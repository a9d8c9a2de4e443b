// Collision and carrying: landing, ceilings, walls, slopes, the map sides, ledges, platforms.
#include "support/ObjectSandbox.h"
#include "StageFixture.h"
#include "stagecore/OccupancyGrid.h"

using testsupport::cObjectSandbox;
using testsupport::cSandboxObject;

namespace {

// An object of half size 20 moving 8 px toward a 40 px tile at column 5, row 5 (y 200-240),
// from above under normal gravity and from below under reversed gravity.
struct Landing {
    int g;
    // top and bottom are given in gravity order, so under reversed gravity 240 is the face met
    // first; landedAt is that face moved back by the half size 20.
    float prevY, y, vy, top, bottom, landedAt;
    int neighbourRow;
};
// The neighbour row is the cell on the object's side of the face: row 4 above under normal
// gravity, row 6 below under reversed gravity.
const Landing LANDINGS[] = {
    {1, 175, 183, 8, 200, 240, 180, 4},
    {-1, 265, 257, -8, 240, 200, 260, 6},
};

// For each gravity, a face with an open cell beyond it is landed on: y snaps to the face minus or
// plus the half size 20 (200 - 20 = 180, 240 + 20 = 260), and m_Landed and m_SolidMoved are set.
// If the cell beyond is solid, the face counts as interior and the object keeps its moved y.
TEST(Collision, LandingOnATopFaceUnlessTheCellBeyondIsSolid) {
    for (const Landing& c : LANDINGS) {
        for (bool blocked : {false, true}) {
            g_GravitySign = c.g;
            g_OccupancyGrid.Clear();
            if (blocked) g_OccupancyGrid.Set(5, c.neighbourRow, 1);
            cEnemyObjectBase o;
            // SetPosition gives the starting y; only m_Y is then moved, so the resolver sees an 8
            // px step into the face.
            o.SetPosition(220, c.prevY);
            o.m_Y = c.y;
            o.m_Vy = c.vy;
            // The hit box must follow the new y before ResolveSolid reads it.
            o.UpdateHitBox();
            o.ResolveSolid(c.top, c.bottom, 200, 240, 1, 0, 0, 0, 5, 5, 0.0f);
            if (blocked) {
                EXPECT_EQ(o.m_Landed, 0) << c.g;
                EXPECT_EQ(o.m_Y, c.y);
            } else {
                EXPECT_EQ(o.m_Landed, 1) << c.g;
                EXPECT_EQ(o.m_Y, c.landedAt) << c.g;
                EXPECT_EQ(o.m_SolidMoved, 1);
            }
        }
    }
    // g_GravitySign is global, so it is reset here to keep later tests on normal gravity.
    g_GravitySign = 1;
}

// The ceiling check looks past the other's bottom face. A 40 px other fills row 5, so row 6 is
// checked. An 80 px other also covers row 6, so row 7 is checked. When that cell is solid the face
// is buried and nothing stops the object.
TEST(Collision, ACeilingLooksTwoRowsOnForATallOther) {
    struct Case {
        float otherHeight;
        int solidRow;
        bool stopped;
    };
    // The other's cell is row 5; the object rises into its bottom face.
    const Case cases[] = {{40, 6, false}, {40, 7, true}, {80, 7, false}, {80, 6, true}};
    for (const Case& c : cases) {
        g_GravitySign = 1;
        g_OccupancyGrid.Clear();
        g_OccupancyGrid.Set(5, c.solidRow, 1);
        const float top = 200, bottom = 200 + c.otherHeight;
        cEnemyObjectBase o;
        // The box top starts 5 px below the face and moves 8 up to 3 px inside it (bottom + 17 -
        // 20).
        o.SetPosition(220, bottom + 25);
        o.m_Y = bottom + 17;
        o.m_Vy = -8;
        o.UpdateHitBox();
        o.ResolveSolid(top, bottom, 200, 240, 1, 0, 0, 0, 5, 5, 0.0f);
        EXPECT_EQ(o.m_HitCeiling, c.stopped ? 1 : 0) << c.otherHeight << " " << c.solidRow;
        if (c.stopped) {
            EXPECT_EQ(o.m_Y, bottom + 22.0f);  // StopAtCeiling(B + hh + 1) puts y one further
            EXPECT_EQ(o.m_Vy, 0.0f);
        }
    }
}

// The chip spans x 200-280 and is highest at 280, where y is 200 - 20 = 180. At box right 260 the
// surface is 10 px lower, giving 190. At box right 285, past the chip, the edge height still
// applies, giving 180.
TEST(Collision, ThirtyDegreeSlopeSurfaceFallsHalfAPixelPerPixel) {
    // A rising-right 30-degree chip 80 px wide, top 200: highest at its right edge (x 280).
    struct Case {
        float boxRight, y;
    };
    const Case cases[] = {{280, 180}, {260, 190}, {285, 180}};
    for (const Case& c : cases) {
        cEnemyObjectBase o;
        // A half width of 10 makes the box's right edge x + 10.
        o.m_HalfX = 10;
        o.SetPosition(c.boxRight - 10, 195);
        o.UpdateHitBox();
        o.ResolveSolid(200, 240, 200, 280, 1, 0, 30, 0, -1, -1, 0.0f);
        EXPECT_EQ(o.m_Y, c.y) << c.boxRight;
        EXPECT_EQ(o.m_SlopeA, 30);
        EXPECT_EQ(o.m_Landed, 1);
    }
}

// The same chip, with top and bottom given in reversed-gravity order, records no slope angle.
TEST(Collision, SlopesActOnlyUnderNormalGravity) {
    g_GravitySign = -1;
    cEnemyObjectBase o;
    o.SetPosition(270, 195);
    o.UpdateHitBox();
    o.ResolveSolid(240, 200, 200, 280, 1, 0, 30, 0, -1, -1, 0.0f);
    EXPECT_EQ(o.m_SlopeA, 0);
    g_GravitySign = 1;
}

// The landing speed is reversed and scaled by m_Bounce: 4 becomes -2 and 1.3 becomes -0.65. A
// speed of 1 ends at 0 instead of -0.5, so small landings stop.
TEST(Collision, BounceOnLanding) {
    struct Case {
        float vy, after;
    };
    const Case cases[] = {{4, -2}, {1, 0}, {1.3f, -0.65f}};
    for (const Case& c : cases) {
        cEnemyObjectBase o;
        o.m_Bounce = 0.5f;
        o.m_Vy = c.vy;
        o.OnLand();
        EXPECT_FLOAT_EQ(o.m_Vy, c.after) << c.vy;
    }
}

// Both walls give an angle of 32768 minus the old angle (2000 to 30768, 34000 to -1232). x is
// pushed 1 px clear of the wall: 200 - 10 - 1 = 189 moving right, 140 + 10 + 1 = 151 moving left.
// Gravity doesn't change either result.
TEST(Collision, ReflectingObjectsMirrorTheirAngleAtWalls) {
    struct Case {
        int g;
        float prevX, x, angle, wallLeft, after, xAfter;
    };
    const Case cases[] = {
        {1, 188, 195, 2000, 200, 30768, 189},
        {1, 152, 145, 34000, 100, -1232, 151},
        {-1, 188, 195, 2000, 200, 30768, 189},
        {-1, 152, 145, 34000, 100, -1232, 151},
    };
    for (const Case& c : cases) {
        g_GravitySign = c.g;
        cEnemyObjectBase o;
        o.m_HalfX = o.m_HalfH = 10;
        o.m_BounceAtEdges = 0;
        o.m_ReflectAtEdges = 1;
        o.m_ParamA = c.angle;
        o.SetPosition(c.prevX, 120);
        o.m_X = c.x;
        o.UpdateHitBox();
        // The wall's top and bottom swap with gravity, as in the landing cases.
        const float top = c.g == 1 ? 100.0f : 140.0f, bottom = c.g == 1 ? 140.0f : 100.0f;
        o.ResolveSolid(top, bottom, c.wallLeft, c.wallLeft + 40, 1, 0, 0, 0, -1, -1, 0.0f);
        EXPECT_EQ(o.m_ParamA, c.after) << c.g << " " << c.angle;
        EXPECT_EQ(o.m_X, c.xAfter);
        EXPECT_EQ(o.m_HitWall, 1);
    }
    g_GravitySign = 1;
}

// Ten 40 px columns make a 400 px map. Each frame moves the object back 5 px while its box right
// is past 400: 406 becomes 401, still past, so 381; then 396, inside, so it stays at 376.
TEST(Collision, PastTheRightMapEdgeStepsBackFivePixelsAFrame) {
    cObjectSandbox box;
    ASSERT_TRUE(box.Load("grid\n..........\n..........\n"));
    ASSERT_EQ(g_MapWidthPx, 400);
    cSandboxObject& o = box.Add(386, 40);  // box right 406
    std::vector<float> xs;
    box.Run(3, [&](int) { xs.push_back(o.m_X); });
    EXPECT_EQ(xs, (std::vector<float>{381, 376, 376}));
}

// The floor of three chips covers x 0-120. With half size 20, the object at 100 spans 80-120. It
// reports a ledge when it stands still, or when the edge it moves toward is past the floor's end.
TEST(Collision, LedgeAhead) {
    cObjectSandbox box;
    ASSERT_TRUE(box.Load("legend # chip 1\ngrid\n.....\n.....\n###..\n"));  // floor top 80, x 0-120
    cSandboxObject& o = box.Add(100, 60);
    o.UpdateHitBox();
    o.m_Vx = 0;
    EXPECT_TRUE(o.IsLedgeAhead());  // standing still
    o.m_Vx = 1;
    EXPECT_FALSE(o.IsLedgeAhead());  // box right 120 is still on the floor's edge
    o.m_X = 101;
    o.UpdateHitBox();
    // The box right is now 121, past the floor, while moving right.
    EXPECT_TRUE(o.IsLedgeAhead());
    o.m_Vx = -1;
    EXPECT_FALSE(o.IsLedgeAhead());
}

// The lift's top is 300 and it spans x 140-260. A rider whose bottom is 2 px inside is lifted to 1
// px above the top (279) and given the lift's speed 3 as vy, signed by the direction in m_ParamA.
// A rider 5 px inside (bottom 305) is left alone.
TEST(Collision, MovingPlatformsCarryRiders) {
    cObjectSandbox box;
    ASSERT_TRUE(box.Load("grid\n..........\n..........\n"));
    cSandboxObject& lift = box.Add(200, 320);  // top 300
    lift.m_HalfX = 60;
    lift.UpdateHitBox();
    lift.m_Vx = 3;
    cSandboxObject& near = box.Add(180, 282);  // bottom 302
    cSandboxObject& far = box.Add(220, 285);   // bottom 305
    lift.m_ParamA = 49152;  // up
    lift.CarryObjects();
    EXPECT_EQ(near.m_Y, 279.0f);
    EXPECT_EQ(near.m_Vy, -3.0f);
    EXPECT_EQ(far.m_Y, 285.0f);

    lift.m_ParamA = 16384;  // down
    cSandboxObject& rider = box.Add(200, 281);  // bottom 301
    rider.m_HalfX = 5;
    rider.UpdateHitBox();
    lift.CarryObjects();
    EXPECT_EQ(rider.m_Y, 280.0f);  // exactly on the platform top
    EXPECT_NEAR(rider.m_Vy, 3.0f, 1e-5);
}

// A 400 px map defeats the object once y reaches 120 past its far side in the gravity direction:
// 520 under normal gravity, -120 under reversed. One pixel short leaves HP above 0.
TEST(Collision, FallingOutOfTheMapDefeats) {
    for (int g : {1, -1}) {
        g_GravitySign = g;
        g_MapHeightPx = 400;
        cEnemyObjectBase o;
        o.m_NoCollide = 1;
        o.SetPosition(100, g == 1 ? 519 : -119);
        o.Hit();
        EXPECT_GT(o.m_Hp, 0.0f) << g;
        o.SetPosition(100, g == 1 ? 520 : -120);
        o.Hit();
        EXPECT_EQ(o.m_Hp, 0.0f) << g;
    }
    g_GravitySign = 1;
}

}  // namespace
