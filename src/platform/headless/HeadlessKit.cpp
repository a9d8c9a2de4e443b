/*
 * A back-end without a window, device or real clock, for tests: every kit call reads or writes one
 * process-wide State reached through S(), and the headless:: functions let a test script that
 * state and inspect what the game did. Time moves only when the game reads the clock (by readStep
 * each read) or waits (by the wait's length), so a run repeats exactly. Drawing calls append
 * records to a log that carry the blend, tint, filter and depth last set. Reset restores every
 * default and the sound clock together.
 */
#include "platform/headless/HeadlessKit.h"

#include <algorithm>
#include <cstring>

#include "platform/Kit.h"
#include "platform/common/Backend.h"
#include "platform/headless/HeadlessSound.h"

namespace headless {

namespace {
struct State {
    int64_t clockUs = 0;
    // Microseconds added to the clock by every GetTimeUs call, so a loop that polls the time still
    // sees it move.
    int64_t readStep = 1;
    int waitCalls = 0;
    int64_t waitedMs = 0;
    int padCount = 0;
    std::function<void(int, stInputFrame&)> script;
    stInputFrame input;
    // -1: no limit; otherwise PumpMessages refuses once this many frames have been pumped.
    int frameLimit = -1;
    bool closeRequested = false;
    // -1: off; otherwise the end check with this zero-based count, and every later one, reports a
    // close.
    int closeAtCheck = -1;
    int endChecks = 0;
    std::vector<stShownMessage> messages;
    int pumped = 0;
    bool startupFails = false;
    int failingClears = 0;
    bool started = false;
    std::vector<stDrawRecord> draws;
    int presents = 0;
    int blendMode = 0, blendParam = 255;
    int tintR = 255, tintG = 255, tintB = 255;
    int filter = 0;
    float depth = 0;
};
// Created on first use and kept until exit, so every function here and in headless:: shares this
// one instance.
State& S() {
    static State s;
    return s;
}
}  // namespace

void Reset() {
    S() = State();
    ResetSoundClock();
}
int64_t NowUs() { return S().clockUs; }
void AdvanceUs(int64_t us) { S().clockUs += us; }
void SetClockReadStep(int64_t us) { S().readStep = us; }
int WaitCallCount() { return S().waitCalls; }
int64_t TotalWaitedMs() { return S().waitedMs; }
// At most four pads, never fewer than zero.
void SetPadCount(int count) { S().padCount = std::clamp(count, 0, 4); }
void SetInputScript(std::function<void(int, stInputFrame&)> script) { S().script = std::move(script); }
stInputFrame& CurrentInput() { return S().input; }
void SetFrameLimit(int frames) { S().frameLimit = frames; }
void RequestClose() { S().closeRequested = true; }
void RequestCloseAtCheck(int check) { S().closeAtCheck = check; }
int EndCheckCount() { return S().endChecks; }
const std::vector<stShownMessage>& ShownMessages() { return S().messages; }
int PumpedFrames() { return S().pumped; }
void SetStartupFails(bool fails) { S().startupFails = fails; }
void FailNextClears(int count) { S().failingClears = count; }
bool IsStarted() { return S().started; }
const std::vector<stDrawRecord>& DrawLog() { return S().draws; }
void ClearDrawLog() { S().draws.clear(); }
int PresentCount() { return S().presents; }

}  // namespace headless

using headless::S;

namespace kit_backend {
bool Startup(std::string& why) {
    // A test can make the start fail to see how the kit reports it; otherwise only the started
    // flag changes.
    if (S().startupFails) {
        why = "the test made the start fail";
        return false;
    }
    S().started = true;
    return true;
}
void Shutdown() { S().started = false; }
void ApplyWindowSettings() {}
void ApplyCaption() {}
void ApplyVSync() {}
}  // namespace kit_backend

int IsEndRequested() {
    auto& s = S();
    // With closeAtCheck 2, the first two calls return 0 and the third sets closeRequested, which
    // then stays set until Reset.
    if (s.closeAtCheck >= 0 && s.endChecks >= s.closeAtCheck) s.closeRequested = true;
    ++s.endChecks;
    return s.closeRequested ? 1 : 0;
}

int ShowErrorMessage(const char16_t* title, const char16_t* text) {
    S().messages.push_back({title ? title : u"", text ? text : u""});
    return 0;
}

// Nothing outlives a headless run: the box is recorded as any other.
int ShowErrorMessageApart(const char16_t* title, const char16_t* text) { return ShowErrorMessage(title, text); }

void RunKitHelperIfAsked(int, char**) {}

bool IsKitHelperStart(int, char**) { return false; }

// The script runs before the count moves, so it sees the zero-based index of the frame it fills:
// with frameLimit 2 the script runs for frames 0 and 1, and the third pump returns -1.
int PumpMessages() {
    auto& s = S();
    if (s.closeRequested) return -1;
    if (s.frameLimit >= 0 && s.pumped >= s.frameLimit) return -1;
    if (s.script) s.script(s.pumped, s.input);
    ++s.pumped;
    return 0;
}

int64_t GetTimeUs(int) {
    auto& s = S();
    s.clockUs += s.readStep;
    return s.clockUs;
}

// Masked to 31 bits so the millisecond count stays a non-negative int, wrapping to zero rather
// than going negative.
int GetTimeMs() { return static_cast<int>((GetTimeUs(0) / 1000) & 0x7FFFFFFF); }

int WaitMilliseconds(int ms) {
    auto& s = S();
    ++s.waitCalls;
    // A wait moves the clock at once by its full length; zero or negative waits are still counted
    // but change nothing else.
    if (ms > 0) {
        s.waitedMs += ms;
        s.clockUs += static_cast<int64_t>(ms) * 1000;
    }
    return 0;
}

int ClearDrawTarget(const stKitRect*) {
    // A forced failure is used up and records nothing, so the log shows only the clears that
    // succeeded.
    if (S().failingClears > 0) {
        --S().failingClears;
        return -1;
    }
    headless::stDrawRecord r{headless::stDrawRecord::Clear};
    const auto& k = GetKitSettings();
    // An opaque colour built from the clear settings, each channel cut to 8 bits: red 255, green
    // 128, blue 0 give 0xFFFF8000.
    r.colour = 0xFF000000u | (uint32_t(k.clearRed & 255) << 16) | (uint32_t(k.clearGreen & 255) << 8) | uint32_t(k.clearBlue & 255);
    S().draws.push_back(r);
    return 0;
}

int PresentBackBuffer() {
    S().draws.push_back({headless::stDrawRecord::Present});
    ++S().presents;
    return 0;
}

int SetBlendState(int mode, int parameter) {
    auto& s = S();
    s.blendMode = mode;
    s.blendParam = parameter;
    return 0;
}

int SetDrawTint(int red, int green, int blue) {
    auto& s = S();
    s.tintR = red;
    s.tintG = green;
    s.tintB = blue;
    return 0;
}

int SetTextureFilter(int bilinear) {
    S().filter = bilinear ? 1 : 0;
    return 0;
}

int SetDrawDepth(float depth) {
    S().depth = depth;
    return 0;
}

// A new record at the end of the log with the render state in force.
static headless::stDrawRecord& AddRecord(headless::stDrawRecord::Kind kind) {
    auto& s = S();
    // The callers use the returned reference at once; a later push onto the log may move the
    // record.
    headless::stDrawRecord& r = s.draws.emplace_back(headless::stDrawRecord{kind});
    r.blendMode = s.blendMode; r.blendParam = s.blendParam;
    r.tintR = s.tintR; r.tintG = s.tintG; r.tintB = s.tintB;
    r.filter = s.filter;
    r.depth = s.depth;
    return r;
}

static void RecordSource(headless::stDrawRecord& r, int image) {
    r.image = image;
    kit::stImageView view;
    // An image the kit cannot show still gets its handle recorded, with its source fields left at
    // their defaults.
    if (!kit::GetImagePixels(image, view)) return;
    r.srcX = view.x; r.srcY = view.y; r.srcW = view.width; r.srcH = view.height;
    r.pixels = view.pixels.get();
}

// Recorded as a sub-image of the part would be: its handle stood for what it showed, and a
// part that makes none records -1 and nothing shown.
static void RecordPart(headless::stDrawRecord& r, const stImagePart& part) {
    r.partImage = part.image;
    r.partX = part.x; r.partY = part.y; r.partW = part.width; r.partH = part.height;
    kit::stImagePartView view;
    if (!kit::PeekImagePart(part.image, part.x, part.y, part.width, part.height, view)) return;
    r.image = part.image;
    r.srcX = view.x; r.srcY = view.y; r.srcW = view.width; r.srcH = view.height;
    r.pixels = view.pixels;
}

static headless::stDrawRecord& AddQuad(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4) {
    auto& r = AddRecord(headless::stDrawRecord::Quad);
    const float c[8] = {x1, y1, x2, y2, x3, y3, x4, y4};
    for (int i = 0; i < 8; ++i) r.corners[i] = c[i];
    return r;
}

static headless::stDrawRecord& AddSweep(int x, int y, double endPercent, double startPercent) {
    auto& r = AddRecord(headless::stDrawRecord::Sweep);
    r.x1 = x; r.y1 = y;
    r.endPercent = endPercent;
    r.startPercent = startPercent;
    return r;
}

int DrawImageQuad(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, int image, int) {
    RecordSource(AddQuad(x1, y1, x2, y2, x3, y3, x4, y4), image);
    return 0;
}

int DrawImagePartQuad(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                      const stImagePart& part, int) {
    auto& r = AddQuad(x1, y1, x2, y2, x3, y3, x4, y4);
    RecordPart(r, part);
    // The record stays in the log either way; -1 tells the caller that the part gave no view.
    return r.image == -1 ? -1 : 0;
}

int DrawImageSweep(int x, int y, double endPercent, int image, double startPercent) {
    // An empty or reversed sweep records nothing and still reports success.
    if (endPercent <= startPercent) return 0;
    RecordSource(AddSweep(x, y, endPercent, startPercent), image);
    return 0;
}

int DrawImagePartSweep(int x, int y, double endPercent, const stImagePart& part, double startPercent) {
    if (endPercent <= startPercent) return 0;
    auto& r = AddSweep(x, y, endPercent, startPercent);
    RecordPart(r, part);
    return r.image == -1 ? -1 : 0;
}

int DrawRectangle(int x1, int y1, int x2, int y2, uint32_t colour, int filled) {
    auto& r = AddRecord(headless::stDrawRecord::Rectangle);
    r.x1 = x1; r.y1 = y1; r.x2 = x2; r.y2 = y2;
    r.colour = colour;
    r.filled = filled;
    return 0;
}

int ReadAllKeys(uint8_t keys[256]) {
    std::memcpy(keys, S().input.keys, 256);
    return 0;
}

int CountPads() { return S().padCount; }
int SetPadDeadZone(int, double) { return 0; }

static const headless::stPadScript* Pad(int pad) {
    // Pads are numbered from 1 up to the set count. Any number outside that gives null, and each
    // reader below then reports 0 or -1.
    if (pad < 1 || pad > S().padCount) return nullptr;
    return &S().input.pads[pad - 1];
}

uint32_t ReadPadBits(int pad) {
    const auto* p = Pad(pad);
    return p ? p->bits : 0;
}

int ReadPadStick(int pad, int* x, int* y) {
    const auto* p = Pad(pad);
    if (!p || !p->hasStick) return -1;
    *x = p->stickX;
    *y = p->stickY;
    return 0;
}

int ReadPadXInputState(int pad, stXInputState* state) {
    const auto* p = Pad(pad);
    if (!p || !p->xinput) return -1;
    std::memset(state, 0, sizeof *state);
    state->leftTrigger = p->leftTrigger;
    state->rightTrigger = p->rightTrigger;
    return 0;
}

int ReadPadRawState(int pad, stPadRawState* state) {
    const auto* p = Pad(pad);
    if (!p || !p->hasRaw) return -1;
    std::memset(state, 0, sizeof *state);
    state->pov[0] = p->pov;
    state->pov[1] = state->pov[2] = state->pov[3] = 0xFFFFFFFFu;
    return 0;
}

int ReadPadIdentity(int padIndex, stPadIdentity* identity) {
    // This call counts pads from zero, unlike the others, and a pad scripted as XInput reports no
    // identity.
    const auto* p = Pad(padIndex + 1);
    if (!p || p->xinput) return -1;
    std::memset(identity, 0, sizeof *identity);
    identity->product[0] = p->vendorProduct;
    return 0;
}
