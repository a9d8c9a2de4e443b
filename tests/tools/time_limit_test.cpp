// Programs the tests start, and the tests themselves, run with time limits: one that hangs is
// ended, with whatever it started, instead of holding its test program until ctest's limit.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "support/Deadline.h"
#include "support/Subprocess.h"
#include "support/TempDir.h"

namespace time_limit_test {

using Clock = std::chrono::steady_clock;

// Whether the process is gone (a zombie counts as gone) within the deadline: it was sent its end
// signal, which a busy machine may take seconds to let it act on.
bool Gone(pid_t pid) {
    const auto giveUp = Clock::now() + testsupport::kDeadline;
    for (;;) {
        std::error_code ec;
        const std::string stat = "/proc/" + std::to_string(pid) + "/stat";
        if (!std::filesystem::exists(stat, ec)) return true;
        std::FILE* f = std::fopen(stat.c_str(), "r");
        char state = '?';
        if (f) {
            if (std::fscanf(f, "%*d (%*[^)]) %c", &state) != 1) state = '?';
            std::fclose(f);
        }
        if (state == 'Z') return true;
        if (Clock::now() >= giveUp) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
}

pid_t ReadPid(const testsupport::TempDir& dir, const char* name) {
    return static_cast<pid_t>(std::strtol(dir.ReadFile(name).c_str(), nullptr, 10));
}

}  // namespace time_limit_test

TEST(TimeLimit, AProgramPastItsLimitIsEndedWithWhatItStarted) {
    namespace t = time_limit_test;
    testsupport::TempDir dir;
    const auto start = t::Clock::now();
    // The shell leaves a sleeper of its own behind and waits for it.
    const testsupport::stExit end =
        testsupport::RunShell("sleep 600 & echo $! > " + (dir / "sleeper").string() + "; wait", 1);
    EXPECT_TRUE(end.timedOut);
    EXPECT_FALSE(end.Succeeded());
    EXPECT_EQ(end.Describe(), "ended after running 1 s or more");
    EXPECT_LT(t::Clock::now() - start, testsupport::kDeadline);
    const pid_t sleeper = t::ReadPid(dir, "sleeper");
    ASSERT_GT(sleeper, 0);
    EXPECT_TRUE(t::Gone(sleeper));
}

TEST(TimeLimit, AChildPastItsLimitIsEnded) {
    const auto start = time_limit_test::Clock::now();
    const std::string answer = testsupport::RunInChild(
        [] {
            std::this_thread::sleep_for(std::chrono::seconds(600));
            return std::string("woke");
        },
        1);
    EXPECT_EQ(answer, "timed out");
    EXPECT_LT(time_limit_test::Clock::now() - start, testsupport::kDeadline);
    EXPECT_EQ(testsupport::RunInChild([] { return std::string("done"); }), "done");
}

// This program again, running only the hanging test below with a limit of one second: the
// watchdog names the test, ends the program the test started, and aborts.
TEST(TimeLimit, ATestPastItsLimitEndsItsProgramAndWhatItStarted) {
    namespace t = time_limit_test;
    testsupport::TempDir dir;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const auto start = t::Clock::now();
    const testsupport::stExit end = testsupport::RunShell(
        "exec env -u GTEST_OUTPUT -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX KALISO_TEST_SECONDS=1 KALISO_HANG_NOTE=" +
        (dir / "sleeper").string() + " " + self +
        " --gtest_also_run_disabled_tests --gtest_filter=TimeLimit.DISABLED_Hangs > /dev/null 2> " +
        (dir / "err").string());
    EXPECT_LT(t::Clock::now() - start, testsupport::kDeadline);
    EXPECT_TRUE(WIFSIGNALED(end.status) && WTERMSIG(end.status) == SIGABRT) << end.Describe();
    EXPECT_NE(dir.ReadFile("err").find("TimeLimit.DISABLED_Hangs ran past its time limit"), std::string::npos)
        << dir.ReadFile("err");
    const pid_t sleeper = t::ReadPid(dir, "sleeper");
    ASSERT_GT(sleeper, 0);
    EXPECT_TRUE(t::Gone(sleeper));
}

// Run only by the test above: starts a program and hangs.
TEST(TimeLimit, DISABLED_Hangs) {
    const char* note = std::getenv("KALISO_HANG_NOTE");
    ASSERT_NE(note, nullptr);
    testsupport::cProgram sleeper("echo $$ > " + std::string(note) + "; exec sleep 600");
    std::this_thread::sleep_for(std::chrono::seconds(600));
}

// A suite's set-up and tear-down run outside its tests and are timed all the same: run alone
// with a limit of one second, a suite whose set-up or tear-down hangs is named and aborted.
TEST(TimeLimit, ASuiteSetUpOrTearDownPastItsLimitEndsItsProgram) {
    namespace t = time_limit_test;
    const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
    const struct {
        const char* suite;
        const char* told;
    } cases[] = {
        {"DISABLED_HangingSetUp", "the set-up of suite DISABLED_HangingSetUp (SetUpTestSuite) ran past its time limit"},
        {"DISABLED_HangingTearDown",
         "the tear-down of suite DISABLED_HangingTearDown (TearDownTestSuite) ran past its time limit"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.suite);
        testsupport::TempDir dir;
        const auto start = t::Clock::now();
        const testsupport::stExit end = testsupport::RunShell(
            "exec env -u GTEST_OUTPUT -u GTEST_TOTAL_SHARDS -u GTEST_SHARD_INDEX KALISO_TEST_SECONDS=1 " + self +
                " --gtest_also_run_disabled_tests --gtest_filter=" + c.suite + ".* > /dev/null 2> " +
                (dir / "err").string(),
            static_cast<int>(testsupport::kDeadline.count()));
        EXPECT_LT(t::Clock::now() - start, testsupport::kDeadline);
        EXPECT_TRUE(WIFSIGNALED(end.status) && WTERMSIG(end.status) == SIGABRT) << end.Describe();
        EXPECT_NE(dir.ReadFile("err").find(c.told), std::string::npos) << dir.ReadFile("err");
    }
}

// Run only by the test above: suites that hang before and after their one test.
class DISABLED_HangingSetUp : public ::testing::Test {
protected:
    static void SetUpTestSuite() { std::this_thread::sleep_for(std::chrono::seconds(600)); }
};
TEST_F(DISABLED_HangingSetUp, NeverStarts) {}

class DISABLED_HangingTearDown : public ::testing::Test {
protected:
    static void TearDownTestSuite() { std::this_thread::sleep_for(std::chrono::seconds(600)); }
};
TEST_F(DISABLED_HangingTearDown, Passes) {}
