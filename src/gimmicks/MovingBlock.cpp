// What the moving blocks share (her position against a block), the tilted block and the
// map-chip look-alike.
#include <memory>

#include "framework/draw/SpriteSet.h"
#include "gimmicks/MovingBlocks.h"
#include "gimmicks/ObjectCreators.h"
#include "player/Player.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/ObjectMath.h"
#include "stagecore/StageGlobals.h"

namespace movingblock {

// Both comparisons are strict, so edges that only touch do not count: a block whose right edge is
// 100 and her left edge at 100 gives false.
bool OverlapsX(const cEnemyObjectBase& b, const cPlayer& p) {
    return b.m_BoxRight > p.m_Box.m_Left && p.m_Box.m_Right > b.m_BoxLeft;
}

// Under reversed gravity the stored top is the larger number, so the range is checked the other
// way round; feet exactly on either edge count as within.
bool FeetWithin(const cEnemyObjectBase& b, const cPlayer& p) {
    const float feet = p.m_Box.m_Bottom;
    return g_GravitySign == -1 ? feet <= b.m_BoxTop && feet >= b.m_BoxBottom
                               : feet >= b.m_BoxTop && feet <= b.m_BoxBottom;
}

// Exact float equality holds only right after something has put her bottom on the top, which is
// why the Hit methods call LandFromAbove before this.
bool StandsOn(const cEnemyObjectBase& b, const cPlayer& p) { return OverlapsX(b, p) && p.m_Box.m_Bottom == b.m_BoxTop; }

bool LandFromAbove(const cEnemyObjectBase& b, cPlayer& p) {
    if (!OverlapsX(b, p) || !FeetWithin(b, p)) return false;
    const float hh = static_cast<float>(p.m_HalfH);
    const float top = b.m_BoxTop;
    if (g_GravitySign == -1) {
        // Mirror of the normal-gravity test: the top may lie at most 5 px beyond where her feet
        // were last frame, measured in the reversed direction.
        if (top > p.m_PrevY - hh + 5.0f) return false;
        // Her centre goes half a height off the face, and her box's far edge a full height off it.
        p.m_Y = top + hh;
        p.m_Box.m_Top = top + 2.0f * hh;
    } else {
        // Her feet last frame were at m_PrevY + hh, so the top may be up to 5 px above them: with
        // hh 20 and m_PrevY 100 the feet were at 120, a top of 116 lands her and 114 does not, so
        // she is not lifted from deep inside the block.
        if (top < p.m_PrevY + hh - 5.0f) return false;
        p.m_Y = top - hh;
        p.m_Box.m_Top = top - 2.0f * hh;
    }
    p.m_Box.m_Bottom = top;
    p.m_OnGround = 1;
    return true;
}

// The 60 by 20 half size lasts only until the first Draw, which recomputes it from the placed tile
// counts.
void ApplyBlockDefaults(cEnemyObjectBase& b, int kind) {
    b.m_Kind = kind;
    b.m_HalfX = 60.0f;
    b.m_HalfH = 20.0f;
    b.m_Radius = 20.0f;
    b.m_AlwaysActive = 1;
    b.m_NoCollide = 1;
    b.m_BounceAtEdges = 0;
    b.m_Springable = 0;
}

}  // namespace movingblock

namespace {
constexpr uint16_t PRIORITY_BLOCK = 39767;
constexpr uint16_t PRIORITY_FAKE_BLOCK = 40767;

// Where each row of twenty chips sits on the chip sheet, and how tall its pictures are.
struct stChipRow {
    float y, height;
};
constexpr stChipRow CHIP_ROWS[] = {
    {0, 40},   {40, 60},  {120, 40}, {180, 40}, {240, 40}, {300, 40},  {340, 60},  {420, 40},  {480, 40},  {540, 40},
    {600, 40}, {640, 60}, {720, 40}, {780, 40}, {840, 40}, {900, 40},  {940, 60},  {1020, 40}, {1080, 40}, {1140, 60},
};
constexpr int CHIPS_PER_ROW = 20;
// 20 rows of 20 chips give 400 chip numbers, 0 to 399.
constexpr int CHIP_LIMIT = CHIPS_PER_ROW * static_cast<int>(std::size(CHIP_ROWS));
}  // namespace

// --- AngleBlock

AngleBlock::AngleBlock() { movingblock::ApplyBlockDefaults(*this, 73); }

std::unique_ptr<cEnemyObjectBase> CreateAngleBlock() { return std::make_unique<AngleBlock>(); }

void AngleBlock::Move() {
    m_X += m_Vx;
    m_Y += m_Vy;
    UpdateHitBox();
}

// Only object collision; this block never carries her.
void AngleBlock::Hit() { CollideObjects(); }

void AngleBlock::Draw() {
    // Recomputed every draw from the tile counts: m_ParamA 3 gives a half width of 60 and a
    // horizontal scale of 60 / 80 = 0.75.
    m_HalfX = 20.0f * m_ParamA;
    m_HalfH = 20.0f * m_ParamB;
    DrawSprite(SpriteSetAt(SPR_LINE_BLOCK), 0, m_PrevX - m_HalfX - g_Camera.m_X, m_PrevY - m_HalfH - g_Camera.m_Y,
               PRIORITY_BLOCK, m_MapInt[4], 0, 0.5f, 0.5f, m_HalfX / 80.0f, m_HalfH / 80.0f,
               stColor(255, m_TintR, m_TintG, m_TintB), 0);
}

// --- FakeBlock_Move

FakeBlock_Move::FakeBlock_Move() {
    m_Kind = 90;
    m_HalfX = m_HalfH = 20.0f;
    m_Radius = 30.0f;
    m_Hp = 3.0f;
    m_SolidBlock = 1;
    m_Facing = 0;
    m_AlwaysActive = 1;
    m_Damageable = 0;
    m_HurtsPlayer = 0;
    m_BounceAtEdges = 0;
}

std::unique_ptr<cEnemyObjectBase> CreateFakeBlock_Move() { return std::make_unique<FakeBlock_Move>(); }

// Its box stays the one it was placed with.
void FakeBlock_Move::Move() { m_Speed = objmath::TruncToInt(m_Vx); }

// Facing follows the chip number each draw.
void FakeBlock_Move::Draw() {
    m_Facing = m_Mode;
    const int chip = m_Mode;
    // Mended: a chip below 1 read the row table before its start; it draws nothing, as 0 and
    // chips past the last row do.
    if (chip <= 0 || chip >= CHIP_LIMIT) return;
    // The row is the chip number divided by 20: chip 47 uses row 2, which starts at y 120 and is
    // 40 tall.
    const stChipRow& row = CHIP_ROWS[chip / CHIPS_PER_ROW];
    // Columns are 60 px apart on the sheet but only 40 px are taken, so chip 47 reads x 420 to
    // 460.
    const stDrawRect source(60.0f * static_cast<float>(chip % CHIPS_PER_ROW), row.y, 40.0f, row.height);
    // The position is truncated to whole pixels before the 30-px offset and the camera are
    // applied.
    const stDrawRect dest(static_cast<float>(objmath::TruncToInt(m_PrevX)) - 30.0f - g_Camera.m_X,
                          static_cast<float>(objmath::TruncToInt(m_PrevY)) - 30.0f - g_Camera.m_Y, 40.0f, 40.0f);
    ::DrawImage(SpriteSetAt(SPR_MAPCHIP), source, dest, PRIORITY_FAKE_BLOCK, 0, 0.5f, 0.5f, stColor(255, 255, 255, 255),
                0);
}
