// What every enemy class shares: the creator's row of class defaults, the facing rules, shots
// and spawned objects with the enemies' usual arguments, the walking and casting frames of the
// robed enemies, and the carried-magic switch of their placement.
#pragma once

#include <cstdint>

#include "stagecore/EnemyObjectBase.h"
#include "stagecore/ObjectMath.h"

namespace enemykit {

// The class defaults a creator writes over the base defaults. A negative max HP leaves the
// maximum to the level scaling (the wizards); otherwise it is set to the HP.
struct stEnemyRow {
    int kind;
    int facing;
    float radius;
    float halfX, halfH;
    float hp;
    int exp;
    int coins;  // ordinary coins (kind 0) dropped on defeat
    uint8_t hurtsPlayer;
    uint8_t damageable;
    uint8_t platform;
    uint8_t stompable;  // a stomp also damages it
    uint8_t fixedBox;   // shots and touches test the box, not the circle
    int magic;          // carried and initial magic kind, 0 none
    float maxHp = 0.0f;
    int lifeUps = 0;
};
void ApplyRow(cEnemyObjectBase& o, const stEnemyRow& row);

// A random angle: (r >> 1) mod 65537, as the enemies draw it (65536 itself can come up).
int RandomAngle();

// Facing bit 0 set = facing left.
inline bool FacesLeft(const cEnemyObjectBase& o) { return (o.m_Facing & 1) != 0; }
// Facing by the walk: left when m_Vx < 0, right when > 0; toward the heroine (decoys count)
// when m_Vx is exactly 0. `base` is 0 for walking poses, 10 for attack poses.
int WalkFacing(cEnemyObjectBase& o, int base = 0);
// Toward the heroine (decoys count).
int HeroineFacing(cEnemyObjectBase& o, int base = 0);
// x - d facing left, x + d facing right, from the previous position.
float AheadX(const cEnemyObjectBase& o, float d);
// 32768 facing left, 0 facing right.
int AngleByFacing(const cEnemyObjectBase& o);
// -v facing left, +v facing right.
float SignedByFacing(const cEnemyObjectBase& o, float v);

// An enemy shot with the usual defaults: step 0, lifetime 0 (1200 frames), turn frames 0,
// keep 0 (released off screen), strength 1.0 (the level offset + 1).
struct stShot {
    float x, y;
    int move;
    int look;
    float speed;
    float angle;
    float step = 0.0f;
    float lifetime = 0.0f;
    float turnFrames = 0.0f;
    int keep = 0;
    float strength = 1.0f;
};
void Fire(const stShot& s);

// A spawned object made active at once: mode, speed, parameters A and B, every other placement
// value 0.
void SpawnActive(int id, float x, float y, int mode, float speed, float paramA, float paramB = 0.0f);

// The robed enemies' frames: walking poses 0-3, one per 10 frames (the counter wraps at 40);
// casting frames are the class's own.
void WalkingFrame(cEnemyObjectBase& o);

// The placement magic switch (m_MapFloat[0]): 1 takes the kind of `byMode` for the mode once
// (-1 keeps the current kind) as carried and initial, sets the switch to 2 and answers 1;
// 0 clears the carried kind (when `clearOnZero`) and answers 0; any other value answers 2.
int ApplyMagicSwitch(cEnemyObjectBase& o, const int (&byMode)[6], bool clearOnZero);

}  // namespace enemykit
