// The kit's sound operations over the shared handle table. The table is guarded by one
// mutex: the game thread calls the operations, the audio device's thread mixes and worker
// threads end background loads.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <map>
#include <mutex>

#include "platform/KitSound.h"
#include "platform/KitSystem.h"
#include "platform/common/LoadWorkers.h"
#include "platform/common/SoundSystem.h"

namespace kit_sound {

namespace {

enum class eLoad { Loading, Ready, Failed };

struct stHandle {
    eLoad state = eLoad::Loading;
    std::unique_ptr<CVoice> voice;
    // What was asked while the handle was still loading, carried out when it has loaded.
    int level = 255;
    int64_t loopStartFrame = -1;
    int loopStartMs = -1;
    bool playing = false;
    int playType = KIT_PLAYTYPE_BACK;
};

// Sound handles carry their own tag so they never meet image or font handles.
constexpr int kHandleTag = kit::HANDLE_KIND_SOUND << kit::kHandleKindShift;
constexpr int kHandleMask = 0x0FFFFFFF;

struct stTable {
    std::mutex mutex;
    std::map<int, stHandle> handles;
    int nextId = 1;
    int keepMode = KIT_SOUNDKEEP_MEMORY;
};

stTable& T() {
    // Never destroyed: players held by static objects delete their handles at exit.
    static stTable* t = [] {
        // IsAsyncLoadPending hands sound handles to this store from the first table on.
        kit::RegisterAsyncStateQuery(kit::HANDLE_KIND_SOUND, IsSoundLoadPending);
        return new stTable;
    }();
    return *t;
}

std::atomic<bool> g_DeviceOpen{false};

int64_t MsToFrames(int ms, int rate) { return static_cast<int64_t>(ms) * rate / 1000; }

stHandle* Find(int handle) {
    if (!IsSoundHandle(handle)) return nullptr;
    auto it = T().handles.find(handle);
    return it == T().handles.end() ? nullptr : &it->second;
}

// The handle's voice, null while loading; `ok` false for an invalid or failed handle.
stHandle* Live(int handle) {
    stHandle* h = Find(handle);
    return h && h->state != eLoad::Failed ? h : nullptr;
}

void InstallVoice(stHandle& h, stLoadResult&& r) {
    if (!r.source) {
        h.state = eLoad::Failed;
        return;
    }
    h.voice = std::make_unique<CVoice>(std::move(r.source), r.loop.start, r.loop.end);
    h.state = eLoad::Ready;
    h.voice->SetLevel(h.level);
    if (h.loopStartFrame >= 0) h.voice->SetLoopStart(h.loopStartFrame);
    else if (h.loopStartMs >= 0) h.voice->SetLoopStart(MsToFrames(h.loopStartMs, h.voice->Rate()));
    if (h.playing) h.voice->Start(h.playType == KIT_PLAYTYPE_LOOP, true);
}

}  // namespace

bool IsSoundHandle(int handle) { return handle > 0 && (handle & ~kHandleMask) == kHandleTag; }
void SetDeviceOpen(bool open) { g_DeviceOpen = open; }

void CompleteLoad(int handle, stLoadResult result) {
    std::lock_guard<std::mutex> lock(T().mutex);
    stHandle* h = Find(handle);
    if (!h || h->state != eLoad::Loading) return;
    InstallVoice(*h, std::move(result));
}

void MixFloat(float* out, size_t frames) {
    if (out) std::fill(out, out + frames * 2, 0.0f);
    std::lock_guard<std::mutex> lock(T().mutex);
    for (auto& [id, h] : T().handles) {
        if (h.voice && h.voice->IsPlaying()) h.voice->Mix(out, frames);
    }
}

void MixS16(int16_t* out, size_t frames) {
    float buf[1024 * 2];
    while (frames > 0) {
        size_t n = std::min<size_t>(frames, 1024);
        MixFloat(buf, n);
        for (size_t i = 0; i < n * 2; ++i) {
            float v = std::clamp(buf[i], -1.0f, 1.0f) * 32767.0f;
            out[i] = static_cast<int16_t>(std::lrint(v));
        }
        out += n * 2;
        frames -= n;
    }
}

bool DescribeHandle(int handle, stHandleInfo& info) {
    std::lock_guard<std::mutex> lock(T().mutex);
    stHandle* h = Find(handle);
    if (!h) return false;
    info = stHandleInfo{};
    info.loading = h->state == eLoad::Loading;
    info.failed = h->state == eLoad::Failed;
    info.looping = h->playType == KIT_PLAYTYPE_LOOP;
    info.level = h->level;
    info.playing = h->voice ? h->voice->IsPlaying() : h->playing;
    if (h->voice) {
        info.rate = h->voice->Rate();
        info.position = h->voice->PositionFrames();
        info.total = h->voice->TotalFrames();
        info.loopStart = h->voice->LoopStart();
        info.loopEnd = h->voice->LoopEnd();
    }
    return true;
}

std::vector<int> ListHandles() {
    std::lock_guard<std::mutex> lock(T().mutex);
    std::vector<int> ids;
    for (const auto& entry : T().handles) ids.push_back(entry.first);
    return ids;
}

}  // namespace kit_sound

using namespace kit_sound;

int SetSoundKeepMode(int mode) {
    T().keepMode = mode == KIT_SOUNDKEEP_STREAM ? KIT_SOUNDKEEP_STREAM : KIT_SOUNDKEEP_MEMORY;
    return 0;
}
int GetSoundKeepMode() { return T().keepMode; }

bool IsSoundDeviceOpen() { return g_DeviceOpen; }

int LoadSoundFile(const char16_t* path, int, int) {
    if (!path || !*path) return -1;
    BackendSync();
    stLoadRequest request{path, T().keepMode};
    int id;
    {
        std::lock_guard<std::mutex> lock(T().mutex);
        id = kHandleTag | T().nextId;
        T().nextId = T().nextId % kHandleMask + 1;
        T().handles[id];  // a loading handle
    }
    if (IsAsyncLoadingEnabled()) {
        BackendQueueLoad(id, std::move(request));
        return id;
    }
    stLoadResult r = LoadSoundNow(request);
    std::lock_guard<std::mutex> lock(T().mutex);
    if (!r.source) {
        T().handles.erase(id);
        return -1;
    }
    InstallVoice(T().handles[id], std::move(r));
    return id;
}

int PlaySoundHandle(int handle, int playType, int fromStart) {
    BackendSync();
    std::lock_guard<std::mutex> lock(T().mutex);
    stHandle* h = Live(handle);
    if (!h) return -1;
    h->playType = playType;
    h->playing = true;
    if (h->voice) h->voice->Start(playType == KIT_PLAYTYPE_LOOP, fromStart != 0);
    return 0;
}

int StopSoundHandle(int handle) {
    BackendSync();
    std::lock_guard<std::mutex> lock(T().mutex);
    stHandle* h = Live(handle);
    if (!h) return -1;
    h->playing = false;
    if (h->voice) h->voice->Stop();
    return 0;
}

int CheckSoundPlaying(int handle) {
    BackendSync();
    std::lock_guard<std::mutex> lock(T().mutex);
    stHandle* h = Live(handle);
    if (!h) return -1;
    return (h->voice ? h->voice->IsPlaying() : h->playing) ? 1 : 0;
}

int SetSoundVolume(int volume, int handle) {
    BackendSync();
    std::lock_guard<std::mutex> lock(T().mutex);
    stHandle* h = Live(handle);
    if (!h) return -1;
    h->level = std::clamp(volume, 0, 255);
    if (h->voice) h->voice->SetLevel(h->level);
    return 0;
}

int GetSoundVolume(int handle) {
    BackendSync();
    std::lock_guard<std::mutex> lock(T().mutex);
    stHandle* h = Live(handle);
    return h ? h->level : -1;
}

int SetSoundLoopSample(int sampleFrame, int handle) {
    BackendSync();
    std::lock_guard<std::mutex> lock(T().mutex);
    stHandle* h = Live(handle);
    if (!h || sampleFrame < 0) return -1;
    h->loopStartFrame = sampleFrame;
    h->loopStartMs = -1;
    if (h->voice) h->voice->SetLoopStart(sampleFrame);
    return 0;
}

int SetSoundLoopMs(int ms, int handle) {
    BackendSync();
    std::lock_guard<std::mutex> lock(T().mutex);
    stHandle* h = Live(handle);
    if (!h || ms < 0) return -1;
    h->loopStartMs = ms;
    h->loopStartFrame = -1;
    if (h->voice) h->voice->SetLoopStart(MsToFrames(ms, h->voice->Rate()));
    return 0;
}

int64_t GetSoundPlaySample(int handle) {
    BackendSync();
    std::lock_guard<std::mutex> lock(T().mutex);
    stHandle* h = Live(handle);
    return h && h->voice ? h->voice->PositionFrames() : -1;
}

int64_t GetSoundTotalSample(int handle) {
    BackendSync();
    std::lock_guard<std::mutex> lock(T().mutex);
    stHandle* h = Live(handle);
    return h && h->voice ? h->voice->TotalFrames() : -1;
}

int GetSoundPlayMs(int handle) {
    BackendSync();
    std::lock_guard<std::mutex> lock(T().mutex);
    stHandle* h = Live(handle);
    if (!h || !h->voice) return -1;
    return static_cast<int>(h->voice->PositionFrames() * 1000 / h->voice->Rate());
}

int GetSoundTotalMs(int handle) {
    BackendSync();
    std::lock_guard<std::mutex> lock(T().mutex);
    stHandle* h = Live(handle);
    if (!h || !h->voice || h->voice->TotalFrames() < 0) return -1;
    return static_cast<int>(h->voice->TotalFrames() * 1000 / h->voice->Rate());
}

int GetSoundFrequency(int handle) {
    BackendSync();
    std::lock_guard<std::mutex> lock(T().mutex);
    stHandle* h = Live(handle);
    return h && h->voice ? h->voice->Rate() : -1;
}

int DeleteSoundHandle(int handle, int) {
    BackendSync();
    std::unique_ptr<CVoice> gone;  // a stream closes its file outside the lock
    {
        std::lock_guard<std::mutex> lock(T().mutex);
        auto it = IsSoundHandle(handle) ? T().handles.find(handle) : T().handles.end();
        if (it == T().handles.end()) return -1;
        gone = std::move(it->second.voice);
        T().handles.erase(it);
    }
    return 0;
}

int DeleteAllSoundHandles() {
    std::map<int, stHandle> gone;
    {
        std::lock_guard<std::mutex> lock(T().mutex);
        gone.swap(T().handles);
    }
    return 0;
}

int IsSoundLoadPending(int handle) {
    BackendSync();
    std::lock_guard<std::mutex> lock(T().mutex);
    stHandle* h = Find(handle);
    if (!h || h->state == eLoad::Failed) return -1;
    return h->state == eLoad::Loading ? 1 : 0;
}
