/*
 * Cells live column by column in one flat array, and Clear zeroes every cell, which marks the
 * whole grid free again.
 */
#include "stagecore/OccupancyGrid.h"

cOccupancyGrid g_OccupancyGrid;

int cOccupancyGrid::At(int col, int row) const {
    return Inside(col, row) ? m_Cells[col * OCCUPANCY_ROWS + row] : 0;
}

void cOccupancyGrid::Set(int col, int row, int value) {
    if (Inside(col, row)) m_Cells[col * OCCUPANCY_ROWS + row] = value;
}

void cOccupancyGrid::Clear() { m_Cells.fill(0); }
