// Test controls of the headless back-end: a virtual clock, scripted keyboard and pads, a
// frame limit standing in for the window's close button, and the record of what was drawn.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/KitInput.h"

namespace headless {

// Back to a fresh machine: clock 0 (the sounds' too), no input, no pads, no limit, nothing recorded.
void Reset();

// The virtual microsecond clock. It moves only when the game waits or reads it (each read
// moves it by the read step, 1 µs unless set), so frame pacing costs no real time.
int64_t NowUs();
void AdvanceUs(int64_t us);
void SetClockReadStep(int64_t us);
// Counts of waits, for tests of the pacing.
int WaitCallCount();
int64_t TotalWaitedMs();

struct stPadScript {
    uint32_t bits = 0;              // as ReadPadBits answers
    bool hasStick = true;
    int stickX = 0, stickY = 0;     // -1000..1000, y down
    bool xinput = false;
    uint8_t leftTrigger = 0, rightTrigger = 0;
    bool hasRaw = false;
    unsigned int pov = 0xFFFFFFFFu;
    uint32_t vendorProduct = 0;     // vendor in the low, product in the high 16 bits
};

struct stInputFrame {
    uint8_t keys[256] = {};
    stPadScript pads[4];
};

// Pads present from the start (0..4).
void SetPadCount(int count);
// Called once per frame (each PumpMessages) with the frame index from 0; fills the input
// the game reads during that frame.
void SetInputScript(std::function<void(int frame, stInputFrame& input)> script);
// Holds the given input for every frame (a simpler script).
stInputFrame& CurrentInput();

// PumpMessages reports the end once this many frames have been pumped (negative: never).
void SetFrameLimit(int frames);
void RequestClose();
int PumpedFrames();
// The end is requested at the IsEndRequested check of that index (from 0) and stays requested,
// as a window close or an end signal arriving at that point of start-up would be.
void RequestCloseAtCheck(int check);
// IsEndRequested calls since Reset.
int EndCheckCount();

// Every ShowErrorMessage since Reset.
struct stShownMessage {
    std::u16string title;
    std::u16string text;
};
const std::vector<stShownMessage>& ShownMessages();

// StartupKit fails while set.
void SetStartupFails(bool fails);
bool IsStarted();

struct stDrawRecord {
    enum Kind { Clear, Rectangle, Present, Quad, Sweep } kind;
    int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    float corners[8] = {};          // Quad: x, y of top-left, top-right, bottom-right, bottom-left
    int image = -1;                 // Quad, Sweep
    int filter = 0;                 // Quad, Sweep
    float depth = 0;                // Quad
    double endPercent = 0, startPercent = 0;  // Sweep (x1, y1 hold the centre)
    uint32_t colour = 0;
    int filled = 0;
    int blendMode = 0, blendParam = 0;
    int tintR = 255, tintG = 255, tintB = 255;
    // Quad, Sweep: what the image showed when drawn, its rectangle on its decoded picture
    // and that picture's identity (not owned); all zero when it showed nothing.
    int srcX = 0, srcY = 0, srcW = 0, srcH = 0;
    const void* pixels = nullptr;
    // Quad, Sweep drawn from a part of an image: the handle and rectangle asked for, kept also
    // when the part leaves its image and so shows nothing (image -1 above).
    int partImage = -1;
    int partX = 0, partY = 0, partW = 0, partH = 0;
};
// Test seam: the next `count` back-buffer clears fail (return -1 and record nothing).
void FailNextClears(int count);

// Everything drawn since Reset, in order, presents included.
const std::vector<stDrawRecord>& DrawLog();
void ClearDrawLog();
int PresentCount();

// Background loads (while the kit's background loading is on). By default a load queued
// during frame n stays pending until the frame boundary (the next PumpMessages) and is
// finished, on the calling thread, when the kit is next asked about an image; a wait for a
// load (WaitAsyncLoad) finishes the queued loads at once. So a test can say "pending now,
// done after the next frame".
// Threaded: loads queued from now on run on the kit's real worker threads (race tests).
void SetThreadedLoading(bool threaded);
// Held: queued loads that are not threaded stay pending, frames and waits notwithstanding,
// until released (a load that never ends in time).
void HoldLoads(bool held);
// Loads queued and not yet run (not counting threaded ones).
int PendingLoadCount();

}  // namespace headless
