// What the enemy bullet's own files share: the blocks a bullet meets, in screen terms, and the
// ids of the objects water makes of it.
#pragma once

#include <algorithm>

#include "stagecore/EnemyObjectBase.h"
#include "stagecore/MapTile.h"

namespace bullet_detail {

constexpr int TYPE_ICE_BULLET = 421;
constexpr int TYPE_WATER_SPARK = 509;
constexpr int KIND_MURASAKI_MAHOUTUKAI = 30;  // the purple wizard: a wall to crawling bullets

constexpr int ELEMENT_FIRE = 4;
constexpr int ELEMENT_ICE = 5;
constexpr int ELEMENT_THUNDER = 7;

// A box on the screen: upper is the smaller y whatever the gravity.
struct stScreenBox {
    float left, right, upper, lower;
};

inline stScreenBox ScreenBox(float top, float left, float right, float bottom) {
    return {left, right, std::min(top, bottom), std::max(top, bottom)};
}
inline stScreenBox ScreenBox(const cMapHitObjectBase& t) {
    return ScreenBox(t.m_BoxTop, t.m_BoxLeft, t.m_BoxRight, t.m_BoxBottom);
}
inline stScreenBox ScreenBox(const cEnemyObjectBase& o) {
    return ScreenBox(o.m_BoxTop, o.m_BoxLeft, o.m_BoxRight, o.m_BoxBottom);
}

// Open overlap: boxes that only share an edge do not meet.
inline bool Overlap(const stScreenBox& a, const stScreenBox& b) {
    return a.left < b.right && b.left < a.right && a.upper < b.lower && b.upper < a.lower;
}

}  // namespace bullet_detail
