// A library preloaded into the game (LD_PRELOAD) by held_end.sh: the first read of the file whose
// path ends with KALISO_STALL_FILE waits KALISO_STALL_SECONDS before it is answered, as a read of
// a mount that stopped answering does. It says on standard error when that read begins. Every
// other read, and every read of the game started without KALISO_STALL_FILE, goes on as ever.
#include <dlfcn.h>
#include <fcntl.h>
#include <stdarg.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <atomic>

namespace {

std::atomic<int> g_Held{-1};     // the descriptor whose first read waits
std::atomic<bool> g_Done{false}; // that read has begun

bool Held(const char* path) {
    const char* want = getenv("KALISO_STALL_FILE");
    if (!want || !*want || !path || g_Done.load()) return false;
    const size_t n = strlen(path), w = strlen(want);
    return n >= w && strcmp(path + n - w, want) == 0;
}

template <typename Fn>
Fn Next(const char* name) {
    return reinterpret_cast<Fn>(dlsym(RTLD_NEXT, name));
}

int Opened(int fd, const char* path) {
    if (fd >= 0 && Held(path)) g_Held = fd;
    return fd;
}

mode_t ModeOf(int flags, va_list args) {
    return (flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE ? static_cast<mode_t>(va_arg(args, int)) : 0;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    static const auto next = Next<int (*)(const char*, int, ...)>("open");
    return Opened(next(path, flags, mode), path);
}

int open64(const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    static const auto next = Next<int (*)(const char*, int, ...)>("open64");
    return Opened(next(path, flags, mode), path);
}

int openat(int dir, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    static const auto next = Next<int (*)(int, const char*, int, ...)>("openat");
    return Opened(next(dir, path, flags, mode), path);
}

int openat64(int dir, const char* path, int flags, ...) {
    va_list args;
    va_start(args, flags);
    const mode_t mode = ModeOf(flags, args);
    va_end(args);
    static const auto next = Next<int (*)(int, const char*, int, ...)>("openat64");
    return Opened(next(dir, path, flags, mode), path);
}

// A descriptor closed unread takes its wait with it: its number may come back for another file.
int close(int fd) {
    static const auto next = Next<int (*)(int)>("close");
    int held = fd;
    g_Held.compare_exchange_strong(held, -1);
    return next(fd);
}

ssize_t read(int fd, void* buffer, size_t n) {
    static const auto next = Next<ssize_t (*)(int, void*, size_t)>("read");
    int held = fd;
    if (fd >= 0 && g_Held.compare_exchange_strong(held, -1)) {
        g_Done = true;
        static const char said[] = "read stall: the read is held\n";
        if (write(STDERR_FILENO, said, sizeof said - 1) < 0) {
        }
        const char* seconds = getenv("KALISO_STALL_SECONDS");
        for (int s = seconds ? atoi(seconds) : 600; s > 0; --s) sleep(1);
    }
    return next(fd, buffer, n);
}

}  // extern "C"
