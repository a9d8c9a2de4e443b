// The fixed spikes, the deadly spikes and the still spiked ball.
#include <memory>
#include <utility>

#include "framework/draw/SpriteSet.h"
#include "gimmicks/ObjectCreators.h"
#include "gimmicks/PickupKit.h"
#include "gimmicks/TrapKit.h"
#include "gimmicks/Traps.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/ObjectMath.h"
#include "stagecore/OccupancyGrid.h"
#include "stagecore/StageGlobals.h"

using namespace trapkit;

namespace {

// Facing 8 then 2; gravity down then up.
constexpr stSpikeRules NORMAL_RULES{{
    {{true, 0.0f, 1.0f, true, true, false}, {false, -2.0f, 1.0f, true, false, false}},
    {{false, -1.0f, 2.0f, false, false, false}, {true, -2.0f, 0.0f, false, true, false}},
}};
// Laid out as NORMAL_RULES, but the facing-8 row under downward gravity and the facing-2 row under
// upward gravity need her on the ground and ignore the ball magic. The first also takes her bottom
// anywhere from 2 px above the box's top to 1 px below it while she falls.
constexpr stSpikeRules DEATH_RULES{{
    {{true, -2.0f, 1.0f, true, false, true}, {false, -2.0f, 1.0f, true, false, false}},
    {{false, -1.0f, 2.0f, false, false, false}, {true, -1.0f, 2.0f, false, false, true}},
}};

// Half height of the deadly spike's box: its points sit lower than the block's edge.
constexpr float DEATH_HALF_H = 16.0f;

// The spike blocks' sheet column by facing; -1 for a facing no spike has.
float SpikeSourceX(int facing) {
    // Columns sit 40 px apart, one block's width: a left-facing (4) block reads from x 680.
    switch (facing) {
        case KEY_UP: return 640.0f;
        case KEY_LEFT: return 680.0f;
        case KEY_DOWN: return 720.0f;
        case KEY_RIGHT: return 760.0f;
        default: return -1.0f;
    }
}

void DrawSpikeBlock(const cEnemyObjectBase& o, float sourceY) {
    const float sx = SpikeSourceX(o.m_Mode);
    // A facing outside the four keypad codes draws nothing.
    if (sx < 0.0f) return;
    // The previous position is truncated and shifted back by half the 40 px block, so the image is
    // centred on it in screen terms.
    const float x = static_cast<float>(objmath::TruncToInt(o.m_PrevX)) - 20.0f - g_Camera.m_X;
    const float y = static_cast<float>(objmath::TruncToInt(o.m_PrevY)) - 20.0f - g_Camera.m_Y;
    ::DrawImage(SpriteSetAt(SPR_OBJECT), stDrawRect(sx, sourceY, 40.0f, 40.0f), stDrawRect(x, y, 40.0f, 40.0f),
                PRIORITY_TRAP_BACK, 0, 0.5f, 0.5f, stColor(255, 255, 255, 255), 0);
}

// The box of a spike block around its previous position: half height h, top and bottom in
// gravity terms when `byGravity`.
void SetSpikeBox(cEnemyObjectBase& o, float h, bool byGravity) {
    o.m_BoxLeft = o.m_PrevX - o.m_HalfX;
    o.m_BoxRight = o.m_PrevX + o.m_HalfX;
    o.m_BoxTop = o.m_PrevY - h;
    o.m_BoxBottom = o.m_PrevY + h;
    // Under reversed gravity the swap leaves m_BoxTop as the larger y, which is the gravity-terms
    // top that SpikeTouches expects for up and down facings.
    if (byGravity && g_GravitySign == -1) std::swap(o.m_BoxTop, o.m_BoxBottom);
}

// Shared by both spike kinds: a 40 px solid block marked on the occupancy grid, with contact
// damage and being damaged switched off, so each Hit decides the harm itself.
void SetSpikeBlock(cEnemyObjectBase& o, int kind) {
    o.m_Kind = kind;
    o.m_Radius = 20.0f;
    o.m_HalfX = o.m_HalfH = 20.0f;
    o.m_Hp = 1.0f;
    o.m_SolidBlock = 1;
    o.m_OnGrid = 1;
    o.m_HurtsPlayer = 0;
    o.m_Damageable = 0;
}

}  // namespace

// ---- Toge_Normal ------------------------------------------------------------------------

Toge_Normal::Toge_Normal() {
    SetSpikeBlock(*this, 65);
    m_FixedBox = 1;
}

std::unique_ptr<cEnemyObjectBase> CreateToge_Normal() { return std::make_unique<Toge_Normal>(); }

void Toge_Normal::Hit() {
    const int facing = m_Mode;
    // The box is rebuilt from the previous position every Hit. Only up and down facings need
    // gravity terms, because side contact is compared in world terms.
    SetSpikeBox(*this, 20.0f, facing == KEY_UP || facing == KEY_DOWN);
    cPlayer& p = pickupkit::Heroine();
    // No harm during either invincibility, the return flight or after the goal.
    if (p.m_InvincibleFrames > 0 || p.m_InvincibleMagicFrames > 0 || p.m_Returning || p.m_GoalReached) return;
    if (!SpikeTouches(p, facing, m_BoxTop, m_BoxLeft, m_BoxRight, m_BoxBottom, NORMAL_RULES)) return;
    if (facing == KEY_UP || facing == KEY_DOWN) {
        // Standing on a solid neighbour with only the box's edge over the spike does not hurt.
        const float x = p.m_X;
        // Example: a block at x 100 spans 80 to 120. With her x at 121 and the cell to the right
        // holding 1, she stands on the neighbour and is spared; at x 110 she is inside and is
        // hurt.
        const bool inside = m_BoxLeft < x && x < m_BoxRight;
        if (x >= m_PrevX && g_OccupancyGrid.At(m_TileCol + 1, m_TileRow) == 1 && !inside) return;
        if (x <= m_PrevX && g_OccupancyGrid.At(m_TileCol - 1, m_TileRow) == 1 && !inside) return;
    }
    SpawnPlayerHurtEffect(p.m_PrevX, p.m_PrevY);
    p.TakeDamage(2 * g_LevelOffset);
}

void Toge_Normal::Draw() { DrawSpikeBlock(*this, 0.0f); }

// ---- Toge_Death -------------------------------------------------------------------------

Toge_Death::Toge_Death() {
    SetSpikeBlock(*this, 69);
    // Its box is 32 px tall against the 40 px image, which Draw takes from the sheet row below the
    // fixed spike's.
    m_HalfH = DEATH_HALF_H;
}

std::unique_ptr<cEnemyObjectBase> CreateToge_Death() { return std::make_unique<Toge_Death>(); }

void Toge_Death::Hit() {
    SetSpikeBox(*this, DEATH_HALF_H, true);
    cPlayer& p = pickupkit::Heroine();
    // Unlike the fixed spike, the after-hit invincibility does not spare her, since DeadlyHit
    // clears it. She is also skipped once her hp is 0 or less.
    if (p.m_InvincibleMagicFrames > 0 || p.m_Returning || p.m_Hp <= 0 || p.m_GoalReached) return;
    if (!SpikeTouches(p, m_Mode, m_BoxTop, m_BoxLeft, m_BoxRight, m_BoxBottom, DEATH_RULES)) return;
    // Outside easy mode this is 9999 damage; in easy mode it is only the level offset, with no
    // burst, and the return flight.
    DeadlyHit(p, {.easyDamage = g_LevelOffset, .easyBurst = false, .damage = 9999});
}

void Toge_Death::Draw() { DrawSpikeBlock(*this, 40.0f); }

// ---- TogeBall ---------------------------------------------------------------------------

TogeBall::TogeBall() {
    m_Kind = 36;
    m_Radius = 15.0f;
    // Hit tests contact against a 20 px square around the previous position, not a box of these
    // half sizes.
    m_HalfX = m_HalfH = 20.0f;
    m_Hp = 3.0f;
    m_Terminal = 0.0f;
    m_OnGrid = 1;  // its cell is recorded; it marks none
    m_HurtsPlayer = 0;
    m_SolidBlock = 0;
    m_Damageable = 0;
    m_BounceAtEdges = 0;
}

std::unique_ptr<cEnemyObjectBase> CreateTogeBall() { return std::make_unique<TogeBall>(); }

void TogeBall::Hit() {
    cPlayer& p = pickupkit::Heroine();
    if (p.m_InvincibleMagicFrames > 0 || p.m_GoalReached) return;
    // Her box's y extent in world terms, so the test holds under either gravity.
    const float herLow = LowY(p.m_Box.m_Top, p.m_Box.m_Bottom), herHigh = HighY(p.m_Box.m_Top, p.m_Box.m_Bottom);
    // The comparisons are strict: a box edge exactly 10 px from the centre does not count.
    const bool touches = p.m_Box.m_Right > m_PrevX - 10.0f && p.m_Box.m_Left < m_PrevX + 10.0f &&
                         herHigh > m_PrevY - 10.0f && herLow < m_PrevY + 10.0f;
    if (!touches) return;
    // Look 2 kills as DeadlyHit does. Any other look hurts 2 x the level offset, and only once her
    // after-hit invincibility is over.
    if (m_Mode == 2) {
        DeadlyHit(p, {.easyDamage = 2 * g_LevelOffset, .easyBurst = false, .damage = 9999});
    } else if (p.m_InvincibleFrames <= 0) {
        p.TakeDamage(2 * g_LevelOffset);
    }
}

void TogeBall::Draw() {
    // m_Mode is also the sprite frame, tinted by the object's tint.
    DrawSprite(SpriteSetAt(SPR_TOGE_BALL), m_Mode, m_PrevX - g_Camera.m_X, m_PrevY - g_Camera.m_Y, PRIORITY_TRAP, 0,
               0, 0.5f, 0.5f, 1.0f, 1.0f, stColor(255, m_TintR, m_TintG, m_TintB), 1);
}
