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

// The start of every configurable zone's Move: a destroyed zone never returns; outside the
// window the count-down starts again (false).
bool Awake(cEnemyObjectBase& o, float mx, float my);

inline float Interval(const cEnemyObjectBase& o) { return o.m_MapFloat[1]; }
inline float Variant(const cEnemyObjectBase& o) { return o.m_MapFloat[4]; }
// The first-delay adjustment goes into the timer once, on the first frame inside the window.
void SpendFirstDelay(cEnemyObjectBase& o);
// The warning `lead` frames before a creation.
bool WarningDue(const cEnemyObjectBase& o, float lead);
// Below the limit (0 = none; a negative limit never creates) and the interval reached.
bool CreationDue(const cEnemyObjectBase& o, int created);

// The out-screen and ring zones' variants: 0 rides the scroll (the zone's own Move, not the
// factory's flag), 2 rides it across only (the route's step while the view is held), neither
// can be shot; 1 can, and 3 keeps the creator's flag (an invisible zone that can be shot).
void ApplyEdgeVariant(cEnemyObjectBase& o);
// Their frame up to a creation: the window (with the given margins), the variant, the first
// delay, the warning 30 frames before (the ring effect, shown by variant 1 only); true when a
// creation is due, with the timer restarted and `created` counted.
bool EdgeZoneDue(cEnemyObjectBase& o, int& created, float marginX, float marginY);

// The zones' effects: value, angle and int 0, full alpha, no fade, scale 1, no life.
void Effect(int kind, float x, float y);

// Makes the zone's object at (x, y): its id, mode, speed and parameter B, the given parameter A,
// and its record values 0, 1, 13 and 15; active at once. The spawner settings stay behind.
void SpawnHandedOn(const cEnemyObjectBase& zone, float x, float y, int mode, float paramA);

}  // namespace zonekit
