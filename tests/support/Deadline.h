// A deadline on work that only a protection of the code under test ends: a hostile talk
// script's scene, say, whose loop the budget, the clock or the protected calls must stop. With
// the protection undone the work runs for ever (a message handler that loops with Lua's hooks
// off is out of even the clock's reach), and its test must fail within minutes, saying what ran
// too long, rather than hold its program until the test's watchdog (TestMain.cpp) or ctest's
// limit. The work stays on the test's thread, where the scripts' clock signals the thread that
// armed the stretch; a thread of the deadlines' own watches it.
#pragma once

#include <chrono>
#include <string>

namespace testsupport {

// Far more than any machine needs for the work put under a deadline (a scene the budget or the
// clock ends takes milliseconds, seconds under the sanitizers on a busy machine, a replay of one
// under a minute on a starved one), and well under the test's own limit.
constexpr std::chrono::seconds kDeadline{300};
// The same for waits that take their limit in milliseconds (WaitAsyncLoad).
constexpr int kDeadlineMs = static_cast<int>(std::chrono::milliseconds(kDeadline).count());

// While it lives, the work it names must end within `limit`. Past it, the program says, as a
// failure of the running test, which work ran past its deadline, ends the programs the test
// started and aborts. Deadlines nest; the first due is the one reported. With the tests'
// watchdog turned off (KALISO_TEST_SECONDS=0, for a debugger) they are off as well.
class cDeadline {
public:
    explicit cDeadline(const std::string& what, std::chrono::seconds limit = kDeadline);
    ~cDeadline();
    cDeadline(const cDeadline&) = delete;
    cDeadline& operator=(const cDeadline&) = delete;

private:
    unsigned long m_Id = 0;  // 0: not watched
};

// `what` of a deadline for a script: the start of its text, on one line.
std::string ScriptExcerpt(const std::string& code);

// A test, or a suite's set-up or tear-down, running longer than this is taken as hung (the test
// main's watchdog ends the program, saying which). The longest tests take a minute or two under
// the sanitizers, and nearly five on a starved machine (two cores, each shared with three busy
// loops), where five minutes once stopped one as hung.
constexpr unsigned kTestSeconds = 1200;
// The limit in force: KALISO_TEST_SECONDS when set, where 0 turns the watchdog off.
unsigned TestSeconds();

}  // namespace testsupport
