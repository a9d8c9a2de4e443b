// The kit's sound operations over the shared handle table. The table is guarded by one
// mutex, taken by the game thread's operations and by worker threads ending background loads;
// the audio device's thread never takes it. Voices change only through the mixer's command
// queue (sent under the table's mutex, so that one thread sends at a time); what a voice is
// doing is read back from what the mixer publishes. Without a device the mixer is served under
// the table's mutex by whoever sends, so commands take effect at once.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <deque>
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
    CVoice* voice = nullptr;  // the mixer's while the handle lives; freed through its retired list
    // What was asked, kept while loading and carried out when the handle has loaded.
    int level = 255;
    int64_t loopStartFrame = -1;
    int loopStartMs = -1;
    bool playing = false;
    int playType = KIT_PLAYTYPE_BACK;
    int64_t loopStart = 0;     // the voice's loop start as last sent
    uint32_t sent = 0;         // plays and stops sent to the voice
    bool restarted = false;    // a play from the start that the mixer may not have carried out yet
};

// Sound handles carry their own tag so they never meet image or font handles.
constexpr int kHandleTag = kit::HANDLE_KIND_SOUND << kit::kHandleKindShift;
constexpr int kHandleMask = 0x0FFFFFFF;

struct stTable {
    std::mutex mutex;
    std::map<int, stHandle> handles;
    int nextId = 1;
    int keepMode = KIT_SOUNDKEEP_MEMORY;
    CMixer mixer;
    // Commands the mixer's queue had no room for, sent first next time.
    std::deque<stCommand> waiting;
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

// Set only under the table's mutex; the device's thread mixes only while it is set.
std::atomic<bool> g_DeviceOpen{false};

int64_t MsToFrames(int ms, int rate) { return static_cast<int64_t>(ms) * rate / 1000; }

// Table mutex held.
void FlushWaiting() {
    auto& t = T();
    while (!t.waiting.empty() && t.mixer.Send(t.waiting.front())) t.waiting.pop_front();
}

// Table mutex held.
void Send(const stCommand& c) {
    auto& t = T();
    FlushWaiting();
    if (!t.waiting.empty() || !t.mixer.Send(c)) t.waiting.push_back(c);
    if (!g_DeviceOpen) {
        t.mixer.ApplyCommands();
        FlushWaiting();
        t.mixer.ApplyCommands();
    }
}

// One sound operation: holds the table, and afterwards frees the voices the mixer let go
// (a stream's file closes outside the table's mutex, never on the device's thread).
class COperation {
public:
    COperation() : m_Lock(T().mutex) { FlushWaiting(); }
    ~COperation() {
        m_Lock.unlock();
        T().mixer.TakeRetired();
    }

private:
    std::unique_lock<std::mutex> m_Lock;
};

stHandle* Find(int handle) {
    if (!IsSoundHandle(handle)) return nullptr;
    auto it = T().handles.find(handle);
    return it == T().handles.end() ? nullptr : &it->second;
}

// The handle unless it is invalid or failed to load (its voice is null while loading).
stHandle* Live(int handle) {
    stHandle* h = Find(handle);
    return h && h->state != eLoad::Failed ? h : nullptr;
}

// Whether the handle is heard: what the mixer says once it has carried out the last play or
// stop, until then what was asked.
bool Playing(stHandle& h) {
    if (!h.voice) return h.playing;
    return h.voice->PublishedSeq() == h.sent ? h.voice->PublishedPlaying() : h.playing;
}

int64_t Position(stHandle& h) {
    if (h.voice->PublishedSeq() == h.sent) h.restarted = false;
    return h.restarted ? 0 : h.voice->PublishedPosition();
}

void SendPlay(stHandle& h, bool fromStart) {
    h.playing = true;
    h.restarted = h.restarted || fromStart;
    stCommand c;
    c.kind = stCommand::Play;
    c.voice = h.voice;
    c.loop = h.playType == KIT_PLAYTYPE_LOOP;
    c.fromStart = fromStart;
    c.seq = ++h.sent;
    Send(c);
}

void SendValue(stHandle& h, stCommand::eKind kind, int64_t value) {
    stCommand c;
    c.kind = kind;
    c.voice = h.voice;
    c.value = value;
    Send(c);
}

// A loaded sound as a voice; built outside the table's mutex (a stream starts decoding).
std::unique_ptr<CVoice> MakeVoice(stLoadResult&& r) {
    if (!r.source) return nullptr;
    return std::make_unique<CVoice>(std::move(r.source), r.loop.start, r.loop.end);
}

// Table mutex held. Sets the voice up as asked while loading, then hands it to the mixer.
void InstallVoice(stHandle& h, std::unique_ptr<CVoice> voice) {
    if (!voice) {
        h.state = eLoad::Failed;
        return;
    }
    h.state = eLoad::Ready;
    voice->SetLevel(h.level);
    if (h.loopStartFrame >= 0) voice->SetLoopStart(h.loopStartFrame);
    else if (h.loopStartMs >= 0) voice->SetLoopStart(MsToFrames(h.loopStartMs, voice->Rate()));
    h.loopStart = voice->LoopStart();
    if (h.playing) voice->Start(h.playType == KIT_PLAYTYPE_LOOP, true);
    voice->SetSeq(h.sent);
    voice->Publish();
    h.voice = voice.release();
    stCommand c;
    c.kind = stCommand::Add;
    c.voice = h.voice;
    Send(c);
}

// Table mutex held: takes the handle's voice from the mixer (freed once it has let go).
void RemoveVoice(stHandle& h) {
    if (!h.voice) return;
    stCommand c;
    c.kind = stCommand::Remove;
    c.voice = h.voice;
    Send(c);
    h.voice = nullptr;
}

}  // namespace

bool IsSoundHandle(int handle) { return handle > 0 && (handle & ~kHandleMask) == kHandleTag; }

void SetDeviceOpen(bool open) {
    {
        std::lock_guard<std::mutex> lock(T().mutex);
        g_DeviceOpen = open;
        // Without the device the commands sent meanwhile are carried out here.
        if (!open) {
            FlushWaiting();
            T().mixer.ApplyCommands();
        }
    }
    T().mixer.TakeRetired();
}

std::unique_lock<std::mutex> LockSoundTable() { return std::unique_lock<std::mutex>(T().mutex); }

void CompleteLoad(int handle, stLoadResult result) {
    std::unique_ptr<CVoice> voice = MakeVoice(std::move(result));
    COperation op;
    stHandle* h = Find(handle);
    if (!h || h->state != eLoad::Loading) return;  // deleted meanwhile: the voice goes here
    InstallVoice(*h, std::move(voice));
}

void MixFloat(float* out, size_t frames) {
    // The device's thread mixes without the table; anyone else mixes as the mixer's server.
    if (g_DeviceOpen.load(std::memory_order_acquire)) {
        T().mixer.Mix(out, frames);
        return;
    }
    std::lock_guard<std::mutex> lock(T().mutex);
    FlushWaiting();
    T().mixer.Mix(out, frames);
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
    COperation op;
    stHandle* h = Find(handle);
    if (!h) return false;
    info = stHandleInfo{};
    info.loading = h->state == eLoad::Loading;
    info.failed = h->state == eLoad::Failed;
    info.looping = h->playType == KIT_PLAYTYPE_LOOP;
    info.level = h->level;
    info.playing = Playing(*h);
    if (h->voice) {
        info.rate = h->voice->Rate();
        info.position = Position(*h);
        info.total = h->voice->TotalFrames();
        info.loopStart = h->loopStart;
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
        COperation op;
        id = kHandleTag | T().nextId;
        T().nextId = T().nextId % kHandleMask + 1;
        T().handles[id];  // a loading handle
    }
    if (IsAsyncLoadingEnabled()) {
        BackendQueueLoad(id, std::move(request));
        return id;
    }
    std::unique_ptr<CVoice> voice = MakeVoice(LoadSoundNow(request));
    COperation op;
    if (!voice) {
        T().handles.erase(id);
        return -1;
    }
    InstallVoice(T().handles[id], std::move(voice));
    return id;
}

int PlaySoundHandle(int handle, int playType, int fromStart) {
    BackendSync();
    COperation op;
    stHandle* h = Live(handle);
    if (!h) return -1;
    h->playType = playType;
    if (h->voice) SendPlay(*h, fromStart != 0);
    h->playing = true;
    return 0;
}

int StopSoundHandle(int handle) {
    BackendSync();
    COperation op;
    stHandle* h = Live(handle);
    if (!h) return -1;
    h->playing = false;
    if (h->voice) {
        stCommand c;
        c.kind = stCommand::Stop;
        c.voice = h->voice;
        c.seq = ++h->sent;
        Send(c);
    }
    return 0;
}

int CheckSoundPlaying(int handle) {
    BackendSync();
    COperation op;
    stHandle* h = Live(handle);
    if (!h) return -1;
    return Playing(*h) ? 1 : 0;
}

int SetSoundVolume(int volume, int handle) {
    BackendSync();
    COperation op;
    stHandle* h = Live(handle);
    if (!h) return -1;
    h->level = std::clamp(volume, 0, 255);
    if (h->voice) SendValue(*h, stCommand::Level, h->level);
    return 0;
}

int GetSoundVolume(int handle) {
    BackendSync();
    COperation op;
    stHandle* h = Live(handle);
    return h ? h->level : -1;
}

int SetSoundLoopSample(int sampleFrame, int handle) {
    BackendSync();
    COperation op;
    stHandle* h = Live(handle);
    if (!h || sampleFrame < 0) return -1;
    h->loopStartFrame = sampleFrame;
    h->loopStartMs = -1;
    if (h->voice) {
        h->loopStart = sampleFrame;
        SendValue(*h, stCommand::LoopStart, sampleFrame);
    }
    return 0;
}

int SetSoundLoopMs(int ms, int handle) {
    BackendSync();
    COperation op;
    stHandle* h = Live(handle);
    if (!h || ms < 0) return -1;
    h->loopStartMs = ms;
    h->loopStartFrame = -1;
    if (h->voice) {
        h->loopStart = MsToFrames(ms, h->voice->Rate());
        SendValue(*h, stCommand::LoopStart, h->loopStart);
    }
    return 0;
}

int64_t GetSoundPlaySample(int handle) {
    BackendSync();
    COperation op;
    stHandle* h = Live(handle);
    return h && h->voice ? Position(*h) : -1;
}

int64_t GetSoundTotalSample(int handle) {
    BackendSync();
    COperation op;
    stHandle* h = Live(handle);
    return h && h->voice ? h->voice->TotalFrames() : -1;
}

int GetSoundPlayMs(int handle) {
    BackendSync();
    COperation op;
    stHandle* h = Live(handle);
    if (!h || !h->voice) return -1;
    return static_cast<int>(Position(*h) * 1000 / h->voice->Rate());
}

int GetSoundTotalMs(int handle) {
    BackendSync();
    COperation op;
    stHandle* h = Live(handle);
    if (!h || !h->voice || h->voice->TotalFrames() < 0) return -1;
    return static_cast<int>(h->voice->TotalFrames() * 1000 / h->voice->Rate());
}

int GetSoundFrequency(int handle) {
    BackendSync();
    COperation op;
    stHandle* h = Live(handle);
    return h && h->voice ? h->voice->Rate() : -1;
}

int DeleteSoundHandle(int handle, int) {
    BackendSync();
    COperation op;
    auto it = IsSoundHandle(handle) ? T().handles.find(handle) : T().handles.end();
    if (it == T().handles.end()) return -1;
    RemoveVoice(it->second);
    T().handles.erase(it);
    return 0;
}

int DeleteAllSoundHandles() {
    COperation op;
    for (auto& entry : T().handles) RemoveVoice(entry.second);
    T().handles.clear();
    return 0;
}

int IsSoundLoadPending(int handle) {
    BackendSync();
    COperation op;
    stHandle* h = Find(handle);
    if (!h || h->state == eLoad::Failed) return -1;
    return h->state == eLoad::Loading ? 1 : 0;
}
