// A library for the tests of the game's start (start_signal.sh) and of its surroundings
// (surroundings.sh): loaded into the game before main (LD_PRELOAD) or as its posting library, its
// initializer does what KALISO_LOAD_PROBE says.
// "term": sends the process SIGTERM, as a signal that comes while the libraries are set up.
// "hold": says so on standard error and holds the start for ten minutes, as a library whose
// set-up hangs would.
// "listen": a thread of its own takes orders from the FIFO KALISO_LOAD_PROBE_FIFO, one a line, at
// whatever moment of the run the test sends them, as a library that does such things in the
// middle of the run would. "say": writes a line on standard error, then makes the file
// "<FIFO>.said" (the write is over, whatever it answered). "exit N": makes an object whose
// destruction makes the file "<FIFO>.destroyed" (as any object made in the middle of the run, a
// function's static, is destroyed by exit() unless the program ends first), then calls exit(N).
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace {

void Make(const std::string& path) { close(open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644)); }

struct stWitness {
    std::string m_Path;
    ~stWitness() { Make(m_Path); }
};

void Listen(std::string fifo) {
    const int orders = open(fifo.c_str(), O_RDONLY | O_CLOEXEC);
    if (orders < 0) return;
    std::string line;
    char c;
    while (read(orders, &c, 1) == 1) {
        if (c != '\n') {
            line += c;
            continue;
        }
        if (line == "say") {
            static const char said[] = "load probe: a line on standard error\n";
            if (write(STDERR_FILENO, said, sizeof said - 1) < 0) {
            }
            Make(fifo + ".said");
        } else if (line.rfind("exit ", 0) == 0) {
            static stWitness witness{fifo + ".destroyed"};
            exit(atoi(line.c_str() + 5));
        }
        line.clear();
    }
    close(orders);
}

}  // namespace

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
    } else if (strcmp(what, "listen") == 0) {
        const char* fifo = getenv("KALISO_LOAD_PROBE_FIFO");
        if (fifo) std::thread(Listen, std::string(fifo)).detach();
        // The game alone listens, not the helpers it starts (its boxes), which would take orders
        // meant for it.
        unsetenv("KALISO_LOAD_PROBE");
    }
}
