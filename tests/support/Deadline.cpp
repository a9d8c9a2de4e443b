#include "support/Deadline.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "support/Subprocess.h"

namespace testsupport {

namespace {

using Clock = std::chrono::steady_clock;

// How often the watching thread looks: a deadline is reported at most this late.
constexpr std::chrono::seconds kLook{1};

struct stWatched {
    unsigned long m_Id;
    Clock::time_point m_Due;
    std::chrono::seconds m_Limit;
    std::string m_What;
    std::string m_Test;   // "Suite.Name", or empty outside a test
    std::string m_Where;  // "file:line: " of the test, or empty
};

struct stWatch {
    std::mutex m_Mutex;
    std::vector<stWatched> m_Watched;
    unsigned long m_NextId = 1;
    bool m_Started = false;  // the watching thread runs (in this process: a fork has none)
};

// Never destroyed: the watching thread reads it until the program ends.
stWatch& Watch() {
    static auto* watch = new stWatch();
    return *watch;
}

[[noreturn]] void Report(const stWatched& due) {
    const std::string text = "\n" + due.m_Where + "Failure\n" + (due.m_Test.empty() ? "" : due.m_Test + ": ") +
                             due.m_What + " did not end within " + std::to_string(due.m_Limit.count()) +
                             " s, far more than any machine needs: taken as running for ever (what should end it "
                             "did not), the program ends\n";
    std::fputs(text.c_str(), stderr);
    std::fflush(stderr);
    KillStartedPrograms();
    std::signal(SIGABRT, SIG_DFL);
    std::abort();
}

void WatchForever() {
    for (;;) {
        std::this_thread::sleep_for(kLook);
        std::lock_guard<std::mutex> lock(Watch().m_Mutex);
        const stWatched* first = nullptr;
        for (const stWatched& w : Watch().m_Watched)
            if (!first || w.m_Due < first->m_Due) first = &w;
        if (first && Clock::now() >= first->m_Due) Report(*first);
    }
}

// A fork (a test's child process) takes the list in a settled state, and starts its own watcher
// when it needs one.
void HoldForFork() { Watch().m_Mutex.lock(); }
void ReleaseInParent() { Watch().m_Mutex.unlock(); }
void ReleaseInChild() {
    Watch().m_Started = false;
    Watch().m_Mutex.unlock();
}

// With the lock held.
void StartWatching() {
    static const bool forkSafe = pthread_atfork(HoldForFork, ReleaseInParent, ReleaseInChild) == 0;
    if (Watch().m_Started || !forkSafe) return;
    try {
        std::thread(WatchForever).detach();
        Watch().m_Started = true;
    } catch (const std::system_error&) {
        // No thread to spare: the test's own watchdog still bounds the work.
    }
}

}  // namespace

cDeadline::cDeadline(const std::string& what, std::chrono::seconds limit) {
    if (TestSeconds() == 0) return;
    stWatched watched{0, Clock::now() + limit, limit, what, "", ""};
    if (const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info()) {
        watched.m_Test = std::string(test->test_suite_name()) + "." + test->name();
        if (test->file()) watched.m_Where = std::string(test->file()) + ":" + std::to_string(test->line()) + ": ";
    }
    std::lock_guard<std::mutex> lock(Watch().m_Mutex);
    StartWatching();
    m_Id = watched.m_Id = Watch().m_NextId++;
    Watch().m_Watched.push_back(std::move(watched));
}

cDeadline::~cDeadline() {
    if (m_Id == 0) return;
    std::lock_guard<std::mutex> lock(Watch().m_Mutex);
    auto& watched = Watch().m_Watched;
    for (auto it = watched.begin(); it != watched.end(); ++it)
        if (it->m_Id == m_Id) {
            watched.erase(it);
            return;
        }
}

std::string ScriptExcerpt(const std::string& code) {
    constexpr size_t kShown = 120;
    std::string line = code.substr(0, kShown);
    for (char& c : line)
        if (c == '\n') c = ' ';
    return "the script \"" + line + (code.size() > kShown ? "...\"" : "\"");
}

unsigned TestSeconds() {
    const char* text = std::getenv("KALISO_TEST_SECONDS");
    return text && *text ? static_cast<unsigned>(std::strtoul(text, nullptr, 10)) : kTestSeconds;
}

}  // namespace testsupport
