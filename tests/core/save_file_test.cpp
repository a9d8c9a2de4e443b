// Writing the save files safely: a failed write never costs the old file, and a save folder
// that cannot be written stops nothing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <condition_variable>
#include <future>
#include <mutex>

#include "core/App.h"
#include "core/SaveCodec.h"
#include "core/SaveData.h"
#include "core/SaveFile.h"
#include "platform/KitSystem.h"
#include "platform/common/FileReplace.h"
#include "platform/common/Utf.h"
#include "support/SaveBuilder.h"
#include "support/TempDir.h"
#include "support/Text.h"
#include "support/Unopenable.h"

namespace save_file_test {

using namespace testsupport;

// The files named "<name>.bad-..." in a folder.
std::vector<std::string> KeptAsideIn(const TempDir& dir, const std::string& name) {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir.Path())) {
        const std::string file = entry.path().filename().string();
        if (file.rfind(name + ".bad-", 0) == 0) found.push_back(file);
    }
    return found;
}

class SaveFileWrite : public ::testing::Test {
protected:
    void SetUp() override {
        g_SaveFolder = kit::FromUtf8(m_Dir.Path().string()) + u"\\";
        SetKitLogFolder(g_SaveFolder.c_str());
        EnableKitLogFile(1);
    }
    void TearDown() override {
        SetSaveWriteFailAfter(-1);
        EnableKitLogFile(0);
    }

    std::string Log() const { return m_Dir.Exists("Log.txt") ? m_Dir.ReadFile("Log.txt") : std::string(); }
    std::vector<std::string> KeptAside(const std::string& name) const { return KeptAsideIn(m_Dir, name); }

    // Files in the folder other than the ones named: leftovers of a failed write.
    std::vector<std::string> OtherFiles(std::initializer_list<std::string> known) const {
        std::vector<std::string> others;
        for (const auto& entry : std::filesystem::directory_iterator(m_Dir.Path())) {
            const std::string name = entry.path().filename().string();
            bool isKnown = false;
            for (const auto& k : known) isKnown = isKnown || k == name;
            if (!isKnown) others.push_back(name);
        }
        return others;
    }

    TempDir m_Dir;
};

TEST_F(SaveFileWrite, ReplaceWritesTheNewBytesAndLeavesNoTemporary) {
    const std::string path = (m_Dir.Path() / "a.dat").string();
    m_Dir.WriteFile("a.dat", "old contents");
    ASSERT_TRUE(ReplaceSaveFile(path, std::string(200000, 'x')));
    EXPECT_EQ(m_Dir.ReadFile("a.dat"), std::string(200000, 'x'));
    ASSERT_TRUE(ReplaceSaveFile(path, ""));
    EXPECT_EQ(m_Dir.ReadFile("a.dat"), "");
    EXPECT_TRUE(OtherFiles({"a.dat", "Log.txt"}).empty());
}

TEST_F(SaveFileWrite, AWriteFailingHalfWayKeepsTheOldFile) {
    const std::string path = (m_Dir.Path() / "a.dat").string();
    m_Dir.WriteFile("a.dat", "old contents");
    for (long long failAt : {0LL, 1LL, 65536LL, 150000LL}) {
        SetSaveWriteFailAfter(failAt);
        EXPECT_FALSE(ReplaceSaveFile(path, std::string(200000, 'x'))) << failAt;
        EXPECT_EQ(m_Dir.ReadFile("a.dat"), "old contents");
        EXPECT_TRUE(OtherFiles({"a.dat", "Log.txt"}).empty());
    }
    // Each failure is in the log with its reason.
    EXPECT_NE(Log().find("a.dat could not be written (writing: Input/output error); the old file is kept"),
              std::string::npos);
}

TEST_F(SaveFileWrite, AFailedSaveKeepsEveryOldFile) {
    g_SaveData.m_World[0] = 1;
    g_SaveData.m_Lives[0] = 5;
    g_SaveData.Save();
    const std::string save = m_Dir.ReadFile("save.dat");
    const std::string global = m_Dir.ReadFile("globalsave.dat");
    const std::string result = m_Dir.ReadFile("resultsave2.dat");
    ASSERT_GT(save.size(), 90000u);

    g_SaveData.m_Lives[0] = 6;
    g_SeVolume = 5;
    g_ResultSave.m_StageStarts[0][0] = 1;
    SetSaveWriteFailAfter(100);
    g_SaveData.Save();
    EXPECT_TRUE(m_Dir.ReadFile("save.dat") == save);
    EXPECT_TRUE(m_Dir.ReadFile("globalsave.dat") == global);
    EXPECT_TRUE(m_Dir.ReadFile("resultsave2.dat") == result);
    EXPECT_TRUE(OtherFiles({"save.dat", "globalsave.dat", "resultsave2.dat", "Log.txt"}).empty());

    // The old save still loads.
    g_SaveData = cSaveData();
    SetSaveWriteFailAfter(-1);
    g_SaveData.Load();
    EXPECT_EQ(g_SaveData.m_Lives[0], 5);
}

// A save that cannot be written (here a disk that fills up) is said on standard error too, with
// the file's path: the log may be on the same full disk. Once per file while the cause lasts.
TEST_F(SaveFileWrite, AFailedSaveIsSaidOnStandardErrorOncePerFileWhileItLasts) {
    auto said = [](const std::string& err, const std::string& name) {
        size_t n = 0;
        for (size_t at = err.find("kaliso2: " + name + " could not be written (writing: "); at != std::string::npos;
             at = err.find("kaliso2: " + name + " could not be written (writing: ", at + 1))
            ++n;
        return n;
    };
    const std::string path = (m_Dir.Path() / "save.dat").string();
    SetSaveWriteFailAfter(100);
    testing::internal::CaptureStderr();
    g_SaveData.Save();
    g_SaveData.Save();
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said(err, "save.dat"), 1u) << err;
    EXPECT_EQ(said(err, "globalsave.dat"), 1u) << err;
    EXPECT_EQ(said(err, "resultsave2.dat"), 1u) << err;
    // What it says of the old file is what stands on the disk: none yet.
    EXPECT_NE(err.find("; no old file was there (" + path + ")\n"), std::string::npos) << err;

    // Once a write works again, the next failure is news.
    SetSaveWriteFailAfter(-1);
    testing::internal::CaptureStderr();
    g_SaveData.Save();
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    SetSaveWriteFailAfter(100);
    testing::internal::CaptureStderr();
    g_SaveData.Save();
    err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(said(err, "save.dat"), 1u) << err;
    EXPECT_NE(err.find("; the old file is kept (" + path + ")\n"), std::string::npos) << err;
}

TEST_F(SaveFileWrite, AFileThatCannotBeReplacedIsSkippedAndTheOthersAreWritten) {
    // A folder in the way of save.dat: the rename over it fails (permissions would not stop
    // a test running as root).
    std::filesystem::create_directory(m_Dir.Path() / "save.dat");
    g_SaveData.Save();
    EXPECT_TRUE(std::filesystem::is_directory(m_Dir.Path() / "save.dat"));
    EXPECT_TRUE(m_Dir.Exists("globalsave.dat"));
    EXPECT_TRUE(m_Dir.Exists("resultsave2.dat"));
    EXPECT_TRUE(OtherFiles({"save.dat", "globalsave.dat", "resultsave2.dat", "Log.txt"}).empty());

    // Read at the next start, it is an unreadable file, not a missing one: nothing is reset.
    g_SaveData = cSaveData();
    g_SaveData.m_Slot = 0;
    g_SaveData.m_Level[0] = 3;
    g_SaveData.m_World[0] = 0;
    g_SaveData.Load();
    EXPECT_EQ(g_SaveData.m_Level[0], 3);
}

TEST_F(SaveFileWrite, AnUnwritableSaveFolderStopsNothing) {
    // The save folder's place is taken by a file: nothing can be created inside it.
    m_Dir.WriteFile("save", "not a folder");
    g_SaveFolder = kit::FromUtf8((m_Dir.Path() / "save").string()) + u"\\";
    g_AchievementIdSet = {1};
    g_AchievementFileDirty = 1;
    g_SaveData.Save();
    g_SaveData.CopySlot(0, 1);
    WriteGlobalSave();
    WriteAchievementFile();
    EXPECT_FALSE(ReadGlobalSave());
    g_SaveData.m_Slot = 1;
    g_SaveData.Load();  // cannot be opened: a new game in the slot
    EXPECT_EQ(g_SaveData.m_Lives[1], 999);
    EXPECT_EQ(m_Dir.ReadFile("save"), "not a folder");
}

// A save folder that is gone and cannot be made again (here its parent is gone too: no rights on
// the parent would not stop a test running as root) is said to be missing, with the reason it
// cannot be made, once for each file while that lasts.
TEST_F(SaveFileWrite, AFolderThatCannotBeMadeAgainIsSaidToBeMissingAndWhy) {
    const std::filesystem::path folder = m_Dir.Path() / "gone" / "save";
    g_SaveFolder = kit::FromUtf8(folder.string()) + u"\\";
    testing::internal::CaptureStderr();
    g_SaveData.Save();
    g_SaveData.Save();
    const std::string err = testing::internal::GetCapturedStderr();
    for (const char* name : {"save.dat", "globalsave.dat", "resultsave2.dat"}) {
        const std::string told = std::string(name) + " could not be written (the save folder " + folder.string() +
                                 " is missing and cannot be made: No such file or directory); no old file was there";
        EXPECT_EQ(CountOf(err, "kaliso2: " + told + " ("), 1u) << err;
        EXPECT_NE(Log().find(told), std::string::npos) << Log();
    }
    EXPECT_EQ(CountOf(err, "\n"), 3u) << err;
}

TEST_F(SaveFileWrite, ReadingSeesWhatWasThere) {
    std::string bytes = "stale";
    EXPECT_EQ(ReadSaveFile((m_Dir.Path() / "missing").string(), bytes), eSaveRead::CannotOpen);
    EXPECT_TRUE(bytes.empty());
    m_Dir.WriteFile("b.dat", std::string("\0\x01\xFF", 3));
    EXPECT_EQ(ReadSaveFile((m_Dir.Path() / "b.dat").string(), bytes), eSaveRead::Ok);
    EXPECT_EQ(bytes, std::string("\0\x01\xFF", 3));
    EXPECT_EQ(ReadSaveFile(m_Dir.Path().string(), bytes), eSaveRead::ReadError);
}

TEST_F(SaveFileWrite, SaveFolderNamesAreMatchedWithoutRegardToCase) {
    // A save folder written as the game builds it, with '\' and a different case.
    std::filesystem::create_directory(m_Dir.Path() / "Save");
    g_SaveFolder = kit::FromUtf8(m_Dir.Path().string()) + u"\\save\\";
    g_SaveData.Save();
    EXPECT_TRUE(m_Dir.Exists("Save/save.dat"));
    EXPECT_TRUE(m_Dir.Exists("Save/globalsave.dat"));
}

TEST_F(SaveFileWrite, ATemporaryLeftByAnInterruptedWriteIsTakenOverNotAddedTo) {
    // A kill between the write and the rename leaves the target's one temporary behind, here
    // longer than the next contents.
    const std::string path = (m_Dir.Path() / "a.dat").string();
    m_Dir.WriteFile("a.dat.tmp", std::string(5000, 'k'));
    ASSERT_TRUE(ReplaceSaveFile(path, "new"));
    EXPECT_EQ(m_Dir.ReadFile("a.dat"), "new");
    EXPECT_TRUE(OtherFiles({"a.dat", "Log.txt"}).empty());
}

TEST_F(SaveFileWrite, TwoProcessesWritingOneFileNeverMixTheirBytes) {
    // Two instances of the game share the one temporary name; each must put a whole file of
    // its own in place. A write may give up on the folder's lock, should the other's hold it
    // past the wait on a busy machine: the old file then stays, whole.
    const std::string path = (m_Dir.Path() / "a.dat").string();
    const std::string contents[2] = {std::string(300000, 'a'), std::string(200000, 'b')};
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = ::fork();
        ASSERT_GE(children[c], 0);
        if (children[c] == 0) {
            bool any = false;
            for (int round = 0; round < 30; ++round) any = ReplaceSaveFile(path, contents[c]) || any;
            ::_exit(any ? 0 : 1);
        }
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    const std::string final = m_Dir.ReadFile("a.dat");
    EXPECT_TRUE(final == contents[0] || final == contents[1]) << final.size() << " bytes";
    EXPECT_TRUE(OtherFiles({"a.dat", "Log.txt"}).empty());
}

TEST_F(SaveFileWrite, ARefusedSaveIsMovedAsideBeforeItIsWrittenOver) {
    using testsupport::SaveFileBuilder;
    using namespace testsupport;
    struct Case {
        const char* what;
        const char* file;
        std::string bytes;
        const char* why;
    };
    const std::string save = EncodeSaveData(cSaveData());
    const Case cases[] = {
        {"damaged save", "save.dat", SaveFileBuilder::From(cSaveData()).Set(15, mp::Str("999")).Bytes(),
         "save.dat is not used (element 15: a string where an array belongs)"},
        {"cut-short save", "save.dat", save.substr(0, save.size() / 2), "save.dat is not used (element 8 "},
        {"newer save", "save.dat", SaveFileBuilder::From(cSaveData()).Version(20990101).Bytes(),
         "save.dat is not used (version 20990101, not 20180829)"},
        {"damaged global save", "globalsave.dat", SaveFileBuilder::From(stGlobalSave()).Set(12, mp::Nil()).Bytes(),
         "globalsave.dat is not used (element 12: nil where an array belongs)"},
        {"newer global save", "globalsave.dat", SaveFileBuilder::From(stGlobalSave()).Version(20990101).Bytes(),
         "globalsave.dat is not used (version 20990101, not 20180829)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        TempDir dir;
        g_SaveFolder = kit::FromUtf8(dir.Path().string()) + u"/";
        SetKitLogFolder(g_SaveFolder.c_str());
        dir.WriteFile(c.file, c.bytes);
        g_SaveData = cSaveData();
        g_SaveData.m_Lives[0] = 77;
        g_SaveData.Load();
        // Ignored as always: nothing read, nothing reset (a missing save.dat does reset).
        if (std::string(c.file) == "save.dat") { EXPECT_EQ(g_SaveData.m_Lives[0], 77); }
        EXPECT_FALSE(ReadGlobalSave());
        EXPECT_TRUE(dir.ReadFile(c.file) == c.bytes);
        const std::string log = dir.ReadFile("Log.txt");
        EXPECT_NE(log.find(c.why), std::string::npos) << log;

        g_SaveData.Save();
        const std::vector<std::string> aside = KeptAsideIn(dir, c.file);
        ASSERT_EQ(aside.size(), 1u);
        EXPECT_TRUE(dir.ReadFile(aside[0]) == c.bytes);
        EXPECT_NE(dir.ReadFile("Log.txt").find(std::string(c.file) + " was moved aside as " + aside[0]), std::string::npos);
        // The new file is a good one, and the next save writes over it as usual.
        std::string written = dir.ReadFile(c.file);
        auto back = std::make_unique<cSaveData>();
        stGlobalSave global;
        EXPECT_EQ(std::string(c.file) == "save.dat" ? DecodeSaveData(written.data(), written.size(), *back)
                                                    : DecodeGlobalSave(written.data(), written.size(), global),
                  eSaveDecode::Ok);
        g_SaveData.Save();
        EXPECT_EQ(KeptAsideIn(dir, c.file).size(), 1u);  // nothing more is kept aside
    }
}

// A save there that cannot be opened is no missing one: its slots are not started afresh, and a
// file of the player's is kept aside, whole, before the next save takes its name (a loop of links
// holds nothing to keep).
TEST_F(SaveFileWrite, ASaveThatCannotBeOpenedIsKeptNotTakenForAMissingOne) {
    cSaveData played;
    played.m_World[0] = 4;
    const std::string bytes = EncodeSaveData(played);
    const struct {
        const char* m_What;
        testsupport::eUnopenable m_How;
        const char* m_Why;
    } cases[] = {
        {"no rights", testsupport::eUnopenable::NoRights, "Permission denied"},
        {"a loop of links", testsupport::eUnopenable::LinkLoop, "Too many levels of symbolic links"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_What);
        TempDir dir;
        g_SaveFolder = kit::FromUtf8(dir.Path().string()) + u"/";
        SetKitLogFolder(g_SaveFolder.c_str());
        const std::filesystem::path path = dir.Path() / "save.dat";
        if (c.m_How == testsupport::eUnopenable::NoRights) {
            dir.WriteFile("save.dat", bytes);
            std::filesystem::permissions(path, std::filesystem::perms::none);
        } else {
            testsupport::MakeUnopenable(path, c.m_How);
        }
        {
            testsupport::cRightsBind rights;
            ASSERT_EQ(testsupport::WhyNotOpened(path), c.m_Why);
            g_SaveData = cSaveData();
            g_SaveData.m_World[0] = 2;
            g_SaveData.Load();
            EXPECT_EQ(g_SaveData.m_World[0], 2) << "the save was taken for a missing one";
            g_SaveData.Save();
        }
        const std::string log = dir.ReadFile("Log.txt");
        EXPECT_NE(log.find(std::string("save.dat is not used (it cannot be opened (") + c.m_Why + "))"),
                  std::string::npos)
            << log;
        const std::vector<std::string> aside = KeptAsideIn(dir, "save.dat");
        if (c.m_How == testsupport::eUnopenable::NoRights) {
            ASSERT_EQ(aside.size(), 1u);
            EXPECT_TRUE(dir.ReadFile(aside[0]) == bytes);
        }
        auto back = std::make_unique<cSaveData>();
        const std::string written = dir.ReadFile("save.dat");
        EXPECT_EQ(DecodeSaveData(written.data(), written.size(), *back), eSaveDecode::Ok);
    }
}

TEST_F(SaveFileWrite, RefusalsWithinOneSecondAreKeptUnderDistinctNames) {
    const std::string path = (m_Dir.Path() / "save.dat").string();
    for (const char* bytes : {"first bad", "second bad", "third bad"}) {
        m_Dir.WriteFile("save.dat", bytes);
        g_SaveData.Load();
        ASSERT_TRUE(ReplaceSaveFile(path, EncodeSaveData(g_SaveData)));
    }
    std::vector<std::string> kept;
    for (const auto& name : KeptAside("save.dat")) kept.push_back(m_Dir.ReadFile(name));
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(kept, (std::vector<std::string>{"first bad", "second bad", "third bad"}));
}

TEST_F(SaveFileWrite, ARefusedFileThatCannotBeMovedAsideIsNotWrittenOver) {
    // A name so long that the kept name (20 more characters) exceeds the file system's limit,
    // while the file and its temporary are still possible (root would ignore permissions).
    const std::string name(240, 's');
    const std::string path = (m_Dir.Path() / name).string();
    m_Dir.WriteFile(name, "damaged");
    RejectSaveFile(path, "a test");
    EXPECT_FALSE(ReplaceSaveFile(path, "good"));
    EXPECT_EQ(m_Dir.ReadFile(name), "damaged");
    EXPECT_NE(Log().find(name + " cannot be moved aside (File name too long), so it is not written over"),
              std::string::npos);
    EXPECT_FALSE(ReplaceSaveFile(path, "good"));  // and not on the next try either
    EXPECT_EQ(m_Dir.ReadFile(name), "damaged");
}

// Another process holding the save folder's lock (a backup or sync tool, as `flock -x save`
// holds it) holds no save for long: the save gives up, keeps the old file and says why. The saves
// after it, while the lock is still held, do not wait again (an end with three files to write
// waits once); once the lock is let go, the next save is written, and a later hold is waited for
// again.
TEST_F(SaveFileWrite, AFolderLockHeldElsewhereIsWaitedForWithABound) {
    const std::string path = (m_Dir.Path() / "save.dat").string();
    m_Dir.WriteFile("save.dat", "the slot as it was");
    // A lock of its own open of the folder stands against this process's saves as another
    // process's would.
    const auto hold = [this] {
        const int held = ::open(m_Dir.Path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        EXPECT_GE(held, 0);
        EXPECT_EQ(::flock(held, LOCK_EX), 0);
        return held;
    };
    int held = hold();
    testing::internal::CaptureStderr();
    const long looksBefore = SaveFolderLockLooks();
    auto saving = std::async(std::launch::async, [&path] { return ReplaceSaveFile(path, "played on"); });
    // Far more than the wait: a save that waits for good is let go, and the test fails.
    const bool ended = saving.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    if (!ended) ::close(held);
    const bool written = saving.get();
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(ended) << "the save waited for the folder's lock without a bound";
    EXPECT_FALSE(written);
    EXPECT_GT(SaveFolderLockLooks(), looksBefore) << "the save did not wait for the lock at all";
    EXPECT_EQ(m_Dir.ReadFile("save.dat"), "the slot as it was");
    const std::string said =
        "save.dat could not be written (another process holds the save folder's lock); the old file is kept";
    EXPECT_NE(err.find("kaliso2: " + said + " (" + path + ")"), std::string::npos) << err;
    EXPECT_NE(Log().find(said), std::string::npos) << Log();
    EXPECT_TRUE(OtherFiles({"save.dat", "Log.txt"}).empty());

    // Still held: the next saves look once and give up without waiting.
    const long looksAfterTheWait = SaveFolderLockLooks();
    EXPECT_FALSE(ReplaceSaveFile(path, "played on"));
    EXPECT_FALSE(ReplaceSaveFile((m_Dir.Path() / "globalsave.dat").string(), "global"));
    EXPECT_EQ(SaveFolderLockLooks(), looksAfterTheWait) << "a save waited again for a lock still held";
    EXPECT_EQ(m_Dir.ReadFile("save.dat"), "the slot as it was");

    ::close(held);
    ASSERT_TRUE(ReplaceSaveFile(path, "played on"));
    EXPECT_EQ(m_Dir.ReadFile("save.dat"), "played on");

    // Taken again: the save waits for it once more.
    held = hold();
    const long looksBeforeTheSecondHold = SaveFolderLockLooks();
    EXPECT_FALSE(ReplaceSaveFile(path, "played on further"));
    EXPECT_GT(SaveFolderLockLooks(), looksBeforeTheSecondHold);
    ::close(held);
    EXPECT_TRUE(ReplaceSaveFile(path, "played on further"));
}

// A file is written once it stands in place: an end whose time runs out while the new file is
// still being flushed says it is still being written, and once it is in place, while its folder
// is still being flushed (a slow disk), says it was written.
std::mutex g_FlushMutex;
std::condition_variable g_FlushWake;
int g_FlushesBegun = 0;    // flushes that came to the gate
int g_FlushesAllowed = 0;  // flushes let through it

int GatedFlush(int fd) {
    std::unique_lock<std::mutex> lock(g_FlushMutex);
    const int mine = ++g_FlushesBegun;
    g_FlushWake.notify_all();
    // Far more than a busy machine needs: a test that fails lets it through at its end.
    g_FlushWake.wait_for(lock, std::chrono::seconds(60), [mine] { return g_FlushesAllowed >= mine; });
    return ::fsync(fd);
}

TEST_F(SaveFileWrite, AFileIsReportedWrittenOnceItStandsInPlace) {
    const std::string path = (m_Dir.Path() / "save.dat").string();
    m_Dir.WriteFile("save.dat", "the slot as it was");
    {
        // Counted afresh for each run of the test (--gtest_repeat).
        std::lock_guard<std::mutex> lock(g_FlushMutex);
        g_FlushesBegun = 0;
        g_FlushesAllowed = 0;
    }
    kit::SetFlushCallForTests(GatedFlush);
    StartSaveReport();
    NoteSaveFilesDue({u"save.dat"});
    auto saving = std::async(std::launch::async, [&path] { return ReplaceSaveFile(path, "played on"); });
    const auto flushAt = [](int n) {
        std::unique_lock<std::mutex> lock(g_FlushMutex);
        return g_FlushWake.wait_for(lock, std::chrono::seconds(60), [n] { return g_FlushesBegun >= n; });
    };
    const auto allow = [](int n) {
        std::lock_guard<std::mutex> lock(g_FlushMutex);
        g_FlushesAllowed = n;
        g_FlushWake.notify_all();
    };
    // The file's own flush: not in place yet.
    EXPECT_TRUE(flushAt(1));
    EXPECT_EQ(SaveReport(""), "save.dat was not written (still being written when the time ran out)");
    EXPECT_EQ(m_Dir.ReadFile("save.dat"), "the slot as it was");
    // The folder's flush: in place.
    allow(1);
    EXPECT_TRUE(flushAt(2));
    EXPECT_EQ(m_Dir.ReadFile("save.dat"), "played on");
    EXPECT_EQ(SaveReport(""), "save.dat was written");
    allow(2);
    EXPECT_TRUE(saving.get());
    kit::SetFlushCallForTests(nullptr);
    EXPECT_EQ(SaveReport(""), "save.dat was written");
}

// What an end says it wrote: each file, written or not, and why not; one that the end's time
// ran out on (still being written, or not begun) is named as not written.
TEST_F(SaveFileWrite, TheEndsReportNamesEachFileWrittenOrNot) {
    std::filesystem::create_directory(m_Dir.Path() / "save.dat");
    StartSaveReport();
    g_SaveData.Save();
    EXPECT_EQ(SaveReport(" at the end"),
              "globalsave.dat and resultsave2.dat were written at the end; save.dat was not written (putting the new "
              "file in place: Is a directory)");

    std::filesystem::remove(m_Dir.Path() / "save.dat");
    StartSaveReport();
    NoteSaveFilesDue({u"save.dat", u"globalsave.dat", u"resultsave2.dat"});
    ASSERT_TRUE(ReplaceSaveFile(SaveFilePath(u"save.dat"), "played on"));
    EXPECT_EQ(SaveReport(""),
              "save.dat was written; globalsave.dat was not written (not begun when the time ran out); "
              "resultsave2.dat was not written (not begun when the time ran out)");

    StartSaveReport();
    EXPECT_EQ(SaveReport(""), "");
    SetSaveWriteFailAfter(0);
    g_SaveData.Save();
    EXPECT_EQ(SaveReport(""),
              "save.dat was not written (writing: Input/output error); globalsave.dat was not written (writing: "
              "Input/output error); resultsave2.dat was not written (writing: Input/output error)");
}

}  // namespace save_file_test
