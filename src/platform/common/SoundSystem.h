// The kit's sound handles as shared by both back-ends: loading, the handle table and the
// mix of every playing handle. The back-end supplies the device (or the virtual clock) and
// carries out background loads.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/common/Mixer.h"
#include "platform/common/OggDecode.h"

namespace kit_sound {

struct stLoadRequest {
    std::u16string path;
    int keepMode = 0;
};

// A loaded sound ready to become a handle's voice (source null: the load failed).
struct stLoadResult {
    std::unique_ptr<ISoundSource> source;
    stLoopRange loop;
};

// Loads through the file-access table; safe on any thread.
stLoadResult LoadSoundNow(const stLoadRequest& request);
// Loads from bytes: WAV or Ogg Vorbis by their signatures; Ogg streamed when asked.
stLoadResult LoadSoundBytes(std::shared_ptr<const std::vector<uint8_t>> bytes, bool stream);

// Ends a background load (any thread); a handle deleted meanwhile drops the result.
void CompleteLoad(int handle, stLoadResult result);

// Mixes `frames` frames of every playing handle as stereo float at kMixRate into `out`
// (cleared first; null only moves the handles on). While the device is open only its thread
// mixes, and without taking any lock; otherwise any one thread at a time.
void MixFloat(float* out, size_t frames);
// The same as signed 16-bit stereo, clipped.
void MixS16(int16_t* out, size_t frames);

bool IsSoundHandle(int handle);
// The back-end says when its device's thread starts mixing (set before it first mixes) and
// when it has stopped (set after its last mix).
void SetDeviceOpen(bool open);

// Holds the handle table as every sound operation does, for tests: the device's mix goes on
// meanwhile.
std::unique_lock<std::mutex> LockSoundTable();

// Defined by each back-end.
// Called at the start of every sound operation on the game thread (the headless back-end
// moves its handles on to the virtual clock and ends due background loads here).
void BackendSync();
// Carries out a background load; the back-end calls CompleteLoad when it is done (the SDL
// back-end on the kit's worker threads, the headless one on its virtual clock).
void BackendQueueLoad(int handle, stLoadRequest request);

}  // namespace kit_sound

namespace kit_sound {

// What a handle holds now, for the headless back-end's test queries.
struct stHandleInfo {
    bool loading = false;
    bool failed = false;
    bool playing = false;      // heard now (or asked to play while loading)
    bool looping = false;      // the last play was KIT_PLAYTYPE_LOOP
    int level = 255;
    int rate = 0;
    int64_t position = -1;     // source frames
    int64_t total = -1;
    int64_t loopStart = 0;
    int64_t loopEnd = -1;      // -1: the end of the sound
};
bool DescribeHandle(int handle, stHandleInfo& info);
std::vector<int> ListHandles();

}  // namespace kit_sound
