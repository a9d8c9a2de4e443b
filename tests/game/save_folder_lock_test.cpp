// One copy of the game per save folder: a second copy on a folder in use is refused before it
// touches anything there, and a copy's claim goes with its process, however it ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <string>

#include "core/SaveData.h"
#include "core/SaveFolderLock.h"
#include "game/StartupReports.h"
#include "platform/KitSystem.h"
#include "platform/common/Utf.h"
#include "platform/headless/HeadlessKit.h"
#include "support/GameHarness.h"
#include "support/TempDir.h"

namespace save_folder_lock_test {

using testsupport::GameHarness;

// Another copy of the game: a process that claims the folder as the game's start does and holds
// it until it is killed outright (or this test program ends).
class OtherCopy {
public:
    explicit OtherCopy(const std::string& folder) {
        int ready[2];
        if (::pipe(ready) != 0) return;
        m_Pid = ::fork();
        if (m_Pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            const char answer = ClaimSaveFolder(folder).m_State == eSaveFolderClaim::Claimed ? 'y' : 'n';
            if (::write(ready[1], &answer, 1) != 1) ::_exit(1);
            for (;;) ::pause();
        }
        ::close(ready[1]);
        char answer = 0;
        m_Claimed = m_Pid > 0 && ::read(ready[0], &answer, 1) == 1 && answer == 'y';
        ::close(ready[0]);
    }
    ~OtherCopy() { Kill(); }
    bool Claimed() const { return m_Claimed; }
    pid_t Pid() const { return m_Pid; }
    void Kill() {
        if (m_Pid <= 0) return;
        ::kill(m_Pid, SIGKILL);
        ::waitpid(m_Pid, nullptr, 0);
        m_Pid = -1;
    }

private:
    pid_t m_Pid = -1;
    bool m_Claimed = false;
};

// The process that holds the lock on the file, as another process sees it: 0 when none does,
// -1 when the file cannot be opened. (A process never sees its own locks this way.)
long HolderSeenFromOutside(const std::string& path) {
    int answer[2];
    if (::pipe(answer) != 0) return -2;
    const pid_t child = ::fork();
    if (child == 0) {
        long holder = -1;
        const int fd = ::open(path.c_str(), O_RDWR | O_CLOEXEC);
        if (fd >= 0) {
            struct flock range {};
            range.l_type = F_WRLCK;
            range.l_whence = SEEK_SET;
            holder = ::fcntl(fd, F_GETLK, &range) != 0 ? -3 : range.l_type == F_UNLCK ? 0 : range.l_pid;
        }
        if (::write(answer[1], &holder, sizeof holder) != sizeof holder) ::_exit(1);
        ::_exit(0);
    }
    ::close(answer[1]);
    long holder = -2;
    if (::read(answer[0], &holder, sizeof holder) != sizeof holder) holder = -2;
    ::close(answer[0]);
    ::waitpid(child, nullptr, 0);
    return holder;
}

std::set<std::string> FilesIn(const std::filesystem::path& folder) {
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) names.insert(entry.path().filename().string());
    return names;
}

TEST(OneCopyPerSaveFolder, ASecondCopyIsRefusedWithoutTouchingTheSavesAndAKilledOneBlocksNothing) {
    GameHarness h;
    h.Folder().WriteFile("save/save.dat", "the first copy's progress");
    h.Folder().WriteFile("save/globalsave.dat", "the first copy's options");
    h.Folder().WriteFile("save/Log.txt", "the first copy's log\n");
    const std::string folder = (h.Folder() / "save").string();
    OtherCopy first(folder);
    ASSERT_TRUE(first.Claimed());

    testing::internal::CaptureStderr();
    EXPECT_EQ(h.Run(5), EXIT_SAVE_FOLDER_IN_USE);
    const std::string err = testing::internal::GetCapturedStderr();
    const std::string message = "Another copy of the game (process " + std::to_string(first.Pid()) +
                                ") is using the save folder " + folder + ". This copy ends without touching it";
    ASSERT_EQ(headless::ShownMessages().size(), 1u);
    for (const std::string& told : {err, kit::ToUtf8(headless::ShownMessages()[0].text)})
        EXPECT_NE(told.find(message), std::string::npos) << told;
    EXPECT_EQ(g_KitUp, 0);  // no window
    EXPECT_EQ(headless::PumpedFrames(), 0);
    EXPECT_EQ(h.Folder().ReadFile("save/save.dat"), "the first copy's progress");
    EXPECT_EQ(h.Folder().ReadFile("save/globalsave.dat"), "the first copy's options");
    EXPECT_EQ(h.Folder().ReadFile("save/Log.txt"), "the first copy's log\n");  // not a line more
    EXPECT_EQ(FilesIn(h.Folder() / "save"),
              (std::set<std::string>{"Log.txt", "globalsave.dat", "kaliso2.lock", "save.dat"}));

    // Killed outright, the first copy leaves its lock file behind, and its lock goes with it.
    first.Kill();
    testing::internal::CaptureStderr();
    EXPECT_EQ(h.Run(1), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(headless::PumpedFrames(), 1);
    EXPECT_TRUE(h.Folder().Exists("save/resultsave2.dat"));
    EXPECT_FALSE(h.Folder().Exists("save/kaliso2.lock"));  // a copy that ends removes it
}

// The game holds its folder from its start to its end: another process sees the game's own
// process as the holder while it runs, and nobody once it has ended.
TEST(OneCopyPerSaveFolder, TheGameHoldsItsFolderWhileItRuns) {
    GameHarness h;
    const std::string lock = (h.Folder() / "save" / SAVE_FOLDER_LOCK_FILE).string();
    long holder = -10;
    h.SetInput([&](int frame, headless::stInputFrame&) {
        if (frame == 1) holder = HolderSeenFromOutside(lock);
    });
    EXPECT_EQ(h.Run(3), 0);
    EXPECT_EQ(holder, static_cast<long>(::getpid()));
    EXPECT_EQ(HolderSeenFromOutside(lock), -1);  // removed at the end
}

// A folder that cannot be locked (here it cannot even be made) guards nothing, and stops nothing.
TEST(OneCopyPerSaveFolder, AFolderThatCannotBeLockedStillRuns) {
    GameHarness h;
    h.Folder().WriteFile("save", "a file where the folder should be");
    testing::internal::CaptureStderr();
    EXPECT_EQ(h.Run(2), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(headless::PumpedFrames(), 2);
}

// A save folder removed while the game runs (a cleanup tool, a player wiping the saves) is made
// again by the next save, the end's included: the session's progress is kept, what is said is
// what stands on the disk, the lock against a second copy is taken again in it, and the end
// removes the lock file as ever.
TEST(OneCopyPerSaveFolder, ASaveFolderRemovedWhileTheGameRunsIsMadeAgainWithItsLock) {
    GameHarness h;
    const std::filesystem::path save = h.Folder() / "save";
    const std::string lock = (save / SAVE_FOLDER_LOCK_FILE).string();
    long holder = -10;
    h.SetInput([&](int frame, headless::stInputFrame&) {
        if (frame == 2) std::filesystem::remove_all(save);
        if (frame == 3) {
            // A save of the play (the slot screen's copy, the pause menu's, a goal's) makes it again.
            g_SaveData.Save();
            holder = HolderSeenFromOutside(lock);
        }
        if (frame == 4) std::filesystem::remove_all(save);
    });
    testing::internal::CaptureStderr();
    EXPECT_EQ(h.Run(6), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("could not be written"), std::string::npos) << err;
    EXPECT_EQ(holder, static_cast<long>(::getpid()));
    // Removed once more, the end's own save makes it again.
    for (const char* name : {"save.dat", "globalsave.dat", "resultsave2.dat"}) {
        ASSERT_TRUE(h.Folder().Exists(std::string("save/") + name)) << name;
        EXPECT_GT(std::filesystem::file_size(save / name), 0u) << name;
    }
    EXPECT_NE(h.Folder().ReadFile("save/Log.txt").find("the save folder " + save.string() + " was gone and is made again"),
              std::string::npos);
    EXPECT_FALSE(h.Folder().Exists("save/kaliso2.lock"));
}

// The end removes its own lock file only: once its folder was removed and made anew, the file at
// that name may be another copy's (one started meanwhile), which keeps its claim.
TEST(OneCopyPerSaveFolder, TheEndRemovesNoOtherCopysLockFile) {
    testsupport::TempDir dir;
    const std::filesystem::path save = dir / "save";
    std::filesystem::create_directory(save);
    ASSERT_EQ(ClaimSaveFolder(save.string()).m_State, eSaveFolderClaim::Claimed);
    std::filesystem::remove_all(save);
    std::filesystem::create_directory(save);
    OtherCopy other(save.string());
    ASSERT_TRUE(other.Claimed());
    ReleaseSaveFolder();
    EXPECT_EQ(HolderSeenFromOutside((save / SAVE_FOLDER_LOCK_FILE).string()), static_cast<long>(other.Pid()));
}

// A name that stands but is no folder is not made into one: the saves are refused, and said to be.
TEST(OneCopyPerSaveFolder, ASaveFolderNameThatIsAFileStaysAFile) {
    GameHarness h;
    h.SetInput([&](int frame, headless::stInputFrame&) {
        if (frame == 2) {
            std::filesystem::remove_all(h.Folder() / "save");
            h.Folder().WriteFile("save", "a file where the folder was");
        }
    });
    testing::internal::CaptureStderr();
    EXPECT_EQ(h.Run(4), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(h.Folder().ReadFile("save"), "a file where the folder was");
    EXPECT_NE(err.find("kaliso2: save.dat could not be written (creating the temporary file: Not a directory); no old "
                       "file was there"),
              std::string::npos)
        << err;
}

}  // namespace save_folder_lock_test
