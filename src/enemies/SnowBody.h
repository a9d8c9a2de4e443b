// What the snow family's classes share: their creator rows and the walking picture of the
// snow child and the ball rabbits.
#pragma once

#include <memory>

#include "enemies/EnemyKit.h"

namespace snow {

// Factory ids of the objects the snow family spawns.
constexpr int ID_SNOWBALL_SMALL = 420;
constexpr int ID_ICE_BLOCK = 425;
constexpr int ID_BULLET_BUBBLE = 506;

// A creator row of the family: the enemy row and the base defaults the family changes.
struct stSnowRow {
    enemykit::stEnemyRow enemy;
    float terminal = 12.0f;
    uint8_t stayInMap = 1;
    uint8_t bounceAtEdges = 1;
    uint8_t alwaysActive = 0;
    uint8_t solidBlock = 0;
    uint8_t springable = 1;
    uint8_t onGrid = 0;
    uint8_t usesPlatforms = 1;
    uint8_t fallOnDeath = 0;
    int vanishStyle = 0;
    int deathSound = 0;
    int kind1Coins = 0;
};
void ApplyRow(cEnemyObjectBase& o, const stSnowRow& row);

template <class T>
std::unique_ptr<cEnemyObjectBase> Make(const stSnowRow& row) {
    auto o = std::make_unique<T>();
    ApplyRow(*o, row);
    return o;
}

// Facing by the walk (2 right, 3 left); a frame lasts max(2, base - |vx|) animation ticks and
// the frames run first .. first + count - 1; then the set's frame.
void WalkPicture(cEnemyObjectBase& o, int spriteSet, float periodBase, int first, int count);

}  // namespace snow
