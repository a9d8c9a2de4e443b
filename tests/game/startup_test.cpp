// Start-up and shutdown of the whole game on the headless kit: data that is missing, a save
// folder that cannot be used, an end asked for during start-up, and what an exit writes.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>

#include "core/App.h"
#include "core/FrameLoop.h"
#include "core/SaveCodec.h"
#include "core/SaveData.h"
#include "game/StartupReports.h"
#include "platform/KitSystem.h"
#include "platform/common/Utf.h"
#include "platform/headless/HeadlessKit.h"
#include "support/GameHarness.h"
#include "support/PackBuilder.h"
#include "support/Subprocess.h"
#include "support/Text.h"
#include "support/Unopenable.h"

using testsupport::GameHarness;

namespace {

using testsupport::CountOf;

std::string SaveBytes() {
    auto record = std::make_unique<cSaveData>();
    record->m_World[0] = 2;
    record->m_Level[0] = 5;
    return EncodeSaveData(*record);
}

}  // namespace

TEST(MissingData, EndsAtOnceNamingTheFolderAndHowToMakeTheDemoData) {
    GameHarness h;
    std::filesystem::remove(h.Folder() / "data");
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    const int code = h.Run(5);
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string err = testing::internal::GetCapturedStderr();

    EXPECT_EQ(code, EXIT_NO_GAME_DATA);
    // Nothing else is said: the talk engine, never started, is not started to be shut down
    // (its start reported the missing lib.lua as a script error).
    EXPECT_EQ(out.find("lib.lua"), std::string::npos) << out;
    EXPECT_EQ(err.find("lib.lua"), std::string::npos) << err;
    EXPECT_EQ(h.Folder().ReadFile("save/Log.txt").find("lib.lua"), std::string::npos);
    EXPECT_EQ(headless::PumpedFrames(), 0);  // no blank window runs
    EXPECT_NE(g_GameMode, GAME_MODE_UPDATE_PROMPT);                 // nor does the game start
    EXPECT_FALSE(headless::IsStarted());      // the kit was shut down
    const std::string folder = h.Folder().Path().string();
    ASSERT_EQ(headless::ShownMessages().size(), 1u);
    const std::string shown = kit::ToUtf8(headless::ShownMessages()[0].text);
    for (const std::string& told : {shown, err, h.Folder().ReadFile("save/Log.txt")}) {
        EXPECT_EQ(CountOf(told, "No game data was found in " + folder), 1u) << told;
        EXPECT_NE(told.find("scripts/run"), std::string::npos) << told;
        EXPECT_NE(told.find("data.bin"), std::string::npos) << told;
    }
    for (const char* name : {"save.dat", "globalsave.dat", "resultsave2.dat"}) EXPECT_FALSE(h.Folder().Exists(std::string("save/") + name));
}

// A data.bin that is there but cannot be used, with nothing else, is named with why: it could not
// be opened (no rights to read it, a loop of links), it is a folder, or it is no archive. The
// opening's line is in the log besides.
struct stUnusableArchive {
    const char* name;
    void (*make)(const std::filesystem::path& archive);
    const char* why;
    const char* opening;  // the line that opening it left, or null
};

void PrintTo(const stUnusableArchive& c, std::ostream* os) { *os << c.name; }

class UnusableArchive : public ::testing::TestWithParam<stUnusableArchive> {};

TEST_P(UnusableArchive, IsNamedWithWhyAndNothingElseStarts) {
    const stUnusableArchive& c = GetParam();
    testsupport::cRightsBind rights;
    GameHarness h;
    std::filesystem::remove(h.Folder() / "data");
    c.make(h.Folder() / "data.bin");
    testing::internal::CaptureStderr();
    EXPECT_EQ(h.Run(5), EXIT_NO_GAME_DATA);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string log = h.Folder().ReadFile("save/Log.txt");
    ASSERT_EQ(headless::ShownMessages().size(), 1u);
    const std::string archive = (h.Folder() / "data.bin").string();
    const std::string said = "No game data could be read in " + h.Folder().Path().string() +
                             " (looked for data_ps4.bin, data2.bin, data.bin and the folders data_ps4, data2, data): " +
                             archive + " is not used: " + c.why + ". Put the game's data there";
    for (const std::string& told : {kit::ToUtf8(headless::ShownMessages()[0].text), err, log})
        EXPECT_EQ(CountOf(told, said), 1u) << told;
    if (c.opening) {
        EXPECT_EQ(CountOf(log, archive + " " + c.opening + "\n"), 1u) << log;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UnusableArchive,
    ::testing::Values(
        stUnusableArchive{"NoRights",
                          [](const std::filesystem::path& p) {
                              testsupport::MakeUnopenable(p, testsupport::eUnopenable::NoRights);
                          },
                          "it cannot be opened (Permission denied)",
                          "is not read: it cannot be opened (Permission denied)"},
        stUnusableArchive{"LinkLoop",
                          [](const std::filesystem::path& p) {
                              testsupport::MakeUnopenable(p, testsupport::eUnopenable::LinkLoop);
                          },
                          "it cannot be opened (Too many levels of symbolic links)",
                          "is not read: it cannot be opened (Too many levels of symbolic links)"},
        stUnusableArchive{"Folder", [](const std::filesystem::path& p) { std::filesystem::create_directory(p); },
                          "it is not a regular file (a folder)", "is not a regular file (a folder); it is not read"},
        stUnusableArchive{"NoArchive", [](const std::filesystem::path& p) { std::ofstream(p) << "JUNKJUNKJUNK"; },
                          "bad magic (not PACK)", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

// What counts as data: a loose data folder (its name matched without regard to case), or an
// archive that loads; an archive that does not load is no data.
struct stDataCase {
    const char* name;
    const char* folder;   // made empty, or null
    const char* archive;  // written, or null
    bool valid;           // the archive loads
    bool starts;
};

void PrintTo(const stDataCase& c, std::ostream* os) { *os << c.name; }

class DataPresence : public ::testing::TestWithParam<stDataCase> {};

TEST_P(DataPresence, StartsOnlyWithAFolderOrALoadableArchive) {
    const stDataCase& c = GetParam();
    GameHarness h;
    std::filesystem::remove(h.Folder() / "data");
    if (c.folder) std::filesystem::create_directory(h.Folder() / c.folder);
    if (c.archive) {
        const std::string archive = testsupport::PackBuilder().Add("img/a.png", "x").Build();
        h.Folder().WriteFile(c.archive, c.valid ? archive : testsupport::WithMagic(archive, "JUNK"));
    }
    testing::internal::CaptureStderr();
    EXPECT_EQ(h.Run(1), c.starts ? 0 : EXIT_NO_GAME_DATA);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(headless::ShownMessages().size(), c.starts ? 0u : 1u);
    EXPECT_EQ(headless::PumpedFrames(), c.starts ? 1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Cases, DataPresence,
                         ::testing::Values(stDataCase{"SecondFolder", "data2", nullptr, false, true},
                                           stDataCase{"FolderInOtherCase", "DATA_PS4", nullptr, false, true},
                                           stDataCase{"Archive", nullptr, "data2.bin", true, true},
                                           stDataCase{"BrokenArchive", nullptr, "data.bin", false, false},
                                           stDataCase{"UnknownFolder", "dat", nullptr, false, false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(SaveFolder, OneThatCannotBeMadeIsReportedOnceWithItsPath) {
    GameHarness h;
    h.Folder().WriteFile("save", "a file where the folder should be");
    testing::internal::CaptureStderr();
    EXPECT_EQ(h.Run(2), 0);  // the game still runs, without keeping progress
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(CountOf(err, "The save folder "), 1u) << err;
    EXPECT_NE(err.find((h.Folder() / "save").string()), std::string::npos) << err;
    EXPECT_EQ(headless::PumpedFrames(), 2);
}

TEST(SaveFolder, AUsableOneIsNotMentioned) {
    GameHarness h;
    testing::internal::CaptureStderr();
    EXPECT_EQ(h.Run(1), 0);
    EXPECT_EQ(testing::internal::GetCapturedStderr().find("save folder"), std::string::npos);
}

// A save/Log.txt that is a link to a missing file outside the folder: the game never writes
// through it (its whole log once went there). The link is kept aside as Log.old.txt, and the log
// is a file of the folder, to its last line.
TEST(SaveFolder, ALogThatIsALinkIsNeverWrittenThrough) {
    GameHarness h;
    std::filesystem::create_directories(h.Folder() / "save");
    std::filesystem::create_symlink(h.Folder() / "outside.txt", h.Folder() / "save" / "Log.txt");
    EXPECT_EQ(h.Run(5), 0);
    EXPECT_FALSE(std::filesystem::exists(h.Folder() / "outside.txt"));
    EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::symlink_status(h.Folder() / "save" / "Log.txt")));
    EXPECT_TRUE(std::filesystem::is_symlink(h.Folder() / "save" / "Log.old.txt"));
    const std::string log = h.Folder().ReadFile("save/Log.txt");
    ASSERT_GE(log.size(), 16u);
    EXPECT_EQ(log.substr(log.size() - 16), ": kit shut down\n");
}

TEST(Exit, WritesEachSaveFileOnce) {
    GameHarness h;
    std::filesystem::create_directory(h.Folder() / "save");
    const int watch = inotify_init1(IN_NONBLOCK);
    ASSERT_GE(watch, 0);
    ASSERT_GE(inotify_add_watch(watch, (h.Folder() / "save").c_str(), IN_CLOSE_WRITE | IN_MOVED_TO), 0);
    ASSERT_EQ(h.Run(1), 0);

    std::map<std::string, int> writes;
    alignas(inotify_event) char buffer[16384];
    ssize_t n;
    while ((n = ::read(watch, buffer, sizeof buffer)) > 0) {
        for (char* p = buffer; p < buffer + n;) {
            const auto* event = reinterpret_cast<const inotify_event*>(p);
            if (event->len) ++writes[event->name];
            p += sizeof(inotify_event) + event->len;
        }
    }
    ::close(watch);
    // A file replaced through a temporary arrives by a rename; one written in place by its close.
    EXPECT_EQ(writes["globalsave.dat"], 1);
    EXPECT_EQ(writes["save.dat"], 1);
    EXPECT_EQ(writes["resultsave2.dat"], 1);
}

// An end asked for (window closed, an end signal) at a check of start-up: the one before the kit
// starts, and between the load steps the first, one after the saves were read, one among the
// pictures, the last.
class InterruptedStart : public ::testing::TestWithParam<int> {};

TEST_P(InterruptedStart, EndsCleanlyWithCodeZeroAndWritesNoSave) {
    GameHarness h;
    const std::string save = SaveBytes();
    h.Folder().WriteFile("save/save.dat", save);
    headless::RequestCloseAtCheck(GetParam());
    EXPECT_EQ(h.Run(100), 0);
    EXPECT_FALSE(h.Exited());
    EXPECT_EQ(headless::PumpedFrames(), 0);  // the frame loop never ran
    EXPECT_NE(g_GameMode, GAME_MODE_UPDATE_PROMPT);                 // start-up stopped part way
    EXPECT_EQ(g_GameRunning, 0);
    EXPECT_FALSE(headless::IsStarted());      // the kit was shut down
    EXPECT_EQ(g_KitUp, GetParam() == 0 ? 0 : 1);  // no window for an end before the kit's start
    EXPECT_EQ(headless::EndCheckCount(), GetParam() + 1);  // nothing was loaded after the end
    EXPECT_EQ(h.Folder().ReadFile("save/save.dat"), save);
    EXPECT_FALSE(h.Folder().Exists("save/globalsave.dat"));
    EXPECT_FALSE(h.Folder().Exists("save/resultsave2.dat"));
}

INSTANTIATE_TEST_SUITE_P(AtChecks, InterruptedStart, ::testing::Values(0, 1, 5, 8, 15));

// FIFOs under the names the game opens beside itself, none of them waited on: the update check's
// two files (opened to append), the posting library, and the log. The game starts, plays and ends
// as it would without them. Run in a child, which a wait would hold past its limit rather than
// the test for good.
TEST(ProgramFolder, FifosUnderTheNamesItOpensAreNeverWaitedOn) {
    GameHarness h;
    for (const char* name : {"UpdateURL.dat", "Version.dat", "TwitterPost.dll", "save/Log.txt"}) {
        std::filesystem::create_directories((h.Folder() / name).parent_path());
        ASSERT_EQ(::mkfifo((h.Folder() / name).c_str(), 0644), 0) << name;
    }
    const std::string ran = testsupport::RunInChild([&] { return "exit " + std::to_string(h.Run(5)); }, 120);
    EXPECT_EQ(ran, "exit 0");
}
