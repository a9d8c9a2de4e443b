// The kit log: when Log.txt cannot be opened or written, its lines go to standard error instead.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "platform/KitSystem.h"
#include "support/Subprocess.h"
#include "support/TempDir.h"

namespace kit_log_test {

struct stLogFault {
    const char* name;
    void (*make)(testsupport::TempDir& dir);  // spoils the log folder "save"
    const char* reason;                       // as standard error gives it
};

void PrintTo(const stLogFault& c, std::ostream* os) { *os << c.name; }

class KitLogFault : public ::testing::TestWithParam<stLogFault> {};

TEST_P(KitLogFault, LinesGoToStandardErrorWithTheReasonOnce) {
    testsupport::TempDir dir;
    GetParam().make(dir);
    const std::string folder = (dir / "save").string();
    SetKitLogFolder(std::u16string(folder.begin(), folder.end()).c_str());
    EnableKitLogFile(1);
    testing::internal::CaptureStderr();
    KitLog("first line");
    KitLog("second line");
    const std::string err = testing::internal::GetCapturedStderr();
    EnableKitLogFile(0);
    const std::string reason = folder + "/Log.txt " + GetParam().reason + "; the log goes to standard error";
    EXPECT_NE(err.find(reason), std::string::npos) << err;
    EXPECT_EQ(err.find(reason), err.rfind(reason));  // the reason once
    EXPECT_NE(err.find(": first line\n"), std::string::npos) << err;
    EXPECT_NE(err.find(": second line\n"), std::string::npos) << err;

    // A log that is switched off says nothing anywhere.
    testing::internal::CaptureStderr();
    KitLog("unheard");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

INSTANTIATE_TEST_SUITE_P(
    Faults, KitLogFault,
    ::testing::Values(
        stLogFault{"NoFolder", [](testsupport::TempDir& dir) { dir.WriteFile("save", "a file where the folder should be"); },
                   "cannot be opened (Not a directory)"},
        // A full disk: the file opens, and every write into it fails.
        stLogFault{"FullDisk",
                   [](testsupport::TempDir& dir) {
                       std::filesystem::create_directory(dir / "save");
                       std::filesystem::create_symlink("/dev/full", dir / "save" / "Log.txt");
                   },
                   "cannot be written (No space left on device)"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(KitLog, LinesThatFitGoToTheFileOnly) {
    testsupport::TempDir dir;
    std::filesystem::create_directory(dir / "save");
    const std::string folder = (dir / "save").string();
    SetKitLogFolder(std::u16string(folder.begin(), folder.end()).c_str());
    EnableKitLogFile(1);
    testing::internal::CaptureStderr();
    KitLog("kept line");
    const std::string err = testing::internal::GetCapturedStderr();
    EnableKitLogFile(0);
    EXPECT_EQ(err, "");
    EXPECT_NE(dir.ReadFile("save/Log.txt").find(": kept line\n"), std::string::npos);
}

// A FIFO as the log, with no reader: the line is not held for one, and goes to standard error.
// Logged in a child, which a wait would hold past its limit rather than the test for good.
TEST(KitLog, AFifoAsTheLogIsNeverWaitedOn) {
    testsupport::TempDir dir;
    std::filesystem::create_directory(dir / "save");
    ASSERT_EQ(::mkfifo((dir / "save" / "Log.txt").c_str(), 0644), 0);
    const std::string folder = (dir / "save").string();
    const std::string err = testsupport::RunInChild(
        [&] {
            SetKitLogFolder(std::u16string(folder.begin(), folder.end()).c_str());
            EnableKitLogFile(1);
            testing::internal::CaptureStderr();
            KitLog("first line");
            return testing::internal::GetCapturedStderr();
        },
        60);
    EXPECT_NE(err.find(folder + "/Log.txt cannot be opened (No such device or address); the log goes to standard error"),
              std::string::npos)
        << err;
    EXPECT_NE(err.find(": first line\n"), std::string::npos) << err;
}

}  // namespace kit_log_test
