#include "framework/util/Random.h"

void SeedRandom(uint32_t) {}
uint32_t GetRandom() { return 0; }
int GetRandomRange(int a, int) { return a; }
