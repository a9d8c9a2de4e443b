// What the switch and breakable-block tests share: shots and bullets set down by hand, and the
// occupancy cell of a block.
#pragma once

#include "stagecore/CharacterManager.h"
#include "stagecore/OccupancyGrid.h"

namespace blockskit {

// A player shot of element class `element` at (x, y), plain kind, one hit left; it stays where
// it is set until the stage updates the shots.
inline cPlayerBullet& ShotAt(float x, float y, int element, int slot = 0) {
    cPlayerBullet& b = *g_CharacterManager.m_PlayerBullets[static_cast<size_t>(slot)];
    b.m_Active = 1;
    b.m_Kind = 0;
    b.m_X = x;
    b.m_Y = y;
    b.m_Radius = 10.0f;
    b.m_Element = element;
    b.m_HitsLeft = 1;
    return b;
}

// The grid cell of a block: column (x - 20) / 40, row (y - 20) / 40.
inline int Cell(const cEnemyObjectBase& o) {
    return g_OccupancyGrid.At(static_cast<int>((o.m_X - 20) / 40), static_cast<int>((o.m_Y - 20) / 40));
}

}  // namespace blockskit
