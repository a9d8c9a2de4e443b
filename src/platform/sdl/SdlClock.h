// The SDL back-end's clock arithmetic, apart so that it can be checked with any counter.
#pragma once

#include <cstdint>

namespace sdl_kit {

// A performance-counter reading in microseconds. Whole seconds and the remainder are
// converted apart, so a large counter never overflows 64 bits.
constexpr int64_t CounterToMicroseconds(uint64_t counter, uint64_t frequency) {
    if (frequency == 0) return 0;
    const uint64_t seconds = counter / frequency;
    const uint64_t rest = counter % frequency;
    return static_cast<int64_t>(seconds * 1000000u + rest * 1000000u / frequency);
}

}  // namespace sdl_kit
