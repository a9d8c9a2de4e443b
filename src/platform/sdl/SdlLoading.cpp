// Background loads of the SDL kit: every queued load goes to the kit's worker threads. Those
// queued while the window starts wait for its first presented frame: the first frame needs
// none of them, and the workers' decoding would only take the processors that the window
// system and the driver need to show it.
#include <deque>
#include <mutex>

#include "platform/common/Backend.h"
#include "platform/sdl/SdlInternal.h"

namespace {

struct HeldLoads {
    std::mutex mutex;
    bool holding = false;
    std::deque<kit::LoadJob> jobs;
};

HeldLoads& H() {
    static HeldLoads h;
    return h;
}

}  // namespace

namespace sdl_kit {

void HoldLoadsUntilPresented() {
    std::lock_guard<std::mutex> lock(H().mutex);
    H().holding = true;
}

void ReleaseHeldLoads() {
    std::deque<kit::LoadJob> jobs;
    {
        std::lock_guard<std::mutex> lock(H().mutex);
        if (!H().holding) return;
        H().holding = false;
        jobs.swap(H().jobs);
    }
    for (auto& job : jobs) kit::SubmitLoadWork(std::move(job));
}

}  // namespace sdl_kit

namespace kit_backend {

void QueueLoadJob(kit::LoadJob job) {
    {
        std::lock_guard<std::mutex> lock(H().mutex);
        if (H().holding) {
            H().jobs.push_back(std::move(job));
            return;
        }
    }
    kit::SubmitLoadWork(std::move(job));
}

void RunDueLoadJobs() {}

bool HurryLoadJobs() {
    // Whoever waits for a load must not wait for the first frame.
    sdl_kit::ReleaseHeldLoads();
    return true;
}

void DropLoadJobs() {
    // The worker threads hold every job handed to them; they drop them on stopping.
    std::deque<kit::LoadJob> dropped;
    {
        std::lock_guard<std::mutex> lock(H().mutex);
        H().holding = false;
        dropped.swap(H().jobs);
    }
    for (auto& job : dropped) job(false);
}

}  // namespace kit_backend
