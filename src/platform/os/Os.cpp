/*
 * Carries out the os calls on Linux: the program's arguments and path, folder and file calls on
 * resolved game paths, end-signal catching, waiting for and starting processes, exiting, SIGPIPE
 * handling and run-time libraries. Several calls read globals that main or a test sets first: the
 * arguments, the module path override, and the launch and exit hooks. CatchEndSignals and
 * ReleaseEndSignals share a nesting count and the saved handlers. The signal handler only records
 * the first signal and its monotonic time. WaitForProcess reads that record and stops early once
 * an end signal has arrived.
 */
#include "platform/os/Os.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <iterator>

#include "platform/common/Paths.h"
#include "platform/common/Utf.h"

extern char** environ;

namespace os {

namespace {
std::vector<std::u16string> g_Arguments;
std::u16string g_ModuleOverride;
LaunchHook g_LaunchHook;
std::function<void(int)> g_ExitHook;
}  // namespace

void SetArguments(int argc, const char* const* argv) {
    g_Arguments.clear();
    // A null argv entry becomes an empty string, so each index still matches argv.
    for (int i = 0; i < argc; ++i) g_Arguments.push_back(kit::FromUtf8(argv[i] ? argv[i] : ""));
}

const std::vector<std::u16string>& GetArguments() { return g_Arguments; }

std::u16string GetModulePath() {
    if (!g_ModuleOverride.empty()) return g_ModuleOverride;
    std::string buf(PATH_MAX, '\0');
    for (;;) {
        // readlink does not add a terminator and reports a cut result as n == buf.size(), so a
        // full buffer is retried at double size (4096 bytes filled, then 8192 tried).
        ssize_t n = ::readlink("/proc/self/exe", buf.data(), buf.size());
        if (n < 0) return u"";
        if (static_cast<size_t>(n) < buf.size()) {
            buf.resize(n);
            return kit::FromUtf8(buf);
        }
        buf.resize(buf.size() * 2);  // the module path must not be cut
    }
}

void SetModulePathOverride(const std::u16string& path) { g_ModuleOverride = path; }

bool SetCurrentDirectory(const std::u16string& folder) {
    return ::chdir(kit::ResolvePath(folder).c_str()) == 0;
}

bool CreateDirectory(const std::u16string& folder) {
    std::string path = kit::NativePath(folder);
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    // Trailing slashes were stripped above, but a lone "/" is kept, so "a/b//" becomes "a/b". A
    // folder that already exists makes mkdir fail, so the result is false.
    return ::mkdir(path.c_str(), 0755) == 0;
}

bool PathFileExists(const std::u16string& path) {
    struct stat st;
    return ::stat(kit::ResolvePath(path).c_str(), &st) == 0;
}

bool ReplaceFile(const std::u16string& target, const std::u16string& replacement) {
    std::string from = kit::ResolvePath(replacement);
    std::string to = kit::ResolvePath(target);
    // rename swaps the name in one step only within one file system; across file systems it fails
    // and returns false.
    return ::rename(from.c_str(), to.c_str()) == 0;
}

uint32_t GetCurrentProcessId() { return static_cast<uint32_t>(::getpid()); }

namespace {

// How often a wait looks for an end signal (a signal landing just before a blocking call
// would otherwise go unseen until the call returns).
constexpr int END_WATCH_MS = 50;

volatile std::sig_atomic_t g_EndSignal = 0;
// Nesting depth of CatchEndSignals; only the change from 0 to 1 and back from 1 to 0 touches the
// handlers.
int g_EndSignalUsers = 0;
struct sigaction g_OldEndHandlers[std::size(END_SIGNALS)];
// False for a signal that was found ignored or could not be set, so the release leaves that signal
// alone.
bool g_EndHandlerInstalled[std::size(END_SIGNALS)];

// The first signal's time, for the bound on the end that follows it (steady_clock is the
// monotonic clock, which a handler may read).
std::atomic<long long> g_EndSignalTime{0};
static_assert(std::atomic<long long>::is_always_lock_free, "a signal handler sets it");

extern "C" void OnEndSignal(int signal) {
    // Only the first signal stores a time; later signals keep that first time.
    if (g_EndSignalTime.load() == 0) {
        struct timespec now;
        if (::clock_gettime(CLOCK_MONOTONIC, &now) == 0)
            g_EndSignalTime = static_cast<long long>(now.tv_sec) * 1000000000LL + now.tv_nsec;
    }
    if (g_EndSignal == 0) g_EndSignal = signal;
}

}  // namespace

void CatchEndSignals() {
    if (g_EndSignalUsers++ > 0) return;
    g_EndSignal = 0;
    g_EndSignalTime = 0;
    struct sigaction sa {};
    sa.sa_handler = OnEndSignal;
    sigemptyset(&sa.sa_mask);
    for (size_t i = 0; i < std::size(END_SIGNALS); ++i) {
        // The current handler is read before ours is set; a signal found at SIG_IGN stays ignored.
        g_EndHandlerInstalled[i] = ::sigaction(END_SIGNALS[i], nullptr, &g_OldEndHandlers[i]) == 0 &&
                                   g_OldEndHandlers[i].sa_handler != SIG_IGN &&
                                   ::sigaction(END_SIGNALS[i], &sa, nullptr) == 0;
    }
}

void ReleaseEndSignals() {
    // A release with no matching catch does nothing.
    if (g_EndSignalUsers == 0 || --g_EndSignalUsers > 0) return;
    for (size_t i = 0; i < std::size(END_SIGNALS); ++i)
        if (g_EndHandlerInstalled[i]) ::sigaction(END_SIGNALS[i], &g_OldEndHandlers[i], nullptr);
}

bool EndSignalCaught() { return g_EndSignal != 0; }

int EndSignal() { return static_cast<int>(g_EndSignal); }

long long EndSignalTime() { return g_EndSignal != 0 ? g_EndSignalTime.load() : 0; }

bool WaitForProcess(uint32_t pid) {
    // kill and waitpid treat 0 as the caller's process group, and values above INT_MAX would turn
    // negative as pid_t, so both are rejected.
    if (pid == 0 || pid > static_cast<uint32_t>(INT_MAX)) return false;
    pid_t p = static_cast<pid_t>(pid);
#ifdef SYS_pidfd_open
    // The pidfd becomes readable when the process ends; the 50 ms poll timeout lets the end-signal
    // check run between waits, and EINTR just loops.
    int fd = static_cast<int>(::syscall(SYS_pidfd_open, p, 0));
    if (fd >= 0) {
        pollfd pfd{fd, POLLIN, 0};
        while (!EndSignalCaught()) {
            const int ready = ::poll(&pfd, 1, END_WATCH_MS);
            if (ready > 0 || (ready < 0 && errno != EINTR)) break;
        }
        ::close(fd);
        // A child of ours stays a zombie until reaped; reaping it is harmless otherwise.
        ::waitpid(p, nullptr, WNOHANG);
        return true;
    }
    // ESRCH means there is no such process; any other failure (ENOSYS on older kernels) falls back
    // to polling.
    if (errno == ESRCH) return false;
#endif
    if (::kill(p, 0) != 0 && errno == ESRCH) return false;
    // Polls every 20 ms. waitpid reaps our own child, which would otherwise stay a zombie and
    // still answer kill.
    while (!EndSignalCaught() && !(::kill(p, 0) != 0 && errno == ESRCH)) {
        if (::waitpid(p, nullptr, WNOHANG) == p) break;
        ::usleep(20000);
    }
    return true;
}

void SetLaunchHook(LaunchHook hook) { g_LaunchHook = std::move(hook); }

bool LaunchProgram(const std::u16string& program, const std::u16string& arguments) {
    // A hook replaces the launch entirely, and its result is returned.
    if (g_LaunchHook) return g_LaunchHook(program, arguments);
    std::string path = kit::NativePath(program);
    std::vector<std::string> args{path};
    std::string text = kit::ToUtf8(arguments);
    size_t pos = 0;
    // Splits at single spaces with no quoting, so runs of blanks give no empty arguments: "a  b"
    // becomes ["a", "b"].
    while (pos < text.size()) {
        size_t blank = text.find(' ', pos);
        if (blank == std::string::npos) blank = text.size();
        if (blank > pos) args.push_back(text.substr(pos, blank - pos));
        pos = blank + 1;
    }
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    // true only means fork succeeded; a failed execv shows up solely as the child's exit code 127.
    pid_t child = ::fork();
    if (child < 0) return false;
    if (child == 0) {
        // Detach from our session so the new instance outlives us.
        ::setsid();
        ::execv(path.c_str(), argv.data());
        ::_exit(127);
    }
    return true;
}

int StartProcessGroup(const char* path, const char* const* argv, int output, int& error, int errorOutput) {
    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (output >= 0) posix_spawn_file_actions_adddup2(&files, output, STDOUT_FILENO);
    if (errorOutput >= 0) posix_spawn_file_actions_adddup2(&files, errorOutput, STDERR_FILENO);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);
    posix_spawnattr_setpgroup(&attributes, 0);
    sigset_t signals;
    sigemptyset(&signals);
    // The empty set is stored as the mask before the signals are added, so the child blocks
    // nothing while the same set later lists the defaults.
    posix_spawnattr_setsigmask(&attributes, &signals);
    for (int s : END_SIGNALS) sigaddset(&signals, s);
    for (int s : {SIGQUIT, SIGPIPE, SIGCHLD}) sigaddset(&signals, s);
    posix_spawnattr_setsigdefault(&attributes, &signals);
    pid_t pid = -1;
    // posix_spawn returns its error number instead of setting errno.
    error = posix_spawn(&pid, path, &files, &attributes, const_cast<char* const*>(argv), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&files);
    return error == 0 ? pid : -1;
}

void SetExitHook(std::function<void(int)> hook) { g_ExitHook = std::move(hook); }

namespace {
std::atomic<bool> g_OwnExit{false};
void IgnorePipeSignal(int) {}
}  // namespace

void MarkOwnExit() { g_OwnExit = true; }
bool IsOwnExit() { return g_OwnExit.load(); }

void ExitProcess(int code) {
    if (g_ExitHook) g_ExitHook(code);
    // Marked before std::exit, so atexit handlers already see this as the program's own exit.
    MarkOwnExit();
    std::exit(code);
}

void SurviveClosedPipes() {
    struct sigaction old {};
    if (::sigaction(SIGPIPE, nullptr, &old) != 0 || old.sa_handler == SIG_IGN) return;
    struct sigaction sa {};
    // A caught signal is reset to default in an exec'd child, while SIG_IGN would be inherited; a
    // do-nothing handler keeps started programs normal.
    sa.sa_handler = IgnorePipeSignal;
    // SA_RESTART restarts calls interrupted by the signal rather than failing them with EINTR.
    sa.sa_flags = SA_RESTART;
    sigemptyset(&sa.sa_mask);
    ::sigaction(SIGPIPE, &sa, nullptr);
}

void* LoadLibrary(const std::u16string& absolutePath) {
    std::string path = kit::NativePath(absolutePath);
    // Only absolute paths, so dlopen never searches the library paths.
    if (path.empty() || path[0] != '/') return nullptr;
    struct stat st;
    // Mended: a FIFO under the library's name held the start for good in dlopen's open.
    if (::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return nullptr;
    // RTLD_NOW resolves every symbol at load, so a missing one fails here. RTLD_LOCAL keeps the
    // library's symbols from resolving other libraries' symbols.
    return ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
}

void* GetProcAddress(void* library, const char* name) {
    return library ? ::dlsym(library, name) : nullptr;
}

void FreeLibrary(void* library) {
    if (library) ::dlclose(library);
}

}  // namespace os
