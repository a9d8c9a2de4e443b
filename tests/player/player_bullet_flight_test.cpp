// The shots' flight, kind by kind: position, speed and angle at chosen ages.
#include <gtest/gtest.h>

#include <vector>

#include "ShotKit.h"
#include "stagecore/ObjectMath.h"

namespace {

using objmath::Cos;
using objmath::Sin;
using shotkit::ShotTest;

// One expected state of a shot at a given age. Angle 0 flies right and 32768 flies left, as the
// arrow cases show, so the Swing cases' 0x8000 - 0x8000 * f aims a facing-0 shot left.
struct stTracePoint {
    int age;
    float x, y, speed;
    int angle;
};

// Runs the shot frame by frame up to the last listed age and checks each listed one.
void ExpectTrace(cPlayerBullet& b, const std::vector<stTracePoint>& trace) {
    // Counts frames from zero, so the shot must be fresh from Spawn. The listed ages must rise: a
    // repeated or lower age runs no frame, and its m_Age check then fails.
    int age = 0;
    for (const stTracePoint& t : trace) {
        while (age < t.age) {
            ShotTest::Frame(b);
            ++age;
        }
        SCOPED_TRACE(testing::Message() << "age " << t.age);
        // ASSERT returns from ExpectTrace on a dead shot, so the later points of a trace are not
        // checked against a stale record.
        ASSERT_EQ(b.m_Active, 1);
        EXPECT_EQ(b.m_Age, t.age);
        EXPECT_NEAR(b.m_X, t.x, 0.01f);
        EXPECT_NEAR(b.m_Y, t.y, 0.01f);
        EXPECT_NEAR(b.m_Speed, t.speed, 0.001f);
        EXPECT_EQ(b.m_Angle, t.angle);
    }
}

// Builds the swing's shots the way the plain shot's action would, from her previous position and
// her facing, so each case needs only a pose and a gravity sign.
class Swing : public ShotTest {
protected:
    // The two shots of a swing as the plain shot's action makes them.
    cPlayerBullet& Fire(int kind, int variant) {
        cPlayer& p = g_Player;
        const int f = p.Facing();
        // Variant 0 is the upper shot, 55 px up, and variant 1 the lower one, 20 px up. The traces
        // show her previous position at (400, 300): facing 0 with variant 0 gives (390, 245) at
        // age 1, or (390, 355) under gravity -1.
        const float high = variant == 0 ? 55.0f : 20.0f;
        return Spawn(p.m_PrevX - 10.0f + 20.0f * f, p.m_PrevY - high * g_GravitySign, kind, 0.0f,
                     static_cast<float>(0x8000 - 0x8000 * f), static_cast<float>(variant));
    }
};

// Facing 0 turns its angle down by 1520 a frame from 31248, and facing 1 turns it up from 1520. At
// age 10 the speed jumps (7 to 19, or 5 to 14). At age 11 the angle gains 32768, so at age 12 the
// shot is back on its age-10 spot. Kind 41 follows kind 0's path, mirrored about x 400.
TEST_F(Swing, TracesOfBothShotsBothFacingsAndBothGravities) {
    struct Case {
        int kind, variant, facing, gravity;
        std::vector<stTracePoint> trace;
    };
    const Case cases[] = {
        {0, 0, 0, 1,
         {{1, 390.000f, 245.000f, 7.0f, 31248},
          {9, 348.050f, 277.275f, 7.0f, 19088},
          {10, 346.255f, 284.041f, 19.0f, 17568},
          {11, 344.103f, 302.919f, 19.0f, 50336},
          {12, 346.255f, 284.041f, 19.0f, 53136},
          {24, 482.296f, 324.285f, 19.0f, 86736}}},
        {0, 0, 1, 1,
         {{1, 410.000f, 245.000f, 7.0f, 1520},
          {9, 451.950f, 277.275f, 7.0f, 13680},
          {10, 453.745f, 284.041f, 19.0f, 15200},
          {11, 455.897f, 302.919f, 19.0f, 47968},
          {12, 453.745f, 284.041f, 19.0f, 45168},
          {24, 317.704f, 324.285f, 19.0f, 11568}}},
        {0, 1, 0, 1,
         {{1, 390.000f, 280.000f, 5.0f, 31248},
          {9, 360.036f, 303.053f, 5.0f, 19088},
          {10, 358.754f, 307.886f, 14.0f, 17568},
          {11, 357.168f, 321.796f, 14.0f, 50336},
          {24, 458.994f, 337.540f, 14.0f, 86736}}},
        {41, 1, 1, 1,
         {{1, 410.000f, 280.000f, 5.0f, 1520},
          {9, 439.964f, 303.053f, 5.0f, 13680},
          {10, 441.246f, 307.886f, 14.0f, 15200},
          {11, 442.832f, 321.796f, 14.0f, 47968},
          {24, 341.006f, 337.540f, 14.0f, 11568}}},
        {0, 0, 0, -1,
         {{1, 390.000f, 355.000f, 7.0f, 34288},
          {9, 348.050f, 322.725f, 7.0f, 46448},
          {10, 346.255f, 315.959f, 19.0f, 47968},
          {11, 344.103f, 297.081f, 19.0f, 80736},
          {24, 482.296f, 275.715f, 19.0f, 44336}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " variant " << c.variant << " facing " << c.facing
                                        << " gravity " << c.gravity);
        g_CharacterManager.ResetPlayerBullets();
        // Under gravity -1 the same flight is mirrored about y 300: the angle becomes 65536 minus
        // it, 31248 giving 34288.
        g_GravitySign = c.gravity;
        // The pose must be set before Fire, because Fire reads the facing from it.
        g_Player.m_AnimState = POSE_SHOT + c.facing;
        cPlayerBullet& b = Fire(c.kind, c.variant);
        ExpectTrace(b, c.trace);
        // Killed after age 24, so the turn rule of age 26 on never runs.
        Frame(b);
        EXPECT_EQ(b.m_Active, 0);
    }
}

// The shot lives only while she holds the shooting pose. On the first frame in another pose it
// ends, and its kind and age are cleared as well.
TEST_F(Swing, EndsTheFrameHerPoseLeavesTheShot) {
    g_Player.m_AnimState = POSE_SHOT + 1;
    cPlayerBullet& b = Fire(0, 0);
    Frames(b, 5);
    ASSERT_EQ(b.m_Active, 1);
    g_Player.m_AnimState = POSE_ATTACK_JUMP + 1;
    Frame(b);
    EXPECT_EQ(b.m_Active, 0);
    EXPECT_EQ(b.m_Kind, 0);
    EXPECT_EQ(b.m_Age, 0);
}

TEST_F(Swing, FollowsHerStepAndOnlyTheUpperShotLeavesATrail) {
    g_Player.m_AnimState = POSE_SHOT;
    cPlayerBullet& upper = Fire(0, 0);
    cPlayerBullet& lower = Fire(0, 1);
    Frame(upper);
    Frame(lower);
    // One frame of her moving 6 right and 2 up carries both shots along.
    const float ux = upper.m_X, uy = upper.m_Y, lx = lower.m_X, ly = lower.m_Y;
    // Each shot's own move this frame is taken from its angle and speed before the frame, so the
    // expected positions add her step of (+6, -2) on top of it.
    const float moveX = Cos(upper.m_Angle) * upper.m_Speed, moveY = Sin(upper.m_Angle) * upper.m_Speed;
    const float lowX = Cos(lower.m_Angle) * lower.m_Speed, lowY = Sin(lower.m_Angle) * lower.m_Speed;
    // Her previous position moves from (400, 300) to (406, 298), a step both shots must copy.
    g_Player.m_PrevX = 406.0f;
    g_Player.m_PrevY = 298.0f;
    Frame(upper);
    Frame(lower);
    EXPECT_NEAR(upper.m_X, ux + moveX + 6.0f, 0.001f);
    EXPECT_NEAR(upper.m_Y, uy + moveY - 2.0f, 0.001f);
    EXPECT_NEAR(lower.m_X, lx + lowX + 6.0f, 0.001f);
    EXPECT_NEAR(lower.m_Y, ly + lowY - 2.0f, 0.001f);

    // The upper shot: effect 57 at the shot and one near it each frame, effect 40 from age 10.
    EXPECT_EQ(CountEffects(57), 4);
    EXPECT_EQ(CountEffects(40), 0);
    // Puts her back at (400, 300) so the next eight frames carry no step of hers.
    g_Player.m_PrevX = 400.0f;
    g_Player.m_PrevY = 300.0f;
    Frames(upper, 8);
    EXPECT_EQ(upper.m_Age, 10);
    // Two effect-57s on each of the upper shot's 10 frames make 20. The single effect 40 is the
    // one from age 10, and the lower shot adds none of either.
    EXPECT_EQ(CountEffects(57), 20);
    EXPECT_EQ(CountEffects(40), 1);
    // Plain kind 0 adds no glow; the next test shows kind 41 does.
    EXPECT_EQ(CountEffects(150), 0);
}

// The power shot's upper shot adds one effect 150 a frame, so 3 frames give 3. It also hits
// harder, with hit stun 13 and radius 23.
TEST_F(Swing, ThePowerShotsUpperShotAddsItsGlow) {
    g_Player.m_AnimState = POSE_SHOT;
    cPlayerBullet& b = Fire(41, 0);
    Frames(b, 3);
    EXPECT_EQ(CountEffects(150), 3);
    EXPECT_EQ(b.m_HitStun, 13);
    EXPECT_EQ(b.m_Radius, 23.0f);
}

// The blade circles 58 px from its spawn at (400, 300), turning 1638 a frame: facing 0 goes up
// from 34406 and facing 1 down from -1638. At age 10, 34406 + 9 × 1638 = 49148 puts it near
// straight above, at y 242. It ends on the frame after age 25.
TEST_F(ShotTest, AxeBladeSweepsOverHerHeadFromBehind) {
    struct Case {
        int facing;
        std::vector<stTracePoint> trace;
    };
    const Case cases[] = {
        {0,
         {{1, 342.714f, 290.929f, 0.0f, 34406},
          {2, 344.837f, 282.081f, 0.0f, 36044},
          {10, 399.978f, 242.000f, 0.0f, 49148},
          {25, 441.051f, 340.973f, 0.0f, 73718}}},
        {1,
         {{1, 457.286f, 290.929f, 0.0f, -1638},
          {2, 455.163f, 282.081f, 0.0f, -3276},
          {10, 400.022f, 242.000f, 0.0f, -16380},
          {25, 358.949f, 340.973f, 0.0f, -40950}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.facing);
        // The facing comes from the axe-spin pose, not from the spawn's angle, which is 0 in both
        // cases.
        g_Player.m_AnimState = POSE_AXE_SPIN_1 + c.facing;
        cPlayerBullet& b = Spawn(400.0f, 300.0f, MAGIC_AXE, 0.0f, 0.0f, 3.0f);
        ExpectTrace(b, c.trace);
        EXPECT_EQ(b.m_Radius, 40.0f);
        Frame(b);
        EXPECT_EQ(b.m_Active, 0);
    }
}

// The arrow flies straight up to age 9. From age 10 its angle turns 50 a frame toward the gravity
// side: age 20 is 11 turns, so 550. Each frame moves on the angle before its turn. Age 10 keeps y
// 300, and age 11 moves at angle 50: 5 × sin(50 of 65536 turn) gives 0.024 down.
TEST_F(ShotTest, ArrowFliesStraightForTwiceItsSpeedThenTurnsWithGravity) {
    struct Case {
        float angle;
        int gravity;
        std::vector<stTracePoint> trace;
    };
    const Case cases[] = {
        {0.0f, 1,
         {{1, 405.000f, 300.000f, 5.0f, 0},
          {9, 445.000f, 300.000f, 5.0f, 0},
          {10, 450.000f, 300.000f, 5.0f, 50},
          {11, 455.000f, 300.024f, 5.0f, 100},
          {20, 499.978f, 301.318f, 5.0f, 550}}},
        {32768.0f, 1,
         {{1, 395.000f, 300.000f, 5.0f, 32768},
          {9, 355.000f, 300.000f, 5.0f, 32768},
          {10, 350.000f, 300.000f, 5.0f, 32718},
          {11, 345.000f, 300.024f, 5.0f, 32668},
          {20, 300.022f, 301.318f, 5.0f, 32218}}},
        {0.0f, -1,
         {{1, 405.000f, 300.000f, 5.0f, 0},
          {9, 445.000f, 300.000f, 5.0f, 0},
          {10, 450.000f, 300.000f, 5.0f, -50},
          {11, 455.000f, 299.976f, 5.0f, -100},
          {20, 499.978f, 298.682f, 5.0f, -550}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "angle " << c.angle << " gravity " << c.gravity);
        g_CharacterManager.ResetPlayerBullets();
        g_GravitySign = c.gravity;
        cPlayerBullet& b = Spawn(400.0f, 300.0f, MAGIC_ARROW, 5.0f, c.angle, 1.0f);
        ExpectTrace(b, c.trace);
        EXPECT_EQ(b.m_HitStun, 7);
        EXPECT_EQ(b.m_PassWalls, 0);
    }
}

TEST_F(ShotTest, AnArrowOfDamageTenOrMorePassesWalls) {
    // Variant 10 is damage 10; with attack 10 and rate 1 it stays 10 after the first frame.
    cPlayerBullet& strong = Spawn(400.0f, 300.0f, MAGIC_ARROW, 20.0f, 0.0f, 10.0f);
    cPlayerBullet& weak = Spawn(400.0f, 300.0f, MAGIC_ARROW, 20.0f, 0.0f, 9.0f);
    Frame(strong);
    Frame(weak);
    EXPECT_EQ(strong.m_PassWalls, 1);
    EXPECT_EQ(weak.m_PassWalls, 0);
    EXPECT_EQ(strong.m_HitsLeft, 11);
}

// In the air it keeps 15 to age 2, then loses 0.6 a frame: age 25 has 15 - 0.6 × 23 = 1.2. In
// water it keeps 15 to age 13, then loses 0.3 a frame: age 59 has 15 - 0.3 × 46 = 1.2. Each frame
// moves before it slows, so age 3 is at 445 = 400 + 3 × 15.
TEST_F(ShotTest, WindCutterSlowsLaterAndLastsLongerInWater) {
    struct Point {
        int age;
        float x, speed;
    };
    struct Case {
        bool inWater;
        std::vector<Point> points;
        int endAge;
    };
    const Case cases[] = {
        {false, {{2, 430.0f, 15.0f}, {3, 445.0f, 14.4f}, {13, 562.0f, 8.4f}, {25, 623.2f, 1.2f}}, 26},
        {true,
         {{3, 445.0f, 15.0f}, {13, 595.0f, 15.0f}, {14, 610.0f, 14.7f}, {26, 766.6f, 11.1f}, {59, 974.5f, 1.2f}},
         60},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.inWater);
        g_CharacterManager.ResetPlayerBullets();
        g_CharacterManager.ResetEffects();
        cPlayerBullet& b = Spawn(400.0f, 300.0f, MAGIC_WIND_CUTTER, 15.0f, 0.0f, 0.0f);
        int age = 0;
        for (const Point& pt : c.points) {
            while (age < pt.age) {
                b.m_InWater = c.inWater ? 1 : 0;  // the water area's flag, set every frame
                Frame(b);
                ++age;
            }
            ASSERT_EQ(b.m_Active, 1) << pt.age;
            EXPECT_NEAR(b.m_X, pt.x, 0.01f) << pt.age;
            EXPECT_NEAR(b.m_Speed, pt.speed, 0.001f) << pt.age;
            // m_Life reads 50 or 90 while the shot is still flying, before it ends at age 26 or
            // 60.
            EXPECT_EQ(b.m_Life, c.inWater ? 90 : 50);
        }
        // Each case's last point is at age endAge - 1, so this loop runs no frames here. It only
        // matters if a case lists an earlier last point.
        while (age < c.endAge - 1) {
            Frame(b);
            ++age;
        }
        EXPECT_EQ(b.m_Active, 1);
        Frame(b);
        EXPECT_EQ(b.m_Active, 0) << "stopped at age " << c.endAge;
        // In water it trails a bubble every frame, its last one too.
        EXPECT_EQ(CountEffects(118), c.inWater ? c.endAge : 0);
        EXPECT_EQ(b.m_Element, 3);
    }
}

TEST_F(ShotTest, ChargeWaterSlowsAndFallsFromItsFourthFrame) {
    struct Point {
        int age;
        float x, y, speed, drift;
    };
    const Point points[] = {{1, 409.0f, 300.0f, 9.0f, 0.0f},      {3, 427.0f, 300.0f, 9.0f, 0.0f},
                            {4, 436.0f, 300.0f, 8.76f, 0.2f},     {5, 444.76f, 300.2f, 8.52f, 0.4f},
                            {10, 484.96f, 304.2f, 7.32f, 1.4f},   {40, 600.16f, 433.2f, 0.12f, 7.4f},
                            {41, 600.28f, 440.6f, -0.12f, 7.6f},  {45, 599.8f, 471.0f, -0.12f, 7.6f}};
    // Variant 200 and the hit stun of 8 are checked only at the end, after the flight.
    cPlayerBullet& b = Spawn(400.0f, 300.0f, MAGIC_CHARGE_WATER, 9.0f, 0.0f, 200.0f);
    int age = 0;
    for (const Point& pt : points) {
        while (age < pt.age) {
            Frame(b);
            ++age;
        }
        SCOPED_TRACE(pt.age);
        EXPECT_NEAR(b.m_X, pt.x, 0.01f);
        EXPECT_NEAR(b.m_Y, pt.y, 0.01f);
        EXPECT_NEAR(b.m_Speed, pt.speed, 0.001f);
        EXPECT_NEAR(b.m_DriftY, pt.drift, 0.001f);
    }
    // A spray on every even age.
    EXPECT_EQ(CountEffects(151), 22);
    EXPECT_EQ(b.m_Element, 6);
    EXPECT_EQ(b.m_HitStun, 8);
}

// Its drift starts at -12 and gains 0.6 a frame toward the gravity side, capped at 15: -12 + 0.6 ×
// 45 = 15 at age 45. Each frame moves before the drift changes, so age 1 is at 300 - 12 = 288.
// Gravity -1 mirrors all of it about y 300.
TEST_F(ShotTest, BeachBallArcsAndItsFallIsCapped) {
    struct Point {
        int age;
        float y, drift;
    };
    struct Case {
        int gravity;
        std::vector<Point> points;
    };
    const Case cases[] = {
        {1, {{1, 288.0f, -11.4f}, {2, 276.6f, -10.8f}, {10, 207.0f, -6.0f}, {45, 354.0f, 15.0f}, {60, 579.0f, 15.0f}}},
        {-1, {{1, 312.0f, 11.4f}, {2, 323.4f, 10.8f}, {10, 393.0f, 6.0f}, {45, 246.0f, -15.0f}, {60, 21.0f, -15.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gravity);
        g_CharacterManager.ResetPlayerBullets();
        g_GravitySign = c.gravity;
        cPlayerBullet& b = Spawn(400.0f, 300.0f, MAGIC_BEACH_BALL, 3.0f, 0.0f, 0.0f);
        int age = 0;
        for (const Point& pt : c.points) {
            while (age < pt.age) {
                Frame(b);
                ++age;
            }
            // Its sideways speed never changes: 3 px a frame from x 400.
            EXPECT_NEAR(b.m_X, 400.0f + 3.0f * pt.age, 0.01f) << pt.age;
            EXPECT_NEAR(b.m_Y, pt.y, 0.01f) << pt.age;
            EXPECT_NEAR(b.m_DriftY, pt.drift, 0.001f) << pt.age;
        }
    }
}

// It drifts right 2.5 a frame while m_Extra falls 600 a frame (149 × -600 = -89400). Variant 0 is
// still alive at age 149 and ends on the next frame. Variant 1 lasts to age 219 and ends on the
// 220th frame.
TEST_F(ShotTest, AquaBubbleRisesWobblingAndEndsByItsVariantsLife) {
    cPlayerBullet& b = Spawn(400.0f, 300.0f, MAGIC_AQUA_BUBBLE, 2.5f, 0.0f, 0.0f);
    const stTracePoint trace[] = {{1, 402.5f, 299.885f, 2.5f, 0}, {2, 405.0f, 299.355f, 2.5f, 0},
                                  {10, 425.0f, 291.162f, 2.5f, 0}, {149, 772.5f, 197.244f, 2.5f, 0}};
    ExpectTrace(b, std::vector<stTracePoint>(std::begin(trace), std::end(trace)));
    EXPECT_EQ(b.m_Extra, -89400);
    EXPECT_EQ(b.m_HitInterval, 10);
    Frame(b);
    EXPECT_EQ(b.m_Active, 0);

    cPlayerBullet& big = Spawn(400.0f, 300.0f, MAGIC_AQUA_BUBBLE, 3.5f, 0.0f, 1.0f);
    Frames(big, 219);
    EXPECT_EQ(big.m_Active, 1);
    Frame(big);
    EXPECT_EQ(big.m_Active, 0);
}

// Speed stays 9 to age 9, then loses 0.24 a frame, changing only after each frame's move. Age 50
// has 9 - 0.24 × 41 = -0.84, so the ring is coming back by then. By age 110 the same rule would
// reach -15.24, but the speed stops at -14.
TEST_F(ShotTest, ForceRingStopsAndFliesBack) {
    struct Point {
        int age;
        float x, speed;
    };
    const Point points[] = {{1, 409.0f, 9.0f},    {9, 481.0f, 9.0f},     {10, 490.0f, 8.76f},
                            {11, 498.76f, 8.52f}, {50, 653.2f, -0.84f},  {100, 317.2f, -12.84f}};
    cPlayerBullet& b = Spawn(400.0f, 300.0f, MAGIC_FORCE_RING, 9.0f, 0.0f, 0.0f);
    int age = 0;
    for (const Point& pt : points) {
        while (age < pt.age) {
            Frame(b);
            ++age;
        }
        EXPECT_NEAR(b.m_X, pt.x, 0.02f) << pt.age;
        EXPECT_NEAR(b.m_Speed, pt.speed, 0.001f) << pt.age;
    }
    // Its speed bottoms out at -14.
    Frames(b, 10);
    EXPECT_EQ(b.m_Speed, -14.0f);
}

// The broom sits 30 px to one side of her centre, the side set by her facing, and the ball 4 px
// above it. Both ignore their spawn position and follow her each frame.
TEST_F(ShotTest, MeleeShotsFollowHer) {
    struct Case {
        int kind, facing;
        float dx, dy;  // from her centre
        int life, hitInterval, hitStun;
        float radius;
    };
    const Case cases[] = {
        {MAGIC_BROOM, 0, 30.0f, 0.0f, 35, 30, 15, 70.0f},
        {MAGIC_BROOM, 1, -30.0f, 0.0f, 35, 30, 15, 70.0f},
        {MAGIC_BALL, 1, 0.0f, -4.0f, 2, 15, 12, 48.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " facing " << c.facing);
        g_CharacterManager.ResetPlayerBullets();
        g_Player.m_AnimState = POSE_STAND + c.facing;
        g_Player.m_X = 400.0f;
        g_Player.m_Y = 300.0f;
        cPlayerBullet& b = Spawn(0.0f, 0.0f, c.kind, 0.0f, 0.0f, 0.0f);
        Frame(b);
        EXPECT_EQ(b.m_X, 400.0f + c.dx);
        EXPECT_EQ(b.m_Y, 300.0f + c.dy);
        EXPECT_EQ(b.m_Life, c.life);
        EXPECT_EQ(b.m_HitInterval, c.hitInterval);
        EXPECT_EQ(b.m_HitStun, c.hitStun);
        EXPECT_EQ(b.m_Radius, c.radius);
        g_Player.m_X = 450.0f;
        g_Player.m_Y = 280.0f;
        // The ball's life of 2 ends it on its second frame, so only the broom is checked as it
        // follows her move.
        if (c.life > 2) {
            Frame(b);
            EXPECT_EQ(b.m_X, 450.0f + c.dx);
            EXPECT_EQ(b.m_Y, 280.0f + c.dy);
        }
    }
    // The ball body's hit lasts one frame.
    g_CharacterManager.ResetPlayerBullets();
    cPlayerBullet& ball = Spawn(0.0f, 0.0f, MAGIC_BALL, 0.0f, 0.0f, 0.0f);
    Frame(ball);
    EXPECT_EQ(ball.m_Active, 1);
    Frame(ball);
    EXPECT_EQ(ball.m_Active, 0);
}

// Its radius starts at 48 and shrinks by 2 a frame: age 23 gives 48 - 2 × 22 = 4. With speed 0 it
// stays at x 400, and it ends at age 24.
TEST_F(ShotTest, AxeShotShrinksItsReach) {
    cPlayerBullet& b = Spawn(400.0f, 300.0f, PLAYER_BULLET_AXE_SHOT, 0.0f, 0.0f, 30.0f);
    Frame(b);
    EXPECT_EQ(b.m_Radius, 48.0f);
    Frame(b);
    EXPECT_EQ(b.m_Radius, 46.0f);
    Frames(b, 21);
    EXPECT_EQ(b.m_Age, 23);
    EXPECT_EQ(b.m_Radius, 4.0f);
    EXPECT_EQ(b.m_X, 400.0f);
    Frame(b);
    EXPECT_EQ(b.m_Active, 0);
}

TEST_F(ShotTest, ShortLivedKindsEndAtTheirLife) {
    struct Case {
        int kind;
        float variant;
        int life, element, hitStun;
    };
    const Case cases[] = {
        {MAGIC_FIRE, 25, 40, 4, 1},        {MAGIC_ICE, 0, 42, 5, 3},         {MAGIC_SPLASH, 80, 120, 6, 2},
        {MAGIC_FORCE_RING, 0, 180, 3, 4}, {MAGIC_SPARK, 0, 12, 7, 4},       {MAGIC_CONTROL_BUBBLE, 3, 999, 6, 5},
        {MAGIC_THUNDER, 0, 999, 7, 5},    {MAGIC_PETIT_STAR, 0, 999, 10, 5},
    };
    // Without the magic button held, the control bubble would end early and its life check would
    // fail.
    g_ButtonHold[BTN_MAGIC] = 1;  // the control bubble lives while the button is held
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        g_CharacterManager.ResetPlayerBullets();
        cPlayerBullet& b = Spawn(400.0f, 300.0f, c.kind, 0.0f, 0.0f, c.variant);
        Frame(b);
        EXPECT_EQ(b.m_Life, c.life);
        EXPECT_EQ(b.m_Element, c.element);
        EXPECT_EQ(b.m_HitStun, c.hitStun);
        // Life 999 is not run out here. Those kinds end by other rules, as the control bubble does
        // when the button is let go.
        if (c.life > 200) continue;
        // One frame so far plus life - 2 more leaves it alive at age life - 1. The next frame, at
        // age life, ends it.
        Frames(b, c.life - 2);
        EXPECT_EQ(b.m_Active, 1);
        Frame(b);
        EXPECT_EQ(b.m_Active, 0);
    }
}

TEST_F(ShotTest, SparkReachesFurtherDoubled) {
    cPlayerBullet& single = Spawn(400.0f, 300.0f, MAGIC_SPARK, 5.0f, 1000.0f, 0.0f);
    single.Update();
    EXPECT_EQ(single.m_Radius, 45.0f);
    // With both magic slots set to the spark, the same shot's reach grows from 45 to 60 on its
    // next update.
    g_Player.m_MagicKind[0] = g_Player.m_MagicKind[1] = MAGIC_SPARK;
    single.Update();
    EXPECT_EQ(single.m_Radius, 60.0f);
}

// She stands at (400, 300) throughout. Stage 0 moves 5 px a frame to age 12, then jumps 11 px at
// age 13. Stage 2 holds x 450 and rises 2 px a frame: 268 - 2 × 22 = 224 at age 23. Facing 1
// mirrors x about 400, trail included, so 419 becomes 381.
TEST_F(ShotTest, SwordCutStagesAndTheirTrails) {
    struct Point {
        int age;
        float x, y, trailX, trailY;
    };
    struct Case {
        int stage, facing;
        std::vector<Point> points;
        int life, hitStun;
    };
    // Her centre (400, 300); she stands still, so the trail moves by its drift alone.
    const Case cases[] = {
        {0, 0, {{1, 419, 280, 419, 250}, {6, 444, 280, 449, 265}, {7, 449, 280, 441, 270}, {12, 474, 280, 401, 295},
                {13, 485, 280, 393, 300}, {19, 455, 280, 345, 330}}, 20, 6},
        {0, 1, {{1, 381, 280, 381, 250}, {7, 351, 280, 359, 270}, {13, 315, 280, 407, 300}}, 20, 6},
        {1, 0, {{1, 412, 254, 362, 216}, {12, 456, 298, 461, 287.5f}, {13, 474, 302, 470, 294},
                {14, 470, 306, 479, 300.5f}, {15, 466, 310, 465, 303.5f}}, 20, 9},
        {1, 1, {{1, 388, 254, 438, 216}, {15, 334, 310, 335, 303.5f}}, 20, 9},
        {2, 0, {{1, 450, 268, 440, 238}, {10, 450, 250, 440, 238}, {23, 450, 224, 440, 238}}, 24, 28},
        {2, 1, {{1, 350, 268, 360, 238}}, 24, 28},
    };
    // Current and previous position are set alike, so she has no step between frames.
    g_Player.m_X = g_Player.m_PrevX = 400.0f;
    g_Player.m_Y = g_Player.m_PrevY = 300.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "stage " << c.stage << " facing " << c.facing);
        g_CharacterManager.ResetPlayerBullets();
        g_CharacterManager.ResetEffects();
        // The sword poses come in facing pairs, one pair per stage. The stage itself reaches the
        // shot through Spawn's angle slot.
        g_Player.m_AnimState = POSE_SWORD_1 + 2 * c.stage + c.facing;
        cPlayerBullet& b = Spawn(400.0f, 300.0f, MAGIC_SWORD, 0.0f, static_cast<float>(c.stage), 0.0f);
        int age = 0;
        for (const Point& pt : c.points) {
            while (age < pt.age) {
                Frame(b);
                ++age;
            }
            SCOPED_TRACE(pt.age);
            ASSERT_EQ(b.m_Active, 1);
            EXPECT_FLOAT_EQ(b.m_X, pt.x);
            EXPECT_FLOAT_EQ(b.m_Y, pt.y);
            EXPECT_FLOAT_EQ(b.m_TrailX, pt.trailX);
            EXPECT_FLOAT_EQ(b.m_TrailY, pt.trailY);
        }
        EXPECT_EQ(b.m_Life, c.life);
        EXPECT_EQ(b.m_HitStun, c.hitStun);
        EXPECT_EQ(b.m_Radius, 50.0f);
        EXPECT_EQ(b.m_PassWalls, 1);
        EXPECT_EQ(b.m_Element, 3);
        // One trail effect per frame from age 2.
        EXPECT_EQ(CountEffects(150), age - 1);
        for (const cEffectObject* e : Effects(150)) {
            const float expected = c.stage == 2 ? 49152.0f : (c.facing ? 32768.0f : 0.0f);
            // Stage 2's trail points near 49152, a quarter turn short of a full one. The other
            // stages point along the facing, at 0 or 32768.
            EXPECT_NEAR(e->m_Angle, expected, 3000.0f);
            EXPECT_EQ(e->m_IntValue, c.stage == 2 ? 180 : 19);
        }
        // Runs out the rest of its life: for stage 0 the last point is at age 19, so one frame
        // more ends it at 20.
        Frames(b, c.life - age);
        EXPECT_EQ(b.m_Active, 0);
    }
}

// The trail moves by her velocity on each frame from age 2. By age 3 that is 2 × (4, -1) added to
// the still-standing trail at (440, 238).
TEST_F(ShotTest, SwordTrailFollowsHerSpeed) {
    g_Player.m_AnimState = POSE_SWORD_3;
    g_Player.m_Vx = 4.0f;
    g_Player.m_Vy = -1.0f;
    cPlayerBullet& b = Spawn(400.0f, 300.0f, MAGIC_SWORD, 0.0f, 2.0f, 0.0f);
    Frames(b, 3);
    EXPECT_FLOAT_EQ(b.m_TrailX, 440.0f + 8.0f);
    EXPECT_FLOAT_EQ(b.m_TrailY, 238.0f - 2.0f);
}

// Held right and up, its speed and rise change by 0.3 a frame, capped at 8 each: 41 frames would
// give 12.3. Reversing the buttons takes it through zero to -8 and 8. Its angle stays 0 the whole
// time, and it stays alive while the magic button is held.
TEST_F(ShotTest, ControlBubbleSteersWithTheHeldDirections) {
    cPlayer& p = g_Player;
    p.m_AnimState = POSE_BUBBLE_CAST;
    p.m_Attacking = 1;
    g_ButtonHold[BTN_MAGIC] = 3;
    // m_Attacking and the held magic button are set before the spawn, so the bubble starts with
    // its control already held.
    cPlayerBullet& b = Spawn(400.0f, 270.0f, MAGIC_CONTROL_BUBBLE, 0.0f, 0.0f, 3.0f);
    g_ButtonHold[BTN_RIGHT] = 1;
    g_ButtonHold[BTN_UP] = 1;
    Frame(b);
    EXPECT_NEAR(b.m_Speed, 0.3f, 1e-6f);
    EXPECT_NEAR(b.m_DriftY, -0.3f, 1e-6f);
    Frames(b, 40);
    EXPECT_EQ(b.m_Speed, 8.0f);
    EXPECT_EQ(b.m_DriftY, -8.0f);
    g_ButtonHold[BTN_RIGHT] = g_ButtonHold[BTN_UP] = 0;
    g_ButtonHold[BTN_LEFT] = g_ButtonHold[BTN_DOWN] = 1;
    Frames(b, 60);
    EXPECT_EQ(b.m_Speed, -8.0f);
    EXPECT_EQ(b.m_DriftY, 8.0f);
    EXPECT_EQ(b.m_Angle, 0);
    EXPECT_EQ(b.m_Active, 1);
}

}  // namespace
