// Error messages the player must see: an SDL message box over the window.
//
// The box is shown by a helper process of the game's own. SDL shows an X11 box from a process
// it forks and waits for, inheriting the game's handlers of SIGTERM and SIGINT (which only
// note the end for the frame loop): a box that could not be closed, as with no window manager,
// held the game until SIGKILL. The game now waits for the helper while watching for the end
// (a signal, or its window closed) and ends the helper's whole process group then.
#include <SDL.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/KitSystem.h"
#include "platform/common/Utf.h"
#include "platform/sdl/SdlInternal.h"

namespace {

// How often the game looks for the end while the box is up.
constexpr Uint32 WATCH_MS = 20;

int ShowHere(const std::string& caption, const std::string& message) {
    // Without a display this fails at once and shows nothing; the caller has logged the text.
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), message.c_str(), sdl_kit::Window()) == 0)
        return 0;
    sdl_kit::LogSdlError("the message box could not be shown");
    return -1;
}

// The helper: a process group of its own (with the process SDL forks for the box), ended with
// the game should the game be killed outright. Its exit code says whether the box was shown;
// SDL's reason for a failure goes back through `report`.
[[noreturn]] void RunHelper(const std::string& caption, const std::string& message, pid_t game, int report) {
    ::setpgid(0, 0);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (::getppid() != game) ::_exit(1);
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
    if (SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, caption.c_str(), message.c_str(), sdl_kit::Window()) == 0)
        ::_exit(0);
    const char* why = SDL_GetError();
    if (::write(report, why, std::strlen(why)) < 0) {
    }
    // Not exit: the game's own exit handlers and buffers are not the helper's to run.
    ::_exit(1);
}

std::string ReadReport(int fd) {
    std::string text;
    char buffer[256];
    for (ssize_t n; (n = ::read(fd, buffer, sizeof buffer)) > 0;) text.append(buffer, static_cast<size_t>(n));
    return text;
}

}  // namespace

int ShowErrorMessage(const char16_t* title, const char16_t* text) {
    const std::string caption = kit::ToUtf8(title ? title : u""), message = kit::ToUtf8(text ? text : u"");
    int report[2];
    if (::pipe2(report, O_CLOEXEC | O_NONBLOCK) != 0) return ShowHere(caption, message);
    const pid_t game = ::getpid();
    const pid_t helper = ::fork();
    if (helper < 0) {
        ::close(report[0]);
        ::close(report[1]);
        return ShowHere(caption, message);
    }
    if (helper == 0) {
        ::close(report[0]);
        RunHelper(caption, message, game, report[1]);
    }
    ::close(report[1]);
    ::setpgid(helper, helper);  // also here, so the group exists whichever process runs first

    int status = 0;
    bool ended = false;
    for (;;) {
        const pid_t done = ::waitpid(helper, &status, WNOHANG);
        if (done == helper) break;
        if (done < 0 && errno != EINTR) {
            status = 0;  // already collected elsewhere: nothing is left to wait for
            break;
        }
        if (IsEndRequested()) {
            ::kill(-helper, SIGKILL);
            ::kill(helper, SIGKILL);
            while (::waitpid(helper, &status, 0) < 0 && errno == EINTR) {
            }
            ended = true;
            break;
        }
        SDL_Delay(WATCH_MS);
    }
    const std::string why = ended ? std::string() : ReadReport(report[0]);
    ::close(report[0]);
    if (ended) {
        KitLog("the message box was closed by the end of the program");
        return 0;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return 0;
    KitLog("the message box could not be shown" + (why.empty() ? std::string() : ": " + why));
    return -1;
}
