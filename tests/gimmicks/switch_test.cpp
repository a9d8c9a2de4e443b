// The switches: the time-change block's fading, the appear and hidden switches sharing the
// scene's timers, the gravity switch's arming, and the colour switches stepped on and shot.
#include <algorithm>
#include <vector>

#include "BlocksKit.h"
#include "GimmickKit.h"
#include "PickupFixture.h"
#include "framework/input/Input.h"
#include "gimmicks/Switches.h"
#include "stagecore/OccupancyGrid.h"

namespace {

using blockskit::Cell;
using blockskit::ShotAt;
using pickuptest::PickupTest;

class SwitchTest : public PickupTest {
protected:
    void SetUp() override {
        PickupTest::SetUp();
        g_StageScene.m_AppearBlockFrames = g_StageScene.m_HiddenBlockFrames = 0;
        g_SlowFrames = 0;
    }
    void ObjectFrame() { m_Sandbox.Objects().Frame(); }
};

// 30 frames out, 30 in: solid only while the alpha is 100 or more, so it stops being solid 16
// frames into the fade-out from full alpha and is solid again 9 frames into the fade-in.
TEST_F(SwitchTest, TimeChangeBlockIsSolidOnlyAboveAlphaHundred) {
    auto* block = Spawn<TimeChangeBlock>(114, 600.0f, 300.0f, 1, 0.0f, 30.0f, 30.0f);
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block->m_SolidBlock, 0);
    std::vector<int> changes;  // the frames on which solidity changed
    uint8_t solid = 0;
    for (int frame = 1; frame <= 100; ++frame) {
        m_Sandbox.Frame();
        if (block->m_SolidBlock != solid) changes.push_back(frame);
        solid = block->m_SolidBlock;
        if (frame == 30) {
            EXPECT_EQ(block->m_BlockAlpha, 255);
            EXPECT_EQ(block->m_Mode, 0);
        }
        if (frame == 60) {
            EXPECT_EQ(block->m_BlockAlpha, 10);
        }
    }
    // In at 9; out at 30 + 16; in again 9 frames after the second fade-in began at 61.
    EXPECT_EQ(changes, (std::vector<int>{9, 46, 69}));
}

// The placed counter starts the phase part-way, and a counter placed beyond the phase's length
// ends the phase at once instead of running on.
TEST_F(SwitchTest, TimeChangeBlockStartsFromItsPlacedCounter) {
    auto* late = Spawn<TimeChangeBlock>(114, 600.0f, 300.0f, 0, 0.0f, 30.0f, 20.0f, 25);
    auto* beyond = Spawn<TimeChangeBlock>(114, 680.0f, 300.0f, 0, 0.0f, 30.0f, 20.0f, 99);
    ASSERT_NE(late, nullptr);
    ASSERT_NE(beyond, nullptr);
    m_Sandbox.Frames(4);
    EXPECT_EQ(late->m_Mode, 0);
    m_Sandbox.Frame();
    EXPECT_EQ(late->m_Mode, 1);
    EXPECT_EQ(late->m_MapInt[4], 0);
    // Ended its first phase on frame 1 and has faded in for four frames since.
    EXPECT_EQ(beyond->m_Mode, 1);
    EXPECT_EQ(beyond->m_BlockAlpha, 50);
}

class BlockSwitchTest : public SwitchTest {
protected:
    AppearBlockSwitch* m_First = nullptr;
    AppearBlockSwitch* m_Second = nullptr;
    AppearBlock* m_Blocks[2] = {};
    void SetUp() override {
        SwitchTest::SetUp();
        m_First = Spawn<AppearBlockSwitch>(127, 500.0f, 380.0f, 0, 0.0f, 100.0f);
        m_Second = Spawn<AppearBlockSwitch>(127, 700.0f, 380.0f, 0, 0.0f, 50.0f);
        m_Blocks[0] = Spawn<AppearBlock>(129, 820.0f, 300.0f);
        m_Blocks[1] = Spawn<AppearBlock>(129, 860.0f, 300.0f);
        ASSERT_TRUE(m_First && m_Second && m_Blocks[0] && m_Blocks[1]);
    }
    // A bomb's blast marks the switch for a few frames; the next hit pass presses it.
    static void Blast(cEnemyObjectBase& s) {
        s.m_InvincibleFrames = 3;
        s.m_TouchedElement = 9;
    }
};

TEST_F(BlockSwitchTest, TwoSwitchesAddToOneTimerAndPopUpTogether) {
    m_Sandbox.Frame();
    for (AppearBlock* b : m_Blocks) {
        EXPECT_EQ(b->m_SolidBlock, 0);
        EXPECT_EQ(Cell(*b), 0);
    }
    Blast(*m_First);
    m_Sandbox.Frame();
    EXPECT_EQ(m_First->m_Pressed, 1);
    EXPECT_EQ(g_StageScene.m_AppearBlockFrames, 99);  // 100 added, one counted this frame
    for (AppearBlock* b : m_Blocks) {
        EXPECT_EQ(b->m_Mode, 1);
        EXPECT_EQ(Cell(*b), 1);
    }
    m_Sandbox.Frame();
    for (AppearBlock* b : m_Blocks) EXPECT_EQ(b->m_SolidBlock, 1);

    m_Sandbox.Frames(9);
    Blast(*m_Second);
    m_Sandbox.Frame();
    EXPECT_EQ(g_StageScene.m_AppearBlockFrames, 89 + 50 - 1);
    // A pressed switch ignores another press.
    Blast(*m_First);
    m_Sandbox.Frame();
    EXPECT_EQ(g_StageScene.m_AppearBlockFrames, 137);

    int blocksGone = 0, firstUp = 0, secondUp = 0;
    for (int frame = 1; frame <= 200 && !(blocksGone && firstUp && secondUp); ++frame) {
        m_Sandbox.Frame();
        if (!blocksGone && m_Blocks[0]->m_Mode == 0 && m_Blocks[1]->m_Mode == 0) blocksGone = frame;
        if (!firstUp && !m_First->m_Pressed) firstUp = frame;
        if (!secondUp && !m_Second->m_Pressed) secondUp = frame;
    }
    EXPECT_EQ(blocksGone, 137);
    EXPECT_EQ(firstUp, 138);  // the switches see the empty timer on the next hit pass
    EXPECT_EQ(secondUp, 138);
    for (AppearBlock* b : m_Blocks) EXPECT_EQ(Cell(*b), 0);
    m_Sandbox.Frame();
    for (AppearBlock* b : m_Blocks) EXPECT_EQ(b->m_SolidBlock, 0);
}

// A pressed switch counts its own timer twice a frame (the activation pass's frame and its
// own), so its turn and sparkle come every third frame.
TEST_F(BlockSwitchTest, APressedSwitchTurnsEveryThirdFrame) {
    Blast(*m_First);
    m_Sandbox.Frame();
    EXPECT_EQ(m_First->m_Timer, 1);
    EXPECT_EQ(gimmickkit::CountEffects(70), 1);
    std::vector<int> timers, turns;
    int angle = m_First->m_Angle;
    for (int frame = 1; frame <= 9; ++frame) {
        m_Sandbox.Frame();
        timers.push_back(m_First->m_Timer);
        if (m_First->m_Angle != angle) turns.push_back(frame);
        angle = m_First->m_Angle;
    }
    EXPECT_EQ(timers, (std::vector<int>{3, 5, 7, 9, 11, 13, 15, 17, 19}));
    EXPECT_EQ(turns, (std::vector<int>{1, 4, 7}));
    EXPECT_EQ(m_First->m_Angle, 100 + 3 * 4000);
}

// A shot that touches it, or a rolling needle ball within 30 px, presses it.
TEST_F(BlockSwitchTest, ShotsAndRollingBallsPressIt) {
    ShotAt(505.0f, 380.0f, 0);
    m_Sandbox.Objects().Frame();
    EXPECT_EQ(m_First->m_Pressed, 1);

    g_CharacterManager.m_PlayerBullets[0]->m_Active = 0;
    cEnemyObjectBase& ball = m_Sandbox.Objects().Add(731.0f, 380.0f);
    ball.m_Kind = KIND_KOROKORO_BALL;
    ObjectFrame();
    EXPECT_EQ(m_Second->m_Pressed, 0);  // 31 px away
    ball.SetPosition(729.0f, 380.0f);
    ObjectFrame();
    EXPECT_EQ(m_Second->m_Pressed, 1);
}

// Pressed, hidden blocks go away and free their cells; they come back, cell and all, only when
// the hidden timer runs out, even over the heroine.
TEST_F(SwitchTest, HiddenBlocksReturnWhenTheHiddenTimerEnds) {
    auto* sw = Spawn<HiddenBlockSwitch>(128, 500.0f, 380.0f, 0, 0.0f, 40.0f);
    auto* block = Spawn<HiddenBlock>(130, 700.0f, 300.0f);
    ASSERT_TRUE(sw && block);
    EXPECT_EQ(Cell(*block), 1);
    m_Sandbox.Frame();
    EXPECT_EQ(block->m_SolidBlock, 1);
    sw->m_InvincibleFrames = 3;
    m_Sandbox.Frame();
    EXPECT_EQ(block->m_Mode, 1);
    EXPECT_EQ(Cell(*block), 0);
    m_Sandbox.Frame();
    EXPECT_EQ(block->m_SolidBlock, 0);
    EXPECT_EQ(g_StageScene.m_AppearBlockFrames, 0);  // the other timer is untouched
    for (int frame = 0; frame < 37; ++frame) m_Sandbox.Frame();
    EXPECT_EQ(block->m_Mode, 1);
    m_Sandbox.Frame();
    EXPECT_EQ(block->m_Mode, 0);
    EXPECT_EQ(Cell(*block), 1);
    m_Sandbox.Frame();
    EXPECT_EQ(block->m_SolidBlock, 1);
    EXPECT_EQ(sw->m_Pressed, 0);
}

// Mended: a block placed in its other state (an appear block solid, a hidden block away) gets
// that state's cell, as a press would give it.
TEST_F(SwitchTest, BlocksPlacedInTheirOtherStateGetItsCell) {
    struct Case {
        int id, mode;
        int cell;
        uint8_t solid;
    };
    const Case cases[] = {{129, 0, 0, 0}, {129, 1, 1, 1}, {130, 0, 1, 1}, {130, 1, 0, 0}};
    for (const Case& k : cases) {
        g_OccupancyGrid.Clear();
        cEnemyObjectBase* b = Spawn<cEnemyObjectBase>(k.id, 700.0f, 300.0f, k.mode);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(Cell(*b), k.cell) << k.id << " " << k.mode;
        b->Hit();
        EXPECT_EQ(b->m_SolidBlock, k.solid) << k.id << " " << k.mode;
        b->m_Dead = 1;
        g_CharacterManager.PurgeDeleted();
    }
}

// The timers stand still in a time stop and on even slow-motion frames, and the pressed
// switch keeps its own count in a time stop.
TEST_F(SwitchTest, TheSharedTimerFollowsTimeStopAndSlowMotion) {
    auto* sw = Spawn<AppearBlockSwitch>(127, 500.0f, 380.0f, 0, 0.0f, 30.0f);
    ASSERT_NE(sw, nullptr);
    sw->m_InvincibleFrames = 3;
    m_Sandbox.Frame();
    ASSERT_EQ(g_StageScene.m_AppearBlockFrames, 29);
    g_FreezeFrames = 100;
    const int timer = sw->m_Timer;
    g_StageScene.PlayFrame();
    g_StageScene.UpdateSwitchTimers();
    EXPECT_EQ(g_StageScene.m_AppearBlockFrames, 29);
    EXPECT_EQ(sw->m_Timer, timer + 1);
    g_FreezeFrames = 0;
    g_SlowFrames = 4;
    g_StageScene.UpdateSwitchTimers();
    EXPECT_EQ(g_StageScene.m_AppearBlockFrames, 29);
    g_SlowFrames = 3;
    g_StageScene.UpdateSwitchTimers();
    EXPECT_EQ(g_StageScene.m_AppearBlockFrames, 28);
}

// Gravity switches: mode 8 turns gravity up, mode 2 down; each acts only while the other
// gravity is in force, once per approach.
TEST_F(SwitchTest, GravitySwitchFlipsOncePerApproach) {
    auto* up = Spawn<GravityChangeSwitch>(9, 400.0f, 380.0f, 8);
    auto* down = Spawn<GravityChangeSwitch>(137, 600.0f, 380.0f, 2);
    auto* other = Spawn<GravityChangeSwitch>(138, 800.0f, 380.0f, 5);
    ASSERT_TRUE(up && down && other);
    auto near = [&](float x) {
        PlaceHero(x, 380.0f);
        Hero().m_HitOffsetY = 0.0f;
    };
    struct Step {
        const char* what;
        float heroX;
        GravityChangeSwitch* sw;
        int gravityAfter;
        float vyAfter;
    };
    const Step steps[] = {
        {"onto the up switch", 420.0f, up, -1, 2.0f},
        {"still on it, gravity already up", 420.0f, up, -1, 0.0f},
        {"the down switch", 610.0f, down, 1, -2.0f},
        {"back at the up switch without leaving it first", 430.0f, up, 1, 0.0f},
        {"36 px away re-arms it", 436.0f, up, 1, 0.0f},
        {"back within reach", 435.0f, up, -1, 2.0f},
        {"a switch of another mode", 800.0f, other, -1, 0.0f},
    };
    g_GravitySign = 1;
    // The up switch armed and fired once before the down switch; it kept its arming since.
    for (const Step& s : steps) {
        near(s.heroX);
        Hero().m_Vy = 0.0f;
        s.sw->Hit();
        EXPECT_EQ(g_GravitySign, s.gravityAfter) << s.what;
        EXPECT_EQ(Hero().m_Vy, s.vyAfter) << s.what;
    }
    EXPECT_EQ(g_SeCooldown[SE_ID_GRAVITYCHANGE], 10);
    EXPECT_EQ(gimmickkit::CountEffects(14), 3);
}

TEST_F(SwitchTest, GravitySwitchIgnoresTheReturnFlight) {
    auto* up = Spawn<GravityChangeSwitch>(9, 400.0f, 380.0f, 8);
    ASSERT_NE(up, nullptr);
    PlaceHero(400.0f, 380.0f);
    Hero().m_Returning = 1;
    up->Hit();
    EXPECT_EQ(g_GravitySign, 1);
    EXPECT_EQ(up->m_Triggered, 0);
}

class ColourTest : public SwitchTest {
protected:
    ColorSwitch* m_Switch = nullptr;
    void SetUp() override {
        SwitchTest::SetUp();
        // The switch's top at y 400.
        m_Switch = Spawn<ColorSwitch>(132, 400.0f, 420.0f, 0, 0.0f, 1.0f);
        ASSERT_NE(m_Switch, nullptr);
    }
    // Her feet `gap` px above the switch's top (negative: sunk into it).
    void Feet(float gap, bool onGround, float x = 400.0f) {
        cRecordingPlayer& p = Hero();
        PlaceHero(x, 400.0f - gap - static_cast<float>(p.m_HalfH));
        p.m_OnGround = onGround;
    }
};

TEST_F(ColourTest, EveryObjectOfTheColourFlipsTogether) {
    auto* block = Spawn<ColorBlock>(153, 600.0f, 300.0f, 0, 0.0f, 1.0f);
    auto* shot = Spawn<ColorSwitch_Shot>(175, 700.0f, 300.0f, 0, 0.0f, 1.0f);
    auto* otherColour = Spawn<ColorBlock>(151, 640.0f, 300.0f, 0, 0.0f, 0.0f);
    auto* outOfRange = Spawn<ColorBlock>(156, 680.0f, 300.0f, 0, 0.0f, 7.0f);
    ASSERT_TRUE(block && shot && otherColour && outOfRange);
    EXPECT_EQ(m_Switch->m_Kind, KIND_COLOUR_SWITCH);
    EXPECT_EQ(block->m_Kind, KIND_COLOUR_BLOCK);
    EXPECT_EQ(shot->m_Kind, KIND_COLOUR_SWITCH_SHOT);
    Feet(0.0f, true);
    m_Switch->Hit();
    for (cEnemyObjectBase* o : {static_cast<cEnemyObjectBase*>(m_Switch), static_cast<cEnemyObjectBase*>(block),
                                static_cast<cEnemyObjectBase*>(shot)})
        EXPECT_EQ(o->m_Mode, 1);
    EXPECT_EQ(otherColour->m_Mode, 0);
    EXPECT_EQ(outOfRange->m_Mode, 0);
    EXPECT_EQ(gimmickkit::CountEffects(9), 3);
    block->Hit();
    EXPECT_EQ(block->m_SolidBlock, 1);
    otherColour->Hit();
    EXPECT_EQ(otherColour->m_SolidBlock, 0);
}

// Standing still toggles once; stepping off and on toggles again; only feet within 1 px of its
// top, on the ground and overlapping it across count.
TEST_F(ColourTest, SteppingOnToggles) {
    struct Case {
        const char* what;
        float gap;
        bool onGround;
        float x;
        int modeAfter;
    };
    const Case cases[] = {
        {"lands on it", 0.0f, true, 400.0f, 1},
        {"stands still", 0.0f, true, 400.0f, 1},
        {"stands still, 1 px sunk", -1.0f, true, 400.0f, 1},
        {"jumps off: 10 px above", 10.0f, false, 400.0f, 1},
        {"falls past the top, in the air", 0.5f, false, 400.0f, 1},
        {"lands again", 1.0f, true, 400.0f, 0},
        {"steps off to the side", 0.0f, true, 440.0f, 0},
        {"steps back on", 0.0f, true, 430.0f, 1},
        {"walks off 2 px above its top", 2.0f, true, 430.0f, 1},
        {"on again", 0.0f, true, 430.0f, 0},
    };
    for (const Case& k : cases) {
        Feet(k.gap, k.onGround, k.x);
        m_Switch->Hit();
        EXPECT_EQ(m_Switch->m_Mode, k.modeAfter) << k.what;
    }
}

TEST_F(ColourTest, StandingOnItUnderReversedGravity) {
    g_GravitySign = -1;
    // Upside down her feet are the box's screen top: she stands on its underside at y 440.
    cRecordingPlayer& p = Hero();
    PlaceHero(400.0f, 440.0f + static_cast<float>(p.m_HalfH));
    p.m_OnGround = 1;
    m_Switch->Hit();
    EXPECT_EQ(m_Switch->m_Mode, 1);
}

// A stream of shots toggles it at most once per 25 frames.
TEST_F(ColourTest, AShotSwitchRestsBetweenToggles) {
    auto* sw = Spawn<ColorSwitch_Shot>(174, 600.0f, 300.0f, 0, 0.0f, 2.0f);
    auto* block = Spawn<ColorBlock>(154, 700.0f, 300.0f, 0, 0.0f, 2.0f);
    ASSERT_TRUE(sw && block);
    std::vector<int> toggles;
    int mode = sw->m_Mode;
    for (int frame = 1; frame <= 60; ++frame) {
        ShotAt(600.0f, 300.0f, 0);
        ObjectFrame();
        if (sw->m_Mode != mode) toggles.push_back(frame);
        mode = sw->m_Mode;
        EXPECT_EQ(block->m_Mode, sw->m_Mode);
    }
    // Active from frame 1, its timer passes 24 on frame 25; then every 25 frames.
    EXPECT_EQ(toggles, (std::vector<int>{25, 50}));
    // Not damageable: the shot is not spent.
    EXPECT_EQ(g_CharacterManager.m_PlayerBullets[0]->m_HitsLeft, 1);
}

// The draw's frame is two per colour, off then on; another colour keeps the frame it has.
TEST_F(ColourTest, DrawnFrameFollowsColourAndState) {
    gimmickkit::MakeSpriteSets({SPR_COLOR_SWITCH, SPR_COLOR_BLOCK});
    struct Case {
        float colour;
        int mode;
        int frame;
    };
    const Case cases[] = {{0, 0, 0}, {0, 1, 1}, {1, 1, 3}, {2, 0, 4}, {2, 1, 5}, {3, 1, 5}, {-1, 0, 5}, {1, 2, 5}};
    for (const Case& k : cases) {
        m_Switch->m_ParamA = k.colour;
        m_Switch->m_Mode = k.mode;
        m_Switch->Draw();
        EXPECT_EQ(m_Switch->m_AnimFrame, k.frame) << k.colour << " " << k.mode;
    }
    gimmickkit::DropSpriteSets();
}

// The colour states survive a restart at the checkpoint, the stage load spreading them again.
TEST_F(ColourTest, TheCheckpointKeepsColourStates) {
    Feet(0.0f, true);
    m_Switch->Hit();
    ASSERT_EQ(m_Switch->m_Mode, 1);
    g_StageScene.SaveCheckpoint(100.0f, 380.0f);
    EXPECT_EQ(g_StageScene.m_ColourSwitchOn[1], 1);
    EXPECT_EQ(g_StageScene.m_ColourSwitchOn[0], 0);
}

}  // namespace

namespace {

// The demo stage's first room: walking right she is turned upside down by the first switch,
// crosses the pit on the corridor's ceiling and is turned back beyond it.
TEST(SwitchDemoStage, TheGravityCorridorCarriesHerOverThePit) {
    testsupport::cPlayerSandbox sandbox;
    std::string error;
    const std::string layout = testsupport::DemoStageLayout(7, 5);
    ASSERT_FALSE(layout.empty());
    ASSERT_TRUE(sandbox.Load(layout, &error)) << error;
    cPlayer& p = sandbox.Heroine();
    bool wasUp = false;
    float highest = 1000.0f;
    for (int frame = 0; frame < 600 && p.m_X < 1300.0f; ++frame) {
        sandbox.Frame({BTN_RIGHT});
        if (g_GravitySign == -1) {
            wasUp = true;
            highest = std::min(highest, p.m_Y);
        }
    }
    EXPECT_TRUE(wasUp);
    EXPECT_LT(highest, 440.0f);  // on the ceiling, whose underside is at y 400
    EXPECT_EQ(g_GravitySign, 1);
    sandbox.Frames(60);
    EXPECT_GT(p.m_X, 27 * 40.0f);
    EXPECT_NEAR(p.m_Y, 600.0f - static_cast<float>(p.m_HalfH), 2.0f);  // on the floor past the pit
}

}  // namespace
