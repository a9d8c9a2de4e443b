// The jellyfish family's shared bodies: the walks, the ledge turn, the large ones' bounce and
// the jellyfish picture. The plain walk also moves the snow family's ball rabbit and large
// pushing fuzzball.
#pragma once

#include "stagecore/EnemyObjectBase.h"

namespace kurage {

// Gravity walk in every mode.
void PlainWalk(cEnemyObjectBase& o);
// Gravity walk only in the modes whose bit is set in `modes` (bit n = mode n); hangs still in
// any other mode.
void WalkInModes(cEnemyObjectBase& o, unsigned modes);
// Gravity walk, then a hop of 9 up the screen on every landing.
void Hop(cEnemyObjectBase& o);
// On the ground at a ledge: a jump of m_ParamA (0 -> -10) along the gravity; then the walk.
void LedgeJump(cEnemyObjectBase& o);

// The hit phase an override runs before its own work: shots while alive, then the objects.
// Unlike the base Hit, no fall-out test and the collision runs at any HP.
void HitPhase(cEnemyObjectBase& o);
// The turn at a ledge on landing or on the first frame in the air.
void LedgeTurn(cEnemyObjectBase& o, int& airFrames);
// Pushes the heroine away from a large jellyfish when she comes within 40 px.
void Bounce(cEnemyObjectBase& o);

// Facing by the walk (2 right, 3 left), a frame every max(2, base - |vx|) ticks over four
// frames, scale 2 for the large ones, then the set's frame.
void Draw(cEnemyObjectBase& o, int spriteSet, bool large, float periodBase = 7.0f);

}  // namespace kurage
