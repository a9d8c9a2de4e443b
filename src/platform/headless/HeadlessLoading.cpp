// Background loads of the headless kit: deterministic by default (they finish at the next
// frame boundary), or on the kit's worker threads when a test asks for them.
#include <atomic>
#include <deque>
#include <mutex>

#include "platform/common/Backend.h"
#include "platform/headless/HeadlessKit.h"

namespace headless {

namespace {

struct stQueuedLoad {
    kit::LoadJob job;
    int frame;  // PumpedFrames() when it was queued
};

struct LoadQueue {
    std::mutex mutex;
    std::deque<stQueuedLoad> queued;
    // queued.size(), readable without the lock: every image query asks whether anything
    // is due, and nearly always nothing is.
    std::atomic<size_t> count{0};
    bool threaded = false;
    bool held = false;
};

LoadQueue& Q() {
    static LoadQueue q;
    return q;
}

// Runs the queued jobs (all of them, or those queued before the current frame) outside
// the lock, since a job takes the image store's lock.
void RunQueued(bool all) {
    auto& q = Q();
    if (q.count.load(std::memory_order_acquire) == 0) return;
    std::unique_lock<std::mutex> lock(q.mutex);
    if (q.held || q.queued.empty()) return;
    std::deque<stQueuedLoad> due;
    {
        const int now = PumpedFrames();
        std::deque<stQueuedLoad> keep;
        for (auto& load : q.queued) (all || load.frame < now ? due : keep).push_back(std::move(load));
        q.queued.swap(keep);
        q.count.store(q.queued.size(), std::memory_order_release);
    }
    lock.unlock();
    for (auto& load : due) load.job(true);
}

}  // namespace

void SetThreadedLoading(bool threaded) {
    std::lock_guard<std::mutex> lock(Q().mutex);
    Q().threaded = threaded;
}

void HoldLoads(bool held) {
    std::lock_guard<std::mutex> lock(Q().mutex);
    Q().held = held;
}

int PendingLoadCount() {
    std::lock_guard<std::mutex> lock(Q().mutex);
    return static_cast<int>(Q().queued.size());
}

}  // namespace headless

namespace kit_backend {

void QueueLoadJob(kit::LoadJob job) {
    auto& q = headless::Q();
    {
        std::lock_guard<std::mutex> lock(q.mutex);
        if (!q.threaded) {
            q.queued.push_back({std::move(job), headless::PumpedFrames()});
            q.count.store(q.queued.size(), std::memory_order_release);
            return;
        }
    }
    kit::SubmitLoadWork(std::move(job));
}

void RunDueLoadJobs() { headless::RunQueued(false); }

void DecodeAhead(kit::LoadJob job) {
    bool threaded;
    {
        std::lock_guard<std::mutex> lock(headless::Q().mutex);
        threaded = headless::Q().threaded;
    }
    // Without threads nothing is done ahead: whatever needs the pixels decodes them, the
    // same in every run.
    if (threaded) kit::SubmitLoadWork(std::move(job), true);
}

bool HurryLoadJobs() {
    headless::RunQueued(true);
    std::lock_guard<std::mutex> lock(headless::Q().mutex);
    return headless::Q().threaded;
}

void DropLoadJobs() {
    std::deque<headless::stQueuedLoad> dropped;
    {
        std::lock_guard<std::mutex> lock(headless::Q().mutex);
        dropped.swap(headless::Q().queued);
        headless::Q().count.store(0, std::memory_order_release);
    }
    for (auto& load : dropped) load.job(false);
}

}  // namespace kit_backend
