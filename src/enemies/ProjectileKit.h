// What the projectile objects share: their creators' rows, effects with the usual values,
// drawing at the object, and the blast of the bomb and the shell.
#pragma once

#include <cstdint>

#include "enemies/EnemyKit.h"
#include "framework/draw/DrawQueue.h"
#include "stagecore/EnemyObjectBase.h"

namespace projectile {

// A creator's class defaults: the enemy row plus the flags only projectiles set.
struct stProjectileRow {
    enemykit::stEnemyRow enemy;
    uint8_t alwaysActive;
    uint8_t noCollide;
    uint8_t passThroughTops;
    uint8_t reflectAtEdges;
    uint8_t bounceAtEdges;
    uint8_t usesPlatforms;
    uint8_t solidBlock;
    float bounce;
    float accel;
    int deathSound;
};

enum eProjectile : int {
    PROJ_BOUND_BALL,
    PROJ_WIND,
    PROJ_SHOUGEKIHA,
    PROJ_BOMB,
    PROJ_SAKURETUDAN,
    PROJ_BALL_WATER,
    PROJ_SNOW_BALL_SMALL,
    PROJ_ICE_BULLET,
    PROJ_ICE_BLOCK,
    PROJ_COELA_TUIBI_BULLET,
    PROJ_BULLET_BUBBLE,
    PROJ_WATER_SPARK,
    PROJ_COUNT
};
extern const stProjectileRow PROJECTILE_ROWS[PROJ_COUNT];
void ApplyRow(cEnemyObjectBase& o, eProjectile which);

constexpr int ELEMENT_FIRE = 4, ELEMENT_ICE = 5, ELEMENT_WATER = 6, ELEMENT_THUNDER = 7, ELEMENT_BLAST = 9;

// An effect with life 0 and no second value.
void Effect(float x, float y, int kind, float value, int angle, int intValue = 0, int alpha = 255, int alphaStep = 0,
            float scale = 1.0f);

// A sprite frame centred on the object's previous position, on the screen.
void DrawAt(const cEnemyObjectBase& o, int set, int frame, float dx, float dy, float scaleX, float scaleY,
            stColor colour, uint16_t priority, int angle, int flip = 0);

// Turning angles wrap like the 16-bit angle they stand for, never by signed overflow.
inline int Turned(int angle, int step) {
    return static_cast<int>(static_cast<uint32_t>(angle) + static_cast<uint32_t>(step));
}
// Falling by `step` and taken back by a full turn once at or below -65536.
inline int FallingAngle(int angle, int step) {
    angle -= step;
    return angle <= -65536 ? angle + 65536 : angle;
}

// Moves a speed toward 0 by `step`; within 0.1 of 0 it stops.
inline float Slowed(float v, float step) {
    if (v > 0.1f) return v - step;
    if (v < -0.1f) return v + step;
    return 0.0f;
}

// A blast's first frame: six sparks (effect 56) on a 20-px ring around (x, y).
void BlastRing(float x, float y);
// A spark (56) and smoke (57) at two random points within 10 px of (x, y).
void BlastSparks(float x, float y);

}  // namespace projectile
