// SDL back-end: placeholder until the window, input and clock are built.
#include <SDL.h>

#include <cstring>

#include "platform/Kit.h"
#include "platform/common/Backend.h"

namespace kit_backend {
// SDL_Init returns 0 on success, so this is true only once the video subsystem is up; no other
// subsystem is started here.
bool Startup() { return SDL_Init(SDL_INIT_VIDEO) == 0; }
void Shutdown() { SDL_Quit(); }
void ApplyWindowSettings() {}
void ApplyCaption() {}
void ApplyVSync() {}
}  // namespace kit_backend

// Drains every pending event, but returns -1 as soon as an SDL_QUIT is seen, leaving any later
// events queued for the next call.
int PumpMessages() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (e.type == SDL_QUIT) return -1;
    }
    return 0;
}
// The counter is scaled through a double, so counts past 2^53 lose precision rather than
// overflowing; the int argument is ignored.
int64_t GetTimeUs(int) { return static_cast<int64_t>(SDL_GetPerformanceCounter() * 1000000.0 / SDL_GetPerformanceFrequency()); }
// Masking to 31 bits keeps the result non-negative; it wraps to 0 after 2^31 ms, about 24.8 days.
int GetTimeMs() { return static_cast<int>(SDL_GetTicks64() & 0x7FFFFFFF); }
int WaitMilliseconds(int ms) { if (ms > 0) SDL_Delay(ms); return 0; }
int ClearDrawTarget(const stKitRect*) { return 0; }
int PresentBackBuffer() { return 0; }
int SetBlendState(int, int) { return 0; }
int SetDrawTint(int, int, int) { return 0; }
int DrawRectangle(int, int, int, int, uint32_t, int) { return 0; }
int ReadAllKeys(uint8_t keys[256]) { std::memset(keys, 0, 256); return 0; }
int CountPads() { return 0; }
int SetPadDeadZone(int, double) { return 0; }
uint32_t ReadPadBits(int) { return 0; }
int ReadPadStick(int, int*, int*) { return -1; }
int ReadPadXInputState(int, stXInputState*) { return -1; }
int ReadPadRawState(int, stPadRawState*) { return -1; }
int ReadPadIdentity(int, stPadIdentity*) { return -1; }
