/* Preloaded into the real game by the start-up benchmark: after the first buffer swap (the
 * first presented frame) it writes the monotonic clock in nanoseconds to the descriptor
 * named by KALISO_PROBE_FD and ends the process at once, so a run costs no more than the
 * start-up it measures. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdint.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

void SDL_GL_SwapWindow(void* window) {
    static void (*real)(void*);
    if (!real) real = (void (*)(void*))dlsym(RTLD_NEXT, "SDL_GL_SwapWindow");
    if (real) real(window);
    struct timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    int64_t ns = (int64_t)ts.tv_sec * 1000000000 + ts.tv_nsec;
    const char* fd = getenv("KALISO_PROBE_FD");
    if (fd && write(atoi(fd), &ns, sizeof ns) != (ssize_t)sizeof ns) _exit(2);
    _exit(0);
}
