// One copy of the game per save folder: a second copy on a folder in use is refused before it
// touches anything there, and a copy's claim goes with its process, however it ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "core/SaveCodec.h"
#include "core/SaveData.h"
#include "core/SaveFolderLock.h"
#include "frontend/KeyMap.h"
#include "game/StartupReports.h"
#include "platform/KitSystem.h"
#include "platform/common/Utf.h"
#include "platform/headless/HeadlessKit.h"
#include "support/GameHarness.h"
#include "support/SaveBuilder.h"
#include "support/TempDir.h"
#include "support/Text.h"

namespace save_folder_lock_test {

using testsupport::GameHarness;

// Another copy of the game: a process that claims the folder as the game's start does and holds
// it until it is killed outright (or this test program ends). Started before the game runs, it
// claims when told to (Claim): a process forked from a running game would share its state.
class OtherCopy {
public:
    explicit OtherCopy(const std::string& folder, bool claimNow = true) {
        int ask[2], answer[2];
        if (::pipe(ask) != 0 || ::pipe(answer) != 0) return;
        m_Pid = ::fork();
        if (m_Pid == 0) {
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
            char go = 0;
            if (::read(ask[0], &go, 1) != 1) ::_exit(1);
            const char claimed = ClaimSaveFolder(folder).m_State == eSaveFolderClaim::Claimed ? 'y' : 'n';
            if (::write(answer[1], &claimed, 1) != 1) ::_exit(1);
            for (;;) ::pause();
        }
        ::close(ask[0]);
        ::close(answer[1]);
        m_Ask = ask[1];
        m_Answer = answer[0];
        if (claimNow) Claim();
    }
    ~OtherCopy() {
        Kill();
        if (m_Ask >= 0) ::close(m_Ask);
        if (m_Answer >= 0) ::close(m_Answer);
    }
    // Claims the folder now; whether it got it.
    bool Claim() {
        const char go = 'c';
        char answer = 0;
        m_Claimed = m_Pid > 0 && ::write(m_Ask, &go, 1) == 1 && ::read(m_Answer, &answer, 1) == 1 && answer == 'y';
        return m_Claimed;
    }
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
    int m_Ask = -1;
    int m_Answer = -1;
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
// again by the next save, the end's included: the session's progress is kept whole, what is said
// is what stands on the disk, the lock against a second copy is taken again in it, the player's
// stored key bindings are written again (the next start would ask for them), and the end removes
// the lock file as ever.
TEST(OneCopyPerSaveFolder, ASaveFolderRemovedWhileTheGameRunsIsMadeAgainWithItsLock) {
    GameHarness h;
    const std::filesystem::path save = h.Folder() / "save";
    const std::string lock = (save / SAVE_FOLDER_LOCK_FILE).string();
    cSaveData stored;
    stored.m_World[0] = 2;
    stored.m_Money[0] = 300;
    stored.m_Level[0] = 5;
    stored.m_PlaySeconds[0] = 31;
    stored.m_World[1] = 3;
    stored.m_Money[1] = 700;
    h.Folder().WriteFile("save/save.dat", EncodeSaveData(stored));
    stGlobalSave options;
    options.m_SeVolume = 12;
    h.Folder().WriteFile("save/globalsave.dat", EncodeGlobalSave(options));
    // Jump on the key code 57, not its default.
    h.Folder().WriteFile("save/KeyMap.ini", "[PLAYER1]\r\nKEY_JUMP=57\r\n");
    long holder = -10;
    bool keyMapAgain = false;
    h.SetInput([&](int frame, headless::stInputFrame&) {
        if (frame == 2) std::filesystem::remove_all(save);
        if (frame == 3) {
            // A save of the play (the slot screen's copy, the pause menu's, a goal's) makes it again.
            g_SaveData.Save();
            holder = HolderSeenFromOutside(lock);
            keyMapAgain = h.Folder().Exists("save/KeyMap.ini");
        }
        if (frame == 4) std::filesystem::remove_all(save);
    });
    testing::internal::CaptureStderr();
    EXPECT_EQ(h.Run(6), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err.find("could not be written"), std::string::npos) << err;
    EXPECT_EQ(holder, static_cast<long>(::getpid()));
    EXPECT_TRUE(keyMapAgain);
    // Removed once more, the end's own save makes it again, with every file whole.
    const auto slots = testsupport::DecodedSaveData(h.Folder().ReadFile("save/save.dat"));
    EXPECT_EQ(slots->m_World[0], 2);
    EXPECT_EQ(slots->m_Money[0], 300);
    EXPECT_EQ(slots->m_Level[0], 5);
    EXPECT_GE(slots->m_PlaySeconds[0], 31);
    EXPECT_EQ(slots->m_World[1], 3);
    EXPECT_EQ(slots->m_Money[1], 700);
    const std::string global = h.Folder().ReadFile("save/globalsave.dat");
    stGlobalSave written;
    EXPECT_EQ(DecodeGlobalSave(global.data(), global.size(), written), eSaveDecode::Ok);
    EXPECT_EQ(written.m_SeVolume, 12);
    EXPECT_EQ(h.Folder().ReadFile("save/resultsave2.dat"), EncodeResultSave(g_ResultSave));
    ASSERT_TRUE(h.Folder().Exists("save/KeyMap.ini"));
    EXPECT_NE(h.Folder().ReadFile("save/KeyMap.ini").find("KEY_JUMP=57\r\n"), std::string::npos);
    EXPECT_NE(h.Folder().ReadFile("save/Log.txt").find("the save folder " + save.string() + " was gone and is made again"),
              std::string::npos);
    EXPECT_FALSE(h.Folder().Exists("save/kaliso2.lock"));
}

// A player who never stored a key binding gets no KeyMap.ini in a folder made again: the next
// start asks for the keys, as any first start does.
TEST(OneCopyPerSaveFolder, AFolderMadeAgainGetsNoKeyBindingsThatWereNeverStored) {
    GameHarness h;
    h.SetInput([&](int frame, headless::stInputFrame&) {
        if (frame == 2) std::filesystem::remove_all(h.Folder() / "save");
    });
    EXPECT_EQ(h.Run(4), 0);
    EXPECT_TRUE(h.Folder().Exists("save/save.dat"));
    EXPECT_FALSE(h.Folder().Exists("save/KeyMap.ini"));
}

// The ways a running copy's lock on its folder goes, and what then stands at the folder's path.
struct stLockGoes {
    const char* name;
    void (*change)(const std::filesystem::path& save);
};

const stLockGoes kLockGoes[] = {
    {"TheLockFileRemoved", [](const std::filesystem::path& save) { std::filesystem::remove(save / SAVE_FOLDER_LOCK_FILE); }},
    {"TheFolderRemoved", [](const std::filesystem::path& save) { std::filesystem::remove_all(save); }},
    // By hand, or a mount point emptied: another folder, without the lock file, at the path.
    {"TheFolderMadeAnew",
     [](const std::filesystem::path& save) {
         std::filesystem::remove_all(save);
         std::filesystem::create_directory(save);
     }},
};

void PrintTo(const stLockGoes& way, std::ostream* os) { *os << way.name; }
std::string NameOf(const ::testing::TestParamInfo<stLockGoes>& info) { return info.param.name; }

// A lock that went while the game runs is taken again within about a second, with no save
// needed: a second copy started after that is refused, and the first keeps its progress.
class ALockThatWent : public ::testing::TestWithParam<stLockGoes> {};

TEST_P(ALockThatWent, IsTakenAgainAndASecondCopyIsRefused) {
    GameHarness h;
    const std::filesystem::path save = h.Folder() / "save";
    const std::string lock = (save / SAVE_FOLDER_LOCK_FILE).string();
    // Far more than the second the game takes, on any machine.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    long holder = -10;
    bool secondClaimed = true, inTime = false;
    OtherCopy second(save.string(), false);
    h.SetInput([&](int frame, headless::stInputFrame&) {
        if (frame == 2) GetParam().change(save);
        if (frame <= 2 || g_QuitRequested) return;
        if (std::filesystem::exists(lock)) {
            inTime = true;
            holder = HolderSeenFromOutside(lock);
            secondClaimed = second.Claim();
            g_QuitRequested = 1;
        } else if (std::chrono::steady_clock::now() > deadline) {
            g_QuitRequested = 1;
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    });
    testing::internal::CaptureStderr();
    EXPECT_EQ(h.Run(1000000), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(inTime) << "the lock was not taken again within 60 s";
    EXPECT_EQ(holder, static_cast<long>(::getpid()));
    EXPECT_FALSE(secondClaimed);
    EXPECT_EQ(err.find("could not be written"), std::string::npos) << err;
    EXPECT_NE(h.Folder().ReadFile("save/Log.txt").find("the save folder's lock file " + lock +
                                                        " was not the one held; the lock is taken again"),
              std::string::npos);
    EXPECT_EQ(testsupport::DecodedSaveData(h.Folder().ReadFile("save/save.dat"))->m_Slot, 0);
    EXPECT_FALSE(h.Folder().Exists("save/kaliso2.lock"));
}

INSTANTIATE_TEST_SUITE_P(Ways, ALockThatWent, ::testing::ValuesIn(kLockGoes), NameOf);

// Another copy that took the folder before the running one looked again (a second copy started at
// once, or a folder swapped for a link to another running copy's folder) holds it: the running
// copy writes nothing more there, neither its saves nor its end's, also once that copy has ended
// (its saves are there), says so once, naming that copy's process, and leaves its lock file.
class AFolderTakenByAnotherCopy : public ::testing::TestWithParam<stLockGoes> {};

TEST_P(AFolderTakenByAnotherCopy, IsNeverWrittenOver) {
    GameHarness h;
    const std::filesystem::path save = h.Folder() / "save";
    const std::filesystem::path other = h.Folder() / "other";
    const std::string lock = (save / SAVE_FOLDER_LOCK_FILE).string();
    long holder = -10;
    OtherCopy second(GetParam().change ? save.string() : other.string(), false);
    const pid_t secondPid = second.Pid();
    h.SetInput([&](int frame, headless::stInputFrame&) {
        if (frame == 2) {
            if (GetParam().change) {
                GetParam().change(save);
                std::filesystem::create_directories(save);  // as the second copy's start makes it
                second.Claim();
            } else {
                std::filesystem::create_directory(other);
                second.Claim();
                std::filesystem::remove_all(save);
                std::filesystem::create_directory_symlink(other, save);
            }
            h.Folder().WriteFile("save/save.dat", "the other copy's progress");
        }
        if (frame == 3) {
            g_SaveData.Save();
            WriteKeyMap();
            holder = HolderSeenFromOutside(lock);
        }
        if (frame == 4) {
            // Its saves are there once it has ended, however it ended.
            second.Kill();
            g_SaveData.Save();
        }
    });
    testing::internal::CaptureStderr();
    EXPECT_EQ(h.Run(6), 0);
    const std::string err = testing::internal::GetCapturedStderr();
    ASSERT_TRUE(second.Claimed());
    EXPECT_EQ(h.Folder().ReadFile("save/save.dat"), "the other copy's progress");
    for (const char* name : {"globalsave.dat", "resultsave2.dat", "KeyMap.ini"})
        EXPECT_FALSE(h.Folder().Exists(std::string("save/") + name)) << name;
    EXPECT_EQ(holder, static_cast<long>(secondPid));
    const std::string told = "Another copy of the game (process " + std::to_string(secondPid) +
                             ") holds the save folder " + save.string() +
                             " now; this copy writes nothing more there, so as never to write over that copy's saves";
    EXPECT_EQ(testsupport::CountOf(err, "kaliso2: " + told + "\n"), 1u) << err;
    // Said in the log, and nothing more of this copy's goes there: its later lines, its end's, go
    // to standard error.
    const std::string log = h.Folder().ReadFile("save/Log.txt");
    EXPECT_EQ(testsupport::CountOf(log, told), 1u);
    EXPECT_EQ(log.substr(log.find(told) + told.size()), "\n") << log;
    EXPECT_NE(err.find("kit shut down"), std::string::npos) << err;
    EXPECT_TRUE(h.Folder().Exists("save/kaliso2.lock"));  // the other copy's, left as killed copies leave it
}

INSTANTIATE_TEST_SUITE_P(Ways, AFolderTakenByAnotherCopy,
                         ::testing::Values(kLockGoes[0], kLockGoes[1], kLockGoes[2],
                                           stLockGoes{"TheFolderSwappedForALinkToAnotherCopysFolder", nullptr}),
                         NameOf);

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
