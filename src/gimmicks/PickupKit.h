// What the pickups share: the heroine they test, their random draws and effects, the two touch
// tests (the reach circle and the box overlap), the shine of the coin, the heart and the extra
// life, and the stage's fragment records.
#pragma once

#include "player/Player.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/EnemyObjectBase.h"
#include "stagecore/ObjectMath.h"

namespace pickupkit {

// The heroine the stage runs: the installed one when it is a cPlayer, else g_Player.
cPlayer& Heroine();

// U[a, b]; a random fraction in [0, 1]; a random angle 0..65536.
inline int Uniform(int a, int b) { return a + objmath::RandomMod(b - a + 1); }
inline float Fraction() { return static_cast<float>(objmath::RandomUnit()); }
inline int RandomAngle() { return Uniform(0, 65536); }

inline void Effect(float x, float y, int kind, float value = 0.0f, int angle = 0, int intValue = 0, int alpha = 255,
                   int alphaStep = 0, float scale = 1.0f, float value2 = 0.0f, int life = 0) {
    g_CharacterManager.CreateEffect(x, y, kind, value, angle, intValue, alpha, alphaStep, scale, value2, life);
}

// Eight effects 60 of value 4 around the object's previous position, a turn in steps of 8192:
// the burst of a taken heart, extra life or fragment.
void PickupBurst(const cEnemyObjectBase& o);

// A box as the heroine's and the objects' are kept: top is the head side, so under reversed
// gravity it holds the larger y.
struct stBox {
    float top, left, right, bottom;
};
inline stBox BoxOf(const cEnemyObjectBase& o) { return {o.m_BoxTop, o.m_BoxLeft, o.m_BoxRight, o.m_BoxBottom}; }
inline stBox BoxOf(const cPlayer& p) { return {p.m_Box.m_Top, p.m_Box.m_Left, p.m_Box.m_Right, p.m_Box.m_Bottom}; }
// Edges touching count; any gravity sign other than +1 and -1 never overlaps.
bool OverlapByGravity(const stBox& a, const stBox& b);

// The heroine's position lies within her hit radius plus the object's radius of its previous
// position, and she is not in the return flight.
bool InReach(const cEnemyObjectBase& o);

// One that falls moves under gravity and collides; one that stays does neither. The grid flag
// set on one that stays also keeps moving platforms from carrying it.
void FallOrStay(cEnemyObjectBase& o, bool falls);

// The shine now and then: m_Facing is its flag and m_AnimFrame its frame (0 without shine).
void StepShine(cEnemyObjectBase& o);

// The stage's counter of fragment `index` during this stay; null for an index outside 0..2.
int* StageFragment(int index);
// Whether the current slot holds fragment `index` of the current world and stage.
bool FragmentOwned(int index);

}  // namespace pickupkit
