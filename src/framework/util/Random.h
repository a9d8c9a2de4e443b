// Random numbers from one MT19937 generator shared by the whole game.
#pragma once

#include <cstdint>

// state[0] := seed, the standard MT19937 initialisation for the rest; the next draw
// regenerates the whole state.
void SeedRandom(uint32_t seed);
// The next MT19937 output.
uint32_t GetRandom();
// a + ((GetRandom() >> 1) mod (b - a + 1)): a value in [a, b]. A range with b < a gives a.
int GetRandomRange(int a, int b);

// The generator's whole state, so that two runs can be compared for drawing alike.
struct stRandomState {
    uint32_t m_Words[624];
    int m_Index;
};
stRandomState GetRandomState();
