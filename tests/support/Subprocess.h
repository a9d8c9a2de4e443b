// Programs a test starts, each with a time limit: one that hangs is ended (with whatever it
// started) and its test fails within minutes, instead of holding the whole test program until
// ctest's limit for it. The test main's watchdog (TestMain.cpp) ends those still running when a
// test itself runs too long.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace testsupport {

// How long a started program may run: far more than the longest (a replay of minutes of play
// under the sanitizers on a starved machine) takes, and under the test's own limit.
constexpr int kProgramSeconds = 900;

struct stExit {
    int status = -1;  // as waitpid gives it
    bool timedOut = false;
    int limit = 0;  // the seconds it was given
    bool Succeeded() const;
    // "exit 0", "exit 3", "killed by signal 15", "ended after running 900 s or more" (its limit).
    std::string Describe() const;
};

// A started program, in a process group of its own, with the end signals as a fresh program
// has them (os::StartProcessGroup). Ended with its group when destroyed while still running.
class cProgram {
public:
    // Through the shell: `command` as `sh -c` reads it, redirections and all ("exec" in front
    // makes the program itself the process).
    explicit cProgram(const std::string& command);
    ~cProgram();
    cProgram(const cProgram&) = delete;
    cProgram& operator=(const cProgram&) = delete;

    bool Started() const { return m_Pid > 0; }
    pid_t Pid() const { return m_Pid; }
    // Waits for the end, at most `seconds`; past them the group is ended (SIGTERM, then
    // SIGKILL) and the result says it timed out.
    stExit Wait(int seconds = kProgramSeconds);

private:
    pid_t m_Pid = -1;
};

// Runs a shell command to its end (at most `seconds`).
stExit RunShell(const std::string& command, int seconds = kProgramSeconds);

// Runs `work` in a child process (a fork of the test, so that it starts from the test's state
// and leaves it untouched) and returns what it returns; past `seconds` the child is ended and
// the answer is "timed out".
std::string RunInChild(const std::function<std::string()>& work, int seconds = kProgramSeconds);

// Ends every started program still running, with its group, at once. Safe in a signal handler.
void KillStartedPrograms();

}  // namespace testsupport
