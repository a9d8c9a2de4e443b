// A library for the tests of the game's start (start_signal.sh): loaded into the game before
// main (LD_PRELOAD) or as its posting library, its initializer does what KALISO_LOAD_PROBE says.
// "term": sends the process SIGTERM, as a signal that comes while the libraries are set up.
// "hold": says so on standard error and holds the start for ten minutes, as a library whose
// set-up hangs would.
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

__attribute__((constructor)) static void RunLoadProbe() {
    const char* what = getenv("KALISO_LOAD_PROBE");
    if (!what) return;
    if (strcmp(what, "term") == 0) {
        kill(getpid(), SIGTERM);
    } else if (strcmp(what, "hold") == 0) {
        static const char said[] = "load probe: holding the start\n";
        if (write(STDERR_FILENO, said, sizeof said - 1) < 0) {
        }
        for (int second = 0; second < 600; ++second) sleep(1);
    }
}
