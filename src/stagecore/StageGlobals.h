// Stage-wide values that every object and pass reads under these names.
#pragma once

#include <cstdint>

extern int g_GravitySign;    // +1 gravity down, -1 up
extern int g_LevelOffset;    // added to every new object's level and to enemy-bullet strength 1.0
extern int g_FreezeFrames;   // time stop frames left
extern int g_SlowFrames;     // slow motion frames left
extern int g_HitStopFrames;  // hit stop frames left
extern uint8_t g_BossNoDamage;
// The story phase of the current map: 2 after scenario event 6, 5 after the world-6 clear.
extern int g_MapPhase;
