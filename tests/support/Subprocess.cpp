/*
 * Starts shell commands and forked children in their own process groups and ends each within a
 * time limit. Remember records each started group in a fixed table of atomic slots, and Forget
 * clears it once the group is collected, so KillStartedPrograms can reach the survivors. Finish
 * ends every program the same way: it waits with AwaitEnd, signals the whole group, then collects
 * the program with waitpid.
 */
#include "support/Subprocess.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <thread>

#include "platform/os/Os.h"

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

// The process groups of the programs started and not yet collected.
std::atomic<pid_t> g_Groups[32];

void Remember(pid_t group) {
    // The first empty slot takes the group; when all 32 slots are taken, the group is not
    // recorded.
    for (auto& slot : g_Groups) {
        pid_t empty = 0;
        if (slot.compare_exchange_strong(empty, group)) return;
    }
}

void Forget(pid_t group) {
    for (auto& slot : g_Groups) {
        pid_t mine = group;
        if (slot.compare_exchange_strong(mine, 0)) return;
    }
}

// Waits until the process has ended, without collecting it; false once `deadline` passes.
bool AwaitEnd(pid_t pid, Clock::time_point deadline) {
    // The pause doubles from 1 ms up to a 50 ms cap: 1, 2, 4, ..., 32, 50, 50.
    for (auto pause = std::chrono::milliseconds(1);; pause = std::min(pause * 2, std::chrono::milliseconds(50))) {
        siginfo_t info{};
        // WNOWAIT leaves the ended process uncollected, so its pid and group number stay reserved
        // until the waitpid in Finish.
        if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid == pid)
            return true;
        if (Clock::now() >= deadline) return false;
        std::this_thread::sleep_for(pause);
    }
}

// Waits for the program at most `seconds`, ends what is left of its group, and collects it.
// While the program is not collected its group's number cannot go to another process.
stExit Finish(pid_t pid, int seconds) {
    stExit result;
    result.limit = seconds;
    if (!AwaitEnd(pid, Clock::now() + std::chrono::seconds(seconds))) {
        result.timedOut = true;
        ::kill(-pid, SIGTERM);
        if (!AwaitEnd(pid, Clock::now() + std::chrono::seconds(10))) ::kill(-pid, SIGKILL);
    }
    ::kill(-pid, SIGKILL);  // whatever it started and left behind
    // The wait is retried only when a signal interrupts it; the status lands in result.status.
    while (::waitpid(pid, &result.status, 0) < 0 && errno == EINTR) {
    }
    Forget(pid);
    return result;
}

}  // namespace

bool stExit::Succeeded() const { return !timedOut && WIFEXITED(status) && WEXITSTATUS(status) == 0; }

std::string stExit::Describe() const {
    if (timedOut) return "ended after running " + std::to_string(limit) + " s or more";
    if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return "killed by signal " + std::to_string(WTERMSIG(status));
    return "status " + std::to_string(status);
}

cProgram::cProgram(const std::string& command) {
    const char* argv[] = {"sh", "-c", command.c_str(), nullptr};
    int error = 0;
    m_Pid = os::StartProcessGroup("/bin/sh", argv, -1, error);
    if (m_Pid > 0) Remember(m_Pid);
}

cProgram::~cProgram() {
    // A zero limit means the deadline has already passed, so a program still running gets SIGTERM
    // at once and SIGKILL at most 10 seconds later.
    if (m_Pid > 0) Finish(m_Pid, 0);
}

stExit cProgram::Wait(int seconds) {
    if (m_Pid <= 0) return {};
    const stExit result = Finish(m_Pid, seconds);
    // The pid is cleared so the destructor does not finish the program again; a further Wait
    // returns a default stExit with status -1.
    m_Pid = -1;
    return result;
}

stExit RunShell(const std::string& command, int seconds) { return cProgram(command).Wait(seconds); }

std::string RunInChild(const std::function<std::string()>& work, int seconds) {
    int ends[2];
    if (::pipe(ends) != 0) return "no pipe";
    const pid_t child = ::fork();
    if (child < 0) {
        ::close(ends[0]);
        ::close(ends[1]);
        return "no child";
    }
    if (child == 0) {
        ::setpgid(0, 0);
        ::close(ends[0]);
        // The child runs work and writes its text to the pipe in full, retrying short writes;
        // _exit then skips the exit handlers of the test's copy.
        const std::string text = work();
        for (size_t done = 0; done < text.size();) {
            const ssize_t n = ::write(ends[1], text.data() + done, text.size() - done);
            if (n <= 0) break;
            done += static_cast<size_t>(n);
        }
        ::_exit(0);
    }
    ::setpgid(child, child);
    // The group is remembered after the parent has also set the child's group, so the group exists
    // whichever process runs first.
    Remember(child);
    ::close(ends[1]);
    const auto deadline = Clock::now() + std::chrono::seconds(seconds);
    std::string text;
    bool late = false;
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            late = true;
            break;
        }
        pollfd watch{ends[0], POLLIN, 0};
        // Polls in slices of at most one second, so a passed deadline is noticed within a second
        // even while no data arrives.
        const int ready = ::poll(&watch, 1, static_cast<int>(std::min<long long>(left, 1000)));
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;
        char buffer[4096];
        const ssize_t n = ::read(ends[0], buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        // The loop ends at end of file, which comes once the child has exited and closed its write
        // end, since the parent closed its own copy above.
        if (n <= 0) break;
        text.append(buffer, static_cast<size_t>(n));
    }
    ::close(ends[0]);
    // The time left is rounded up to whole seconds: 1.2 s left gives Finish a limit of 2.
    const auto left = std::chrono::ceil<std::chrono::seconds>(deadline - Clock::now()).count();
    const stExit end = Finish(child, late ? 0 : static_cast<int>(std::max<long long>(left, 0)));
    return late || end.timedOut ? "timed out" : text;
}

void KillStartedPrograms() {
    for (auto& slot : g_Groups) {
        const pid_t group = slot.load();
        // Uses only atomic loads and kill, with no locking or allocation.
        if (group > 0) ::kill(-group, SIGKILL);
    }
}

}  // namespace testsupport
