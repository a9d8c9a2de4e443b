// The whole game on the demo data with one stage file cut in half (laid in the first mount's
// folder, which is read before the archive), played from the title as a player would: the map
// that cannot be played is left at once with one line in the log, and no try of it reaches
// save.dat.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "core/FrameLoop.h"
#include "core/SaveCodec.h"
#include "core/SaveData.h"
#include "demodata/DemoData.h"
#include "demodata/StageLayout.h"
#include "frontend/TitleDriver.h"
#include "platform/KitSystem.h"
#include "stagecore/StageScene.h"
#include "stagecore/StageSelect.h"
#include "stagecore/StageInfo.h"
#include "support/GameHarness.h"

namespace {

// The demo layout of (world, stage) as its stage file, cut to its first half.
std::string UnplayableHalfStage(int world, int stage) {
    const std::string name = std::to_string(world) + "_" + std::to_string(stage) + ".txt";
    std::ifstream in(demodata::DefaultStageDir() / name, std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    CStageModel model;
    std::string error;
    EXPECT_TRUE(stagelayout::ParseLayout(text, name, model, error)) << error;
    const std::string bytes = stagelayout::EncodeStage(model);
    return bytes.substr(0, bytes.size() / 2);
}

struct stUnplayableRun {
    int m_StartPlay = -1;  // the frame the title hands over to the stage
    int m_Entered = -1;    // the frame the map change into the cut stage began
    int m_Back = -1;       // the first frame back in the hub's play, or back on the title
    int m_Errors = 0;      // error lines of the log during the run
    std::string m_Log;
    std::unique_ptr<cSaveData> m_Save;
};

class UnplayableStage : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy_file(std::filesystem::path(KALISO_TEST_DEMODATA) / "data.bin",
                                   m_Harness.Folder() / "data.bin");
        titletest::SkipFirstRun(m_Harness);
    }

    void Cut(int world, int stage) {
        m_Harness.Folder().WriteFile("data_ps4/stage/" + std::to_string(world) + "_" + std::to_string(stage) + ".dsm",
                                     UnplayableHalfStage(world, stage));
    }

    // From the title: Start, the first slot, and then, once the hub plays, right into its pit
    // (which leads to 1-1).
    stUnplayableRun Play(int frames, bool intoThePit) {
        stUnplayableRun run;
        auto hubPlays = [] {
            return g_GameMode == GAME_MODE_STAGE && g_WorldNo == 1 && g_StageNo == 0 &&
                   g_StageScene.m_State == STAGE_PLAY && g_StageScene.m_ResourcesReady;
        };
        m_Driver.Tap(titletest::KEY_DECIDE, titletest::MenuReady())
            .Tap(titletest::KEY_DOWN, titletest::InState(TITLE_SAVE_SLOTS))
            .Tap(titletest::KEY_DECIDE, titletest::InSlotState(SLOT_PICK));
        if (intoThePit) m_Driver.Tap(titletest::KEY_RIGHT, hubPlays, 100);
        m_Driver.Observe([&](int frame) {
            if (run.m_StartPlay < 0 && g_GameMode == GAME_MODE_STAGE) run.m_StartPlay = frame;
            if (run.m_StartPlay < 0) return;
            if (intoThePit && run.m_Entered < 0 && g_StageScene.m_State == STAGE_MAP_CHANGE) run.m_Entered = frame;
            const bool entered = intoThePit ? run.m_Entered >= 0 : true;
            if (entered && run.m_Back < 0 && frame > run.m_StartPlay + 1 &&
                ((intoThePit && hubPlays()) || (!intoThePit && g_GameMode == GAME_MODE_TITLE)))
                run.m_Back = frame;
        });
        m_Driver.Install(m_Harness);
        const int errors = KitLogErrorCount();
        m_Harness.Run(frames);
        run.m_Errors = KitLogErrorCount() - errors;
        if (m_Harness.Folder().Exists("save/Log.txt")) run.m_Log = m_Harness.Folder().ReadFile("save/Log.txt");
        if (m_Harness.Folder().Exists("save/save.dat")) {
            const std::string bytes = m_Harness.Folder().ReadFile("save/save.dat");
            run.m_Save = std::make_unique<cSaveData>();
            EXPECT_EQ(DecodeSaveData(bytes.data(), bytes.size(), *run.m_Save), eSaveDecode::Ok);
        }
        return run;
    }

    testsupport::GameHarness m_Harness;
    titletest::TitleDriver m_Driver;
};

constexpr int kUnplayableFiveSeconds = 300;

TEST_F(UnplayableStage, ACutStageBehindTheHubsPitSendsHerBackToTheHub) {
    Cut(1, 1);
    const stUnplayableRun run = Play(1500, true);
    ASSERT_GT(run.m_StartPlay, 0) << "the title never started the game";
    ASSERT_GT(run.m_Entered, run.m_StartPlay) << "she never went into the pit";
    ASSERT_GT(run.m_Back, run.m_Entered) << "never back in the hub";
    EXPECT_LT(run.m_Back - run.m_Entered, kUnplayableFiveSeconds);
    EXPECT_EQ(run.m_Errors, 1) << run.m_Log;
    EXPECT_NE(run.m_Log.find("stage/1_1.dsm cannot be played: the file is cut short or not a stage file; back to the hub"),
              std::string::npos)
        << run.m_Log;
    ASSERT_NE(run.m_Save, nullptr);
    const int slot = g_SaveData.m_Slot;
    EXPECT_EQ(run.m_Save->m_StageTries[slot][1][1], 0);
}

TEST_F(UnplayableStage, ACutHubSendsTheNewGameBackToTheTitle) {
    Cut(1, 0);
    const stUnplayableRun run = Play(900, false);
    ASSERT_GT(run.m_StartPlay, 0) << "the title never started the game";
    ASSERT_GT(run.m_Back, run.m_StartPlay) << "never back on the title";
    EXPECT_LT(run.m_Back - run.m_StartPlay, kUnplayableFiveSeconds);
    EXPECT_EQ(run.m_Errors, 1) << run.m_Log;
    EXPECT_NE(run.m_Log.find("stage/1_0.dsm cannot be played: the file is cut short or not a stage file; back to the title"),
              std::string::npos)
        << run.m_Log;
    ASSERT_NE(run.m_Save, nullptr);
    const int slot = g_SaveData.m_Slot;
    EXPECT_EQ(run.m_Save->m_StageTries[slot][1][0], 0);
}

}  // namespace
