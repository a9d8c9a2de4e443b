// Kit clocks on SDL's performance counter, and the millisecond wait.
#include "platform/sdl/SdlClock.h"

#include <SDL.h>

#include "platform/KitSystem.h"

int64_t GetTimeUs(int) {
    static const uint64_t frequency = SDL_GetPerformanceFrequency();
    return sdl_kit::CounterToMicroseconds(SDL_GetPerformanceCounter(), frequency);
}

int GetTimeMs() { return static_cast<int>((GetTimeUs(0) / 1000) & 0x7FFFFFFF); }

int WaitMilliseconds(int ms) {
    if (ms > 0) SDL_Delay(static_cast<Uint32>(ms));
    return 0;
}
