// Headless sound: the shared handles and mixer, driven by the virtual clock instead of a
// device, and background loads that end deterministically.
#include "platform/headless/HeadlessSound.h"

#include <deque>

#include "platform/common/Backend.h"
#include "platform/headless/HeadlessKit.h"

namespace {

struct stPendingLoad {
    int handle;
    int64_t dueUs;
    kit_sound::stLoadResult result;
};

struct stSoundClock {
    int64_t renderedFrames = 0;   // frames the handles have moved on since the clock's start
    int64_t loadDelayUs = 1000;
    std::deque<stPendingLoad> pending;
};

stSoundClock& C() {
    // Never destroyed: players held by static objects delete their handles at exit.
    static stSoundClock* c = new stSoundClock;
    return *c;
}

int64_t ClockFrames() { return headless::NowUs() * kit_sound::kMixRate / 1000000; }

void EndDueLoads(bool all) {
    auto& c = C();
    while (!c.pending.empty() && (all || headless::NowUs() >= c.pending.front().dueUs)) {
        stPendingLoad load = std::move(c.pending.front());
        c.pending.pop_front();
        kit_sound::CompleteLoad(load.handle, std::move(load.result));
    }
}

void MoveOn() {
    auto& c = C();
    int64_t due = ClockFrames() - c.renderedFrames;
    // Behind after RenderSound ran the handles ahead: wait for the clock to catch up.
    if (due > 0) {
        kit_sound::MixFloat(nullptr, static_cast<size_t>(due));
        c.renderedFrames += due;
    }
}

}  // namespace

namespace kit_sound {

void BackendSync() {
    // Loads that ended before now were already there for the time that passed.
    EndDueLoads(false);
    MoveOn();
}

void BackendQueueLoad(int handle, stLoadRequest request) {
    auto& c = C();
    c.pending.push_back({handle, headless::NowUs() + c.loadDelayUs, LoadSoundNow(request)});
}

}  // namespace kit_sound

namespace kit_backend {
// The virtual clock stands in for a device.
bool StartAudio() { return true; }
void StopAudio() {}
}  // namespace kit_backend

namespace headless {

bool GetSoundState(int handle, stSoundState& state) {
    kit_sound::BackendSync();
    return kit_sound::DescribeHandle(handle, state);
}

std::vector<int> SoundHandles() { return kit_sound::ListHandles(); }

void SetSoundLoadDelayUs(int64_t us) { C().loadDelayUs = us < 0 ? 0 : us; }

void FinishSoundLoads() { EndDueLoads(true); }

void ResetSoundClock() {
    // The handles had moved on to the old clock; left there, they would stand still until the
    // restarted clock caught up with them.
    EndDueLoads(true);
    C().renderedFrames = 0;
    C().loadDelayUs = 1000;
}

std::vector<float> RenderSound(size_t frames) {
    kit_sound::BackendSync();
    std::vector<float> out(frames * 2);
    kit_sound::MixFloat(out.data(), frames);
    C().renderedFrames += static_cast<int64_t>(frames);
    return out;
}

}  // namespace headless
