// FIFOs for the tests of code that must never wait on one. Opening a FIFO to read waits for a
// writer; code that does so would hold its test for good. Past a deadline far beyond what any
// refusal takes, the rescue opens each FIFO's writing end and closes it again, again and again,
// so that such a wait ends (the reader then sees an empty file) and the test goes on to fail.
#pragma once

#include <sys/types.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>
#include <thread>
#include <vector>

namespace testsupport {

// A refusal takes microseconds; a machine busy with a whole test suite does not stretch that to
// half a minute.
constexpr std::chrono::seconds kFifoRescueAfter{30};

class cFifoRescue {
public:
    explicit cFifoRescue(std::chrono::seconds after = kFifoRescueAfter);
    ~cFifoRescue();
    cFifoRescue(const cFifoRescue&) = delete;
    cFifoRescue& operator=(const cFifoRescue&) = delete;

    // Makes a FIFO at `path` (its folders too) and watches it.
    void Make(const std::filesystem::path& path);
    // How many times a reader was found waiting on a FIFO (or holding it open) past the deadline.
    int Rescues() const { return m_Rescues; }

private:
    void Run();

    const std::chrono::steady_clock::time_point m_Deadline;
    std::mutex m_Mutex;
    std::condition_variable m_Wake;
    std::vector<std::filesystem::path> m_Fifos;
    bool m_Stopping = false;
    std::atomic<int> m_Rescues{0};
    std::thread m_Thread;
};

}  // namespace testsupport
