// The coarse 40-pixel grid of the stage (400 x 300 cells, index column x 300 + row) that the
// collision code consults instead of walking the tile list: 0 free, 1 solid, 2 stand-on-top.
#pragma once

#include <array>

constexpr int OCCUPANCY_COLS = 400;
constexpr int OCCUPANCY_ROWS = 300;

class cOccupancyGrid {
public:
    // Cells are written from map data (tiles of big maps, placed objects, breaking blocks),
    // which can name cells outside the grid; every access goes through these two, which
    // ignore a write outside and answer 0 (free) for a read outside. Writing straight into
    // the array used to corrupt whatever lay beyond it.
    int At(int col, int row) const;
    void Set(int col, int row, int value);
    void Clear();

    static bool Inside(int col, int row) {
        return col >= 0 && col < OCCUPANCY_COLS && row >= 0 && row < OCCUPANCY_ROWS;
    }

private:
    std::array<int, OCCUPANCY_COLS * OCCUPANCY_ROWS> m_Cells{};
};

extern cOccupancyGrid g_OccupancyGrid;
