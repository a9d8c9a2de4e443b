// The snow and ice enemies: creator rows, the snow child's chase, the snowman's and the snow
// monster's attacks over a cycle, the rolling snowball, the icicle, the pushing and dropping
// fuzzballs, the ball rabbits and the big bubble.
#include <cmath>

#include "KurageKit.h"
#include "framework/draw/DrawQueue.h"
#include "player/MagicKind.h"

namespace snow_test {

using kuragekit::EnemyTest;
using kuragekit::stPlace;
using kuragekit::stSpawnCall;

// Height of the floor's top in the loaded map: the tests stand her feet here and rest a body with
// half height h at FLOOR_TOP - h, as the snowball's 400 - 52 spawn does.
constexpr float FLOOR_TOP = 400.0f;

// Before every test the fixture loads the shared floor map on top of the base setup, so each Snow
// test runs on the same ground at y 400.
class Snow : public EnemyTest {
protected:
    void SetUp() override {
        // The base setup runs first, so the map loads into state the base has already prepared.
        EnemyTest::SetUp();
        std::string error;
        // A fatal failure here ends SetUp with the loader's message, and gtest then skips the test
        // body.
        ASSERT_TRUE(m_Box.Load(kuragekit::FLOOR_LAYOUT, &error)) << error;
    }
    // The heroine standing with her feet at `bottom`, box refreshed.
    void Stand(float x, float bottom) { PutHeroine(x, bottom - static_cast<float>(m_Heroine.m_HalfH)); }
};

// Each creator id is spawned at levels 1 and 10, and every field set at creation is compared with
// its row.
TEST_F(Snow, CreatorRowsAtLevelOneAndTen) {
    // The fields follow the initialiser order below: ids and facing, sizes, HP and experience per
    // level, the two coin slots and life-ups, five flags, then the magic the body carries.
    struct Row {
        int id, kind, facing;
        float radius, halfX, halfH, hp1, hp10;
        int exp1, exp10, coins, coins1, lifeUps;
        uint8_t hurts, damageable, platform, stompable, fixedBox;
        int magic;
    };
    // Id 230 builds kind 229 with the same numbers. For most rows, level-10 HP is about 11.27
    // times level-1 HP (7.1 to 80, 71 to 800). Rows 184 and 229 instead read 1.0 and 8.0.
    const Row rows[] = {
        {184, 184, 0, 16, 20, 20, 1.0f, 8.0f, 0, 10, 1, 0, 0, 1, 1, 1, 1, 0, 0},
        {198, 198, 1, 20, 20, 36, 1.42f, 16.0f, 0, 10, 3, 0, 0, 1, 1, 1, 1, 1, 0},
        {186, 186, 0, 34, 38, 36, 7.1f, 80.0f, 3, 35, 0, 0, 0, 1, 1, 1, 1, 0, 0},
        {187, 187, 0, 52, 52, 52, 7099.29f, 79992.0f, 0, 10, 0, 0, 0, 0, 0, 0, 1, 0, 0},
        {229, 229, 0, 5, 13, 29, 1.0f, 8.0f, 0, 10, 0, 0, 0, 1, 0, 0, 1, 1, 0},
        {230, 229, 0, 5, 13, 29, 1.0f, 8.0f, 0, 10, 0, 0, 0, 1, 0, 0, 1, 1, 0},
        {148, 148, 0, 40, 39, 39, 2.13f, 24.0f, 0, 10, 4, 0, 0, 0, 0, 0, 1, 0, 0},
        {149, 149, 0, 38, 40, 40, 71.0f, 800.0f, 0, 10, 0, 0, 0, 1, 0, 0, 1, 0, 0},
        {147, 147, 1, 38, 48, 48, 7.1f, 80.0f, 2, 30, 1, 3, 1, 1, 1, 1, 0, 0, MAGIC_BALL},
        {513, 513, 1, 120, 144, 144, 42.6f, 480.0f, 0, 10, 14, 0, 0, 1, 1, 1, 0, 0, MAGIC_BALL},
        {216, 216, 0, 40, 50, 50, 3.55f, 40.0f, 0, 10, 0, 0, 0, 1, 1, 0, 1, 0, 0},
    };
    for (const Row& r : rows) {
        for (int level : {1, 10}) {
            cEnemyObjectBase& o = Spawn(r.id, 1000, 100, {}, level);
            // The trace is created after Spawn, so it labels every expectation below with the id
            // and the level.
            SCOPED_TRACE(testing::Message() << "id " << r.id << " level " << level);
            EXPECT_EQ(o.m_Level, level);
            EXPECT_EQ(o.m_Kind, r.kind);
            EXPECT_EQ(o.m_Facing, r.facing);
            EXPECT_EQ(o.m_Radius, r.radius);
            EXPECT_EQ(o.m_HalfX, r.halfX);
            EXPECT_EQ(o.m_HalfH, r.halfH);
            // HP is compared within 0.01 because the rows write it rounded, as in 7099.29.
            EXPECT_NEAR(o.m_Hp, level == 1 ? r.hp1 : r.hp10, 0.01);
            // A new body starts at full health: its maximum is whatever HP the level gave it.
            EXPECT_EQ(o.m_MaxHp, o.m_Hp);
            EXPECT_EQ(o.m_Exp, level == 1 ? r.exp1 : r.exp10);
            EXPECT_EQ(o.m_DropCoins[0], r.coins);
            EXPECT_EQ(o.m_DropCoins[1], r.coins1);
            EXPECT_EQ(o.m_DropLifeUp, r.lifeUps);
            EXPECT_EQ(o.m_HurtsPlayer, r.hurts);
            EXPECT_EQ(o.m_Damageable, r.damageable);
            EXPECT_EQ(o.m_Platform, r.platform);
            EXPECT_EQ(o.m_Stompable, r.stompable);
            EXPECT_EQ(o.m_FixedBox, r.fixedBox);
            EXPECT_EQ(o.m_CarriedMagic, r.magic);
            // Carried and initial magic must both match, since the initial copy is what a respawn
            // restores.
            EXPECT_EQ(o.m_InitialMagic, r.magic);
        }
    }
}

// Flags outside the row table: one spawn per body, each checked for the fields that body sets
// differently.
TEST_F(Snow, CreatorFlagsOfTheSpecialBodies) {
    const cEnemyObjectBase& child = Spawn(184, 1000, 100);
    EXPECT_EQ(child.m_StayInMap, 0);
    const cEnemyObjectBase& monster = Spawn(186, 1000, 100);
    EXPECT_EQ(monster.m_Terminal, 7.0f);
    const cEnemyObjectBase& ball = Spawn(187, 1000, 100);
    EXPECT_EQ(ball.m_AlwaysActive, 1);
    EXPECT_EQ(ball.m_BounceAtEdges, 0);
    EXPECT_EQ(ball.m_VanishStyle, 1);
    EXPECT_EQ(ball.m_DeathSound, 2);
    const cEnemyObjectBase& icicle = Spawn(229, 1000, 100);
    EXPECT_EQ(icicle.m_Terminal, 0.0f);
    const cEnemyObjectBase& pusher = Spawn(148, 1000, 100);
    EXPECT_EQ(pusher.m_SolidBlock, 1);
    // Placed by its top-left corner on the tile's.
    EXPECT_EQ(pusher.m_X, 1000 + 39 - 20);
    // The dropper is created without springs and snapped to the grid.
    const cEnemyObjectBase& dropper = Spawn(149, 1000, 100);
    EXPECT_EQ(dropper.m_Springable, 0);
    EXPECT_EQ(dropper.m_OnGrid, 1);
    const cEnemyObjectBase& rabbit = Spawn(147, 1000, 100);
    EXPECT_EQ(rabbit.m_Terminal, 6.0f);
    EXPECT_EQ(rabbit.m_VanishStyle, 1);
    const cEnemyObjectBase& guardian = Spawn(513, 1000, 100);
    EXPECT_EQ(guardian.m_FallOnDeath, 1);
    const cEnemyObjectBase& bubble = Spawn(216, 1000, 100);
    EXPECT_EQ(bubble.m_UsesPlatforms, 0);
    EXPECT_EQ(bubble.m_StayInMap, 0);
}

// The child gains 0.1 a frame toward her and stops at 6. After 10 frames that is 1.0. After 80
// frames the cap of 6 holds instead of 8. Standing at x 100, to its left, gives the same values
// with a minus sign.
TEST_F(Snow, SnowChildSpeedsUpTowardTheHeroineToSix) {
    struct Case {
        float heroineX;
        int frames;
        float vx;
    };
    const Case cases[] = {{900, 1, 0.1f}, {900, 10, 1.0f}, {900, 80, 6.0f}, {100, 10, -1.0f}, {100, 80, -6.0f}};
    for (const Case& c : cases) {
        // Clearing the objects gives each case a single fresh child.
        g_CharacterManager.m_StageObjects.clear();
        Stand(c.heroineX, FLOOR_TOP);
        // At y 380 with half height 20, its feet rest on the floor at 400.
        cEnemyObjectBase& o = Spawn(184, 500, 380);
        Run(c.frames);
        EXPECT_NEAR(o.m_Vx, c.vx, 1e-4) << c.heroineX << " " << c.frames;
        EXPECT_EQ(o.m_Scale, 1.2f);
    }
}

// Mode 0 throws three balls at frame 170, at angles 0 and plus or minus 3000. Mode 1 throws single
// shots at 170, 180 and 190 with mode 10 and speed 8. A phase of 100 moves the throw to 71 and the
// walk to 101, which is 99 frames earlier in both cases.
TEST_F(Snow, SnowmanThrowsOverOneCycle) {
    struct Case {
        int mode, phase;
        float cameraX;
        std::vector<stSpawnCall> spawns;  // frame, kind, mode, x, y, speed, angle (paramA)
        int walkAgain;                    // the frame it walks again
    };
    // The heroine stands level with it to the right, so the aim is angle 0.
    const Case cases[] = {
        {0, 0, 0,
         {{170, 420, 0, 400, 354, 6, 0}, {170, 420, 0, 400, 354, 6, 3000}, {170, 420, 0, 400, 354, 6, -3000}},
         200},
        {1, 0, 0,
         {{170, 420, 10, 400, 354, 8, 0}, {180, 420, 10, 400, 354, 8, 0}, {190, 420, 10, 400, 354, 8, 0}},
         200},
        // A start phase of 100 is copied into the timer on the first frame.
        {0, 100, 0,
         {{71, 420, 0, 400, 354, 6, 0}, {71, 420, 0, 400, 354, 6, 3000}, {71, 420, 0, 400, 354, 6, -3000}},
         101},
        // Off the throwing screen (past camera x + 1070) it throws nothing, and walks again.
        {0, 0, -700, {}, 200},
    };
    // Every global a case touches is reset here: objects, recorded spawns, frame counter and
    // camera.
    for (const Case& c : cases) {
        g_CharacterManager.m_StageObjects.clear();
        s_Spawns.clear();
        m_Frame = 0;
        g_Camera.m_X = c.cameraX;
        // She stands at its own height 364, to its right, so the aimed angle is 0.
        PutHeroine(800, 364);
        // The sixth spawn parameter is the start phase and the first is the mode.
        cEnemyObjectBase& o = Spawn(198, 400, 364, {c.mode, 0.0f, 0, 0, 0, c.phase});
        int walkAgain = 0;
        for (int f = 1; f <= 210; ++f) {
            const int before = o.m_State;
            Frame();
            // Only the first change from throwing back to walking is kept.
            if (before == 1 && o.m_State == 0 && !walkAgain) walkAgain = f;
        }
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " phase " << c.phase << " camera " << c.cameraX);
        // The count is asserted first, so the loop below never indexes past the recorded spawns.
        ASSERT_EQ(s_Spawns.size(), c.spawns.size());
        for (size_t i = 0; i < c.spawns.size(); ++i) {
            const stSpawnCall& want = c.spawns[i];
            const stSpawnCall& got = s_Spawns[i];
            EXPECT_EQ(got.frame, want.frame) << i;
            EXPECT_EQ(got.kind, want.kind) << i;
            EXPECT_EQ(got.mode, want.mode) << i;
            EXPECT_NEAR(got.x, want.x, 0.5f) << i;
            EXPECT_NEAR(got.y, want.y, 0.5f) << i;
            EXPECT_EQ(got.speed, want.speed) << i;
            // Angles are allowed 20 units of slack around the expected aim.
            EXPECT_NEAR(got.paramA, want.paramA, 20.0f) << i;
        }
        EXPECT_EQ(walkAgain, c.walkAgain);
        if (!c.spawns.empty()) {
            EXPECT_EQ(o.m_Facing, 0);  // faces her, to the right
        }
    }
    // The camera is global, so it is put back for the tests that follow.
    g_Camera.m_X = 0;
}

// The attack starts at frame 170 and rest returns 110 frames later. Shots leave 16 frames apart,
// from 48 to 96 frames into the attack.
TEST_F(Snow, SnowMonsterFiresFourShotsPerAttack) {
    Stand(1000, FLOOR_TOP);
    cEnemyObjectBase& o = Spawn(186, 500, 364);
    std::vector<int> shotFrames;
    size_t seen = 0;
    int attack = 0, rest = 0;
    for (int f = 1; f <= 300; ++f) {
        const int before = o.m_State;
        Frame();
        if (before == 0 && o.m_State == 1) attack = f;
        if (before == 1 && o.m_State == 0) rest = f;
        // Bullets that appear in the same frame each add one entry with that frame number.
        const size_t n = ActiveBullets().size();
        if (n > seen) shotFrames.insert(shotFrames.end(), n - seen, f);
        seen = n;
    }
    EXPECT_EQ(attack, 170);
    EXPECT_EQ(rest, 170 + 110);
    EXPECT_EQ(shotFrames, (std::vector<int>{170 + 48, 170 + 64, 170 + 80, 170 + 96}));
    // The aim stored in ParamA must be within 1000 units of every bullet's angle.
    const float aim = o.m_ParamA;
    for (const EnemyBullet* b : ActiveBullets()) {
        EXPECT_EQ(b->m_State, EBMOVE_STRAIGHT);
        EXPECT_EQ(b->m_Look, 1);
        EXPECT_EQ(b->m_Vx, 4.0f);
        EXPECT_EQ(b->m_MapFloat[1], 280.0f);  // lifetime
        EXPECT_EQ(b->m_Strength, 1);
        EXPECT_NEAR(b->m_X, o.m_PrevX + 20.0f, 0.5f);  // facing right (10)
        EXPECT_NEAR(b->m_Y, o.m_PrevY - 16.0f, 0.5f);
        EXPECT_LE(std::fabs(static_cast<float>(b->m_Angle) - aim), 1000.0f);
    }
    // It turned to face her, to its right.
    EXPECT_EQ(o.m_Facing, 10);
}

// A seventh spawn parameter of 1 gives the monster ice after its first frame. With 0 it carries
// nothing and no shot spawns anything.
TEST_F(Snow, SnowMonsterGivesItsIceOnceToThePlainShot) {
    for (float sw : {0.0f, 1.0f}) {
        g_CharacterManager.m_StageObjects.clear();
        // Player bullets are cleared so a shot from the previous pass cannot hit this monster.
        g_CharacterManager.ResetPlayerBullets();
        s_Spawns.clear();
        cEnemyObjectBase& o = Spawn(186, 500, 364, {0, 0, 0, 0, 0, 0, sw});
        Frame();
        EXPECT_EQ(o.m_CarriedMagic, sw == 1.0f ? MAGIC_ICE : 0);
        // The shot stays on it for several frames: one medal only.
        ShotAt(o.m_PrevX, o.m_PrevY, MAGIC_NONE, 1);
        Run(5);
        // The hit clears the carried magic in both passes.
        EXPECT_EQ(o.m_CarriedMagic, 0);
        EXPECT_EQ(s_Spawns.size(), sw == 1.0f ? 1u : 0u);
        EXPECT_EQ(o.m_InitialMagic, sw == 1.0f ? MAGIC_ICE : 0);  // a respawn brings it back
    }
}

// The ramp is her speed 4 times 0.05 times a step count. The count is 5 on the first push (1.0)
// and 6 on the second (1.2). It reaches 19 on frame 15 (3.8) and holds at 19 on frame 16.
TEST_F(Snow, SnowballPushRampsUpAndRunsDown) {
    // The ball rests on the floor; she walks into it from the left at speed 4 every frame.
    cEnemyObjectBase& ball = Spawn(187, 600, FLOOR_TOP - 52);
    // The ball settles for three frames so that its box is up to date before she is placed against
    // it.
    Run(3);
    // She walks 4 px into it each frame (from where the last push left her).
    auto pushFrame = [&] {
        cPlayer& p = m_Heroine;
        p.m_PrevX = p.m_X;
        p.m_X += 4.0f;
        p.m_Vx = 4.0f;
        p.UpdateHitBox();
        Frame();
        return p.m_Vx;
    };
    // Her box's right edge ends 4 px short of the ball's left edge, so the first 4 px step brings
    // her exactly into contact.
    auto besideIt = [&] { Stand(ball.m_BoxLeft - static_cast<float>(m_Heroine.m_HalfSizeX) - 4.0f, FLOOR_TOP); };
    besideIt();
    struct Step {
        int frame;
        float vx;
    };
    // 5 x 0.05 of her speed at first, one step more per frame up to 19 x 0.05.
    const Step ramp[] = {{1, 1.0f}, {2, 1.2f}, {15, 3.8f}, {16, 3.8f}};
    // Only the frames listed in the ramp are checked; the ball's speed is checked every frame.
    size_t next = 0;
    for (int f = 1; f <= 16; ++f) {
        const float vx = pushFrame();
        if (next < std::size(ramp) && ramp[next].frame == f) {
            EXPECT_NEAR(vx, ramp[next].vx, 1e-4) << f;
            ++next;
        }
        EXPECT_LE(ball.m_Vx, m_Heroine.m_Vx + 1e-4f);  // never faster than she pushes
        EXPECT_GT(ball.m_Vx, 0.0f);
    }
    // Five frames apart run the ramp down to 14; the next push starts at 15.
    Stand(3000, FLOOR_TOP);
    Run(5);
    ball.m_Vx = 0.0f;  // caught up with it
    besideIt();
    EXPECT_NEAR(pushFrame(), 3.0f, 1e-4);
}

// She starts 1 px inside the ball's box. A push toward it sets both speeds to a quarter of hers
// and puts her flush against the box. Walking away keeps her speed and leaves the ball still.
TEST_F(Snow, SnowballFirstPushFromEitherSide) {
    struct Case {
        float side, heroineVx;  // -1: she is left of it, +1 right
        float vxAfter, ballVxAfter;
        bool moved;             // the ball's box put her beside it
    };
    const Case cases[] = {
        {-1, 4, 1.0f, 1.0f, true},    // a quarter of her speed, the ball at the same
        {1, -4, -1.0f, -1.0f, true},
        {-1, -4, -4.0f, 0.0f, false},  // walking away from it: no push
    };
    for (const Case& c : cases) {
        g_CharacterManager.m_StageObjects.clear();
        cEnemyObjectBase& ball = Spawn(187, 600, FLOOR_TOP - 52);
        Run(3);
        // The ball's settling speed is cleared so that only the push moves it.
        ball.m_Vx = 0.0f;
        const float half = static_cast<float>(m_Heroine.m_HalfSizeX);
        const float edge = c.side < 0 ? ball.m_BoxLeft - half + 1.0f : ball.m_BoxRight + half - 1.0f;
        Stand(edge, FLOOR_TOP);
        m_Heroine.m_Vx = c.heroineVx;
        Frame();
        SCOPED_TRACE(testing::Message() << "side " << c.side << " vx " << c.heroineVx);
        EXPECT_NEAR(m_Heroine.m_Vx, c.vxAfter, 1e-4);
        EXPECT_NEAR(ball.m_Vx, c.ballVxAfter, 1e-4);
        if (c.moved) {
            EXPECT_EQ(m_Heroine.m_X, c.side < 0 ? ball.m_BoxLeft - half : ball.m_BoxRight + half);
        }
    }
}

// Standing 10 px right of the centre adds 0.2 toward that side. At speed 5 she stands on the
// centre, so only the damping above 4 applies.
TEST_F(Snow, StandingOnTheSnowballRollsItTowardHerSide) {
    struct Case {
        float dx, vx0, vxAfter;
    };
    const Case cases[] = {
        {0, 0, 0},                          // on the centre nothing changes
        {10, 0, 0.2f},  {-10, 0, -0.2f},
        {0, 5, 5 - 0.07f - 0.2002f},        // only the damping above 4
        {0, -5, -5 + 0.07f + 0.2002f},
    };
    for (const Case& c : cases) {
        g_CharacterManager.m_StageObjects.clear();
        cEnemyObjectBase& ball = Spawn(187, 600, FLOOR_TOP - 52);
        // Two frames settle the ball so that its box top can be read.
        Run(2);
        ball.m_Vx = c.vx0;
        const float top = ball.m_BoxTop;
        Stand(ball.m_PrevX + c.dx, top);
        Frame();
        EXPECT_NEAR(ball.m_Vx, c.vxAfter, 1e-4) << c.dx << " " << c.vx0;
        // Each frame puts her feet back on the ball's top edge.
        EXPECT_EQ(m_Heroine.m_Y, ball.m_BoxTop - static_cast<float>(m_Heroine.m_HalfH));
    }
}

// The ball drops out of the map, and the loop runs until it has fallen more than 100 px below the
// map's height and then shows up again at y 200.
TEST_F(Snow, SnowballFallingOutOfTheMapReturnsToItsSpawnPoint) {
    cEnemyObjectBase& ball = Spawn(187, 1280, 200);
    // The id is kept so that each frame can check that the ball is still in the object list rather
    // than removed.
    const int id = ball.m_Id;
    float lowest = 0.0f;
    bool back = false;
    for (int f = 0; f < 120 && !back; ++f) {
        Frame();
        ASSERT_NE(Find(id), nullptr);
        lowest = std::max(lowest, ball.m_Y);
        back = lowest > static_cast<float>(g_MapHeightPx + 100) && ball.m_Y == 200.0f;
    }
    EXPECT_TRUE(back);
    EXPECT_EQ(ball.m_X, 1280.0f);
    EXPECT_GT(ball.m_Hp, 0.0f);
}

// Mode 1 triggers when she is within 79 px on either side. At 80 px it does not trigger, and modes
// 0 and 2 never fall here.
TEST_F(Snow, IcicleFallsForAHeroineWithinSeventyNinePixels) {
    struct Case {
        int mode;
        float dx;
        bool falls;
    };
    const Case cases[] = {{1, 79, true}, {1, -79, true}, {1, 80, false}, {0, 0, false}, {2, 0, false}};
    for (const Case& c : cases) {
        g_CharacterManager.m_StageObjects.clear();
        Stand(800 + c.dx, FLOOR_TOP);
        cEnemyObjectBase& o = Spawn(229, 800, 100, {c.mode});
        Run(2);
        EXPECT_EQ(o.m_State, c.falls ? 1 : 0) << c.mode << " " << c.dx;
    }
    // Shakes for frames 1..50 (+2 at t mod 4 = 0, -2 at t mod 4 = 2), then falls through the floor.
    g_CharacterManager.m_StageObjects.clear();
    Stand(800, FLOOR_TOP);
    cEnemyObjectBase& o = Spawn(229, 800, 100, {1});
    Frame();  // the trigger
    // Shake timers 1 to 6: no change, -2, none, +2, none, -2, which gives 800, 798, 798, 800, 800,
    // 798.
    const float xs[] = {800, 798, 798, 800, 800, 798};
    for (float x : xs) {
        Frame();
        EXPECT_EQ(o.m_X, x) << o.m_Timer;
    }
    // Six shake frames plus 45 bring the timer to 51.
    Run(45);  // to timer 51: the first falling frame
    EXPECT_EQ(o.m_Timer, 51);
    EXPECT_FLOAT_EQ(o.m_Vy, 0.2f);
    // The shot is fired while the icicle is falling, and its HP stays at 1.
    ShotAt(o.m_PrevX, o.m_PrevY, MAGIC_NONE, 1);
    Run(120);
    EXPECT_GT(o.m_Y, FLOOR_TOP + 40.0f);  // through the floor
    EXPECT_EQ(o.m_Hp, 1.0f);              // shots pass it by
}

// When riding she moves twice its speed and keeps Vx 0. From the side she is pushed with moved and
// Vx equal to twice its speed, but only when it moves toward her.
TEST_F(Snow, PushingFuzzballCarriesAndPushesAtTwiceItsSpeed) {
    struct Case {
        float speed;
        bool riding;
        float heroineDx;  // her x from the ball's centre
        float moved, vx;
    };
    // Kept: the contact is applied twice, so she moves by twice its speed.
    const Case cases[] = {
        {1.5f, true, 0, 3.0f, 0.0f},
        {-1.5f, true, 10, -3.0f, 0.0f},
        {1.5f, false, 52, 3.0f, 3.0f},     // right of it, it moves right: pushed
        {-1.5f, false, 52, 0.0f, 0.0f},    // right of it, it moves away
        {-1.5f, false, -52, -3.0f, -3.0f},
    };
    for (const Case& c : cases) {
        g_CharacterManager.m_StageObjects.clear();
        // The second spawn parameter is its walking speed.
        cEnemyObjectBase& ball = Spawn(148, 780, FLOOR_TOP - 39 - 19, {0, c.speed});
        Run(2);
        const float x = ball.m_X + c.heroineDx;
        if (c.riding) {
            // Her feet start 1 px inside its top, and she is marked on the ground, so the contact
            // counts as riding.
            Stand(x, ball.m_BoxTop + 1.0f);
            m_Heroine.m_OnGround = 1;
        } else {
            Stand(x, FLOOR_TOP);
        }
        // Her movement is measured over exactly one frame.
        const float before = m_Heroine.m_X;
        Frame();
        EXPECT_NEAR(m_Heroine.m_X - before, c.moved, 1e-4) << c.speed << " " << c.heroineDx;
        EXPECT_NEAR(m_Heroine.m_Vx, c.vx, 1e-4) << c.speed << " " << c.heroineDx;
    }
}

// Its single rectangle request is checked: the destination is the box's top-left minus the camera
// (PrevX - 39 - 100), and the size is 40 by 40.
TEST_F(Snow, PushingFuzzballDrawsFortyPixelsAtItsBoxCorner) {
    gimmickkit::MakeSpriteSets({SPR_COMMON_ENEMY});
    g_Camera.m_X = 100;
    g_Camera.m_Y = 50;
    cEnemyObjectBase& ball = Spawn(148, 780, 300);
    // The queue is cleared so that only this Draw's requests are counted.
    g_DrawQueue.clear();
    ball.Draw();
    ASSERT_EQ(g_DrawQueue.size(), 1u);
    const stDrawRequest& r = g_DrawQueue[0];
    EXPECT_EQ(r.m_Kind, DRAW_IMAGE_RECT);
    EXPECT_EQ(r.m_Source.x, 740.0f);
    EXPECT_EQ(r.m_Source.y, 300.0f);
    // Kept: its box's top-left on screen, 40 x 40 although the box is 78 wide.
    EXPECT_EQ(r.m_Destination.x, ball.m_PrevX - 39 - 100);
    EXPECT_EQ(r.m_Destination.y, ball.m_PrevY - 39 - 50);
    EXPECT_EQ(r.m_Destination.w, 40.0f);
    EXPECT_EQ(r.m_Destination.h, 40.0f);
    EXPECT_EQ(r.m_Priority, 39767);
    EXPECT_EQ(r.m_Color, 0xFFFFFFFFu);
    EXPECT_EQ(r.m_Flip, 0);
    // Sprite sets and camera are global and are restored for later tests.
    gimmickkit::DropSpriteSets();
    g_Camera.m_X = g_Camera.m_Y = 0;
}

// The screen y is PrevY minus the camera plus gravity times the draw offset. Under gravity -1, the
// offset of -4 becomes 4 px down.
TEST_F(Snow, PicturesOfTheSnowSet) {
    gimmickkit::MakeSpriteSets({SPR_SNOW, SPR_BUBBLE, SPR_DOSSUN_KEDAMA});
    g_Camera.m_X = 100;
    g_Camera.m_Y = 50;
    struct Case {
        int id, mode, state, gravity, animTimer, frameBefore;
        int frame;
        float offsetY, scale;
        int priority, set;
    };
    const Case cases[] = {
        {198, 0, 0, 1, 0, 6, 6, 5, 1.0f, 39767, SPR_SNOW},        // snowman walking
        {198, 0, 1, 1, 0, 7, 7, 7, 1.0f, 39767, SPR_SNOW},        // throwing
        {186, 0, 1, 1, 9, 8, 9, 4, 1.0f, 39767, SPR_SNOW},        // monster: a step every 9 ticks
        {186, 0, 1, 1, 9, 11, 11, 4, 1.0f, 39767, SPR_SNOW},      // stops at 11
        {186, 0, 0, 1, 9, 8, 8, 4, 1.0f, 39767, SPR_SNOW},        // resting: no step
        {186, 0, 0, -1, 0, 8, 8, -4, 1.0f, 39767, SPR_SNOW},      // kept: mirrored twice, 4 px down
        {187, 0, 0, 1, 0, 0, 12, 0, 1.5f, 39767, SPR_SNOW},       // snowball
        {229, 1, 0, 1, 0, 0, 13, 0, 1.0f, 40267, SPR_SNOW},       // icicles
        {229, 2, 0, 1, 0, 0, 13, 0, 1.0f, 40267, SPR_SNOW},
        {230, 0, 0, 1, 0, 0, 14, 0, 1.0f, 40267, SPR_SNOW},
        {149, 0, 0, 1, 0, 3, 0, 0, 1.0f, 39767, SPR_DOSSUN_KEDAMA},
        {216, 0, 0, 1, 0, 0, 0, 0, 1.0f, 38767, SPR_BUBBLE},
    };
    for (const Case& c : cases) {
        // Gravity is set per case and set back to 1 after the loop.
        g_GravitySign = c.gravity;
        cEnemyObjectBase& o = Spawn(c.id, 600, 300, {c.mode});
        // State and animation fields are set directly, so Draw alone picks the frame.
        o.m_State = c.state;
        o.m_AnimTimer = c.animTimer;
        o.m_AnimFrame = static_cast<int16_t>(c.frameBefore);
        g_DrawQueue.clear();
        o.Draw();
        SCOPED_TRACE(testing::Message() << "id " << c.id << " mode " << c.mode << " state " << c.state);
        ASSERT_EQ(g_DrawQueue.size(), 1u);
        const stDrawRequest& r = g_DrawQueue[0];
        EXPECT_EQ(r.m_Set, g_SpriteSets[c.set].get());
        EXPECT_EQ(r.m_Frame, c.frame);
        EXPECT_EQ(r.m_Priority, c.priority);
        EXPECT_EQ(r.m_X, o.m_PrevX - 100);
        EXPECT_EQ(r.m_Y, o.m_PrevY - 50 + static_cast<float>(c.gravity) * o.m_DrawOffsetY);
        EXPECT_EQ(o.m_DrawOffsetY, c.offsetY);
        EXPECT_EQ(r.m_ScaleX, c.scale);
    }
    g_GravitySign = 1;
    g_Camera.m_X = g_Camera.m_Y = 0;
    gimmickkit::DropSpriteSets();
}

// Modes follow 1, 2, 3, 4, 0, 1, with the first change on frame 1. It rests 41 frames between the
// second and third changes and 60 frames at the top. One effect 35 appears on frame 1, and the
// landing shakes the camera at strength 8.
TEST_F(Snow, DroppingFuzzballRunsItsCycle) {
    // Hung under the ledge (x 400..600, bottom 280): falls 40 px to the floor and rises back.
    Stand(500, FLOOR_TOP);
    m_Heroine.m_PrevY = 360;
    cEnemyObjectBase& o = Spawn(149, 480, 300, {0, 0, 0, 0, 10, 50});
    // The spawn at 480, 300 is shifted by 20 on each axis to 500, 320.
    EXPECT_EQ(o.m_X, 500.0f);
    EXPECT_EQ(o.m_Y, 320.0f);
    std::vector<std::pair<int, int>> changes;  // frame, new mode
    int mode = 0;
    for (int f = 1; f <= 260; ++f) {
        Frame();
        // Each mode change is logged together with the frame it happened on.
        if (o.m_Mode != mode) changes.emplace_back(f, o.m_Mode);
        mode = o.m_Mode;
        if (f == 1) {
            EXPECT_EQ(CountEffects(35), 1);
        }
    }
    // At least six changes must exist before the fixed indices below are read.
    ASSERT_GE(changes.size(), 6u);
    const int modes[] = {1, 2, 3, 4, 0, 1};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(changes[i].second, modes[i]) << i;
    EXPECT_EQ(changes[0].first, 1);
    EXPECT_EQ(changes[2].first - changes[1].first, 41);  // rests 41 frames
    EXPECT_EQ(changes[4].first - changes[3].first, 60);  // rests 60 frames at the top
    EXPECT_EQ(g_Camera.m_ShakeStrength, 8.0f);
}

// With default parameters, the drop triggers only with her at its centre (1000, 120, that is spawn
// plus 20). Being 1 px off on either axis keeps mode 0.
TEST_F(Snow, DroppingFuzzballWithoutRangesNeedsTheHeroineExactlyOnIt) {
    struct Case {
        float dx, dy;
        int mode;
    };
    for (const Case& c : {Case{0, 0, 1}, Case{1, 0, 0}, Case{0, 1, 0}}) {
        g_CharacterManager.m_StageObjects.clear();
        PutHeroine(1000 + c.dx, 120 + c.dy);
        cEnemyObjectBase& o = Spawn(149, 980, 100);
        Frame();
        EXPECT_EQ(o.m_Mode, c.mode) << c.dx << " " << c.dy;
    }
}

TEST_F(Snow, BallRabbitsWalkAndTheGuardianBouncesWithItsBar) {
    // The guardian bounces up the screen at every landing, whatever the gravity.
    for (int g : {1, -1}) {
        g_GravitySign = g;
        cEnemyObjectBase& boss = Spawn(513, 1000, 100);
        // Landed is set and Move is called directly, so only the landing bounce runs and no whole
        // frame.
        boss.m_Landed = 1;
        boss.Move();
        // Under reversed gravity the walk's cap holds it at the terminal speed.
        EXPECT_NEAR(boss.m_Vy, g == 1 ? -11.7f : -12.0f, 1e-4) << g;
    }
    g_GravitySign = 1;
    // The rabbit starts with its feet on the floor (half height 48) and a walking speed of 2, so
    // after 10 frames it has moved 20 px.
    cEnemyObjectBase& rabbit = Spawn(147, 1000, FLOOR_TOP - 48, {0, 2.0f});
    Run(10);
    EXPECT_NEAR(rabbit.m_X, 1020.0f, 1e-3);

    gimmickkit::MakeSpriteSets({SPR_BALL_USAGI, SPR_BOSS_BAR});
    struct Case {
        int id;
        float vx;
        int animTimer, frameAfter, facing;
        float scale;
    };
    // A frame lasts 9 minus the absolute speed, but at least 2 ticks. Speed 2 advances on timer 7
    // and not on 6. Speed -8 would give 1, which is raised to 2. Facing reads 2 when moving right
    // and 3 when moving left.
    const Case cases[] = {
        {147, 2.0f, 7, 1, 2, 1.0f},   // a frame lasts 9 - 2 = 7 ticks
        {147, 2.0f, 6, 0, 2, 1.0f},
        {147, -8.0f, 2, 1, 3, 1.0f},  // at least 2
        {513, -2.0f, 7, 1, 3, 3.0f},
    };
    for (const Case& c : cases) {
        cEnemyObjectBase& o = Spawn(c.id, 1000, 100);
        o.m_Vx = c.vx;
        o.m_AnimTimer = c.animTimer;
        g_DrawQueue.clear();
        o.Draw();
        EXPECT_EQ(o.m_AnimFrame, c.frameAfter) << c.id << " " << c.vx;
        EXPECT_EQ(o.m_Facing, c.facing);
        EXPECT_EQ(o.m_Scale, c.scale);
        ASSERT_FALSE(g_DrawQueue.empty());
        // Rabbit and guardian both draw from the rabbit set; the guardian is three times the scale
        // and also carries boss name 17.
        EXPECT_EQ(g_DrawQueue.back().m_Set, g_SpriteSets[SPR_BALL_USAGI].get());
        if (c.id == 513) {
            EXPECT_EQ(o.m_BossNameId, 17);
        }
    }
    gimmickkit::DropSpriteSets();
}

// A look-47 bullet within 69 px bursts it; at 71 px or with look 46 nothing happens. A burst
// spawns six 506 objects at speed 3, 10922 angle units apart: one sixth of 65536, the full turn
// the angles here use. It also leaves 18 kind-57 sparks valued 13 to 22.
TEST_F(Snow, BigBubbleBurstsForALookFortySevenBulletOrFreezes) {
    struct Case {
        int look;
        float dx;
        bool bursts;
    };
    for (const Case& c : {Case{47, 69, true}, Case{47, -69, true}, Case{47, 71, false}, Case{46, 10, false}}) {
        g_CharacterManager.m_StageObjects.clear();
        // Bullets, effects and the spawn log are reset so that each case counts only its own
        // burst.
        g_CharacterManager.ResetEnemyBullets();
        g_CharacterManager.ResetEffects();
        s_Spawns.clear();
        cEnemyObjectBase& o = Spawn(216, 800, 200);
        const int id = o.m_Id;
        // A still bullet is placed dx px from the bubble's centre, at the same height.
        g_CharacterManager.SpawnEnemyBullet(800 + c.dx, 200, EBMOVE_STILL, c.look, 0, 0, 0, 0, 0, 1, 1.0f);
        Frame();
        SCOPED_TRACE(testing::Message() << "look " << c.look << " dx " << c.dx);
        if (!c.bursts) {
            EXPECT_NE(Find(id), nullptr);
            EXPECT_TRUE(s_Spawns.empty());
            // Without a burst the spawn and spark checks do not apply.
            continue;
        }
        EXPECT_EQ(Find(id), nullptr);
        ASSERT_EQ(s_Spawns.size(), 6u);
        for (int k = 0; k < 6; ++k) {
            EXPECT_EQ(s_Spawns[k].kind, 506);
            EXPECT_EQ(s_Spawns[k].speed, 3.0f);
            EXPECT_EQ(s_Spawns[k].paramA, 10922.0f * k);
        }
        int sparks = 0;
        for (auto& e : g_CharacterManager.m_Effects) {
            if (!e->m_Active || e->m_Kind != 57) continue;
            ++sparks;
            EXPECT_GE(e->m_Value, 13.0f);
            EXPECT_LE(e->m_Value, 22.0f);
        }
        EXPECT_EQ(sparks, 18);
    }

    // Alone it bursts at its 600th frame, every spark at 17.
    g_CharacterManager.m_StageObjects.clear();
    g_CharacterManager.ResetEnemyBullets();
    g_CharacterManager.ResetEffects();
    s_Spawns.clear();
    const int id = Spawn(216, 800, 200).m_Id;
    // It survives 599 frames and is gone after the 600th.
    Run(599);
    EXPECT_NE(Find(id), nullptr);
    Frame();
    EXPECT_EQ(Find(id), nullptr);
    EXPECT_EQ(s_Spawns.size(), 6u);
    for (auto& e : g_CharacterManager.m_Effects) {
        if (e->m_Active && e->m_Kind == 57) {
            EXPECT_EQ(e->m_Value, 17.0f);
        }
    }

    // Ice turns it into an ice block instead.
    s_Spawns.clear();
    cEnemyObjectBase& frozen = Spawn(216, 800, 200);
    const int frozenId = frozen.m_Id;
    // Element 5 is the same touch that made an ice bullet in the defeat test, and here it yields a
    // single 425 spawn.
    frozen.m_TouchedElement = 5;
    Frame();
    EXPECT_EQ(Find(frozenId), nullptr);
    ASSERT_EQ(s_Spawns.size(), 1u);
    EXPECT_EQ(s_Spawns[0].kind, 425);
}

// Over 130 frames the scale pulses up to 1.6 and back down to 1.0. The angle gains 400 a frame,
// 52000 in all, and y moves off 200.
TEST_F(Snow, BigBubbleWobblesAndPulses) {
    cEnemyObjectBase& o = Spawn(216, 800, 200, {0, 0.0f});
    float maxScale = 0.0f, minScaleAfterMax = 9.0f;
    for (int f = 0; f < 130; ++f) {
        Frame();
        maxScale = std::max(maxScale, o.m_Scale);
        if (maxScale >= 1.6f) minScaleAfterMax = std::min(minScaleAfterMax, o.m_Scale);
    }
    EXPECT_NEAR(maxScale, 1.6f, 0.011f);
    EXPECT_NEAR(minScaleAfterMax, 1.0f, 0.011f);
    EXPECT_EQ(o.m_Angle, 130 * 400);
    EXPECT_NE(o.m_Y, 200.0f);
}

}  // namespace snow_test
