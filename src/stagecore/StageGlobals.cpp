/*
 * Defines the stage-wide values: gravity starts downward and every other value starts at zero.
 */
#include "stagecore/StageGlobals.h"

int g_GravitySign = 1;
int g_LevelOffset = 0;
int g_FreezeFrames = 0;
int g_SlowFrames = 0;
int g_HitStopFrames = 0;
uint8_t g_BossNoDamage = 0;
int g_MapPhase = 0;
