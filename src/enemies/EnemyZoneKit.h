// What the enemy zones share: their creator rows, the window that wakes them, the creation
// count-down of the configurable three, and the placement values they hand on.
#pragma once

#include "enemies/EnemyKit.h"
#include "stagecore/EnemyObjectBase.h"

namespace zonekit {

// Kind 81 is the portal's; the other three report 82.
extern const enemykit::stEnemyRow ROW_PORTAL, ROW_OUT_SCREEN, ROW_RANDOM, ROW_SPECIAL;
// The row, the second coin kind, and what every zone shares: nothing collides with it and it
// hurts no one.
void ApplyZoneRow(cEnemyObjectBase& o, const enemykit::stEnemyRow& row, int coins1);

// The previous position lies in the view widened by mx across and my up and down (plus the
// half height).
bool InWindow(const cEnemyObjectBase& o, float mx, float my);

inline float Interval(const cEnemyObjectBase& o) { return o.m_MapFloat[1]; }
inline float Variant(const cEnemyObjectBase& o) { return o.m_MapFloat[4]; }
// The first-delay adjustment goes into the timer once, on the first frame inside the window.
void SpendFirstDelay(cEnemyObjectBase& o);
// The warning `lead` frames before a creation.
bool WarningDue(const cEnemyObjectBase& o, float lead);
// Below the limit (0 = none; a negative limit never creates) and the interval reached.
bool CreationDue(const cEnemyObjectBase& o, int created);

// Variant 2 of the out-screen and ring zones: x follows the camera's last step, or the route's
// step while the view is held.
void RideScrollX(cEnemyObjectBase& o);

// The zones' effects: value, angle and int 0, full alpha, no fade, scale 1, no life.
void Effect(int kind, float x, float y);

// Makes the zone's object at (x, y): its id, mode, speed and parameter B, the given parameter A,
// and its record values 0, 1, 13 and 15; active at once. The spawner settings stay behind.
void SpawnHandedOn(const cEnemyObjectBase& zone, float x, float y, int mode, float paramA);

}  // namespace zonekit
