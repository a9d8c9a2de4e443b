// The ways out of a map: the door, the hub's world doors, the invisible map-change area and the
// shop door, with the arrow sign that points at them. None of them moves the heroine: they test
// her box and hand the rest to the stage scene (the sub-state, the next map) or the shop.
//
// Placement values read:
// - NormalDoor: m_Mode next world, m_Vx next stage, m_ParamB 1 = hangs from the ceiling,
//   m_MapInt[1] look and restart-message selector, m_MapInt[4] non-zero = shut and hidden until
//   an enemy falls to its defeat or a boss reopens the doors, m_MapFloat[0] non-zero = hidden.
// - WorldSelectDoor: m_Mode world 1-7, m_ParamA look (frame m_ParamA - 1), m_ParamB 1 = ceiling.
// - ScreenOutChangeMap: m_Mode next world, m_Vx next stage, m_MapInt[4] tiles to the right,
//   m_MapInt[1] tiles upward.
// - ShopDoor: m_Mode shop id.
// - Yajirusi: m_Mode direction code 2, 4, 6 or 8 (down, left, right, up).
#pragma once

#include "stagecore/EnemyObjectBase.h"

constexpr int OBJECT_KIND_NORMAL_DOOR = 200;
constexpr int OBJECT_KIND_WORLD_SELECT_DOOR = 202;

class NormalDoor : public cEnemyObjectBase {
public:
    NormalDoor();
    void Hit() override;
    void Draw() override;
};

class WorldSelectDoor : public cEnemyObjectBase {
public:
    WorldSelectDoor();
    void Hit() override;
    void Draw() override;

    // Set once the slot's progress reaches the world's threshold; never cleared.
    uint8_t m_Open = 0;
};

class ScreenOutChangeMap : public cEnemyObjectBase {
public:
    ScreenOutChangeMap();
    void Hit() override;
    void Draw() override {}
};

class ShopDoor : public cEnemyObjectBase {
public:
    ShopDoor();
    void Hit() override;
    void Draw() override;
};

class Yajirusi : public cEnemyObjectBase {
public:
    Yajirusi();
    void Draw() override;
};

// The progress a world door needs and where it leads: (world 1-7, progress) -> stage; -1 for a
// world that has no door (the door then never opens).
int WorldDoorThreshold(int world);
int WorldDoorStage(int world, int progress);
