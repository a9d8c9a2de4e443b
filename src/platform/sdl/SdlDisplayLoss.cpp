// The loss of the X display in the middle of the run (the server ended, a desktop session closed
// with the game open, a display server restarted). Xlib's own answer to a connection that went
// away is to call exit() inside whatever call found it (a buffer swap, the event pump): the static
// destructors then ran with the frame half done, released the sprite sets' pictures into a cache
// already destroyed and crashed the program, which wrote no save and left its lock file. And the
// GL driver, making the window's context while the server went away, read a reply that never
// came through a null pointer. The kit takes the loss as an end of the program's own instead,
// however the game's connection meets it.
#include <X11/Xlib.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>
#include <xcb/xcb.h>
#include <xcb/xcbext.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iterator>
#include <string>
#include <system_error>
#include <thread>

#include "platform/KitSystem.h"
#include "platform/common/DisplayLost.h"
#include "platform/sdl/SdlInternal.h"
#include "platform/sdl/SdlTestHooks.h"

namespace {

// A connection of the kit's own to the same server, on which nothing is asked (but, once, whether
// the server still answers, when the game's own connection has closed): the server's end shows on
// it as the end of the connection, whatever the game's own connection is doing. A thread watches
// it for that end while the kit is up.
std::atomic<xcb_connection_t*> g_Witness{nullptr};
std::atomic<int> g_WitnessFd{-1};
int g_StopWatch[2] = {-1, -1};
std::thread* g_Watcher = nullptr;  // never left to a static destructor, which would end the process
std::string g_DisplayName;
std::atomic<bool> g_HoldWatchEnd{false};  // HoldDisplayWatchEnd

// How long the game's side of a loss waits for the server's answer on the witness. A server
// that closed the game's connection answers at once, or closes the witness as it ends: the wait
// runs out only for one that hangs, and the line then says no more than is known.
constexpr std::chrono::seconds kAnswerWait{5};

std::string DisplayInWords() { return "the display" + (g_DisplayName.empty() ? std::string() : " " + g_DisplayName); }

std::string LostInWords(const std::string& how) { return DisplayInWords() + " went away (" + how + ")"; }

// Whether the X server still answers, asked on the witness, which only the server's end closes:
// 1 when it answered, 0 when it has gone, -1 when that is not known (no witness, no answer).
int ServerAnswers() {
    xcb_connection_t* const witness = g_Witness.load();
    const int fd = g_WitnessFd.load();
    if (!witness || fd < 0) return -1;
    const xcb_get_input_focus_cookie_t asked = xcb_get_input_focus(witness);
    xcb_flush(witness);
    const auto giveUp = std::chrono::steady_clock::now() + kAnswerWait;
    while (std::chrono::steady_clock::now() < giveUp) {
        void* reply = nullptr;
        xcb_generic_error_t* error = nullptr;
        // Neither a reply nor an error: the connection has ended. The watch reads the connection
        // too, so the answer may be queued without this thread seeing it come in: the wait looks
        // again every few milliseconds.
        if (xcb_poll_for_reply(witness, asked.sequence, &reply, &error)) {
            const bool answered = reply || error;
            std::free(reply);
            std::free(error);
            return answered ? 1 : 0;
        }
        if (xcb_connection_has_error(witness)) return 0;
        pollfd watched{fd, POLLIN, 0};
        ::poll(&watched, 1, 10);
    }
    return xcb_connection_has_error(witness) ? 0 : -1;
}

// The game's own connection closed under a call of the game thread. The server may have ended,
// or only the game's client (xkill, xdotool's windowkill): the display still runs then.
int OnConnectionLost(Display*) {
    switch (ServerAnswers()) {
        case 0: kit::DisplayLost(LostInWords("its X connection was lost"));
        case 1:
            kit::DisplayLost("the connection to " + DisplayInWords() +
                             " was closed while its X server still answers (as when xkill ends the game's client)");
        default: kit::DisplayLost("the connection to " + DisplayInWords() + " was closed");
    }
}

// Whether the peer closed the connection on `fd`, waiting for that `waitMs` at most. Safe in a
// signal handler.
bool ConnectionEnded(int fd, int waitMs) {
    pollfd watched{fd, static_cast<short>(POLLIN | POLLRDHUP), 0};
    if (::poll(&watched, 1, waitMs) <= 0) return false;
    if (watched.revents & (POLLHUP | POLLRDHUP | POLLERR)) return true;
    char byte;
    return ::recv(fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) == 0;
}

void Watch(xcb_connection_t* witness, int fd, int stop) {
    for (;;) {
        pollfd watched[2] = {{fd, static_cast<short>(POLLIN | POLLRDHUP), 0}, {stop, POLLIN, 0}};
        if (::poll(watched, 2, -1) < 0) {
            if (errno == EINTR) continue;
            return;
        }
        if (watched[1].revents) return;
        // Nothing but the one question is asked on the connection, whose answer xcb keeps for
        // its asker: whatever comes is read and dropped, and the connection's end shows as its
        // error.
        while (xcb_generic_event_t* event = xcb_poll_for_event(witness)) std::free(event);
        if (xcb_connection_has_error(witness)) {
            while (g_HoldWatchEnd.load()) std::this_thread::sleep_for(std::chrono::milliseconds(10));
            kit::DisplayLost(LostInWords("its X server closed the connection"));
        }
    }
}

// A fault of a library on a connection whose server has gone (the GL driver reading a reply that
// never came) is the display's loss, not a crash: the faulting thread waits while the watcher ends
// the program. Any other fault goes on as it would have without this handler (the sanitizers'
// report, the core dump).
constexpr int kFaults[] = {SIGSEGV, SIGBUS, SIGABRT};
struct sigaction g_FaultsBefore[std::size(kFaults)];

void OnFault(int signal, siginfo_t* info, void*) {
    const int fd = g_WitnessFd.load();
    // The server's end closes both connections at once: the witness shows it by the time a library
    // trips over the game's.
    if (fd >= 0 && ConnectionEnded(fd, 250)) {
        for (;;) ::pause();
    }
    for (size_t i = 0; i < std::size(kFaults); ++i)
        if (kFaults[i] == signal) ::sigaction(signal, &g_FaultsBefore[i], nullptr);
    // A fault comes again as the instruction runs again; a signal sent is sent again.
    if (info == nullptr || info->si_code <= 0) ::raise(signal);
}

void CatchFaultsOnTheLostDisplay() {
    static bool caught = false;
    if (caught) return;
    caught = true;
    struct sigaction action {};
    action.sa_sigaction = OnFault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < std::size(kFaults); ++i) ::sigaction(kFaults[i], &action, &g_FaultsBefore[i]);
}

}  // namespace

namespace sdl_kit {

void TakeDisplayLossAsAnEnd() {
    // Xlib's handler is one for the process, and SDL loads the same libX11 the game links.
    XSetIOErrorHandler(OnConnectionLost);
}

void WatchTheDisplay() {
    if (g_Witness.load()) return;
    const char* name = std::getenv("DISPLAY");
    g_DisplayName = name ? name : "";
    xcb_connection_t* witness = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(witness)) {
        // The game's own connection meets the loss all the same, through Xlib.
        xcb_disconnect(witness);
        return;
    }
    if (::pipe2(g_StopWatch, O_CLOEXEC) != 0) {
        xcb_disconnect(witness);
        return;
    }
    const int fd = xcb_get_file_descriptor(witness);
    try {
        g_Watcher = new std::thread(Watch, witness, fd, g_StopWatch[0]);
    } catch (const std::system_error&) {
        ::close(g_StopWatch[0]);
        ::close(g_StopWatch[1]);
        xcb_disconnect(witness);
        return;
    }
    g_Witness = witness;
    g_WitnessFd = fd;
    CatchFaultsOnTheLostDisplay();
}

void StopWatchingTheDisplay() {
    if (!g_Witness.load()) return;
    g_WitnessFd = -1;
    const char stop = 1;
    while (::write(g_StopWatch[1], &stop, 1) < 0 && errno == EINTR) {
    }
    g_Watcher->join();
    delete g_Watcher;
    g_Watcher = nullptr;
    ::close(g_StopWatch[0]);
    ::close(g_StopWatch[1]);
    g_StopWatch[0] = g_StopWatch[1] = -1;
    xcb_disconnect(g_Witness.exchange(nullptr));
}

}  // namespace sdl_kit

void HoldDisplayWatchEnd(bool hold) { g_HoldWatchEnd = hold; }
