// Error messages the player must see: an SDL message box, shown by a helper process.
//
// SDL shows an X11 box from a process it forks and waits for. In the game that process was a
// fork of a threaded program that inherited the game's handlers of SIGTERM and SIGINT (which
// only note the end for the frame loop), so a box that could not be closed, as with no window
// manager, held the game until SIGKILL; and a game killed outright left the box on screen.
//
// The helper is therefore this program started afresh (from /proc/self/exe, by exec: no copy
// of the game's threads, locks or handlers) with a private first argument. It lives in a
// process group of its own, with the process SDL forks for the box, and it ends with the game
// however the game ends: when the game is asked to end (a signal, its window closed) while
// the box is up, the game ends the group; when the game is killed outright, the kernel's
// parent-death signal ends the helper, and the helper has given SDL's process the same signal
// as SDL forked it.
#include <SDL.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/KitSystem.h"
#include "platform/common/Utf.h"
#include "platform/os/Os.h"

namespace {

// The helper's start: the program, this argument, the game's process id, the caption and
// the message.
constexpr const char* kMessageBoxHelper = "--kit-message-box";
// The helper of a box that outlives the game: the program, this argument, the caption and the
// message.
constexpr const char* kMessageBoxApartHelper = "--kit-message-box-apart";

// How often the game looks for the end while the box is up.
constexpr Uint32 WATCH_MS = 20;

// The helper, as SDL forks the process that shows the box: that process ends with the
// helper. Started after the helper died, it ends at once.
pid_t g_Helper = 0;
void OnForkInChild() {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != g_Helper) ::_exit(1);
}

// Shows the box; the exit code says whether it was shown, and SDL's reason for a failure goes
// to standard output, which the game reads. `_exit`: the game's exit handlers and static
// objects are not the helper's to run.
[[noreturn]] void RunMessageBoxHelper(const char* game, const char* caption, const char* message) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (std::to_string(::getppid()) != game) ::_exit(1);  // the game ended before this line
    g_Helper = ::getpid();
    ::pthread_atfork(nullptr, nullptr, OnForkInChild);
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption, message, nullptr) == 0) ::_exit(0);
    const char* why = SDL_GetError();
    if (::write(STDOUT_FILENO, why, std::strlen(why)) < 0) {
    }
    ::_exit(1);
}

std::string ReadReport(int fd) {
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    return text;
}

// Whether the helper has ended, without collecting it: while it is not collected, its group's
// number stays its own, so ending the group cannot reach another process. -1 when it cannot be
// watched.
int HasEnded(pid_t helper) {
    for (;;) {
        siginfo_t info{};
        if (::waitid(P_PID, static_cast<id_t>(helper), &info, WEXITED | WNOHANG | WNOWAIT) == 0)
            return info.si_pid == helper ? 1 : 0;
        if (errno != EINTR) return -1;
    }
}

// Ends what is left of the helper's group and collects the helper; its wait status.
int EndAndCollect(pid_t helper) {
    ::kill(-helper, SIGKILL);
    int status = 0;
    while (::waitpid(helper, &status, 0) < 0 && errno == EINTR) {
    }
    return status;
}

}  // namespace

bool IsKitHelperStart(int argc, char** argv) {
    return argc >= 2 && argv[1] &&
           (std::strcmp(argv[1], kMessageBoxHelper) == 0 || std::strcmp(argv[1], kMessageBoxApartHelper) == 0);
}

void RunKitHelperIfAsked(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], kMessageBoxHelper) == 0) RunMessageBoxHelper(argv[2], argv[3], argv[4]);
    if (argc == 4 && std::strcmp(argv[1], kMessageBoxApartHelper) == 0) {
        // Tied to nothing: the game that started it has ended, or is ending.
        const int shown = SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, argv[2], argv[3], nullptr);
        ::_exit(shown == 0 ? 0 : 1);
    }
}

int ShowErrorMessageApart(const char16_t* title, const char16_t* text) {
    const std::string caption = kit::ToUtf8(title ? title : u""), message = kit::ToUtf8(text ? text : u"");
    // Nothing of the game's may be held open by a box that outlives it: whoever reads the game's
    // output would wait for the box too.
    const int nothing = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    const char* argv[] = {"kaliso2", kMessageBoxApartHelper, caption.c_str(), message.c_str(), nullptr};
    int error = 0;
    const pid_t helper = os::StartProcessGroup("/proc/self/exe", argv, nothing, error, nothing);
    if (nothing >= 0) ::close(nothing);
    if (helper < 0) {
        KitLog(std::string("the message box could not be shown: its helper could not be started: ") + std::strerror(error));
        return -1;
    }
    return 0;
}

int ShowErrorMessage(const char16_t* title, const char16_t* text) {
    const std::string caption = kit::ToUtf8(title ? title : u""), message = kit::ToUtf8(text ? text : u"");
    int report[2];
    if (::pipe2(report, O_CLOEXEC) != 0) {
        KitLog(std::string("the message box could not be shown: no pipe for its helper: ") + std::strerror(errno));
        return -1;
    }
    // Whatever else may hold the pipe open, the report is read without waiting.
    ::fcntl(report[0], F_SETFL, O_NONBLOCK);
    // A game started with SIGCHLD ignored would have its helper collected by the kernel, and
    // could not wait for it.
    struct sigaction byDefault {}, childSignal {};
    byDefault.sa_handler = SIG_DFL;
    sigemptyset(&byDefault.sa_mask);
    ::sigaction(SIGCHLD, &byDefault, &childSignal);
    const std::string game = std::to_string(::getpid());
    const char* argv[] = {"kaliso2", kMessageBoxHelper, game.c_str(), caption.c_str(), message.c_str(), nullptr};
    int error = 0;
    const pid_t helper = os::StartProcessGroup("/proc/self/exe", argv, report[1], error);
    ::close(report[1]);
    std::string failure;
    bool ended = false;
    int status = 0;
    if (helper < 0) {
        failure = std::string("its helper could not be started: ") + std::strerror(error);
    } else {
        for (;;) {
            const int done = HasEnded(helper);
            if (done < 0) {
                failure = std::string("its helper could not be watched: ") + std::strerror(errno);
                EndAndCollect(helper);
                break;
            }
            if (done > 0) {
                status = EndAndCollect(helper);
                break;
            }
            if (IsEndRequested()) {
                EndAndCollect(helper);
                ended = true;
                break;
            }
            SDL_Delay(WATCH_MS);
        }
    }
    ::sigaction(SIGCHLD, &childSignal, nullptr);
    if (failure.empty() && !ended && !(WIFEXITED(status) && WEXITSTATUS(status) == 0)) {
        failure = ReadReport(report[0]);
        if (failure.empty()) failure = "its helper ended with status " + std::to_string(status);
    }
    ::close(report[0]);
    if (ended) {
        KitLog("the message box was closed by the end of the program");
        return 0;
    }
    if (failure.empty()) return 0;
    KitLog("the message box could not be shown: " + failure);
    return -1;
}
