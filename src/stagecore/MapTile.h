// The solid part of a stage: one tile object per chip of the map (40 x 40 pixels; 80 x 40 for
// wide chips, 80 x 80 for the large chips of chip set 50 and up), and the chip-set choice.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class cMapHitObjectBase {
public:
    float m_X = 0.0f, m_Y = 0.0f;
    int m_ChipId = 0;
    int m_HalfSize = 20;  // half height, and half width unless m_HalfX says otherwise
    int m_HalfX = 20;
    int m_DrawId = 0;
    uint8_t m_Visible = 0;
    int m_Col = 0, m_Row = 0;
    // Top and bottom are exchanged while gravity is reversed.
    float m_BoxTop = 0.0f, m_BoxLeft = 0.0f, m_BoxRight = 0.0f, m_BoxBottom = 0.0f;
    uint8_t m_Collides = 0;
    uint8_t m_Wall = 0;
    uint8_t m_Platform = 0;
    uint8_t m_CollideFlag = 0;
    int m_SlopeA = 0;  // rises toward the right, degrees
    int m_SlopeB = 0;  // rises toward the left
    uint8_t m_Removed = 0;
    int m_ExtentX = 20, m_ExtentY = 20;  // half extents for the camera window

    virtual ~cMapHitObjectBase() = default;
    virtual void Place(int& col, int& row);
    virtual void SetPosition(float& x, float& y);
    virtual void Draw();
    // Interior wall tiles (wall tiles on all four sides) drop out of box collision.
    virtual void UpdateShape();
};

// Answers "how many wall tiles sit on each side of this one" from the tile list's wall
// centres, so refreshing every tile costs one pass over the list instead of one per tile.
class cTileShapeIndex {
public:
    // Rebuilding keeps the tables' memory, so repeated refreshes do not fault in fresh pages.
    void Build(const std::vector<std::unique_ptr<cMapHitObjectBase>>& tiles);
    int CountWallNeighbours(const cMapHitObjectBase& tile) const;

    // Counts of exact float pairs, open addressing with linear probing.
    class cKeyCounts {
    public:
        void Reserve(size_t n);
        void Add(uint64_t key);
        int Count(uint64_t key) const;

    private:
        size_t Slot(uint64_t key) const;
        std::vector<uint64_t> m_Keys;
        std::vector<int> m_Counts;  // 0: an empty slot
        int m_Shift = 64;
    };

private:
    cKeyCounts m_ByLeftY, m_ByCentre, m_LargeByLeftY, m_LargeByCentre;
};

class cMapBase {
public:
    int m_ChipSet = 0;

    virtual ~cMapBase() = default;
    virtual void Hook0();
    // Releases the chip-set sprite set and queues the set's image on the stage's image list.
    virtual void SelectChipSet(int number);
};

extern cMapBase g_MapBase;
extern int g_MapWidthPx;
extern int g_MapHeightPx;

// The collision kind, slopes and size of a chip (chips 1-7, 21-27, 41-47, 61-67, 81-87 are
// large with chip sets 50 and up); the tile's other fields are left alone.
void SetChipKind(cMapHitObjectBase& tile, int chipId, int chipSet);

// The image of a chip-set number, or null for a number without one.
const char16_t* ChipSetImage(int number);
