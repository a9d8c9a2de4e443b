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

template <class T>
std::unique_ptr<T> Make(const enemykit::stEnemyRow& row) {
    auto o = std::make_unique<T>();
    enemykit::ApplyRow(*o, row);
    return o;
}

// Facing by the walk (2 right, 3 left); a frame lasts max(2, base - |vx|) animation ticks and
// the frames run first .. first + count - 1; then the set's frame.
void WalkPicture(cEnemyObjectBase& o, int spriteSet, float periodBase, int first, int count);

}  // namespace snow
