#include "stagecore/MapTile.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "framework/draw/SpriteSet.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"

cMapBase g_MapBase;
int g_MapWidthPx = 1280;
int g_MapHeightPx = 720;

namespace {
constexpr uint16_t TILE_PRIORITY = 40767;
const stColor WHITE(0xFFFFFFFFu);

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
    if (InRange(n, 1, 399)) return {40.0f * (n % 20), 40.0f * (n / 20), 40, 40};
    return {0, 0, 0, 0};
}

// Float keys compared exactly; +0 and -0 are one key, as they compare equal.
uint64_t Key(float a, float b) {
    return (static_cast<uint64_t>(std::bit_cast<uint32_t>(a + 0.0f)) << 32) | std::bit_cast<uint32_t>(b + 0.0f);
}

int Count(const std::vector<uint64_t>& keys, uint64_t key) {
    auto range = std::equal_range(keys.begin(), keys.end(), key);
    return static_cast<int>(range.second - range.first);
}
}  // namespace

void cMapHitObjectBase::Place(int& col, int& row) {
    const int h = m_HalfSize, w = m_HalfX;
    m_Col = col;
    m_Row = row;
    m_X = static_cast<float>(col * 40 + h);
    m_Y = static_cast<float>(row * 40 + h);
    if (w == 20) {
        m_BoxLeft = m_X - h;
        m_BoxRight = m_X + h;
    } else {
        m_X += static_cast<float>(w / 2);
        m_BoxLeft = m_X - w;
        m_BoxRight = m_X + w;
    }
    m_BoxTop = m_Y - h;
    m_BoxBottom = m_Y + h;
}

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
        m_ExtentX = m_ExtentY = 20;
        const stDrawRect src = SmallChipSource(n);
        stDrawRect dst;
        if (IsWideChip(n)) {
            dst = {std::trunc(m_X - 40 - g_Camera.m_X), std::trunc(m_Y - 20 - g_Camera.m_Y), 82, 41};
        } else {
            dst = {std::trunc(m_X - 20 - g_Camera.m_X), std::trunc(m_Y - 20 - g_Camera.m_Y), 40, 40};
        }
        if (FromChipSet(n)) {
            ::DrawImage(SpriteSetAt(SPR_CHIPSET), src, dst, TILE_PRIORITY, 0, 0.0f, 0.0f, WHITE, 0);
        } else {
            const int flip = (g_GravitySign == -1 && m_Platform) ? 2 : 0;
            ::DrawImage(SpriteSetAt(SPR_MAPCHIP), src, dst, TILE_PRIORITY, 0, 0.0f, 0.0f, WHITE, flip);
        }
    } else if (m_HalfSize == 40) {
        m_ExtentX = m_ExtentY = 40;
        const stDrawRect src =
            InRange(n, 1, 99) ? stDrawRect{80.0f * (n % 20), 80.0f * (n / 20), 80, 80} : stDrawRect{0, 0, 0, 0};
        const stDrawRect dst = {std::trunc(m_X - 40 - g_Camera.m_X), std::trunc(m_Y - 40 - g_Camera.m_Y), 80, 80};
        ::DrawImage(SpriteSetAt(SPR_CHIPSET), src, dst, TILE_PRIORITY, 0, 0.0f, 0.0f, WHITE, 0);
    }
}

void cMapHitObjectBase::UpdateShape() {
    const cTileShapeIndex* index = g_CharacterManager.m_TileShapeIndex.get();
    if (index) {
        m_Collides = index->CountWallNeighbours(*this) < 4 ? 1 : 0;
    } else {
        const cTileShapeIndex own(g_CharacterManager.m_Tiles);
        m_Collides = own.CountWallNeighbours(*this) < 4 ? 1 : 0;
    }
}

cTileShapeIndex::cTileShapeIndex(const std::vector<std::unique_ptr<cMapHitObjectBase>>& tiles) {
    for (const auto& t : tiles) {
        if (!t || t->m_Wall != 1) continue;
        m_ByLeftY.push_back(Key(t->m_BoxLeft, t->m_Y));
        m_ByCentre.push_back(Key(t->m_X, t->m_Y));
        if (t->m_HalfSize == 40) {
            m_LargeByLeftY.push_back(Key(t->m_BoxLeft, t->m_Y));
            m_LargeByCentre.push_back(Key(t->m_X, t->m_Y));
        }
    }
    for (auto* v : {&m_ByLeftY, &m_ByCentre, &m_LargeByLeftY, &m_LargeByCentre}) std::sort(v->begin(), v->end());
}

int cTileShapeIndex::CountWallNeighbours(const cMapHitObjectBase& tile) const {
    // A large tile counts only large neighbours.
    const bool large = tile.m_HalfSize == 40;
    const auto& byLeftY = large ? m_LargeByLeftY : m_ByLeftY;
    const auto& byCentre = large ? m_LargeByCentre : m_ByCentre;
    const float d = static_cast<float>(2 * tile.m_HalfSize);
    return Count(byLeftY, Key(tile.m_BoxLeft, tile.m_Y - d)) + Count(byLeftY, Key(tile.m_BoxLeft, tile.m_Y + d)) +
           Count(byCentre, Key(tile.m_X + d, tile.m_Y)) + Count(byCentre, Key(tile.m_X - d, tile.m_Y));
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

void cMapBase::SelectChipSet(int number) {
    ReleaseSpriteSet(SPR_CHIPSET);
    m_ChipSet = number;
    if (const char16_t* image = ChipSetImage(number)) {
        QueueSpriteSetImage(g_StageScene.m_ImageLoadList, image, SpriteSetAt(SPR_CHIPSET), 0, 1);
    }
}
