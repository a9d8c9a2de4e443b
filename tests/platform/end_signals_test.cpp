// The end signals: once caught, SIGTERM, SIGINT and SIGHUP only note that the program must end,
// one ignored before (SIGHUP under nohup) stays ignored, and a wait for another process (-pid)
// gives way to them.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "platform/os/Os.h"
#include "support/Deadline.h"

namespace end_signals_test {

sighandler_t HandlerOf(int signal) {
    struct sigaction now {};
    ::sigaction(signal, nullptr, &now);
    return now.sa_handler;
}

class EndSignal : public ::testing::TestWithParam<int> {};

TEST_P(EndSignal, IsNotedNotObeyedAndTheOldHandlerComesBackWithTheLastRelease) {
    os::CatchEndSignals();
    EXPECT_FALSE(os::EndSignalCaught());
    ASSERT_EQ(std::raise(GetParam()), 0);  // the process must survive this
    EXPECT_TRUE(os::EndSignalCaught());
    // A nested catch (the window's, inside the program's) keeps what was noted.
    os::CatchEndSignals();
    EXPECT_TRUE(os::EndSignalCaught());
    os::ReleaseEndSignals();
    EXPECT_NE(HandlerOf(GetParam()), SIG_DFL);
    os::ReleaseEndSignals();
    EXPECT_EQ(HandlerOf(GetParam()), SIG_DFL);
    // Caught anew, an end noted before is forgotten.
    os::CatchEndSignals();
    EXPECT_FALSE(os::EndSignalCaught());
    os::ReleaseEndSignals();
}

// Started under nohup (or with any end signal ignored): the signal stays ignored while the
// others are caught, and is no end of the program.
TEST_P(EndSignal, OneIgnoredBeforeStaysIgnored) {
    ASSERT_NE(::signal(GetParam(), SIG_IGN), SIG_ERR);
    os::CatchEndSignals();
    EXPECT_EQ(HandlerOf(GetParam()), SIG_IGN);
    for (int other : os::END_SIGNALS) {
        if (other != GetParam()) {
            EXPECT_NE(HandlerOf(other), SIG_DFL) << sigabbrev_np(other);
        }
    }
    ASSERT_EQ(std::raise(GetParam()), 0);
    EXPECT_FALSE(os::EndSignalCaught());
    os::ReleaseEndSignals();
    EXPECT_EQ(HandlerOf(GetParam()), SIG_IGN);
    for (int other : os::END_SIGNALS) {
        if (other != GetParam()) {
            EXPECT_EQ(HandlerOf(other), SIG_DFL) << sigabbrev_np(other);
        }
    }
    ::signal(GetParam(), SIG_DFL);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndSignal, ::testing::Values(SIGTERM, SIGINT, SIGHUP),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

// `-pid` waits without a time limit for a process that may never end: an end signal ends the
// wait, so the program can end too. The wait gave way if the process waited for still runs when
// it returns; should it not give way, it ends with that process, after the deadline.
TEST(EndSignalWait, AWaitForAnotherProcessGivesWayToAnEndSignal) {
    const pid_t sleeper = ::fork();
    ASSERT_GE(sleeper, 0);
    if (sleeper == 0) {
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
        ::sleep(static_cast<unsigned>(testsupport::kDeadline.count()));
        ::_exit(0);
    }
    os::CatchEndSignals();
    std::thread signaller([] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        ::kill(::getpid(), SIGHUP);
    });
    os::WaitForProcess(static_cast<uint32_t>(sleeper));
    signaller.join();
    EXPECT_TRUE(os::EndSignalCaught());
    os::ReleaseEndSignals();
    EXPECT_EQ(::waitpid(sleeper, nullptr, WNOHANG), 0) << "the wait ended with the process, not with the signal";
    ::kill(sleeper, SIGKILL);
    ::waitpid(sleeper, nullptr, 0);
}

}  // namespace end_signals_test
