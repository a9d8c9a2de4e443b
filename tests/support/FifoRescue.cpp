#include "support/FifoRescue.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <stdexcept>

namespace testsupport {

cFifoRescue::cFifoRescue(std::chrono::seconds after)
    : m_Deadline(std::chrono::steady_clock::now() + after), m_Thread([this] { Run(); }) {}

cFifoRescue::~cFifoRescue() {
    {
        std::lock_guard<std::mutex> lock(m_Mutex);
        m_Stopping = true;
    }
    m_Wake.notify_all();
    m_Thread.join();
}

void cFifoRescue::Make(const std::filesystem::path& path) {
    std::filesystem::create_directories(path.parent_path());
    if (::mkfifo(path.c_str(), 0644) != 0) throw std::runtime_error("mkfifo " + path.string() + " failed");
    std::lock_guard<std::mutex> lock(m_Mutex);
    m_Fifos.push_back(path);
}

void cFifoRescue::Run() {
    std::unique_lock<std::mutex> lock(m_Mutex);
    if (m_Wake.wait_until(lock, m_Deadline, [this] { return m_Stopping; })) return;
    while (!m_Stopping) {
        // Not blocking: with no reader the open fails at once; with one, the reader's open ends
        // and, the writer gone, its reads find the end.
        for (const std::filesystem::path& fifo : m_Fifos) {
            const int fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            if (fd >= 0) {
                ::close(fd);
                ++m_Rescues;
            }
        }
        m_Wake.wait_for(lock, std::chrono::milliseconds(10), [this] { return m_Stopping; });
    }
}

}  // namespace testsupport
