// The main of every headless test program: the test framework, the game's state put back
// before each test (FreshGame.h says why), talk scripts on a test's clock, and a watchdog on
// each test's time and on each suite's set-up and tear-down.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "adv/ScriptLimits.h"
#include "support/Deadline.h"
#include "support/FreshGame.h"
#include "support/Subprocess.h"

namespace {

// A test, or a suite's set-up or tear-down (one plays every demo stage before its tests), running
// longer than its limit (testsupport::TestSeconds) is taken as hung: the program says which one,
// ends the programs it started and aborts, rather than holding its ctest slot until the limit for
// the whole program.

char g_Running[512];

void Say(const char* text) {
    if (::write(STDERR_FILENO, text, std::strlen(text)) < 0) {
    }
}

extern "C" void OnTestTooLong(int) {
    Say("\n*** ");
    Say(g_Running);
    Say(" ran past its time limit (KALISO_TEST_SECONDS): taken as hung, the program ends\n");
    testsupport::KillStartedPrograms();
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

// Each stretch is timed on its own: the suite's set-up (from its start to its first test), each
// test, and what follows a test up to the next one or the suite's end (its tear-down).
class cWatchdog : public ::testing::EmptyTestEventListener {
public:
    explicit cWatchdog(unsigned seconds) : m_Seconds(seconds) { std::signal(SIGALRM, OnTestTooLong); }
    void OnTestSuiteStart(const ::testing::TestSuite& suite) override {
        Arm("the set-up of suite " + std::string(suite.name()) + " (SetUpTestSuite)");
    }
    void OnTestStart(const ::testing::TestInfo& test) override {
        Arm(std::string(test.test_suite_name()) + "." + test.name());
    }
    void OnTestEnd(const ::testing::TestInfo& test) override {
        Arm("the tear-down of suite " + std::string(test.test_suite_name()) + " (TearDownTestSuite)");
    }
    void OnTestSuiteEnd(const ::testing::TestSuite&) override { ::alarm(0); }

private:
    // The running alarm is stopped before the name changes, so the handler never reads it half
    // written.
    void Arm(const std::string& what) {
        ::alarm(0);
        std::snprintf(g_Running, sizeof g_Running, "%s", what.c_str());
        ::alarm(m_Seconds);
    }

    unsigned m_Seconds;
};

// Talk scripts run on a clock of an hour in every test, far more than any machine needs: a busy
// machine running the sanitizers' build can deschedule a test for seconds, and the game's three
// would then stop what only the budget, or nothing, should stop (a set-up, a scene of the demo).
// Tests of the clock set their own. Set again before each suite's set-up and each test, so
// that whatever one test left behind is not the next one's.
constexpr std::chrono::hours kTestScriptClock{1};

class cScriptClock : public ::testing::EmptyTestEventListener {
public:
    void OnTestSuiteStart(const ::testing::TestSuite&) override { Set(); }
    void OnTestStart(const ::testing::TestInfo&) override { Set(); }

private:
    static void Set() { ScriptLimits::SetDefaultTimeLimit(kTestScriptClock); }
};

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleMock(&argc, argv);
    auto& listeners = ::testing::UnitTest::GetInstance()->listeners();
    listeners.Append(new testsupport::cFreshGameListener);
    listeners.Append(new cScriptClock);
    if (const unsigned seconds = testsupport::TestSeconds()) listeners.Append(new cWatchdog(seconds));
    return RUN_ALL_TESTS();
}
