// Background loads of the SDL kit: every queued load goes to the kit's worker threads.
#include "platform/common/Backend.h"

namespace kit_backend {
void QueueLoadJob(kit::LoadJob job) { kit::SubmitLoadWork(std::move(job)); }
void RunDueLoadJobs() {}
bool HurryLoadJobs() { return true; }
void DropLoadJobs() {}  // the worker threads hold every queued job; they drop them on stopping
}  // namespace kit_backend
