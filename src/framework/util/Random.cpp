#include "framework/util/Random.h"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace {

constexpr int kStateWords = 624;
constexpr int kMiddle = 397;
constexpr uint32_t kMatrix = 0x9908B0DFu;
constexpr uint32_t kUpperMask = 0x80000000u;
constexpr uint32_t kLowerMask = 0x7FFFFFFFu;
// The seed the reference generator takes when it is drawn from before being seeded.
constexpr uint32_t kDefaultSeed = 5489u;

uint32_t g_RandomState[kStateWords];
// 625 marks a generator that was never seeded.
int g_RandomIndex = kStateWords + 1;

uint32_t Twist(uint32_t k, uint32_t next, uint32_t middle) {
    const uint32_t y = (k & kUpperMask) | (next & kLowerMask);
    return middle ^ (y >> 1) ^ ((y & 1u) ? kMatrix : 0u);
}

// The recurrence over the state in place, in three runs so that no index needs wrapping.
void Regenerate() {
    uint32_t* s = g_RandomState;
    int k = 0;
    for (; k < kStateWords - kMiddle; ++k) s[k] = Twist(s[k], s[k + 1], s[k + kMiddle]);
    for (; k < kStateWords - 1; ++k) s[k] = Twist(s[k], s[k + 1], s[k + kMiddle - kStateWords]);
    s[k] = Twist(s[k], s[0], s[kMiddle - 1]);
    g_RandomIndex = 0;
}

}  // namespace

void SeedRandom(uint32_t seed) {
    g_RandomState[0] = seed;
    for (uint32_t i = 1; i < kStateWords; ++i) {
        uint32_t prev = g_RandomState[i - 1];
        g_RandomState[i] = 1812433253u * (prev ^ (prev >> 30)) + i;
    }
    g_RandomIndex = kStateWords;
}

uint32_t GetRandom() {
    // An unseeded state is all zeros, which the recurrence keeps at zero forever: every draw
    // would be 0. Seed as the reference generator does instead.
    if (g_RandomIndex > kStateWords) SeedRandom(kDefaultSeed);
    if (g_RandomIndex >= kStateWords) Regenerate();
    uint32_t y = g_RandomState[g_RandomIndex++];
    y ^= y >> 11;
    y ^= (y << 7) & 0x9D2C5680u;
    y ^= (y << 15) & 0xEFC60000u;
    y ^= y >> 18;
    return y;
}

int GetRandomRange(int a, int b) {
    if (b < a) return a;
    // In 64 bits: the full int range would make b - a + 1 wrap to 0 and divide by zero.
    const int64_t span = static_cast<int64_t>(b) - a + 1;
    const int64_t r = static_cast<int64_t>(GetRandom() >> 1) % span;
    return static_cast<int>(a + r);
}

stRandomState GetRandomState() {
    stRandomState state;
    std::copy(std::begin(g_RandomState), std::end(g_RandomState), state.m_Words);
    state.m_Index = g_RandomIndex;
    return state;
}
