/*
 * Builds, indexes and draws the stage's solid tiles. SetChipKind turns a chip number into
 * collision flags, slopes and size; Place turns a column and row into a centre and box; Draw takes
 * the source rectangle from the common map chips or from the selected chip set. cTileShapeIndex
 * hashes the left edges and centres of wall tiles into four count tables, so UpdateShape can ask
 * how many walls touch a tile on its four sides and turn off collision for interior walls.
 * SelectChipSet changes which image backs the shared chip-set sprite set.
 */
#include "stagecore/MapTile.h"

#include <bit>
#include <cmath>

#include "framework/draw/SpriteSet.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"

cMapBase g_MapBase;
// The object collision code keeps objects inside this width, and kills an object once it is 120 px
// past this height.
int g_MapWidthPx = 1280;
int g_MapHeightPx = 720;

namespace {
constexpr uint16_t TILE_PRIORITY = 40767;
const stColor WHITE(0xFFFFFFFFu);

// Both bounds are inclusive.
bool InRange(int n, int lo, int hi) { return n >= lo && n <= hi; }

// The chips drawn from the stage's chip set rather than the common map chips.
bool FromChipSet(int n) {
    return InRange(n, 1, 8) || InRange(n, 21, 28) || InRange(n, 41, 46) || InRange(n, 61, 66) ||
           InRange(n, 81, 86) || n == 104 || n == 105 || n == 124 || n == 125;
}

bool IsWideChip(int n) {
    return n == 64 || n == 65 || n == 84 || n == 85 || n == 104 || n == 105 || n == 124 || n == 125;
}

stDrawRect SmallChipSource(int n) {
    if (n == 97) return {680, 160, 80, 80};
    if (n == 104 || n == 105) return {160, 40, 40, 40};
    if (n == 124 || n == 125) return {200, 40, 40, 40};
    if (n == 64 || n == 65) return {160, 0, 40, 40};
    if (n == 84 || n == 85) return {200, 0, 40, 40};
    // Chips not caught above are read from a grid 20 cells wide with 40 px cells. Chip 23 is
    // column 3, row 1, so its source starts at (120, 40). Numbers outside 1-399 get an empty
    // rectangle.
    if (InRange(n, 1, 399)) return {40.0f * (n % 20), 40.0f * (n / 20), 40, 40};
    return {0, 0, 0, 0};
}

bool IsPlatformChip(int n) {
    return InRange(n, 200, 219) || n == 221 || InRange(n, 240, 247) || InRange(n, 260, 264);
}

bool IsSceneryChip(int n) { return n == 220 || InRange(n, 229, 239) || InRange(n, 249, 259); }

bool IsLargeChip(int n) {
    return InRange(n, 1, 7) || InRange(n, 21, 27) || InRange(n, 41, 47) || InRange(n, 61, 67) || InRange(n, 81, 87);
}

// Float keys compared exactly; +0 and -0 are one key, as they compare equal.
uint64_t Key(float a, float b) {
    // The first float fills the upper 32 bits and the second the lower. Adding 0.0f turns -0 into
    // +0, so both give one key.
    return (static_cast<uint64_t>(std::bit_cast<uint32_t>(a + 0.0f)) << 32) | std::bit_cast<uint32_t>(b + 0.0f);
}

}  // namespace

void cMapHitObjectBase::Place(int& col, int& row) {
    const int h = m_HalfSize, w = m_HalfX;
    m_Col = col;
    m_Row = row;
    // The centre is offset by the half size. Col 3 with half size 20 gives x 140; with half size
    // 40 it gives 160, the middle of an 80 px chip starting at 120.
    m_X = static_cast<float>(col * 40 + h);
    m_Y = static_cast<float>(row * 40 + h);
    // With m_HalfX left at 20, the horizontal extent follows m_HalfSize, so a large chip gets an
    // 80 px wide box without touching m_HalfX.
    if (w == 20) {
        m_BoxLeft = m_X - h;
        m_BoxRight = m_X + h;
    } else {
        // A wide chip moves right by half its extra width. Col 3 with m_HalfX 40 gives centre 160
        // and box 120-200, so the box starts on its own column.
        m_X += static_cast<float>(w / 2);
        m_BoxLeft = m_X - w;
        m_BoxRight = m_X + w;
    }
    m_BoxTop = m_Y - h;
    m_BoxBottom = m_Y + h;
}

// The box is always square from m_HalfSize and ignores m_HalfX, so a wide chip moved here gets a
// 40 px wide box.
void cMapHitObjectBase::SetPosition(float& x, float& y) {
    const float h = static_cast<float>(m_HalfSize);
    m_X = x;
    m_Y = y;
    m_BoxLeft = x - h;
    m_BoxRight = x + h;
    m_BoxTop = y - h;
    m_BoxBottom = y + h;
}

void cMapHitObjectBase::Draw() {
    const int n = m_DrawId;
    if (m_HalfSize == 20) {
        // The camera-window extents are rewritten on each draw to match the size drawn.
        m_ExtentX = m_ExtentY = 20;
        const stDrawRect src = SmallChipSource(n);
        stDrawRect dst;
        if (IsWideChip(n)) {
            // A wide chip is drawn 82 x 41 from 40 px left of its centre, over both of its
            // columns.
            dst = {std::trunc(m_X - 40 - g_Camera.m_X), std::trunc(m_Y - 20 - g_Camera.m_Y), 82, 41};
        } else {
            dst = {std::trunc(m_X - 20 - g_Camera.m_X), std::trunc(m_Y - 20 - g_Camera.m_Y), 40, 40};
        }
        if (FromChipSet(n)) {
            ::DrawImage(SpriteSetAt(SPR_CHIPSET), src, dst, TILE_PRIORITY, 0, 0.0f, 0.0f, WHITE, 0);
        } else {
            // Flip code 2 is passed only for common-chip platforms while gravity is reversed.
            const int flip = (g_GravitySign == -1 && m_Platform) ? 2 : 0;
            ::DrawImage(SpriteSetAt(SPR_MAPCHIP), src, dst, TILE_PRIORITY, 0, 0.0f, 0.0f, WHITE, flip);
        }
    } else if (m_HalfSize == 40) {
        m_ExtentX = m_ExtentY = 40;
        // Large chips use an 80 px grid 20 cells wide: chip 23 reads from (240, 80). Numbers
        // outside 1-99 draw an empty rectangle.
        const stDrawRect src =
            InRange(n, 1, 99) ? stDrawRect{80.0f * (n % 20), 80.0f * (n / 20), 80, 80} : stDrawRect{0, 0, 0, 0};
        const stDrawRect dst = {std::trunc(m_X - 40 - g_Camera.m_X), std::trunc(m_Y - 40 - g_Camera.m_Y), 80, 80};
        ::DrawImage(SpriteSetAt(SPR_CHIPSET), src, dst, TILE_PRIORITY, 0, 0.0f, 0.0f, WHITE, 0);
    }
}

void cMapHitObjectBase::UpdateShape() {
    // During a manager refresh the shared index is already built. Otherwise a whole index is built
    // from the full tile list for this one tile.
    if (g_CharacterManager.m_TileShapesRefreshing) {
        // A tile with walls on all four sides stops colliding. The count covers wall tiles only,
        // and duplicate positions each add one.
        m_Collides = g_CharacterManager.m_TileShapeIndex.CountWallNeighbours(*this) < 4 ? 1 : 0;
    } else {
        cTileShapeIndex own;
        own.Build(g_CharacterManager.m_Tiles);
        m_Collides = own.CountWallNeighbours(*this) < 4 ? 1 : 0;
    }
}

void cTileShapeIndex::cKeyCounts::Reserve(size_t n) {
    size_t size = 16;
    int bits = 4;
    // The table size is the smallest power of two that is at least twice n, and never below 16.
    // For n = 20 it grows 16, 32, 64, with bits = 6.
    while (size < 2 * n) {
        size *= 2;
        ++bits;
    }
    m_Keys.assign(size, 0);
    m_Counts.assign(size, 0);
    // The old memory is kept unless it is more than four times the size now needed.
    if (m_Keys.capacity() > 4 * size) {
        m_Keys.shrink_to_fit();
        m_Counts.shrink_to_fit();
    }
    // Slot uses the top bits of the hash, so the shift leaves exactly log2(size) bits.
    m_Shift = 64 - bits;
}

size_t cTileShapeIndex::cKeyCounts::Slot(uint64_t key) const {
    const size_t mask = m_Keys.size() - 1;
    // The splitmix64 finaliser: whole-pixel floats leave most low bits zero.
    uint64_t h = key;
    h = (h ^ (h >> 30)) * 0xBF58476D1CE4E5B9ull;
    h = (h ^ (h >> 27)) * 0x94D049BB133111EBull;
    h ^= h >> 31;
    size_t i = static_cast<size_t>(h >> m_Shift);
    while (m_Counts[i] != 0 && m_Keys[i] != key) i = (i + 1) & mask;
    return i;
}

void cTileShapeIndex::cKeyCounts::Add(uint64_t key) {
    const size_t i = Slot(key);
    m_Keys[i] = key;
    // Adding a key that is already present only raises its count.
    ++m_Counts[i];
}

// A key never added lands on an empty slot and counts 0.
int cTileShapeIndex::cKeyCounts::Count(uint64_t key) const { return m_Counts[Slot(key)]; }

void cTileShapeIndex::Build(const std::vector<std::unique_ptr<cMapHitObjectBase>>& tiles) {
    // The first pass counts walls so each table is sized before any key goes in. Only tiles whose
    // m_Wall is exactly 1 take part, and large walls also go into their own pair of tables.
    size_t walls = 0, large = 0;
    for (const auto& t : tiles) {
        if (t->m_Wall != 1) continue;
        ++walls;
        if (t->m_HalfSize == 40) ++large;
    }
    m_ByLeftY.Reserve(walls);
    m_ByCentre.Reserve(walls);
    m_LargeByLeftY.Reserve(large);
    m_LargeByCentre.Reserve(large);
    for (const auto& t : tiles) {
        if (t->m_Wall != 1) continue;
        m_ByLeftY.Add(Key(t->m_BoxLeft, t->m_Y));
        m_ByCentre.Add(Key(t->m_X, t->m_Y));
        if (t->m_HalfSize == 40) {
            m_LargeByLeftY.Add(Key(t->m_BoxLeft, t->m_Y));
            m_LargeByCentre.Add(Key(t->m_X, t->m_Y));
        }
    }
}

int cTileShapeIndex::CountWallNeighbours(const cMapHitObjectBase& tile) const {
    // A large tile counts only large neighbours.
    const bool large = tile.m_HalfSize == 40;
    const cKeyCounts& byLeftY = large ? m_LargeByLeftY : m_ByLeftY;
    const cKeyCounts& byCentre = large ? m_LargeByCentre : m_ByCentre;
    const float d = static_cast<float>(2 * tile.m_HalfSize);
    // Above and below are matched by left edge and y ± d, so a wide chip and a 40 px chip starting
    // on the same column line up. Left and right are matched by centre x ± d. For a small tile at
    // (60, 100) with left edge 40, the keys are (40, 60), (40, 140), (100, 100) and (20, 100).
    return byLeftY.Count(Key(tile.m_BoxLeft, tile.m_Y - d)) + byLeftY.Count(Key(tile.m_BoxLeft, tile.m_Y + d)) +
           byCentre.Count(Key(tile.m_X + d, tile.m_Y)) + byCentre.Count(Key(tile.m_X - d, tile.m_Y));
}

void SetChipKind(cMapHitObjectBase& t, int n, int chipSet) {
    auto solid = [&t] { t.m_Collides = t.m_Wall = 1; };
    // Platform chips only become platforms: they are not walls and are not made collidable here.
    if (IsPlatformChip(n)) {
        t.m_Platform = 1;
    } else if (n == 4) {
        solid();
        t.m_SlopeA = 45;
    } else if (n == 5) {
        solid();
        t.m_SlopeB = 45;
    } else if (n == 64 || n == 65) {
        solid();
        t.m_HalfX = 40;
        t.m_SlopeA = 30;
    } else if (n == 84 || n == 85) {
        solid();
        t.m_HalfX = 40;
        t.m_SlopeB = 30;
    } else if (n == 104 || n == 105 || n == 124 || n == 125) {
        solid();
        t.m_HalfX = 40;
    } else if (!IsSceneryChip(n)) {
        solid();
    }
    // The size is applied after the kind, so a slope chip such as 4 or 5 is also made large with
    // chip sets 50 and up.
    if (chipSet >= 50 && IsLargeChip(n)) t.m_HalfSize = 40;
}

void cMapBase::Hook0() {}

const char16_t* ChipSetImage(int number) {
    switch (number) {
        case 0: return u"img/dot/mapchip.png";
        case 1: return u"img/dot/chipset_01.png";
        case 2: return u"img/dot/chipset_02.png";
        case 3:
        case 10: return u"img/dot/chipset_04.png";
        case 4: return u"img/dot/chipset_03.png";
        case 5: return u"img/dot/chipset_05.png";
        case 6: return u"img/dot/chipset_06.png";
        case 11: return u"img/dot/chipset_11.png";
        case 12: return u"img/dot/chipset_12.png";
        case 13: return u"img/dot/chipset_13.png";
        case 14: return u"img/dot/chipset_14.png";
        case 15: return u"img/dot/chipset_15.png";
        case 16: return u"img/dot/chipset_16.png";
        case 17: return u"img/dot/chipset_17.png";
        case 18:
        case 20: return u"img/dot/chipset_18.png";
        case 50: return u"img/dot/chipset_50.png";
        default: return nullptr;
    }
}

// The sprite set is released even when the number has no image. In that case m_ChipSet still
// changes and nothing is queued.
void cMapBase::SelectChipSet(int number) {
    ReleaseSpriteSet(SPR_CHIPSET);
    m_ChipSet = number;
    if (const char16_t* image = ChipSetImage(number)) {
        QueueSpriteSetImage(g_StageScene.m_ImageLoadList, image, SpriteSetAt(SPR_CHIPSET), 0, 1);
    }
}
