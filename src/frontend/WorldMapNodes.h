// The world map's objects: stage nodes (ids 240 and 243), road pieces (241) and shop nodes
// (242), made by the object factory and filed in the world-map list. Their cell is the
// factory's column and row (m_ParamA, m_ParamB); m_Mode is a node's world or a piece's shape,
// m_Vx a node's stage or a diagonal piece's length, m_MapInt[4] and m_MapInt[5] a node's two
// road directions (m_MapInt[4] also a piece's opening direction), m_MapInt[0] a node's
// direction for the second clear table.
#pragma once

#include "frontend/ObjectCreators.h"

// Road shapes and walk steps, as on a numeric keypad.
enum eMapDirection { MAP_DOWN = 2, MAP_LEFT = 4, MAP_STRAIGHT = 5, MAP_RIGHT = 6, MAP_UP = 8 };

constexpr int WORLD_MAP_STAGE = 240;
constexpr int WORLD_MAP_ROAD = 241;
constexpr int WORLD_MAP_SHOP = 242;
constexpr int WORLD_MAP_STAGE_2 = 243;
constexpr int WORLD_MAP_CELL = 80;
constexpr uint16_t WORLD_MAP_NODE_PRIORITY = 39767;

class StageSelect_Stage : public cEnemyObjectBase {
public:
    uint8_t m_RoadsOpened = 0;       // the roads of the first clear table are open
    uint8_t m_SecondRoadOpened = 0;  // the road of the second clear table is open

    StageSelect_Stage();
    void Hit() override;
    void Draw() override;
    // The frame it draws: 0 not cleared, 1 cleared in either table, 2 every collectible found.
    int Look() const;
};

class StageSelect_Road : public cEnemyObjectBase {
public:
    StageSelect_Road();
    void Hit() override;
    void Draw() override;
};

class StageSelect_Shop : public cEnemyObjectBase {
public:
    StageSelect_Shop();
    void Draw() override;
};

// The object's map column and row.
int MapColumn(const cEnemyObjectBase& o);
int MapRow(const cEnemyObjectBase& o);
// The cell one step from (col, row) in a direction 2, 8, 4 or 6; false for any other code.
bool NeighbourCell(int direction, int& col, int& row);
// Opens every inactive world-map object on the cell next to `from` in `direction`: it becomes
// active, the slot's road table marks its cell, and it takes the direction as its own when it
// has none. True when one was opened.
bool OpenNeighbour(const cEnemyObjectBase& from, int direction);
