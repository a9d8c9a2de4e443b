// The display that goes away under the kit: on an X server of the test's own, ended under it, the
// kit ends the process itself (the program's handler, none here, would write its saves first) with
// EXIT_DISPLAY_LOST however the loss is met: by Xlib in a call of the game thread, by the watch of
// the server while the game thread does nothing with the display, or by a library's fault on the
// lost connection. Never by Xlib's exit(), which ran the static destructors under the frame, nor
// by the fault itself. A fault with the display still up is no loss: it goes on at once as it
// would have without the kit.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "platform/Kit.h"
#include "platform/sdl/SdlTestHooks.h"

namespace display_loss_test {

using namespace std::chrono_literals;

// An Xvfb of the test's own on a display number it chooses itself.
class cOwnXServer {
public:
    cOwnXServer() {
        int number[2];
        if (::pipe(number) != 0) return;
        m_Pid = ::fork();
        if (m_Pid == 0) {
            ::dup2(number[1], 3);
            const int quiet = ::open("/dev/null", O_WRONLY);
            ::dup2(quiet, STDOUT_FILENO);
            ::dup2(quiet, STDERR_FILENO);
            ::execlp("Xvfb", "Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-noreset", "-screen", "0", "640x480x24",
                     static_cast<char*>(nullptr));
            ::_exit(127);
        }
        ::close(number[1]);
        // Xvfb writes its number once it answers; a busy machine is given far longer than it needs.
        std::string text;
        const auto giveUp = std::chrono::steady_clock::now() + 60s;
        while (text.find('\n') == std::string::npos && std::chrono::steady_clock::now() < giveUp) {
            pollfd watch{number[0], POLLIN, 0};
            if (::poll(&watch, 1, 100) <= 0) continue;
            char buffer[32];
            const ssize_t n = ::read(number[0], buffer, sizeof buffer);
            if (n <= 0) break;
            text.append(buffer, static_cast<size_t>(n));
        }
        ::close(number[0]);
        if (text.find('\n') != std::string::npos) m_Display = ":" + text.substr(0, text.find('\n'));
    }
    ~cOwnXServer() {
        if (m_Pid <= 0) return;
        ::kill(m_Pid, SIGKILL);
        ::waitpid(m_Pid, nullptr, 0);
    }
    cOwnXServer(const cOwnXServer&) = delete;
    cOwnXServer& operator=(const cOwnXServer&) = delete;

    const std::string& Display() const { return m_Display; }

    // Ends the server, from any process, and waits until it is gone (its connections closed).
    void End() const {
        ::kill(m_Pid, SIGKILL);
        const auto giveUp = std::chrono::steady_clock::now() + 60s;
        while (std::chrono::steady_clock::now() < giveUp) {
            std::ifstream stat("/proc/" + std::to_string(m_Pid) + "/stat");
            std::string line;
            if (!std::getline(stat, line)) return;
            const size_t state = line.rfind(')');
            if (state == std::string::npos || state + 2 >= line.size() || line[state + 2] == 'Z') return;
            std::this_thread::sleep_for(5ms);
        }
    }

private:
    pid_t m_Pid = -1;
    std::string m_Display;
};

// How long a child may take to end once the test has done what should end it: that takes
// milliseconds, and this is far more than any machine needs. Should nothing end the child, which
// waits for good, the alarm does, and the test fails.
constexpr unsigned kEndBoundSeconds = 20;

// In the child, the kit started on the test's own server. Should the start hang, the child fails
// rather than holds the test.
void StartTheKitOn(const cOwnXServer& server) {
    ::alarm(90);
    ::setenv("DISPLAY", server.Display().c_str(), 1);
    ::unsetenv("WAYLAND_DISPLAY");
    ::unsetenv("SDL_VIDEODRIVER");
    ResetKitSettings();
    SetBackBufferMode(320, 240, 32, 60);
    if (StartupKit() != 0) std::_Exit(98);
}

// Waits for the end, bounded by the alarm of kEndBoundSeconds set before what should end it.
[[noreturn]] void WaitForTheEnd() {
    for (;;) ::pause();
}

struct stMeeting {
    const char* m_Name;
    bool m_HoldTheWatch;           // the watch's end held, so that the game's side meets the loss first
    std::function<void()> m_Meet;  // after the server is gone
    const char* m_Said;
};

void PrintTo(const stMeeting& c, std::ostream* os) { *os << c.m_Name; }

class DisplayLoss : public ::testing::TestWithParam<stMeeting> {};

TEST_P(DisplayLoss, EndsTheProgramHoweverTheLossIsMet) {
    GTEST_FLAG_SET(death_test_style, "fast");
    cOwnXServer server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    const stMeeting& c = GetParam();
    EXPECT_EXIT(
        {
            StartTheKitOn(server);
            HoldDisplayWatchEnd(c.m_HoldTheWatch);
            ::alarm(kEndBoundSeconds);
            server.End();
            c.m_Meet();
            WaitForTheEnd();
        },
        ::testing::ExitedWithCode(EXIT_DISPLAY_LOST), c.m_Said);
}

INSTANTIATE_TEST_SUITE_P(
    Meetings, DisplayLoss,
    ::testing::Values(
        stMeeting{"XlibInAFrame", true,
                  [] {
                      for (int frame = 0; frame < 600; ++frame) {
                          PumpMessages();
                          PresentBackBuffer();
                      }
                  },
                  "kaliso2: the display :[0-9]+ went away \\(its X connection was lost\\); the program ended"},
        stMeeting{"TheWatchWhileTheGameWaits", false, [] {},
                  "kaliso2: the display :[0-9]+ went away \\(its X server closed the connection\\); the program ended"},
        // The fault waits for the watch's end, let go a moment after.
        stMeeting{"ALibrarysFaultOnTheLostConnection", true,
                  [] {
                      std::thread([] {
                          std::this_thread::sleep_for(500ms);
                          HoldDisplayWatchEnd(false);
                      }).detach();
                      std::raise(SIGSEGV);
                  },
                  "kaliso2: the display :[0-9]+ went away \\(its X server closed the connection\\); the program ended"}),
    [](const auto& info) { return std::string(info.param.m_Name); });

// A fault of the program's own, with the display up: a crash the system sees as one (not sent),
// and abort().
struct stOwnFault {
    const char* m_Name;
    int m_Signal;
    void (*m_Fault)();
};

void PrintTo(const stOwnFault& c, std::ostream* os) { *os << c.m_Name; }

class FaultWithTheDisplayUp : public ::testing::TestWithParam<stOwnFault> {};

// Dies of the fault: by its signal, or, under AddressSanitizer (the handler before the kit's),
// through its report of a SEGV.
bool DiedOf(int signal, int status) {
#if defined(__SANITIZE_ADDRESS__)
    if (signal == SIGSEGV && WIFEXITED(status) && WEXITSTATUS(status) != 0) return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    if (signal == SIGSEGV && WIFEXITED(status) && WEXITSTATUS(status) != 0) return true;
#endif
#endif
    return WIFSIGNALED(status) && WTERMSIG(status) == signal;
}

TEST_P(FaultWithTheDisplayUp, GoesOnAtOnceToTheHandlerBefore) {
    GTEST_FLAG_SET(death_test_style, "fast");
    cOwnXServer server;
    ASSERT_FALSE(server.Display().empty()) << "Xvfb did not start";
    const stOwnFault& c = GetParam();
    const auto diedOfTheFault = [&c](int status) { return DiedOf(c.m_Signal, status); };
    EXPECT_EXIT(
        {
            StartTheKitOn(server);
            // No core file of the test's.
            const rlimit none{};
            ::setrlimit(RLIMIT_CORE, &none);
            ::alarm(kEndBoundSeconds);
            c.m_Fault();
            WaitForTheEnd();
        },
        diedOfTheFault, "");
}

INSTANTIATE_TEST_SUITE_P(
    OwnFaults, FaultWithTheDisplayUp,
    ::testing::Values(stOwnFault{"ACrash", SIGSEGV,
                                 [] {
                                     void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
                                     *static_cast<volatile char*>(page) = 1;
                                 }},
                      stOwnFault{"Abort", SIGABRT, [] { std::abort(); }}),
    [](const auto& info) { return std::string(info.param.m_Name); });

}  // namespace display_loss_test
