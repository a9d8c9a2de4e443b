// Test controls of the headless back-end's sound: there is no device; every handle moves on
// with the virtual clock (headless::NowUs) at the mix rate, so a test can ask what plays,
// where, how loud and where a loop went, and hear the mix itself.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/common/SoundSystem.h"

namespace headless {

using stSoundState = kit_sound::stHandleInfo;

// The state of a sound handle after moving it on to the virtual clock; false when it is none.
bool GetSoundState(int handle, stSoundState& state);
// Every sound handle that exists, oldest first.
std::vector<int> SoundHandles();

// A background sound load is decoded at once and reported pending until the virtual clock has
// moved on by this much (default 1000 µs, so it ends at the next frame's wait).
void SetSoundLoadDelayUs(int64_t us);
// Ends every pending background load now.
void FinishSoundLoads();
// The sound side of Reset: pending loads ended, the handles' clock and the load delay back to
// their start.
void ResetSoundClock();

// Mixes the next `frames` frames (stereo float, kit_sound::kMixRate) and moves the handles on
// by as much; the virtual clock then catches up with them before moving them further.
std::vector<float> RenderSound(size_t frames);

}  // namespace headless
