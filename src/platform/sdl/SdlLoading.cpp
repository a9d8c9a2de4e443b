// Background loads of the SDL kit: every queued load goes to the kit's worker threads. Those
// queued while the window starts wait for its first presented frame: the first frame needs
// none of them, and the workers' decoding would only take the processors that the window
// system and the driver need to show it.
#include <deque>
#include <mutex>

#include "platform/common/Backend.h"
#include "platform/sdl/SdlInternal.h"

namespace {

struct stHeldJob {
    kit::LoadJob job;
    bool aheadOfNeed;
};

struct HeldLoads {
    std::mutex mutex;
    bool holding = false;
    std::deque<stHeldJob> jobs;
};

HeldLoads& H() {
    static HeldLoads h;
    return h;
}

void Queue(kit::LoadJob job, bool aheadOfNeed) {
    {
        std::lock_guard<std::mutex> lock(H().mutex);
        if (H().holding) {
            H().jobs.push_back({std::move(job), aheadOfNeed});
            return;
        }
    }
    kit::SubmitLoadWork(std::move(job), aheadOfNeed);
}

}  // namespace

namespace sdl_kit {

void HoldLoadsUntilPresented() {
    std::lock_guard<std::mutex> lock(H().mutex);
    H().holding = true;
}

void ReleaseHeldLoads() {
    std::deque<stHeldJob> jobs;
    {
        std::lock_guard<std::mutex> lock(H().mutex);
        if (!H().holding) return;
        H().holding = false;
        jobs.swap(H().jobs);
    }
    for (auto& held : jobs) kit::SubmitLoadWork(std::move(held.job), held.aheadOfNeed);
}

}  // namespace sdl_kit

namespace kit_backend {

void QueueLoadJob(kit::LoadJob job) { Queue(std::move(job), false); }

void DecodeAhead(kit::LoadJob job) { Queue(std::move(job), true); }

void RunDueLoadJobs() {}

bool HurryLoadJobs() {
    // Whoever waits for a load must not wait for the first frame.
    sdl_kit::ReleaseHeldLoads();
    return true;
}

void DropLoadJobs() {
    // The worker threads hold every job handed to them; they drop them on stopping.
    std::deque<stHeldJob> dropped;
    {
        std::lock_guard<std::mutex> lock(H().mutex);
        H().holding = false;
        dropped.swap(H().jobs);
    }
    for (auto& held : dropped) held.job(false);
}

}  // namespace kit_backend
