// What a back-end provides to the shared kit code. Each back-end library defines these.
#pragma once

#include <string>

#include "platform/common/LoadWorkers.h"

namespace kit_backend {
// Opens the window (or its stand-in) with the recorded settings; false on failure, with the
// reason in `why`.
bool Startup(std::string& why);
void Shutdown();
// The recorded window settings changed while the kit runs.
void ApplyWindowSettings();
void ApplyCaption();
void ApplyVSync();

// Background loading: only when a queued load runs is the back-end's (the SDL kit hands it
// to the worker threads; the headless kit runs it at the next frame boundary unless told
// to use the threads). Defined in SdlLoading.cpp and HeadlessLoading.cpp.
void QueueLoadJob(kit::LoadJob job);
// Runs the queued jobs that are due; called before the kit answers for a load.
void RunDueLoadJobs();
// Runs what can run now for a caller that waits; false when nothing still pending can
// finish on its own, so waiting would be in vain.
bool HurryLoadJobs();
// Drops the jobs the back-end still holds (kit shutdown).
void DropLoadJobs();
// Work that nothing waits for yet (decoding a synchronous load's pixels before they are
// first drawn): the SDL kit's threads take it when no other load is queued; the headless kit
// does it only on its threads, when a test asks for them, and otherwise leaves it to the
// first call that needs it.
void DecodeAhead(kit::LoadJob job);

// Opens the audio device after start-up (false: none, the game runs silently) and closes it
// before shutdown; independent of the window.
bool StartAudio();
void StopAudio();
}  // namespace kit_backend
