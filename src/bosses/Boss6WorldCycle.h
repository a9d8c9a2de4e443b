// What Coela's third and fourth bars share: the gravity cycle that opens every group-3 cycle
// and pattern 4-1, the rising particles it shares with the finale, and the small pose and
// movement steps both groups' patterns use.
#pragma once

#include "bosses/Boss6World.h"

namespace coelalate {

constexpr int MAGIC_CARRIED_LATE = 41;  // every pattern from the third bar on carries the power shot

// Velocity on one axis toward the band [a, b] at speed s; 0 inside the band.
inline float BandVelocity(float coord, float a, float b, float s) {
    if (coord < a) return s;
    if (coord > b) return -s;
    return 0.0f;
}

// The move animation by the horizontal velocity: 2 going right, else 3.
inline void MovePose(cEnemyObjectBase& b) { b.m_Facing = b.m_Vx > 0.0f ? 2 : 3; }
inline void Stand(cEnemyObjectBase& b) { b.m_Facing &= 1; }
inline void Flash(cEnemyObjectBase& b, int v) { b.SetTint(v, v, v); }
inline int Mirror(const cEnemyObjectBase& b) { return b.m_Facing & 1; }

// A spawned object that is active and always active at once.
void SpawnAlwaysActive(int id, float x, float y, float speed, float paramA);
// One particle rising against the gravity somewhere over the arena.
void RisingParticle(int angle, int alpha);
// Sparks drawn into the boss, the background dimming, particles rising until frame 160, and at
// frame 160 the gravity turned over; every frame of the cycle's state.
void GravityCycle(Boss_6World& b);

}  // namespace coelalate
