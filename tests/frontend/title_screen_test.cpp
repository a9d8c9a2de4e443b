// The title's menu, its input rules and waits, the first-run notice, the start of play and the
// return from a stage, driven through the whole game with scripted keys.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

#include "core/App.h"
#include "core/FrameLoop.h"
#include "core/SaveCodec.h"
#include "core/SaveData.h"
#include "core/Wipe.h"
#include "framework/input/Input.h"
#include "framework/sound/SoundGlobals.h"
#include "frontend/Options.h"
#include "frontend/WorldMap.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/StageScene.h"
#include "stagecore/StageSelect.h"
#include "support/StageBuilder.h"
#include "TitleDriver.h"
#include "sdlaudio/SoundFixture.h"

namespace title_screen_test {

using namespace titletest;

constexpr int kFrames = 400;

class TitleScreen : public ::testing::Test {
protected:
    void SetUp() override { SkipFirstRun(m_Harness); }
    int Run(int frames = kFrames) {
        m_Driver.Install(m_Harness);
        return m_Harness.Run(frames);
    }

    testsupport::GameHarness m_Harness;
    TitleDriver m_Driver;
};

TEST_F(TitleScreen, WhileLoadingOnlyTheBackdropRunsAndNoInputIsTaken) {
    headless::HoldLoads(true);
    for (int i = 0; i < 10; ++i) m_Driver.Tap(i % 2 ? KEY_DOWN : KEY_DECIDE);
    Run(40);
    EXPECT_FALSE(g_TitleScreen.m_Loaded);
    EXPECT_EQ(g_TitleScreen.m_State, TITLE_MENU);
    EXPECT_EQ(g_TitleScreen.m_MenuCursor, TITLE_ITEM_START);
    EXPECT_EQ(g_TitleScreen.m_MenuTimer, 0);
    EXPECT_EQ(g_GameMode, GAME_MODE_TITLE);
}

// The menu waits 40 drawn frames after every reset and after a Cancel from the slot screen,
// with its buttons already fading in.
class TitleMenuWait : public TitleScreen, public ::testing::WithParamInterface<bool> {};

TEST_P(TitleMenuWait, FortyFramesBeforeTheMenuTakesInput) {
    const bool viaCancel = GetParam();
    bool phase = !viaCancel;
    int lastCursor = 0, firstMoveTimer = -1, buttonAlphaWaiting = -1;
    if (viaCancel) {
        m_Driver.Tap(KEY_DECIDE, MenuReady())
            .Tap(KEY_CANCEL, InState(TITLE_SAVE_SLOTS))
            .Then([&] { phase = true; }, [] { return g_TitleScreen.m_State == TITLE_MENU; });
    }
    for (int i = 0; i < 40; ++i) m_Driver.Tap(KEY_DOWN);
    m_Driver.Observe([&](int) {
        const auto& t = g_TitleScreen;
        if (!phase || !t.m_Loaded) return;
        if (t.m_MenuTimer == 30) buttonAlphaWaiting = t.m_ButtonAlpha;
        if (t.m_MenuCursor != lastCursor && firstMoveTimer < 0) firstMoveTimer = t.m_MenuTimer;
        lastCursor = t.m_MenuCursor;
    });
    Run();
    // Taps land every third frame, so the first one taken comes within three frames of the 41st.
    EXPECT_GE(firstMoveTimer, 41);
    EXPECT_LE(firstMoveTimer, 43);
    EXPECT_EQ(buttonAlphaWaiting, 255);
}

INSTANTIATE_TEST_SUITE_P(AfterResetAndCancel, TitleMenuWait, ::testing::Bool());

// Start answers the hold counter's 1 (the second frame of a press); Options and Quit answer
// the press itself, so a one-frame press opens them but not the slot screen.
struct stDecideCase {
    const char* name;
    int moveKey;  // -1: stay on Start
    int frames;
    int state;
    bool quit;
};

class TitleDecide : public TitleScreen, public ::testing::WithParamInterface<stDecideCase> {};

TEST_P(TitleDecide, StartTakesTheHitOptionsAndQuitThePress) {
    const stDecideCase& c = GetParam();
    if (c.moveKey >= 0) m_Driver.Tap(c.moveKey, MenuReady());
    m_Driver.Tap(KEY_DECIDE, MenuReady(), c.frames);
    int stateAfter = -99;
    m_Driver.Then([&] { stateAfter = g_TitleScreen.m_State; });
    Run();
    EXPECT_EQ(g_QuitRequested != 0, c.quit);
    if (c.quit) {
        EXPECT_LT(headless::PumpedFrames(), kFrames);  // the loop ended early
    } else {
        EXPECT_EQ(stateAfter, c.state);
    }
}

INSTANTIATE_TEST_SUITE_P(Buttons, TitleDecide,
                         ::testing::Values(stDecideCase{"StartPressed", -1, PRESS, TITLE_MENU, false},
                                           stDecideCase{"StartHit", -1, TAP, TITLE_SAVE_SLOTS, false},
                                           stDecideCase{"OptionsPressed", KEY_UP, PRESS, TITLE_OPTIONS, false},
                                           stDecideCase{"QuitPressed", KEY_DOWN, PRESS, TITLE_MENU, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TitleScreen, CursorWalksTheThreeButtonsBothWays) {
    // Top to bottom: Options, Start, Quit; the cursor starts on Start.
    const struct {
        int key;
        int cursor;
    } steps[] = {{KEY_UP, TITLE_ITEM_OPTIONS}, {KEY_UP, TITLE_ITEM_QUIT}, {KEY_UP, TITLE_ITEM_START},
                 {KEY_DOWN, TITLE_ITEM_QUIT},  {KEY_DOWN, TITLE_ITEM_OPTIONS}, {KEY_DOWN, TITLE_ITEM_START}};
    std::vector<int> seen;
    for (const auto& s : steps) {
        m_Driver.Tap(s.key, MenuReady());
        m_Driver.Then([&] { seen.push_back(g_TitleScreen.m_MenuCursor); });
    }
    Run();
    std::vector<int> expected;
    for (const auto& s : steps) expected.push_back(s.cursor);
    EXPECT_EQ(seen, expected);
}

TEST_F(TitleScreen, OptionsOpenResetAndCloseOnCancel) {
    int pendingMode = -1, keyConfigOpen = -1;
    g_OptionsScreen.m_Row = 5;
    m_Driver.Tap(KEY_UP, MenuReady())
        .Tap(KEY_DECIDE, MenuReady(), PRESS)
        .Then(
            [&] {
                pendingMode = g_OptionsScreen.m_PendingScreenMode;
                keyConfigOpen = g_OptionsScreen.m_KeyConfigOpen;
            },
            InState(TITLE_OPTIONS))
        .Tap(KEY_CANCEL, InState(TITLE_OPTIONS));
    int stateAfter = -99;
    m_Driver.Then([&] { stateAfter = g_TitleScreen.m_State; });
    Run();
    EXPECT_EQ(stateAfter, TITLE_MENU);
    EXPECT_EQ(pendingMode, g_ScreenMode);
    EXPECT_EQ(keyConfigOpen, 0);
    EXPECT_EQ(g_OptionsScreen.m_Row, 0);
}

// The menu and the slot screen spawn their sparkles in bands of screen space (the camera is at
// the origin), of their own kinds.
TEST_F(TitleScreen, SparklesFallInTheirBands) {
    struct stBand {
        int state, kind, top, rows;
        int seen = 0, outside = 0;
    } menu{TITLE_MENU, 28, 360, 391}, slots{TITLE_SAVE_SLOTS, 116, 450, 371};
    m_Driver.Tap(KEY_DECIDE, [] { return MenuReady()() && g_TitleScreen.m_FrameCounter > 60; })
        .Then([] {}, [] { return g_TitleScreen.m_State == TITLE_SAVE_SLOTS && g_TitleScreen.m_FrameCounter > 60; });
    m_Driver.Observe([&](int) {
        for (const auto& e : g_CharacterManager.m_Effects) {
            if (!e || e->m_Active != 1 || e->m_Frames != 0) continue;  // spawned after the last drawing
            for (stBand* b : {&menu, &slots}) {
                // The slot screen's sparkles leave trails of the menu's kind.
                if (e->m_Kind != b->kind || g_TitleScreen.m_State != b->state) continue;
                ++b->seen;
                if (e->m_Y < b->top || e->m_Y >= b->top + b->rows || e->m_X < 0 || e->m_X > 1280) ++b->outside;
            }
        }
    });
    Run(300);
    EXPECT_GE(menu.seen, 5);
    EXPECT_GE(slots.seen, 5);
    EXPECT_EQ(menu.outside, 0);
    EXPECT_EQ(slots.outside, 0);
}

TEST_F(TitleScreen, FrameCounterStopsAt100000) {
    m_Driver.Then([] { g_TitleScreen.m_FrameCounter = 99998; }, MenuReady());
    m_Driver.Then([] {});
    Run(120);
    EXPECT_EQ(g_TitleScreen.m_FrameCounter, 100000);
}

TEST_F(TitleScreen, ResetTitleLeavesWhatItShouldAndResetsTheRest) {
    auto& t = g_TitleScreen;
    t.m_FirstRun = 0;
    t.m_MenuCursor = 3;
    t.m_FrameCounter = 77;
    t.m_MenuTimer = 90;
    t.m_ButtonAlpha = 255;
    t.m_SlotState = 5;
    t.m_CopySource = 2;
    t.m_CopyDestination = 1;
    t.m_HighlightAlpha = 200;
    t.m_ScreenAlpha = 180;
    t.m_SlotCursor = 2;
    t.m_Loaded = 1;
    g_Camera.m_X = 500;
    g_Camera.m_Y = 40;
    g_WipeManager.WipeSet(15);
    g_WipeManager.m_Frame = 12;
    t.ResetTitle();
    EXPECT_EQ(t.m_State, TITLE_MENU);
    EXPECT_EQ(t.m_MenuCursor, 0);
    EXPECT_EQ(t.m_FrameCounter, 0);
    EXPECT_EQ(t.m_MenuTimer, 0);
    EXPECT_EQ(t.m_ButtonAlpha, 0);
    EXPECT_EQ(t.m_SlotState, 0);
    EXPECT_EQ(t.m_CopySource, 0);
    EXPECT_EQ(t.m_CopyDestination, 0);
    EXPECT_EQ(g_Camera.m_X, 0.0f);
    EXPECT_EQ(g_Camera.m_Y, 0.0f);
    EXPECT_EQ(g_WipeManager.m_Pattern, 0);
    EXPECT_EQ(g_WipeManager.m_Frame, 0);
    EXPECT_EQ(g_WipeManager.m_Alpha, 255);
    // Untouched.
    EXPECT_EQ(t.m_HighlightAlpha, 200);
    EXPECT_EQ(t.m_ScreenAlpha, 180);
    EXPECT_EQ(t.m_SlotCursor, 2);
    EXPECT_EQ(t.m_Loaded, 1);
    t.m_FirstRun = 1;
    t.ResetTitle();
    EXPECT_EQ(t.m_State, TITLE_FIRST_RUN);
}

// Without KeyMap.ini the title opens on the notice, which takes Decide from its 10th frame and
// leads to the key configuration; that closes on Cancel into the menu, the notice done with.
TEST(TitleFirstRun, NoticeWaitsTenFramesThenLeadsToTheKeyConfiguration) {
    testsupport::GameHarness harness;
    TitleDriver driver;
    int stateAtStart = -99, counterWhenTaken = -1, hitsIgnored = 0, stateAfterCancel = -99, firstRunAfter = -1;
    // Taps until the notice has closed: a Decide in the key configuration would start a capture.
    for (int i = 0; i < 8; ++i) {
        driver.TapUnless(KEY_DECIDE, [] { return g_TitleScreen.m_State == TITLE_KEY_CONFIG; },
                         [] { return g_TitleScreen.m_Loaded != 0; });
    }
    driver.Observe([&](int) {
        const auto& t = g_TitleScreen;
        if (!t.m_Loaded) return;
        if (stateAtStart == -99) stateAtStart = t.m_State;
        if (t.m_State == TITLE_FIRST_RUN && g_ButtonHold[BTN_DECIDE] == 1) ++hitsIgnored;
        if (t.m_State == TITLE_KEY_CONFIG && counterWhenTaken < 0) counterWhenTaken = t.m_FrameCounter;
    });
    driver.Tap(KEY_CANCEL, InState(TITLE_KEY_CONFIG)).Then([&] {
        stateAfterCancel = g_TitleScreen.m_State;
        firstRunAfter = g_TitleScreen.m_FirstRun;
    });
    driver.Install(harness);
    harness.Run(kFrames);
    EXPECT_EQ(stateAtStart, TITLE_FIRST_RUN);
    EXPECT_GE(hitsIgnored, 1);  // a hit came before the 10th frame and did nothing
    EXPECT_GE(counterWhenTaken, 10);
    EXPECT_EQ(stateAfterCancel, TITLE_MENU);
    EXPECT_EQ(firstRunAfter, 0);
}

// Picking a slot runs wipe 15 and starts the hub stage of that slot on the frame the title's
// counter reaches 60, after loading save.dat.
TEST_F(TitleScreen, PickingASlotStartsItsHubStageAfterSixtyFrames) {
    auto stored = std::make_unique<cSaveData>();
    stored->m_World[1] = 2;
    stored->m_Money[1] = 500;
    m_Harness.Folder().WriteFile("save/save.dat", EncodeSaveData(*stored));
    GiveHubStage(m_Harness);
    int wipeAtPick = -1, counterBeforeStart = -1, lastTitleCounter = -1;
    bool queuedBefore = true;
    m_Driver.Tap(KEY_DECIDE, MenuReady())
        .Tap(KEY_DOWN, InState(TITLE_SAVE_SLOTS))
        .Tap(KEY_DECIDE, InSlotState(SLOT_PICK))
        .Then(
            [&] {
                wipeAtPick = g_WipeManager.m_Pattern;
                queuedBefore = WorldMapResourcesQueued();
            },
            [] { return g_TitleScreen.m_State == TITLE_START_PLAY; });
    m_Driver.Observe([&](int) {
        if (g_GameMode == GAME_MODE_TITLE && g_TitleScreen.m_State == TITLE_START_PLAY)
            lastTitleCounter = g_TitleScreen.m_FrameCounter;
        if (g_GameMode == GAME_MODE_STAGE && counterBeforeStart < 0) counterBeforeStart = lastTitleCounter;
    });
    Run();
    EXPECT_EQ(wipeAtPick, 15);
    EXPECT_FALSE(queuedBefore);
    EXPECT_EQ(counterBeforeStart, 59);  // the frame after it showed 59 started play
    EXPECT_EQ(g_GameMode, GAME_MODE_STAGE);
    EXPECT_EQ(g_SaveData.m_Slot, 1);
    EXPECT_EQ(g_LastSlotTable[0][0], 1);
    EXPECT_EQ(g_SaveData.m_CurrentMoney, 500);  // save.dat was read
    EXPECT_TRUE(WorldMapResourcesQueued());
}

// A new game starts the hub once: its objects are the stage's, and the hub's try is counted
// once in the slot, in globalsave.dat and in the run's result counts.
TEST_F(TitleScreen, ANewGameStartsTheHubOnceAndCountsOneTry) {
    testsupport::ObjectRecord start, point;
    start.id = 300, start.col = 3, start.row = 10;
    point.id = 225, point.col = 20, point.row = 2;
    std::vector<int> chips(32 * 18, 0);
    std::fill(chips.end() - 2 * 32, chips.end(), 1);  // a floor to stand on for the whole run
    m_Harness.Folder().WriteFile("data/stage/1_0.dsm",
                                 testsupport::Pack(testsupport::StageRoot({testsupport::StageMap(
                                     32, 18, chips, {testsupport::StageObject(start), testsupport::StageObject(point)})})));
    m_Harness.Folder().WriteFile("save/globalsave.dat", EncodeGlobalSave(stGlobalSave()));
    g_ResultSave = stResultSave();  // never read from a file: counts from the process's start
    int starts = -1, slotTries = -1, runStarts = -1, globalStarts = -1;
    size_t stageObjects = 0, mapObjects = 99;
    int framesInPlay = 0;
    m_Driver.Tap(KEY_DECIDE, MenuReady())
        .Tap(KEY_DECIDE, InSlotState(SLOT_PICK))
        .Then(
            [&] {
                starts = g_StageScene.m_StartCount;
                slotTries = g_SaveData.m_StageTries[0][1][0];
                runStarts = g_ResultSave.m_StageStarts[1][0];
                globalStarts = g_StageStartCount;
                stageObjects = g_CharacterManager.m_StageObjects.size();
                mapObjects = g_CharacterManager.m_WorldMapObjects.size();
            },
            [&] { return g_GameMode == GAME_MODE_STAGE && ++framesInPlay > 30; });
    const int startsBefore = g_StageScene.m_StartCount;
    Run();
    ASSERT_TRUE(m_Driver.Done());
    EXPECT_EQ(starts - startsBefore, 1);
    EXPECT_EQ(slotTries, 1);
    EXPECT_EQ(runStarts, 1);
    EXPECT_EQ(globalStarts, 1);
    EXPECT_EQ(stageObjects, 1u);
    EXPECT_EQ(mapObjects, 0u);
    // And so the files written at exit.
    auto saved = std::make_unique<cSaveData>();
    const std::string save = m_Harness.Folder().ReadFile("save/save.dat");
    ASSERT_EQ(DecodeSaveData(save.data(), save.size(), *saved), eSaveDecode::Ok);
    EXPECT_EQ(saved->m_StageTries[0][1][0], 1);
    auto global = std::make_unique<stGlobalSave>();
    const std::string globalBytes = m_Harness.Folder().ReadFile("save/globalsave.dat");
    ASSERT_EQ(DecodeGlobalSave(globalBytes.data(), globalBytes.size(), *global), eSaveDecode::Ok);
    EXPECT_EQ(global->m_StageStartCount, 1);
}

TEST_F(TitleScreen, SaveAndQuitReturnsToTheMenuWithoutReloading) {
    m_Harness.Folder().WriteFile("data/SE/titlefocus.wav", soundfixture::MakeConstantWav(8000, 800, 0.25f));
    float seVolumeSet = -1, seVolumeAfter = -2;
    int loadedAfter = -1, stateAfter = -99;
    m_Driver.Tap(KEY_DECIDE, MenuReady())
        .Tap(KEY_DECIDE, InSlotState(SLOT_PICK))
        .Then(
            [&] {
                // A volume changed in play stays as it is on the way back.
                g_SeGroupe->SetVolume(0.3f);
                seVolumeSet = 0.3f;
                g_StageScene.SaveAndQuitToTitle();
            },
            [] { return g_GameMode == GAME_MODE_STAGE; })
        .Then(
            [&] {
                loadedAfter = g_TitleScreen.m_Loaded;
                stateAfter = g_TitleScreen.m_State;
                seVolumeAfter = g_Se_titlefocus->m_VolumeFactor;
            },
            [] { return g_GameMode == GAME_MODE_TITLE && g_TitleScreen.m_FrameCounter > 5; });
    Run();
    EXPECT_EQ(loadedAfter, 1);
    EXPECT_EQ(stateAfter, TITLE_MENU);
    EXPECT_FLOAT_EQ(seVolumeAfter, seVolumeSet);
}

}  // namespace title_screen_test
