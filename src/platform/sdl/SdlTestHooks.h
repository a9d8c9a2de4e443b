// Test-only operations of the SDL back-end, for the windowed tests: reading frames back,
// feeding events and virtual pads. The game never calls them.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

// Holds the end the watch of the X display (SdlDisplayLoss.cpp) makes once it sees the server
// gone, until let go: a test then meets the loss through the game's own connection first.
void HoldDisplayWatchEnd(bool hold);

// Read-back of presented frames (off unless turned on: it costs a read of the window per
// frame).
int EnableFrameReadBack(int on);
// The window contents of the last PresentBackBuffer as 0xAARRGGBB, top row first, in
// drawable pixels; -1 when nothing was presented with read-back on.
int ReadBackFrame(std::vector<uint32_t>& pixels, int& w, int& h);

// The window as SDL sees it: its UTF-8 title, its size and the drawable's, and whether it
// is full screen. -1 while the kit is down.
struct stTestWindowState {
    std::string title;
    int width = 0, height = 0;
    int drawableWidth = 0, drawableHeight = 0;
    bool fullScreen = false;
};
int GetTestWindowState(stTestWindowState& state);
// Resizes the window and leaves the back buffer as it is, as a window manager or a full
// screen on another display may.
int SetTestWindowSize(int width, int height);

// The keyboard table: (SDL scancode, kit key code) pairs, and lookups by SDL's key names
// ("Escape", "Left Shift", "Keypad 7", ...): -1 for a name SDL does not know.
std::vector<std::pair<int, int>> GetKeyTable();
std::string GetScancodeName(int scancode);
int KitKeyCodeOfScancodeName(const char* name);
// Queues a key event as the window would receive it (handled by the next PumpMessages).
int PushTestKeyEvent(const char* scancodeName, int down);
// Queues a window-close or quit event.
int PushTestWindowClose();
int PushTestQuit();

// Virtual pads, attached before StartupKit so that the kit counts them. A game controller
// gets SDL's standard controller buttons as its raw buttons 0.. and its axes in SDL's
// controller order (leftx, lefty, rightx, righty, lefttrigger, righttrigger). Answers
// SDL's device index, or -1.
int AttachTestPad(bool gameController, int vendor, int product, int axes, int buttons, int hats);
// Detaches every virtual pad and lets the pad subsystems go (with the kit down, so the next
// start counts no pads).
void DetachTestPads();
// Controls of a pad the kit opened (pad number 1..4); the change is seen after the next
// PumpMessages. Hat directions are bits: 1 up, 2 right, 4 down, 8 left.
int SetTestPadButton(int pad, int button, bool down);
int SetTestPadAxis(int pad, int axis, int value);
int SetTestPadHat(int pad, int hat, int directions);
// SDL's controller button index for its name ("a", "back", "dpup", ...), -1 if unknown.
int ControllerButtonOfName(const char* name);
// The kit's button number of an SDL controller button index, 0 for none.
int KitButtonOfControllerButtonIndex(int button);

// Where presenting puts a frame of fw x fh in a drawable of dw x dh (x, y from the bottom
// left).
void FitFrameForTest(int fw, int fh, int dw, int dh, int& x, int& y, int& w, int& h);

// The clock's conversion of a counter reading at a frequency to microseconds.
int64_t CounterToMicrosecondsForTest(uint64_t counter, uint64_t frequency);
