// The bouncing ball, the splitting water ball, the small snowball, the mine-layer and the bubble.
#include <gtest/gtest.h>

#include <algorithm>

#include "ProjectileKit.h"
#include "framework/util/Angle.h"

namespace projectile_ball_test {

using projectilekit::ProjectileTest;

// Throws five enemy projectiles by factory id and checks their motion, splits, drops, turns and
// lifetimes against worked per-frame numbers. Each test places one object through ProjectileTest's
// Place, steps whole frames with Frame or RunUntilGone, and reads between steps its fields, draw
// requests, bullets, effects or the sound log. Tests that loop over cases clear
// g_CharacterManager.m_StageObjects first, so an earlier case's object cannot add draws or kinds.
// FLOOR is the y that a landing ball's box bottom may not pass.
constexpr int BOUND_BALL = 405, WATER_BALL = 412, SNOWBALL = 420, MINE_LAYER = 431, BUBBLE = 506;
constexpr float FLOOR = 600.0f;

class Balls : public ProjectileTest {};

TEST_F(Balls, BoundBallIsThrownUpBouncesAndEndsAtFrame600) {
    // Thrown at 3 px a frame right and 11 up, one frame of 0.3 gravity gives vy -11 + 0.3 = -10.7
    // and x 400 + 3 = 403.
    cEnemyObjectBase* ball = Place(BOUND_BALL, 400, 500, 0, 3.0f, -11.0f);
    Frame();
    EXPECT_FLOAT_EQ(ball->m_Vy, -10.7f);
    EXPECT_FLOAT_EQ(ball->m_X, 403.0f);
    // Each landing sends it up again as fast as it came down.
    int bounces = 0;
    float lastVy = ball->m_Vy;
    for (int f = 2; f <= 300; ++f) {
        Frame();
        // A bounce is the frame where vy turns from downward to upward; at that moment the box
        // bottom must sit on the floor, with 0.01 of float slack.
        if (lastVy > 0.0f && ball->m_Vy < 0.0f) {
            ++bounces;
            EXPECT_LE(ball->m_BoxBottom, FLOOR + 0.01f);
        }
        lastVy = ball->m_Vy;
    }
    EXPECT_GE(bounces, 3);
    // The loop used frames 1 to 300, so the further frames counted by RunUntilGone must bring the
    // total to 600.
    EXPECT_EQ(300 + RunUntilGone(ball, 400), 600);
}

TEST_F(Balls, BoundBallTurnsTheSameWayWhicheverWayItRolls) {
    // The sign of the roll does not flip the drawn turn: both speeds must draw angle 1200 after
    // two frames.
    for (float speed : {3.0f, -3.0f}) {
        // Cleared so the ball from the first speed adds no second draw request.
        g_CharacterManager.m_StageObjects.clear();
        Place(BOUND_BALL, 400, 300, 0, speed, 0.0f);
        Frame();
        Frame();
        const auto draws = Requests(SPR_DOT_75_B7);
        ASSERT_EQ(draws.size(), 1u);
        EXPECT_EQ(draws[0].m_Angle, 1200) << "speed " << speed;
    }
}

// One large ball makes two medium ones 20 px above its landing point, each of which makes two
// small ones; the small ones end at their landing.
TEST_F(Balls, LargeWaterBallEndsAsFourSmallOnes) {
    cEnemyObjectBase* large = Place(WATER_BALL, 400, 400, 0, 0.0f, -14.0f);
    std::vector<int> modesSeen;
    float landingY = 0.0f;
    int maxSmall = 0;
    for (int f = 0; f < 600; ++f) {
        const bool wasThere = Present(large);
        // Read before the step, and only while the ball exists, because large is set to null once
        // it vanishes.
        const float y = large && wasThere ? large->m_Y : 0.0f;
        Frame();
        // The frame in which the large ball disappears is its split; landingY keeps its last y
        // before that frame.
        if (wasThere && !Present(large)) {
            landingY = y;
            large = nullptr;
            const auto medium = OfKind(412);
            ASSERT_EQ(medium.size(), 2u);
            for (const cEnemyObjectBase* m : medium) {
                EXPECT_EQ(m->m_Mode, 1);
                EXPECT_FLOAT_EQ(m->m_ParamA, -11.0f);
                EXPECT_GT(m->m_SpawnY, 0.0f);
            }
            // The two medium balls leave in opposite directions at 5 px a frame.
            EXPECT_FLOAT_EQ(std::fabs(medium[0]->m_Vx), 5.0f);
            EXPECT_EQ(medium[0]->m_Vx, -medium[1]->m_Vx);
        }
        int small = 0;
        // Counts the small pieces (mode 2) alive this frame; the peak must reach 4.
        for (const cEnemyObjectBase* o : OfKind(412)) small += o->m_Mode == 2;
        maxSmall = std::max(maxSmall, small);
    }
    EXPECT_EQ(large, nullptr);
    EXPECT_GT(landingY, 0.0f);
    EXPECT_EQ(maxSmall, 4);
    // By frame 600 every piece, the small ones included, has ended.
    EXPECT_TRUE(OfKind(412).empty());
}

TEST_F(Balls, WaterBallSplitPointAndSizes) {
    cEnemyObjectBase* medium = Place(WATER_BALL, 400, 500, 1, 0.0f, 0.0f);
    float splitY = 0.0f;
    // The loop stops once the medium ball is gone, so splitY holds the value computed before its
    // final frame.
    for (int f = 0; f < 100 && Present(medium); ++f) {
        // Its last move before the split: one gravity step from where it rebounded.
        splitY = medium->m_Y + medium->m_Vy + 0.3f - 20.0f;
        Frame();
    }
    const auto small = OfKind(412);
    ASSERT_EQ(small.size(), 2u);
    EXPECT_NEAR(small[0]->m_SpawnY, splitY, 1e-3);
    // The spawn point must lie below y 544 (600 - 26 - 30), near the floor.
    EXPECT_GT(small[0]->m_SpawnY, FLOOR - 26.0f - 30.0f);
    // Small pieces leave at +4 then -4 and rise at -8, against 5 and -11 for the medium ones.
    EXPECT_FLOAT_EQ(small[0]->m_Vx, 4.0f);
    EXPECT_FLOAT_EQ(small[1]->m_Vx, -4.0f);
    EXPECT_FLOAT_EQ(small[0]->m_ParamA, -8.0f);
    // The drawing sets the radius by the size: small 10, rolling 60.
    EXPECT_EQ(small[0]->m_Radius, 10.0f);
    // Mode 3 is the rolling size; one frame moves it 0.6 and leaves m_Damageable and m_StayInMap
    // both 0.
    cEnemyObjectBase* rolling = Place(WATER_BALL, 400, 300, 3, 0.6f, 0.0f);
    Frame();
    EXPECT_EQ(rolling->m_Radius, 60.0f);
    EXPECT_EQ(rolling->m_Damageable, 0);
    EXPECT_EQ(rolling->m_StayInMap, 0);
    EXPECT_FLOAT_EQ(rolling->m_X, 400.6f);
    EXPECT_EQ(Requests(SPR_DOT_74).at(0).m_Angle, -700);
}

TEST_F(Balls, SnowballDropsEverFasterAndEndsOnTheFloor) {
    cEnemyObjectBase* ball = Place(SNOWBALL, 400, 300, 0, 6.0f, 0.0f);
    std::vector<float> ys;
    for (int f = 0; f < 3; ++f) {
        Frame();
        ys.push_back(ball->m_Y);
    }
    // The drop speed grows 0.07 a frame: y gains 0.07, then 0.14, then 0.21, while x gains the 6
    // px speed each frame, 400 + 18 = 418.
    EXPECT_NEAR(ys[0], 300.07f, 1e-3);
    EXPECT_NEAR(ys[1], 300.21f, 1e-3);
    EXPECT_NEAR(ys[2], 300.42f, 1e-3);
    EXPECT_FLOAT_EQ(ball->m_X, 418.0f);
    EXPECT_EQ(ball->m_AnimFrame, 12);
    EXPECT_FLOAT_EQ(ball->m_Scale, 0.3f);
    const int lived = RunUntilGone(ball, 300);
    EXPECT_GT(lived, 0);
}

TEST_F(Balls, SnowballDropIsHeldAt14) {
    // The seventh argument starts parameter B at 13.98; one 0.07 step would make 14.05, so reading
    // exactly 14, and again next frame, shows the cap.
    cEnemyObjectBase* ball = Place(SNOWBALL, 400, 100, 0, 0.0f, 0.0f, 13.98f);
    Frame();
    EXPECT_FLOAT_EQ(ball->m_ParamB, 14.0f);
    Frame();
    EXPECT_FLOAT_EQ(ball->m_ParamB, 14.0f);
}

TEST_F(Balls, MineLayerLeavesAStandingBulletEvery30Frames) {
    Heroine(900, 300);
    cEnemyObjectBase* mine = Place(MINE_LAYER, 400, 300, 0, 3.0f, 0.0f);
    std::vector<projectilekit::stBulletSeen> seen;
    float prevX = 0.0f, prevY = 0.0f;
    for (int f = 1; f <= 90; ++f) {
        // Read before the step; the bullet laid in that frame must stand exactly at these values.
        const float px = mine->m_PrevX, py = mine->m_PrevY;
        Frame();
        if (f % 30 == 0) {
            prevX = px;
            prevY = py;
            const auto bullets = Bullets();
            // One new bullet every 30 frames: 1, 2 and 3 by frames 30, 60 and 90.
            ASSERT_EQ(bullets.size(), static_cast<size_t>(f / 30));
            const auto& b = bullets.back();
            EXPECT_EQ(b.x, prevX) << "frame " << f;
            EXPECT_EQ(b.y, prevY);
            EXPECT_EQ(b.move, EBMOVE_STRAIGHT);
            // It stands still: speed and angle 0, lasting 480 frames.
            EXPECT_EQ(b.look, 46);
            EXPECT_EQ(b.speed, 0.0f);
            EXPECT_EQ(b.angle, 0);
            EXPECT_EQ(b.lifetime, 480.0f);
        }
    }
    // It homes: heading toward her, to the right.
    EXPECT_GT(mine->m_X, 600.0f);
}

TEST_F(Balls, MineLayerFadesFromFrame1500) {
    cEnemyObjectBase* mine = Place(MINE_LAYER, 400, 300);
    for (int f = 0; f < 1500; ++f) Frame();
    // 245 is 255 less one step of 10, so the fade's first step falls in frame 1500.
    EXPECT_EQ(mine->m_Alpha, 245);
    // 255 falls by 10 a frame: gone in the 26th frame of the fade.
    EXPECT_EQ(1500 + RunUntilGone(mine, 100), 1525);
}

TEST_F(Balls, BubbleBurstsAtItsFirstSolidTouch) {
    // Mode 2 flies straight right at 4 px a frame toward the wall on the right.
    cEnemyObjectBase* bubble = Place(BUBBLE, 1450, 300, 2, 4.0f, 0.0f);
    const int lived = RunUntilGone(bubble, 100);
    ASSERT_GT(lived, 0);
    // The burst leaves ten effects 151 of value 6 and plays its sound only once.
    EXPECT_EQ(Effects(151).size(), 10u);
    for (const cEffectObject* e : Effects(151)) EXPECT_EQ(e->m_Value, 6.0f);
    EXPECT_EQ(std::count(m_Sounds.Played().begin(), m_Sounds.Played().end(), "bubblebrake"), 1);
}

TEST_F(Balls, BubbleWobblesAlongItsLineInMode0) {
    cEnemyObjectBase* bubble = Place(BUBBLE, 400, 300, 0, 2.0f, 0.0f);
    std::vector<float> dy;
    for (int f = 1; f <= 4; ++f) {
        Frame();
        // Offsets from the start y, accumulated frame by frame.
        dy.push_back(bubble->m_Y - 300.0f);
    }
    // y gains 2 sin(-600 k) each frame.
    float want = 0.0f;
    for (int k = 1; k <= 4; ++k) {
        // Masking with 0xFFFF wraps the negative angle -600k into the table: for k = 1 the index
        // is 64936.
        want += 2.0f * SIN_TABLE[(65536 - 600 * k) & 0xFFFF];
        EXPECT_NEAR(dy[k - 1], want, 1e-4);
    }
    // x keeps the straight 2 px a frame: 400 + 8.
    EXPECT_FLOAT_EQ(bubble->m_X, 408.0f);
}

// Mode 2 flies straight, mode 3 turns toward her by 200 a frame; both hold their tint at 64, so
// a hit's flash never shows on them.
TEST_F(Balls, BubbleFlightsOfModes2And3) {
    struct Case {
        int mode;
        float angleAfter;
    };
    // Parameter A is the heading; 16384 points down the screen, away from her, so only mode 3
    // changes it, by +200.
    for (const Case& c : {Case{2, 16384.0f}, Case{3, 16584.0f}}) {
        g_CharacterManager.m_StageObjects.clear();
        Heroine(400, 100);  // straight up from the bubble: angle 49152
        cEnemyObjectBase* bubble = Place(BUBBLE, 400, 300, c.mode, 2.0f, 16384.0f);
        // A tint away from 64 is set first, so reading 64 after one frame shows the update
        // rewrites it.
        bubble->SetTint(230, 170, 64);
        Frame();
        EXPECT_EQ(bubble->m_TintR, 64) << "mode " << c.mode;
        EXPECT_EQ(bubble->m_ParamA, c.angleAfter) << "mode " << c.mode;
    }
}

TEST_F(Balls, MineLayerFliesStraightOnAfterFrame1200) {
    Heroine(400, 100);
    cEnemyObjectBase* mine = Place(MINE_LAYER, 400, 300, 0, 3.0f, 0.0f);
    for (int f = 0; f < 1200; ++f) Frame();
    // The heading is sampled at frame 1200; ten more frames must leave it unchanged, although she
    // is straight above.
    const float heading = mine->m_ParamA;
    for (int f = 0; f < 10; ++f) Frame();
    EXPECT_EQ(mine->m_ParamA, heading);
}

TEST_F(Balls, BubbleInMode1TurnsTowardHerAtTheViewsEdgeAfter60Frames) {
    Heroine(640, 100);
    // The view's left edge is set to 100, 30 px left of the bubble.
    g_StageScene.m_View[0] = 100.0f;
    // High above the room, so it falls through the whole test without touching anything.
    cEnemyObjectBase* bubble = Place(BUBBLE, 130, -900, 1, 0.0f, 0.0f);
    for (int f = 0; f < 60; ++f) Frame();
    // Through 60 frames the heading stays 0; the 61st frame turns it toward her and resets m_Timer
    // to 0.
    EXPECT_EQ(bubble->m_ParamA, 0.0f);
    Frame();
    EXPECT_NE(bubble->m_ParamA, 0.0f);
    EXPECT_EQ(bubble->m_Timer, 0);
}

}  // namespace projectile_ball_test
