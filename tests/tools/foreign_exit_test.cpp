// A library the game uses that calls exit() in the middle of a frame (as Xlib did when its display
// went away): the whole game on the demo data, in the hub, its pictures held by the sprite sets.
// exit() ran the program's static destructors under the frame: the sprite sets released their
// pictures into the graph cache destroyed before them, and the program crashed without a save.
// Now it ends as an end of its own: the saves of the last finished frame written, one line saying
// why, no lock file left, and the library's code.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/SaveData.h"
#include "core/StepGuard.h"
#include "frontend/TitleDriver.h"
#include "stagecore/StageScene.h"
#include "support/GameHarness.h"
#include "support/SaveBuilder.h"

namespace {

TEST(ForeignExit, ALibrarysExitInTheHubEndsTheGameWithItsSaves) {
    GTEST_FLAG_SET(death_test_style, "fast");
    testsupport::GameHarness harness;
    std::filesystem::copy_file(std::filesystem::path(KALISO_TEST_DEMODATA) / "data.bin",
                               harness.Folder() / "data.bin");
    titletest::SkipFirstRun(harness);
    titletest::TitleDriver driver;
    int hubFrames = 0;
    driver.Tap(titletest::KEY_DECIDE, titletest::MenuReady())
        .Tap(titletest::KEY_DOWN, titletest::InState(TITLE_SAVE_SLOTS))
        .Tap(titletest::KEY_DECIDE, titletest::InSlotState(SLOT_PICK))
        .Then([] { std::exit(3); },
              [&hubFrames] {
                  // Some frames into the hub's play, its pictures all in.
                  const bool plays = g_GameMode == GAME_MODE_STAGE && g_WorldNo == 1 && g_StageNo == 0 &&
                                     g_StageScene.m_State == STAGE_PLAY && g_StageScene.m_ResourcesReady;
                  return plays && ++hubFrames > 30;
              });
    driver.Install(harness);
    EXPECT_EXIT(
        {
            CatchForeignExits();
            harness.Run(3000);
            std::_Exit(99);  // the hub was never reached
        },
        ::testing::ExitedWithCode(3),
        "^kaliso2: A library the game uses called exit\\(3\\) in the middle of the run, so the game ended there; "
        "save\\.dat, globalsave\\.dat and resultsave2\\.dat were written as they stood before the frame\\.\n$");
    ASSERT_TRUE(harness.Folder().Exists("save/save.dat"));
    const auto saved = testsupport::DecodedSaveData(harness.Folder().ReadFile("save/save.dat"));
    ASSERT_TRUE(saved);
    // The slot chosen (the second: Down moved to it) stands in the hub, where the frame left it.
    EXPECT_EQ(saved->m_World[1], 1);
    EXPECT_EQ(saved->m_Stage[1], 0);
    EXPECT_FALSE(harness.Folder().Exists("save/kaliso2.lock"));
    EXPECT_NE(harness.Folder().ReadFile("save/Log.txt").find("error: A library the game uses called exit(3)"),
              std::string::npos);
}

}  // namespace
