// The last resort against a game thread that never hands its frame back: a step of script work
// past the limit, or an end signal the game thread cannot take, ends the program with the saves
// as they stood at the end of the last finished frame. Each case runs in a child process of its
// own (a death test), as the guard's end is the process's.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "core/App.h"
#include "core/SaveCodec.h"
#include "core/SaveData.h"
#include "core/SaveFile.h"
#include "core/SaveFolderLock.h"
#include "core/StepGuard.h"
#include "platform/KitSystem.h"
#include "platform/common/FileReadWatch.h"
#include "platform/common/FileReplace.h"
#include "platform/common/RegularFile.h"
#include "platform/common/Utf.h"
#include "platform/os/Os.h"
#include "support/GameHarness.h"
#include "support/SaveBuilder.h"
#include "support/StalledFile.h"
#include "support/TempDir.h"
#include "support/Text.h"

namespace step_guard_test {

using namespace std::chrono_literals;
using testsupport::TempDir;

const char kScript[] = "talk/script/scenario/hang.lua";

class StepGuard : public ::testing::Test {
protected:
    void SetUp() override {
        // A fork: the child writes into this test's folder. The guard's thread is the child's
        // own (this process never starts one: its limit is zero).
        GTEST_FLAG_SET(death_test_style, "fast");
        std::filesystem::create_directory(m_Dir.Path() / "save");
        g_SaveFolder = kit::FromUtf8((m_Dir.Path() / "save").string()) + u"/";
        g_SaveData = cSaveData();
        g_SaveData.m_Slot = 1;
        g_SaveData.m_World[1] = 3;
        g_SaveData.m_CurrentMoney = 100;
    }

    std::unique_ptr<cSaveData> ReadBack() const { return testsupport::DecodedSaveData(m_Dir.ReadFile("save/save.dat")); }

    TempDir m_Dir;
};

// In the child: the guard watching with `limit`, the log in the save folder. The run begins as
// the program's does: whatever end a test before this one began in the parent is forgotten.
void Watch(std::chrono::milliseconds limit) {
    EnableKitLogFile(1);
    SetKitLogFolder(g_SaveFolder.c_str());
    SetStepGuardLimit(limit);
    StartEndGuard();
    StartStepGuard();
}

// Holds the child far longer than the guard should let it; should the guard never end it, the
// child ends with a code of its own, so that the test fails rather than hangs.
[[noreturn]] void Hold() {
    std::this_thread::sleep_for(60s);
    std::_Exit(99);
}

// A read of the file at `path` (one a test stalls).
void ReadOnce(const std::string& path) {
    std::string bytes;
    kit::ReadRegularFile(path, bytes, 100);
}

// An end signal once a read of a file whose path holds `part` has begun, from a thread of its own.
void SignalOnceAReadBegins(const std::string& part = std::string()) {
    std::thread([part] {
        kit::stFileRead read;
        while (!kit::OldestFileRead(read) || read.m_Path.find(part) == std::string::npos)
            std::this_thread::sleep_for(1ms);
        ::kill(::getpid(), SIGTERM);
    }).detach();
}

// A case of a test that runs the same check on several ways in: what it does in the child, and
// what the child must say.
struct stWayIn {
    const char* m_Name;
    std::function<void()> m_Run;
    std::string m_Said;
};

// A frame ends (its saves are what the end writes), then the next one changes them part way
// and never ends.
[[noreturn]] void FrameThatNeverEnds(bool inScript) {
    KeepSaveSnapshot();
    g_SaveData.m_World[1] = 5;
    g_SaveData.m_CurrentMoney = 999;
    std::unique_ptr<cStepGuardSection> section;
    if (inScript) section = std::make_unique<cStepGuardSection>(kScript);
    Hold();
}

TEST_F(StepGuard, AStepPastTheLimitEndsTheProgramWithTheSavesOfTheLastFinishedFrame) {
    EXPECT_EXIT(
        {
            Watch(300ms);
            FrameThatNeverEnds(true);
        },
        ::testing::ExitedWithCode(EXIT_SCRIPT_STEP_TOO_LONG),
        "The talk script talk/script/scenario/hang.lua was stopped: a single step of it ran past the limit of 0.3 s");
    const auto d = ReadBack();
    // The frame's own changes are not half kept: the world and the money are the last frame's.
    EXPECT_EQ(d->m_World[1], 3);
    EXPECT_EQ(d->m_Money[1], 100);
    EXPECT_TRUE(m_Dir.Exists("save/globalsave.dat"));
    EXPECT_NE(m_Dir.ReadFile("save/Log.txt").find("error: The talk script talk/script/scenario/hang.lua was stopped"),
              std::string::npos);
}

// The end says truly what it wrote: each file that could not be written (a folder in its place,
// a full disk) is named, with why, beside those that were.
TEST_F(StepGuard, TheEndNamesTheFilesItWroteAndThoseItCouldNot) {
    struct stCase {
        const char* m_What;
        bool m_FolderInPlace;   // save.dat is a folder
        long long m_FailAfter;  // the disk is full after this many bytes of each file
        const char* m_Said;
    };
    const stCase cases[] = {
        {"save.dat is a folder", true, -1,
         "The game ended; globalsave.dat and resultsave2.dat were written as they stood before the frame that did not "
         "end; save.dat was not written \\(putting the new file in place: Is a directory\\)\\."},
        {"a full disk", false, 100,
         "The game ended; save.dat was not written \\(writing: Input/output error\\); globalsave.dat was not "
         "written \\(writing: Input/output error\\); resultsave2.dat was not written \\(writing: Input/output "
         "error\\)\\."},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.m_What);
        std::filesystem::remove_all(m_Dir.Path() / "save");
        std::filesystem::create_directories(m_Dir.Path() / "save");
        if (c.m_FolderInPlace) std::filesystem::create_directory(m_Dir.Path() / "save/save.dat");
        EXPECT_EXIT(
            {
                Watch(300ms);
                SetSaveWriteFailAfter(c.m_FailAfter);
                FrameThatNeverEnds(true);
            },
            ::testing::ExitedWithCode(EXIT_SCRIPT_STEP_TOO_LONG), c.m_Said);
        EXPECT_NE(m_Dir.ReadFile("save/Log.txt").find("save.dat was not written ("), std::string::npos);
    }
}

TEST_F(StepGuard, NothingIsWrittenBeforeTheSavesWereRead) {
    cSaveData played;
    played.m_World[0] = 4;
    m_Dir.WriteFile("save/save.dat", EncodeSaveData(played));
    EXPECT_EXIT(
        {
            Watch(300ms);
            ForgetSaveSnapshot();
            cStepGuardSection section(kScript);
            Hold();
        },
        ::testing::ExitedWithCode(EXIT_SCRIPT_STEP_TOO_LONG), "nothing was written: the saves had not been read yet");
    EXPECT_EQ(m_Dir.ReadFile("save/save.dat"), EncodeSaveData(played));
    EXPECT_FALSE(m_Dir.Exists("save/globalsave.dat"));
}

// Inside a long step of script work, or held anywhere else (a file that blocks): the end signal
// ends the program with code 0 and the same saves, where the frame loop would never see it.
TEST_F(StepGuard, AnEndSignalTheGameThreadCannotTakeEndsTheProgramWithItsSaves) {
    for (const bool inScript : {true, false}) {
        SCOPED_TRACE(inScript ? "in a script's step" : "outside script work");
        std::filesystem::remove(m_Dir.Path() / "save/save.dat");
        EXPECT_EXIT(
            {
                os::CatchEndSignals();
                // Far past the test's time: only the signal can end it.
                Watch(600s);
                std::raise(SIGTERM);
                FrameThatNeverEnds(inScript);
            },
            ::testing::ExitedWithCode(0), "did not end its frame within 0.6 s of the end signal");
        const auto d = ReadBack();
        EXPECT_EQ(d->m_World[1], 3);
        EXPECT_EQ(d->m_Money[1], 100);
    }
}

// Script work that shows progress (a section left, a new stretch) within the limit runs on for
// as long as it takes.
TEST_F(StepGuard, ProgressWithinTheLimitIsNeverEnded) {
    EXPECT_EXIT(
        {
            // Some three seconds of work in all, past the limit, in pieces far inside it.
            Watch(2s);
            KeepSaveSnapshot();
            cStepGuardSection scene(kScript);
            for (int i = 0; i < 50; ++i) {
                {
                    cStepGuardSection setUp("talk/script/lib.lua");
                    std::this_thread::sleep_for(50ms);
                }
                std::this_thread::sleep_for(10ms);
                RestartStepGuard();
            }
            StopStepGuard();
            std::_Exit(7);
        },
        ::testing::ExitedWithCode(7), "");
}

// The end waits for a save another thread is writing, and what anything writes after the end's
// own saves is dropped.
TEST_F(StepGuard, TheEndsSavesAreTheLast) {
    EXPECT_EXIT(
        {
            KeepSaveSnapshot();
            std::thread saving([] {
                cSaveWriteBatch batch;
                std::this_thread::sleep_for(200ms);
                g_SaveData.m_World[1] = 7;
                g_SaveData.Save();
            });
            std::this_thread::sleep_for(50ms);
            const bool written = WriteLastSaves(10s, [] { WriteSaveSnapshot(); });
            saving.join();
            g_SaveData.m_World[1] = 8;
            g_SaveData.Save();
            std::_Exit(written ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // The save in progress finished first, with its snapshot; nothing after the end's was kept.
    EXPECT_EQ(ReadBack()->m_World[1], 7);
}

// A read of a file that never answers (a mount that hangs) is a step the guard bounds at any time
// of the run: before it watches the game thread, inside a talk script's step, on a loader's
// thread. The report names the file, and the script whose step it was.
TEST_F(StepGuard, AFileReadThatNeverEndsEndsTheProgramNamingTheFile) {
    m_Dir.WriteFile("data/stuck.dat", "data");
    const std::string path = (m_Dir.Path() / "data/stuck.dat").string();
    const auto read = [path] { ReadOnce(path); };
    const stWayIn cases[] = {
        {"before the game thread is watched",
         [&] {
             // The run begins as the program's does (an end a test before this one began in the
             // parent is forgotten), and the read comes before the game thread is watched.
             SetStepGuardLimit(300ms);
             StartEndGuard();
             read();
         },
         "The game was stopped while reading the file " + path + ": the read ran past the limit of 0.3 s, where "
         "nothing can interrupt it. The game ended;"},
        // A limit far past what a busy machine takes from the section's start to the read's, so
        // that the step the guard ends is the read.
        {"in a talk script's step",
         [&] {
             Watch(5s);
             cStepGuardSection section(kScript);
             read();
         },
         std::string("The talk script ") + kScript + " was stopped while reading the file " + path},
        {"on a loader's thread",
         [&] {
             Watch(300ms);
             std::thread(read).detach();
             Hold();
         },
         "The game was stopped while reading the file " + path},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Name);
        EXPECT_EXIT(
            {
                EnableKitLogFile(1);
                SetKitLogFolder(g_SaveFolder.c_str());
                testsupport::cStalledFile stalled(path, testsupport::eStall::ForAMinute);
                c.m_Run();
                std::_Exit(99);
            },
            ::testing::ExitedWithCode(EXIT_SCRIPT_STEP_TOO_LONG), c.m_Said);
        EXPECT_NE(m_Dir.ReadFile("save/Log.txt").find("error: " + c.m_Said), std::string::npos)
            << m_Dir.ReadFile("save/Log.txt");
    }
}

// The game's start-up reads the sprite frame file before it watches the game thread: a read of it
// that never answers ends the program all the same, and an end signal during it ends the program
// naming the file.
TEST_F(StepGuard, TheSpriteFrameFileReadAtStartUpIsBounded) {
    testsupport::GameHarness game;
    game.Folder().WriteFile("data/img/spriteframes.txt", "data");
    const std::filesystem::path frames = game.Folder() / "data/img/spriteframes.txt";
    EXPECT_EXIT(
        {
            // Far past any other read of the start-up, on a busy machine too.
            SetStepGuardLimit(3s);
            testsupport::cStalledFile stalled(frames, testsupport::eStall::ForAMinute);
            game.Run(5);
            std::_Exit(99);
        },
        ::testing::ExitedWithCode(EXIT_SCRIPT_STEP_TOO_LONG),
        "The game was stopped while reading the file .*img/spriteframes.txt: the read ran past the limit of 3 s");
    EXPECT_EXIT(
        {
            os::CatchEndSignals();
            SetStepGuardLimit(600s);
            testsupport::cStalledFile stalled(frames, testsupport::eStall::ForAMinute);
            SignalOnceAReadBegins("spriteframes.txt");
            game.Run(5);
            std::_Exit(99);
        },
        ::testing::ExitedWithCode(0), "of the end signal \\(reading the file .*img/spriteframes.txt\\)");
}

// An end signal while the game thread waits on a read: the report says which file held it, from
// the start-up on (before the game thread's script steps are watched), and when the game thread
// waits on another thread that reads.
TEST_F(StepGuard, AnEndSignalDuringAReadThatNeverEndsNamesTheFile) {
    m_Dir.WriteFile("data/stuck.dat", "data");
    const std::string path = (m_Dir.Path() / "data/stuck.dat").string();
    const auto read = [path] { ReadOnce(path); };
    const stWayIn cases[] = {
        {"while the game thread is watched",
         [&] {
             Watch(600s);
             read();
         },
         "of the end signal \\(reading the file " + path + "\\)"},
        {"in the start-up",
         [&] {
             SetStepGuardLimit(600s);
             StartEndGuard();
             read();
         },
         "of the end signal \\(reading the file " + path + "\\)"},
        {"waiting on a loader that reads",
         [&] {
             Watch(600s);
             std::thread(read).join();
         },
         "of the end signal \\(a long step, while another thread was reading the file " + path + "\\)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Name);
        EXPECT_EXIT(
            {
                os::CatchEndSignals();
                KeepSaveSnapshot();
                testsupport::cStalledFile stalled(path, testsupport::eStall::ForAMinute);
                SignalOnceAReadBegins();
                c.m_Run();
                std::_Exit(99);
            },
            ::testing::ExitedWithCode(0), c.m_Said);
    }
}

// An end that meets a save still being written (its folder's flush hangs) says which of that
// save's files are new: it writes nothing of its own, but save.dat is in place already.
std::atomic<bool> g_FolderFlushBegun{false};
int HangFolderFlush(int fd) {
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISDIR(info.st_mode)) {
        g_FolderFlushBegun = true;
        std::this_thread::sleep_for(60s);
    }
    return ::fsync(fd);
}

TEST_F(StepGuard, AnEndThatMeetsASaveInProgressSaysWhichOfItsFilesAreNew) {
    EXPECT_EXIT(
        {
            os::CatchEndSignals();
            Watch(600s);
            KeepSaveSnapshot();
            kit::SetFlushCallForTests(HangFolderFlush);
            std::raise(SIGTERM);
            g_SaveData.m_World[1] = 6;
            g_SaveData.Save();
            std::_Exit(99);
        },
        ::testing::ExitedWithCode(0),
        "the program ended without it; the end wrote nothing of its own, as another save was still "
        "being written: save.dat was written; globalsave.dat was not written \\(not begun when the time ran out\\); "
        "resultsave2.dat was not written \\(not begun when the time ran out\\)\\.");
    EXPECT_EQ(ReadBack()->m_World[1], 6);
    EXPECT_FALSE(m_Dir.Exists("save/globalsave.dat"));
}

// The two ends exclude each other: whichever begins first finishes, and the other waits for the
// process to end. The orderly end, which returns from main (whose static objects then go), once
// ran beside the guard's, which writes through the save folder's name and releases the folder.
std::atomic<bool> g_GuardEndBegun{false};

// The guard's end, held at its last step for far longer than the game thread needs to run on.
void HoldTheGuardsEnd(int) {
    g_GuardEndBegun = true;
    std::this_thread::sleep_for(2s);
}

TEST_F(StepGuard, TheGuardsEndBegunFirstFinishesAndTheOrderlyEndWaits) {
    EXPECT_EXIT(
        {
            Watch(300ms);
            SetStepGuardEndHook(HoldTheGuardsEnd);
            KeepSaveSnapshot();
            {
                cStepGuardSection section(kScript);
                const auto giveUp = std::chrono::steady_clock::now() + 60s;
                while (!g_GuardEndBegun && std::chrono::steady_clock::now() < giveUp)
                    std::this_thread::sleep_for(1ms);
                if (!g_GuardEndBegun) std::_Exit(99);
            }
            // The step ends just as the guard's end runs: the frame loop ends, and the orderly
            // end would return from main.
            BeginOrderlyEnd(0, "the window was closed");
            std::exit(0);
        },
        ::testing::ExitedWithCode(EXIT_SCRIPT_STEP_TOO_LONG),
        "The talk script talk/script/scenario/hang.lua was stopped");
    EXPECT_EQ(ReadBack()->m_World[1], 3);
}

// The orderly end, however it began, is gone within the bound: begun by itself (the window
// closed, the title's Quit) while a loader's read never ends, the bound runs from its beginning
// and the line names the file; begun first with an end signal after it, the same; begun after an
// end signal, the bound runs from the signal. Each time with the orderly end's code, its saves
// written first, and a line saying so.
TEST_F(StepGuard, TheOrderlyEndIsBoundedHoweverItBegan) {
    m_Dir.WriteFile("data/stuck.dat", "data");
    const std::string path = (m_Dir.Path() / "data/stuck.dat").string();
    const std::string written = "save.dat, globalsave.dat and resultsave2.dat were written\\.";
    enum eSignal { NO_SIGNAL, SIGNAL_AFTER, SIGNAL_BEFORE };
    const struct {
        const char* m_Name;
        eSignal m_Signal;
        std::string m_Said;
    } cases[] = {
        {"begun by itself", NO_SIGNAL,
         "kaliso2: The window was closed, and the end that followed did not finish within 1.7 s \\(held by a read "
         "of the file " + path + "\\), so the program ended there; " + written},
        {"an end signal after it", SIGNAL_AFTER,
         "kaliso2: The window was closed, and the end that followed did not finish within 1.7 s \\(held by a read "
         "of the file " + path + "\\), so the program ended there; " + written},
        {"an end signal before it", SIGNAL_BEFORE,
         "kaliso2: SIGTERM came, and the end that followed did not finish within 1.7 s of the signal \\(held by a "
         "read of the file " + path + "\\), so the program ended there; " + written},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Name);
        std::filesystem::remove(m_Dir.Path() / "save/save.dat");
        EXPECT_EXIT(
            {
                os::CatchEndSignals();
                Watch(600s);
                KeepSaveSnapshot();
                testsupport::cStalledFile stalled(path, testsupport::eStall::ForAMinute);
                // A loader's read that never ends, begun before the end.
                std::thread loader(ReadOnce, path);
                kit::stFileRead read;
                while (!kit::OldestFileRead(read)) std::this_thread::sleep_for(1ms);
                // The game thread takes the signal in its next frame.
                if (c.m_Signal == SIGNAL_BEFORE) std::raise(SIGTERM);
                BeginOrderlyEnd(5, "the window was closed");
                g_SaveData.m_World[1] = 6;
                g_SaveData.Save();
                if (c.m_Signal == SIGNAL_AFTER) std::raise(SIGTERM);
                // The end waits for the loader.
                loader.join();
                std::_Exit(99);
            },
            ::testing::ExitedWithCode(5), c.m_Said);
        EXPECT_EQ(ReadBack()->m_World[1], 6);
        const std::string log = m_Dir.ReadFile("save/Log.txt");
        EXPECT_EQ(log.find("did not end its frame"), std::string::npos);
        // The line reaches the log too: a player who started the game from a desktop never sees
        // standard error.
        EXPECT_NE(log.find("the end that followed did not finish within 1.7 s"), std::string::npos) << log;
    }
}

// A process may hold several runs (the tests', the replay tool's): the orderly end of one that ran
// with the guard off, its bound long past, neither ends nor names a later run with the guard on.
TEST_F(StepGuard, AnEndOfAnEarlierRunEndsNothingOfALaterOne) {
    EXPECT_EXIT(
        {
            // The earlier run, with the guard off, ended; its bound has long passed.
            StartEndGuard();
            BeginOrderlyEnd(2, "the run ended");
            std::this_thread::sleep_for(kEndSignalBound + 300ms);
            // The later run: the guard, turned on, looks before the run begins.
            EnableKitLogFile(1);
            SetKitLogFolder(g_SaveFolder.c_str());
            SetStepGuardLimit(300ms);
            std::this_thread::sleep_for(1s);
            StartEndGuard();
            StartStepGuard();
            FrameThatNeverEnds(true);
        },
        ::testing::ExitedWithCode(EXIT_SCRIPT_STEP_TOO_LONG),
        "The talk script talk/script/scenario/hang.lua was stopped: a single step of it ran past the limit");
}

}  // namespace step_guard_test

namespace step_guard_test {

// The surroundings that go away in the middle of the run (the display, a library that calls
// exit()) end the program as the guard's end does: the saves of the last finished frame written,
// a line on standard error and in the log saying what happened and what was written, the lock
// file gone, and the code the end was given, whichever thread meets it.
TEST_F(StepGuard, LostSurroundingsEndTheProgramWithTheSavesOfTheLastFinishedFrame) {
    const std::string written =
        "save.dat, globalsave.dat and resultsave2.dat were written as they stood before the frame\\.";
    const stWayIn ways[] = {
        {"the display, met by the game thread",
         [] { EndForLostSurroundings("the display :9 went away (its X connection was lost)", EXIT_DISPLAY_LOST); },
         "kaliso2: The display :9 went away \\(its X connection was lost\\), so the game ended there; " + written},
        {"the display, met by another thread while the frame runs on",
         [] {
             std::thread([] {
                 EndForLostSurroundings("the display :9 went away (its X server closed the connection)",
                                        EXIT_DISPLAY_LOST);
             }).detach();
         },
         "kaliso2: The display :9 went away \\(its X server closed the connection\\), so the game ended there; " +
             written},
        // The library's exit() runs the program's static destructors no more: it ends as the
        // display's loss does, with the code the library asked for.
        {"a library's exit()",
         [] {
             CatchForeignExits();
             std::exit(EXIT_DISPLAY_LOST);
         },
         "kaliso2: A library the game uses called exit\\(5\\) in the middle of the run, so the game ended there; " +
             written},
        {"a library's exit() on another thread",
         [] {
             CatchForeignExits();
             std::thread([] { std::exit(EXIT_DISPLAY_LOST); }).detach();
         },
         "kaliso2: A library the game uses called exit\\(5\\) in the middle of the run, so the game ended there; " +
             written},
    };
    for (const stWayIn& way : ways) {
        SCOPED_TRACE(way.m_Name);
        std::filesystem::remove(m_Dir.Path() / "save/save.dat");
        std::filesystem::remove(m_Dir.Path() / "save/Log.txt");
        EXPECT_EXIT(
            {
                Watch(600s);
                ClaimSaveFolder((m_Dir.Path() / "save").string());
                KeepSaveSnapshot();
                // The frame changes the saves part way when the surroundings go.
                g_SaveData.m_World[1] = 5;
                way.m_Run();
                Hold();
            },
            ::testing::ExitedWithCode(EXIT_DISPLAY_LOST), way.m_Said);
        const auto d = ReadBack();
        ASSERT_TRUE(d);
        EXPECT_EQ(d->m_World[1], 3);
        EXPECT_EQ(d->m_Money[1], 100);
        EXPECT_FALSE(m_Dir.Exists("save/kaliso2.lock"));
        const std::string log = m_Dir.ReadFile("save/Log.txt");
        EXPECT_NE(log.find(" so the game ended there; save.dat, globalsave.dat and resultsave2.dat were written"),
                  std::string::npos)
            << log;
    }
}

// The program's own exit (main returning, os::ExitProcess) is no library's: its static objects go
// as usual and nothing more is written.
TEST_F(StepGuard, TheProgramsOwnExitIsNoLostSurroundings) {
    EXPECT_EXIT(
        {
            Watch(600s);
            CatchForeignExits();
            KeepSaveSnapshot();
            os::MarkOwnExit();
            std::exit(3);
        },
        ::testing::ExitedWithCode(3), "");
    EXPECT_FALSE(m_Dir.Exists("save/save.dat"));
}

// Met during the orderly end, the loss lets that end's saves stand and ends with its code; met
// before that end wrote anything, the last finished frame's saves are written in their place.
TEST_F(StepGuard, LostSurroundingsDuringTheOrderlyEndKeepItsSavesAndCode) {
    const struct {
        const char* m_Name;
        bool m_EndWrote;
        int m_World;
        std::string m_Said;
    } cases[] = {
        {"after the end's saves", true, 6,
         "kaliso2: The display :9 went away \\(its X connection was lost\\) during the program's end; save.dat, "
         "globalsave.dat and resultsave2.dat were written\\."},
        {"before them", false, 3,
         "kaliso2: The display :9 went away \\(its X connection was lost\\) during the program's end; save.dat, "
         "globalsave.dat and resultsave2.dat were written as they stood before the frame\\."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Name);
        std::filesystem::remove(m_Dir.Path() / "save/save.dat");
        EXPECT_EXIT(
            {
                Watch(600s);
                KeepSaveSnapshot();
                BeginOrderlyEnd(0, "the window was closed");
                g_SaveData.m_World[1] = 6;
                if (c.m_EndWrote) g_SaveData.Save();
                EndForLostSurroundings("the display :9 went away (its X connection was lost)", EXIT_DISPLAY_LOST);
            },
            ::testing::ExitedWithCode(0), c.m_Said);
        EXPECT_EQ(ReadBack()->m_World[1], c.m_World);
    }
}

}  // namespace step_guard_test

namespace step_guard_test {

// The orderly end no signal began is cut at the game's bound; a run given a longer one (the replay
// tool's, whose runs are the tests') finishes a slow end (a busy machine's) by itself.
TEST_F(StepGuard, AnOrderlyEndIsCutAtItsOwnBound) {
    const struct {
        const char* m_Name;
        std::chrono::milliseconds m_Bound;  // zero: the game's
        std::chrono::milliseconds m_EndTakes;
        int m_Code;
        std::string m_Said;
    } cases[] = {
        {"the game's", 0ms, 60s, 0,
         "kaliso2: The window was closed, and the end that followed did not finish within 1.7 s, so the program "
         "ended there"},
        {"a longer one", 60s, 3s, 7, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Name);
        EXPECT_EXIT(
            {
                Watch(600s);
                SetOrderlyEndBound(c.m_Bound);
                KeepSaveSnapshot();
                BeginOrderlyEnd(0, "the window was closed");
                g_SaveData.Save();
                std::this_thread::sleep_for(c.m_EndTakes);
                std::_Exit(7);
            },
            ::testing::ExitedWithCode(c.m_Code), c.m_Said);
    }
}

}  // namespace step_guard_test

namespace step_guard_test {

// A disk that holds the flush of every save file (not of the folder) far past any bound: an end's
// first save hangs with its temporary file written.
int HangFileFlush(int fd) {
    struct stat info;
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) std::this_thread::sleep_for(60s);
    return ::fsync(fd);
}

// An end cut at its bound, however it began, says what began it, leaves each save as it was with
// no temporary file beside it, and gives the save folder up (its lock file goes), as an end that
// finishes does.
TEST_F(StepGuard, AnEndCutAtItsBoundSaysWhatBeganItAndGivesTheFolderUp) {
    const std::string cut = ", and the end that followed did not finish within ";
    const std::string saves =
        ", so the program ended there; save.dat was not written \\(still being written when the time ran out\\); "
        "globalsave.dat was not written \\(not begun when the time ran out\\); resultsave2.dat was not written "
        "\\(not begun when the time ran out\\)\\.";
    const struct {
        const char* m_Name;
        std::chrono::milliseconds m_Limit;
        int m_Code;
        std::function<void()> m_Run;  // begins the end, whose first save hangs
        std::string m_Said;
    } cases[] = {
        {"the display lost", 600s, EXIT_DISPLAY_LOST,
         [] {
             EndForLostSurroundings("the display :9 went away (its X server closed the connection)",
                                    EXIT_DISPLAY_LOST);
         },
         "kaliso2: The display :9 went away \\(its X server closed the connection\\)" + cut + "5 s" + saves},
        {"a library's exit()", 600s, 7,
         [] {
             CatchForeignExits();
             std::exit(7);
         },
         "kaliso2: A library the game uses called exit\\(7\\) in the middle of the run" + cut + "5 s" + saves},
        {"a step past the limit", 300ms, EXIT_SCRIPT_STEP_TOO_LONG, [] { FrameThatNeverEnds(true); },
         "kaliso2: A single step of the talk script talk/script/scenario/hang.lua ran past the limit of 0.3 s" + cut +
             "5 s" + saves},
        {"the window closed", 600s, 0,
         [] {
             BeginOrderlyEnd(0, "the window was closed");
             g_SaveData.Save();
         },
         "kaliso2: The window was closed" + cut + "1.7 s" + saves},
        {"an end signal", 600s, 0,
         [] {
             std::raise(SIGTERM);
             BeginOrderlyEnd(0, "the window was closed");
             g_SaveData.Save();
         },
         "kaliso2: SIGTERM came" + cut + "1.7 s of the signal" + saves},
    };
    cSaveData before;
    before.m_World[1] = 2;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Name);
        std::filesystem::remove_all(m_Dir.Path() / "save");
        m_Dir.WriteFile("save/save.dat", EncodeSaveData(before));
        EXPECT_EXIT(
            {
                os::CatchEndSignals();
                Watch(c.m_Limit);
                ClaimSaveFolder((m_Dir.Path() / "save").string());
                KeepSaveSnapshot();
                kit::SetFlushCallForTests(HangFileFlush);
                c.m_Run();
                Hold();
            },
            ::testing::ExitedWithCode(c.m_Code), c.m_Said);
        EXPECT_EQ(ReadBack()->m_World[1], 2);
        EXPECT_FALSE(m_Dir.Exists("save/save.dat.tmp"));
        EXPECT_FALSE(m_Dir.Exists("save/kaliso2.lock"));
        const std::string log = m_Dir.ReadFile("save/Log.txt");
        EXPECT_NE(log.find(cut), std::string::npos) << log;
    }
}

// The orderly end's lines reach a log that ordinary lines filled: a save that fails says why there
// too.
TEST_F(StepGuard, ASaveThatFailsAtTheOrderlyEndIsToldInAFullLog) {
    EXPECT_EXIT(
        {
            Watch(600s);
            // Distinct lines (none folded with another) past the log's bound, then short ones to
            // its last few bytes: no line of the end's would fit.
            const std::string filler(1000, '.');
            for (size_t i = 0; i < 5000; ++i) KitLog("flood " + testsupport::LetterName(i) + " " + filler);
            for (size_t i = 0; i < 200; ++i) KitLog(testsupport::LetterName(i));
            KeepSaveSnapshot();
            BeginOrderlyEnd(0, "the window was closed");
            SetSaveWriteFailAfter(100);
            g_SaveData.Save();
            std::_Exit(0);
        },
        ::testing::ExitedWithCode(0), "save.dat could not be written");
    const std::string log = m_Dir.ReadFile("save/Log.txt");
    EXPECT_NE(log.find("the log is full"), std::string::npos);
    EXPECT_NE(log.find("save.dat could not be written (writing: Input/output error)"), std::string::npos);
}

}  // namespace step_guard_test
