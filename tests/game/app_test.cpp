// Program entry, start-up and shutdown, and the updater hand-off, through the game harness.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "core/App.h"
#include "core/FrameLoop.h"
#include "core/SaveData.h"
#include "core/Updater.h"
#include "frontend/Title.h"
#include "game/GameMain.h"
#include "game/StartupReports.h"
#include "platform/KitSystem.h"
#include "platform/common/Utf.h"
#include "support/GameHarness.h"

namespace {

using testsupport::GameHarness;

// The program name comes first, as in a real argument list, so the arguments given start at index
// 1.
std::vector<std::u16string> Args(std::initializer_list<const char16_t*> list) {
    std::vector<std::u16string> args{u"kaliso2"};
    for (auto* a : list) args.emplace_back(a);
    return args;
}

TEST(CommandLine, PidArgumentRules) {
    struct Case {
        std::vector<std::u16string> args;
        bool waits;
        uint32_t pid;
    } cases[] = {
        {Args({}), false, 0},
        {Args({u"-pid", u"123"}), true, 123},
        {Args({u"-pid", u"123abc"}), true, 123},   // the number ends at the first non-digit
        {Args({u"-pid", u"abc"}), false, 0},       // nothing to wait for
        {Args({u"-pid"}), false, 0},               // -pid last is passed over
        {Args({u"-update", u"-pid", u"77"}), true, 77},
        {Args({u"-PID", u"5"}), false, 0},         // exact, case-sensitive
        {Args({u"-pid", u"99999999999"}), false, 0},  // out of range
        {Args({u"-pid", u"abc", u"-pid", u"5"}), false, 0},  // the first -pid with a value decides
        {Args({u"x", u"-pid"}), false, 0},
    };
    // The returned pid is checked only when waiting is expected; otherwise only the false result
    // matters.
    for (const auto& c : cases) {
        uint32_t pid = 0;
        EXPECT_EQ(FindWaitProcessId(c.args, pid), c.waits) << kit::ToUtf8(c.args.back());
        if (c.waits) {
            EXPECT_EQ(pid, c.pid);
        }
    }
}

// The process ends only once the test lets it, some time after the game has started (and
// begun to wait, unless the machine is slow): a game that went on without waiting finds it
// still running. A child that ended on its own after a sleep could end before a busy machine
// had even started the game.
TEST(StartUp, PidWaitsForThatProcessToEnd) {
    // The child blocks reading this pipe until the write end closes, so it ends only when the
    // release thread allows it.
    int hold[2];
    ASSERT_EQ(::pipe(hold), 0);
    pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(hold[1]);
        char c;
        // A read interrupted by a signal is retried, so only the closed pipe ends the child.
        while (::read(hold[0], &c, 1) < 0 && errno == EINTR) {
        }
        ::_exit(0);
    }
    ::close(hold[0]);
    GameHarness h;
    h.SetArguments({"-pid", std::to_string(child)});
    // The thread owns the write end and closes it 300 ms in, long after the game has started
    // waiting on the child's pid.
    std::thread release([end = hold[1]] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::close(end);
    });
    EXPECT_EQ(h.Run(1), 0);
    // The game reaps the child it waited for: gone, or a zombie, but not running.
    EXPECT_NE(::waitpid(child, nullptr, WNOHANG), 0) << "the game did not wait for the process";
    release.join();
    ::waitpid(child, nullptr, 0);
}

// With zero frames the window is closed at once, and the shutdown must still leave the startup
// flags set, the kit stopped, and the save folder created.
TEST(StartUp, ClosingTheWindowOnTheFirstFrameShutsDownInOrder) {
    GameHarness h;
    EXPECT_EQ(h.Run(0), 0);
    EXPECT_FALSE(h.Exited());
    EXPECT_EQ(g_KitUp, 1);
    EXPECT_EQ(g_GameRunning, 1);
    EXPECT_FALSE(headless::IsStarted());  // the kit was shut down
    EXPECT_EQ(g_WindowCaption, u"PIMOLETA GALES2 -ver1.01-");
    EXPECT_EQ(GetKitSettings().refreshRate, 60);
    EXPECT_EQ(GetKitSettings().vsync, 1);
    EXPECT_EQ(GetKitSettings().runWhileInactive, 1);
    EXPECT_TRUE(std::filesystem::is_directory(h.Folder() / "save"));
}

// A failing kit start returns its own exit code, explains the failure on stderr and in the log,
// writes no save file, and never runs the game or pumps a frame.
TEST(StartUp, AFailingKitStartEndsTheProgramWithoutGameOrShutdownSayingWhy) {
    GameHarness h;
    headless::SetStartupFails(true);
    testing::internal::CaptureStderr();
    EXPECT_EQ(h.Run(10), EXIT_KIT_START_FAILED);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("kaliso2: The game cannot start: the test made the start fail."), std::string::npos) << err;
    EXPECT_NE(h.Folder().ReadFile("save/Log.txt").find("error: kit start-up failed: the test made the start fail"),
              std::string::npos);
    for (const char* name : {"save.dat", "globalsave.dat", "resultsave2.dat"})
        EXPECT_FALSE(h.Folder().Exists(std::string("save/") + name)) << name;
    EXPECT_EQ(g_KitUp, 0);
    EXPECT_EQ(g_GameRunning, 0);
    EXPECT_EQ(g_FrameworkReady, 0);
    EXPECT_EQ(headless::PumpedFrames(), 0);
    EXPECT_NE(g_GameMode, GAME_MODE_UPDATE_PROMPT);  // GameInit never ran
}

TEST(StartUp, WorkingFolderBecomesTheProgramFolder) {
    GameHarness h;
    std::u16string rootDuringRun;
    // The root folder is read during a frame, because the framework's shutdown clears it.
    h.SetInput([&](int, headless::stInputFrame&) { rootDuringRun = g_RootFolder; });
    h.Run(1);
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(h.Folder().Path()));
    EXPECT_EQ(rootDuringRun, kit::FromUtf8(std::filesystem::canonical(h.Folder().Path()).string()));
    EXPECT_TRUE(g_RootFolder.empty());  // cleared by the framework's shutdown
    // The save folder is the program folder with a backslash-separated save subfolder and a
    // trailing separator.
    EXPECT_EQ(g_SaveFolder, kit::FromUtf8(h.Folder().Path().string()) + u"\\save\\");
}

struct ScreenModeCase {
    int mode;
    int windowed, width, height;
};

class ScreenModeTest : public ::testing::TestWithParam<ScreenModeCase> {};

// Only the window settings follow the stored mode; the logical size stays 1280 by 720 and the size
// index is -1 whatever the mode.
TEST_P(ScreenModeTest, WindowFollowsTheStoredScreenMode) {
    const auto& c = GetParam();
    GameHarness h;
    g_ScreenMode = c.mode;
    h.Run(0);
    EXPECT_EQ(GetKitSettings().windowed, c.windowed);
    EXPECT_EQ(GetKitSettings().width, c.width);
    EXPECT_EQ(GetKitSettings().height, c.height);
    EXPECT_EQ(g_ScreenSettings.m_ScreenSizeIndex, -1);
    EXPECT_EQ(g_LogicalWidth, 1280);
    EXPECT_EQ(g_LogicalHeight, 720);
}

// Mode 1 is the only full-screen one, modes 3 and 4 give smaller windows, and every other mode,
// including -1 and 5, gives a 1280 by 720 window.
INSTANTIATE_TEST_SUITE_P(Modes, ScreenModeTest,
                         ::testing::Values(ScreenModeCase{0, 1, 1280, 720}, ScreenModeCase{1, 0, 1280, 720},
                                           ScreenModeCase{2, 1, 1280, 720}, ScreenModeCase{3, 1, 1024, 576},
                                           ScreenModeCase{4, 1, 960, 540}, ScreenModeCase{5, 1, 1280, 720},
                                           ScreenModeCase{-1, 1, 1280, 720}),
                         [](const auto& info) { return "mode" + std::to_string(info.index); });

// The first frame runs the update screen and the second the title, one present each; the update
// screen creates an empty UpdateURL.dat and leaves Version.dat as written.
TEST(StartUp, FirstFrameRunsTheUpdateScreenThenTheTitle) {
    GameHarness h;
    h.Folder().WriteFile("Version.dat", "1.01");
    h.Run(2);
    EXPECT_EQ(g_GameMode, GAME_MODE_TITLE);
    EXPECT_EQ(headless::PresentCount(), 2);
    EXPECT_TRUE(h.Folder().Exists("UpdateURL.dat"));
    EXPECT_EQ(h.Folder().ReadFile("UpdateURL.dat"), "");
    EXPECT_EQ(h.Folder().ReadFile("Version.dat"), "1.01");
}

// A missing key map makes the title treat the run as a first run, while an empty file counts as
// present.
TEST(StartUp, MissingKeyMapMakesAFirstRunAndAnEmptyOneDoesNot) {
    {
        GameHarness h;
        h.Run(0);
        EXPECT_EQ(g_TitleScreen.m_FirstRun, 1);
    }
    // The title screen's state outlives a harness, so the flag is reset before the second run to
    // make its check meaningful.
    g_TitleScreen.m_FirstRun = 0;
    GameHarness h;
    h.Folder().WriteFile("save/KeyMap.ini", "");
    h.Run(0);
    EXPECT_EQ(g_TitleScreen.m_FirstRun, 0);
}

TEST(StartUp, WithoutThePostingLibraryPostingStaysOff) {
    GameHarness h;
    h.Run(0);
    EXPECT_EQ(g_PostLibrary, nullptr);
    EXPECT_EQ(g_PostMessage, nullptr);
}

TEST(StartUp, QuitRequestEndsTheLoopAtTheNextFrame) {
    GameHarness h;
    // The request is made during frame 3's input, so frames 0 to 3 are pumped and the loop stops
    // before a fifth.
    h.SetInput([](int frame, headless::stInputFrame&) {
        if (frame == 3) g_QuitRequested = 1;
    });
    EXPECT_EQ(h.Run(100), 0);
    EXPECT_EQ(headless::PumpedFrames(), 4);
}

// ---- the updater hand-off

TEST(UpdaterHandOff, WithoutANewCopyNothingIsReplacedOrRelaunched) {
    // With no .new copy, the updater is left untouched and nothing is relaunched.
    GameHarness h;
    h.Folder().WriteFile("Kaliso2_Updater.exe", "old");
    h.Run(0);
    EXPECT_FALSE(h.Exited());
    EXPECT_TRUE(h.Launches().empty());
    EXPECT_EQ(h.Folder().ReadFile("Kaliso2_Updater.exe"), "old");
}

// A .new copy replaces the updater and is removed, and start-up goes on without a relaunch.
TEST(UpdaterHandOff, ANewCopyReplacesTheUpdaterAndStartUpGoesOn) {
    GameHarness h;
    h.Folder().WriteFile("Kaliso2_Updater.exe", "old");
    h.Folder().WriteFile("Kaliso2_Updater.exe.new", "new");
    h.Run(0);
    EXPECT_FALSE(h.Exited());
    EXPECT_TRUE(h.Launches().empty());
    EXPECT_EQ(h.Folder().ReadFile("Kaliso2_Updater.exe"), "new");
    EXPECT_FALSE(h.Folder().Exists("Kaliso2_Updater.exe.new"));
}

// A replacement that cannot succeed: the target is a folder with something in it.
void MakeReplacementFail(GameHarness& h) {
    // Writing a file inside the updater's path makes that path a folder with something in it,
    // which the replacement cannot overwrite.
    h.Folder().WriteFile("Kaliso2_Updater.exe/keep", "x");
    h.Folder().WriteFile("Kaliso2_Updater.exe.new", "new");
}

// After a failed replacement the game relaunches itself with its own pid and -update and exits
// before the kit starts or any frame is pumped.
TEST(UpdaterHandOff, AFailedReplacementRelaunchesWithPidAndUpdateAndExits) {
    GameHarness h;
    MakeReplacementFail(h);
    EXPECT_EQ(h.Run(10), 0);
    EXPECT_TRUE(h.Exited());
    ASSERT_EQ(h.Launches().size(), 1u);
    EXPECT_EQ(h.Launches()[0].program, kit::FromUtf8(h.ProgramPath()));
    EXPECT_EQ(h.Launches()[0].arguments, u"-pid " + kit::FromUtf8(std::to_string(::getpid())) + u" -update");
    EXPECT_FALSE(headless::IsStarted());
    EXPECT_EQ(headless::PumpedFrames(), 0);  // ended before any window
}

// An instance started with -update that manages the replacement relaunches with -pid only, so the
// new instance waits for this one and does not try to update again.
TEST(UpdaterHandOff, AnUpdateInstanceThatReplacedRelaunchesWithPidOnly) {
    GameHarness h;
    h.Folder().WriteFile("Kaliso2_Updater.exe.new", "new");
    h.SetArguments({"-update"});
    EXPECT_EQ(h.Run(10), 0);
    EXPECT_TRUE(h.Exited());
    ASSERT_EQ(h.Launches().size(), 1u);
    EXPECT_EQ(h.Launches()[0].arguments, u"-pid " + kit::FromUtf8(std::to_string(::getpid())));
    EXPECT_EQ(h.Folder().ReadFile("Kaliso2_Updater.exe"), "new");
}

// An update instance whose replacement fails does not relaunch a second time; it starts the game
// and runs the frame.
TEST(UpdaterHandOff, AnUpdateInstanceWhoseReplacementFailsAgainStartsNormally) {
    GameHarness h;
    MakeReplacementFail(h);
    h.SetArguments({"-update"});
    EXPECT_EQ(h.Run(1), 0);
    EXPECT_FALSE(h.Exited());
    EXPECT_TRUE(h.Launches().empty());
    EXPECT_EQ(headless::PumpedFrames(), 1);
}

// An updater without a .new copy is left alone, whatever its content, and the game starts.
TEST(UpdaterHandOff, TheDeElevatedInstanceFindsNothingAndStartsNormally) {
    GameHarness h;
    h.Folder().WriteFile("Kaliso2_Updater.exe", "new");
    EXPECT_EQ(h.Run(1), 0);
    EXPECT_FALSE(h.Exited());
    EXPECT_TRUE(h.Launches().empty());
}

}  // namespace

namespace {

TEST(StartUp, AKeyHeldOnTheKeyboardCountsInTheHoldCounters) {
    testsupport::GameHarness h;
    std::vector<int> decide;
    h.SetInput([&](int frame, headless::stInputFrame& input) {
        // The callback runs before the frame, so it reads the counter as the previous frame left
        // it.
        decide.push_back(g_ButtonHold[4]);  // as left by the previous frame
        input.keys[44] = frame >= 2 && frame < 6;  // Z: Decide (and Magic)
    });
    h.Run(9);
    // Down on frames 2 to 5: held from frame 3, so the counter reads 1, 2, 3 after frames 3, 4, 5.
    EXPECT_EQ(decide, (std::vector<int>{0, 0, 0, 0, 1, 2, 3, 0, 0}));
}

}  // namespace

#include "framework/draw/SpriteSet.h"
#include "framework/sound/SoundGlobals.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/CharacterManager.h"
#include "support/ImageBuilder.h"

namespace {

// The pools are filled during the run and emptied, and the sound groups made and released, at
// shutdown; the first frame runs in mode 8.
TEST(GameInitialisation, FillsThePoolsMakesTheGroupsAndLoadsTheCommonPictures) {
    testsupport::GameHarness h;
    h.Folder().WriteFile("data/img/system/loading.png", testsupport::EncodePng(testsupport::PatternImage(8, 4)));
    h.Folder().WriteFile("data/img/addeffect.png", testsupport::EncodePng(testsupport::PatternImage(2, 2)));
    bool groupsDuringRun = false;
    int modeOnFirstFrame = -1;
    std::vector<int> loadingSize;
    size_t effectsDuringRun = 0;
    h.SetInput([&](int frame, headless::stInputFrame&) {
        if (frame == 0) {
            effectsDuringRun = g_CharacterManager.m_Effects.size();
            groupsDuringRun = g_SeGroupe != nullptr && g_VoiceGroupe != nullptr;
            modeOnFirstFrame = g_GameMode;
        }
        // The common pictures may arrive a frame later: background loading is on by then.
        if (frame == 2) {
            int w = 0, hgt = 0;
            CSpriteSet* set = SpriteSetAt(SPR_LOADING);
            if (set && !set->m_Frames.empty() && GetImageSize(set->m_Frames[0], &w, &hgt) == 0) loadingSize = {w, hgt};
        }
    });
    h.Run(3);
    const auto& m = g_CharacterManager;
    EXPECT_EQ(effectsDuringRun, 2401u);
    EXPECT_EQ(m.m_Effects.size(), 0u);  // emptied at shutdown
    EXPECT_EQ(m.m_BackEffects.size(), 301u);
    EXPECT_EQ(m.m_PlayerBullets.size(), 201u);
    EXPECT_EQ(m.m_EnemyBullets.size(), 601u);
    EXPECT_EQ(m.m_Coins.size(), 501u);
    EXPECT_TRUE(groupsDuringRun);
    EXPECT_EQ(g_SeGroupe, nullptr);  // released at shutdown
    EXPECT_EQ(modeOnFirstFrame, 8);
    EXPECT_EQ(loadingSize, (std::vector<int>{8, 4}));
}

}  // namespace

#include "framework/font/FontTable.h"
#include "support/FontBuilder.h"

namespace {

// Four fonts have both their description and their page, and font_collection has only its
// description; the slots read on the first frame show four filled and the rest empty.
TEST(GameInitialisation, LoadsTheGameFontsIntoTheirSlots) {
    testsupport::GameHarness h;
    const std::string page = testsupport::EncodeTga(testsupport::PatternImage(16, 16), 32, false);
    const std::string nfq = testsupport::FontBuilder().CellSize(16).Pages(1).Glyph('A', 0, 0, 0, 8, 8, 8).Build();
    for (const char* name : {"font", "font_stasel", "font_config", "font_shop"}) {
        h.Folder().WriteFile(std::string("data/") + name + ".nfq", nfq);
        h.Folder().WriteFile(std::string("data/") + name + "_00.tga", page);
    }
    // font_collection's page is missing: that font must not load.
    h.Folder().WriteFile("data/font_collection.nfq", nfq);
    std::vector<bool> filled;
    h.SetInput([&](int frame, headless::stInputFrame&) {
        if (frame != 0) return;
        for (int slot = 0; slot < FONT_SLOTS; ++slot) filled.push_back(*GetFontSlot(slot) != nullptr);
    });
    h.Run(1);
    EXPECT_EQ(filled, (std::vector<bool>{true, false, false, true, true, true, false, false, false, false}));
}

}  // namespace
