/*
 * Installs the default effect host: created effects go nowhere, camera and view sit at the origin,
 * the heroine is value-initialised, gravity is 1, nothing freezes or is underwater, and there are
 * no slow frames.
 */
#include "sprites/EffectHost.h"

namespace {
void NoEffect(float, float, int, float, int, int, int, int, float, float, int) {}
void Origin(float& x, float& y) { x = y = 0.0f; }
void Still(stEffectHeroine& heroine) { heroine = stEffectHeroine{}; }
int Down() { return 1; }
int NoFreeze() { return 0; }
bool Dry(float, float, bool) { return false; }
}  // namespace

int NoSlowFrames() { return 0; }

stEffectHost g_EffectHost{NoEffect, Origin, Origin, Still, Down, NoFreeze, Dry, NoSlowFrames};

void ResetEffectHost() { g_EffectHost = stEffectHost{NoEffect, Origin, Origin, Still, Down, NoFreeze, Dry, NoSlowFrames}; }
