// The debug menu entered directly: its rows, its edits of the current slot and the options,
// and what Decide and Cancel hand to its two hosts, the title and the world map.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "core/FrameLoop.h"
#include "core/SaveData.h"
#include "core/SaveGlobal.h"
#include "framework/input/Input.h"
#include "frontend/DebugMenu.h"
#include "frontend/WorldMap.h"
#include "stagecore/StageSelect.h"
#include "TitleDriver.h"
#include "WorldMapFixture.h"

namespace {

// Fixture for driving the debug menu directly: each test starts on row 0 with world and stage 0,
// in the menu state, with known values in slot 1.
class DebugMenuTest : public ::testing::Test {
protected:
    // The shown money (500) and the money in play (777) start different, so a test can tell
    // whether a frame copied one into the other.
    void SetUp() override {
        Release();
        g_StageSelect.m_DebugRow = 0;
        g_StageSelect.m_DebugWorld = 0;
        g_StageSelect.m_DebugStage = 0;
        g_StageSelect.m_State = MAP_DEBUG_MENU;
        g_StageSelect.m_StageEntry = 0;
        // Slot 1 is current, so the menu's edits land at index 1 of the per-slot arrays that the
        // tests read.
        g_SaveData.m_Slot = 1;
        g_SaveData.m_Money[1] = 500;
        g_SaveData.m_CurrentMoney = 777;
        g_SaveData.m_MaxHp[1] = 10;
        g_SaveData.m_Lives[1] = 3;
        g_EnjoyMode = 0;
    }
    static void Release() { std::fill(std::begin(g_ButtonHold), std::end(g_ButtonHold), 0); }
    // Runs one update with only `button` down at hold counter `hold`. Hold 1 is a fresh press, and
    // larger values stand for a button held that many frames. Every counter is cleared before and
    // after, so nothing leaks into the next call.
    static void Frame(int button, int hold = 1) {
        Release();
        g_ButtonHold[button] = hold;
        UpdateDebugMenu();
        Release();
    }
    // Puts the cursor on a row directly instead of pressing Down, so a case tests only its own
    // row.
    static void OnRow(int row) { g_StageSelect.m_DebugRow = row; }
};

// Up from row 0 lands on 7, so the menu has eight rows, 0 to 7, and Down from 7 comes back to 0.
TEST_F(DebugMenuTest, RowsWrapBothWays) {
    Frame(BTN_UP);
    EXPECT_EQ(g_StageSelect.m_DebugRow, 7);
    Frame(BTN_DOWN);
    EXPECT_EQ(g_StageSelect.m_DebugRow, 0);
    Frame(BTN_DOWN);
    EXPECT_EQ(g_StageSelect.m_DebugRow, 1);
    Frame(BTN_DOWN, 2);  // rows move on presses only
    EXPECT_EQ(g_StageSelect.m_DebugRow, 1);
}

// What Right and Left do on each row, by the button's hold counter: presses, the repeat every
// 8 frames from the 15th, and the lives' step every 4 frames.
struct stEditCase {
    // Becomes the generated test name, so it must be a valid, unique identifier.
    const char* name;
    int row, button, hold;
    // Expected values after the single frame. SetUp's starting values are 0, 0, 500, 10, 3 and 0,
    // so any field still at its start value was left alone.
    int world, stage, money, maxHp, lives, enjoy;
};

class DebugMenuEdit : public DebugMenuTest, public ::testing::WithParamInterface<stEditCase> {};

// Every value is checked after each case, so a case also shows that rows other than its own were
// not changed.
TEST_P(DebugMenuEdit, ChangesItsValue) {
    const stEditCase& c = GetParam();
    OnRow(c.row);
    Frame(c.button, c.hold);
    EXPECT_EQ(g_StageSelect.m_DebugWorld, c.world);
    EXPECT_EQ(g_StageSelect.m_DebugStage, c.stage);
    EXPECT_EQ(g_SaveData.m_Money[1], c.money);
    EXPECT_EQ(g_SaveData.m_MaxHp[1], c.maxHp);
    EXPECT_EQ(g_SaveData.m_Lives[1], c.lives);
    EXPECT_EQ(g_EnjoyMode, c.enjoy);
    // The money row hands the shown money to the money in play every frame, other rows never.
    EXPECT_EQ(g_SaveData.m_CurrentMoney, c.row == DEBUG_ROW_MONEY ? c.money : 777);
}

// From the cases: world and stage move by 1, money by 100, max HP by 1, and lives by 2 (3 to 5 at
// hold 4, 3 to 1 at hold 8). Left from 0 wraps world to 8 and stage to 10. Holds 16 and 24 repeat
// but 8 and 20 do not. Lives step at holds 4 and 8 but not at 1 or 5. Enjoy flips on a press of
// either side.
INSTANTIATE_TEST_SUITE_P(
    Rows, DebugMenuEdit,
    ::testing::Values(stEditCase{"WorldUp", 0, BTN_RIGHT, 1, 1, 0, 500, 10, 3, 0},
                      stEditCase{"WorldBelowZeroWrapsToEight", 0, BTN_LEFT, 1, 8, 0, 500, 10, 3, 0},
                      stEditCase{"WorldNoRepeatYet", 0, BTN_RIGHT, 8, 0, 0, 500, 10, 3, 0},
                      stEditCase{"WorldRepeatAt16", 0, BTN_RIGHT, 16, 1, 0, 500, 10, 3, 0},
                      stEditCase{"WorldNoRepeatAt20", 0, BTN_RIGHT, 20, 0, 0, 500, 10, 3, 0},
                      stEditCase{"StageUp", 1, BTN_RIGHT, 1, 0, 1, 500, 10, 3, 0},
                      stEditCase{"StageBelowZeroWrapsToTen", 1, BTN_LEFT, 1, 0, 10, 500, 10, 3, 0},
                      stEditCase{"MoneyUp", 2, BTN_RIGHT, 1, 0, 0, 600, 10, 3, 0},
                      stEditCase{"MoneyRepeatDown", 2, BTN_LEFT, 24, 0, 0, 400, 10, 3, 0},
                      stEditCase{"MoneyIdleStillHandsOver", 2, BTN_DECIDE, 5, 0, 0, 500, 10, 3, 0},
                      stEditCase{"EmptyRowThree", 3, BTN_RIGHT, 1, 0, 0, 500, 10, 3, 0},
                      stEditCase{"EmptyRowFour", 4, BTN_LEFT, 1, 0, 0, 500, 10, 3, 0},
                      stEditCase{"MaxHpUp", 5, BTN_RIGHT, 1, 0, 0, 500, 11, 3, 0},
                      stEditCase{"MaxHpPressesOnly", 5, BTN_RIGHT, 16, 0, 0, 500, 10, 3, 0},
                      stEditCase{"LivesNotOnThePress", 6, BTN_RIGHT, 1, 0, 0, 500, 10, 3, 0},
                      stEditCase{"LivesUpEveryFourth", 6, BTN_RIGHT, 4, 0, 0, 500, 10, 5, 0},
                      stEditCase{"LivesDown", 6, BTN_LEFT, 8, 0, 0, 500, 10, 1, 0},
                      stEditCase{"LivesNotAtFive", 6, BTN_RIGHT, 5, 0, 0, 500, 10, 3, 0},
                      stEditCase{"EnjoyRight", 7, BTN_RIGHT, 1, 0, 0, 500, 10, 3, 1},
                      stEditCase{"EnjoyLeft", 7, BTN_LEFT, 1, 0, 0, 500, 10, 3, 1},
                      stEditCase{"EnjoyNotWhileHeld", 7, BTN_RIGHT, 16, 0, 0, 500, 10, 3, 0}),
    [](const ::testing::TestParamInfo<stEditCase>& info) { return std::string(info.param.name); });

// World and stage go past any map; money goes below 0; Enjoy toggles back.
TEST_F(DebugMenuTest, ValuesHaveNoLimits) {
    // Thirty presses give world 30 with no wrap at the top.
    OnRow(DEBUG_ROW_WORLD);
    for (int i = 0; i < 30; ++i) Frame(BTN_RIGHT);
    EXPECT_EQ(g_StageSelect.m_DebugWorld, 30);
    OnRow(DEBUG_ROW_MONEY);
    // Seven Left presses take money from 500 to 500 - 7*100 = -200, and the money in play follows
    // it.
    for (int i = 0; i < 7; ++i) Frame(BTN_LEFT);
    EXPECT_EQ(g_SaveData.m_Money[1], -200);
    EXPECT_EQ(g_SaveData.m_CurrentMoney, -200);
    OnRow(DEBUG_ROW_ENJOY);
    // Two presses turn Enjoy on and then off again.
    Frame(BTN_RIGHT);
    Frame(BTN_RIGHT);
    EXPECT_EQ(g_EnjoyMode, 0);
}

// A slot number out of range edits and draws nothing of a slot, rather than the memory beside
// the slots.
TEST_F(DebugMenuTest, NoSlotNoEdit) {
    // Slot 3 is out of range; slot 1 keeps its values, showing nothing was written there.
    g_SaveData.m_Slot = 3;
    OnRow(DEBUG_ROW_MONEY);
    Frame(BTN_RIGHT);
    EXPECT_EQ(g_SaveData.m_CurrentMoney, 777);
    EXPECT_EQ(g_SaveData.m_Money[1], 500);
    OnRow(DEBUG_ROW_LIVES);
    // Hold 4 is a frame on which lives would otherwise step, so an unchanged count shows the slot
    // check and not the timing.
    Frame(BTN_RIGHT, 4);
    EXPECT_EQ(g_SaveData.m_Lives[1], 3);
    // Runs the drawing with the bad slot; the test only needs it to return.
    DrawDebugMenu();
}

// Decide copies the picked world 12 and stage 4 into the map's world and stage numbers, switches
// to walking and sets the stage entry flag.
TEST_F(DebugMenuTest, DecideHandsThePickToTheWorldMap) {
    g_StageSelect.m_DebugWorld = 12;
    g_StageSelect.m_DebugStage = 4;
    g_WorldNo = 1;
    g_StageNo = 0;
    Frame(BTN_DECIDE);
    EXPECT_EQ(g_WorldNo, 12);
    EXPECT_EQ(g_StageNo, 4);
    EXPECT_EQ(g_StageSelect.m_State, MAP_WALK);
    EXPECT_EQ(g_StageSelect.m_StageEntry, 1);

    // The menu state is put back so that Cancel starts from the menu. Cancel must leave the world
    // number and the entry flag as they were.
    g_StageSelect.m_State = MAP_DEBUG_MENU;
    g_StageSelect.m_StageEntry = 0;
    g_WorldNo = 2;
    Frame(BTN_CANCEL);
    EXPECT_EQ(g_StageSelect.m_State, MAP_WALK);
    EXPECT_EQ(g_StageSelect.m_StageEntry, 0);
    EXPECT_EQ(g_WorldNo, 2);
}

// The world map's state 9 runs the menu.
class DebugMenuOnTheMap : public worldmaptest::WorldMapTest {};

// Goes through UpdateWorldMap rather than UpdateDebugMenu, so it shows the map's state dispatch
// reaches the menu.
TEST_F(DebugMenuOnTheMap, StateNineRunsTheMenu) {
    g_StageSelect.m_State = MAP_DEBUG_MENU;
    g_StageSelect.m_DebugRow = 0;
    g_StageSelect.m_DebugWorld = 0;
    std::fill(std::begin(g_ButtonHold), std::end(g_ButtonHold), 0);
    g_ButtonHold[BTN_RIGHT] = 1;
    UpdateWorldMap();
    EXPECT_EQ(g_StageSelect.m_DebugWorld, 1);
    g_ButtonHold[BTN_RIGHT] = 0;
    g_ButtonHold[BTN_CANCEL] = 1;
    UpdateWorldMap();
    g_ButtonHold[BTN_CANCEL] = 0;
    EXPECT_EQ(g_StageSelect.m_State, MAP_WALK);
}

// The title's state 8 runs the menu; its Decide starts the picked stage at once, its Cancel
// returns to the main menu.
TEST(DebugMenuOnTheTitle, DecideStartsThePickedStage) {
    testsupport::GameHarness harness;
    titletest::SkipFirstRun(harness);
    // A stage file for world 2, stage 3 exists so that Decide on that pick has a stage to start.
    harness.Folder().WriteFile("data/stage/2_3.dsm", testsupport::PlayableStageFile());
    titletest::TitleDriver driver;
    int world = -1, stage = -1, mode = -1;
    // Right twice on the world row gives world 2. Down moves to the stage row, three Rights give
    // stage 3, and Decide starts it.
    driver
        .Then(
            [] {
                g_StageSelect.m_DebugRow = 0;
                g_StageSelect.m_DebugWorld = 0;
                g_StageSelect.m_DebugStage = 0;
                g_TitleScreen.m_State = TITLE_DEBUG_MENU;
            },
            titletest::MenuReady())
        .Tap(titletest::KEY_RIGHT)
        .Tap(titletest::KEY_RIGHT)
        .Tap(titletest::KEY_DOWN)
        .Tap(titletest::KEY_RIGHT)
        .Tap(titletest::KEY_RIGHT)
        .Tap(titletest::KEY_RIGHT)
        .Tap(titletest::KEY_DECIDE)
        .Then([&] {
            world = g_WorldNo;
            stage = g_StageNo;
            mode = g_GameMode;
        });
    driver.Install(harness);
    // 300 frames bound the run; Done shows that every step of the driver ran.
    harness.Run(300);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(world, 2);
    EXPECT_EQ(stage, 3);
    EXPECT_EQ(mode, 5);
}

TEST(DebugMenuOnTheTitle, CancelReturnsToTheMainMenu) {
    testsupport::GameHarness harness;
    titletest::SkipFirstRun(harness);
    titletest::TitleDriver driver;
    // -99 matches no state, so if the final read never happens the check fails.
    int state = -99;
    driver.Then([] { g_TitleScreen.m_State = TITLE_DEBUG_MENU; }, titletest::MenuReady())
        .Tap(titletest::KEY_CANCEL)
        .Then([&] { state = g_TitleScreen.m_State; });
    driver.Install(harness);
    harness.Run(200);
    EXPECT_TRUE(driver.Done());
    EXPECT_EQ(state, TITLE_MENU);
    // Cancel changes only the title's state; the game mode stays on the title.
    EXPECT_EQ(g_GameMode, GAME_MODE_TITLE);
}

}  // namespace
