// Random numbers from one MT19937 generator.
#pragma once

#include <cstdint>

void SeedRandom(uint32_t seed);
uint32_t GetRandom();
int GetRandomRange(int a, int b);
