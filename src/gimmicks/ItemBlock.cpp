// The item block: solid, opened once by a head hit from below (judged a frame ahead, so a
// jump that will reach it opens it before her head is stopped) or by a plain shot.
#include <cmath>

#include "framework/draw/SpriteSet.h"
#include "framework/sound/SeCooldown.h"
#include "gimmicks/ObjectCreators.h"
#include "gimmicks/PickupKit.h"
#include "gimmicks/Pickups.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/StageGlobals.h"

using namespace pickupkit;

namespace {
// Shots count only when their kind is 0.
constexpr uint16_t PRIORITY_BLOCK = 40267;
constexpr int PLAIN_SHOT = 0;
// Life given to a medal from this block; the other items spawn with 0.
constexpr float MEDAL_LIFE = 600.0f;

// Things come out over the block and away from her; a block level with her counts as right.
void SpawnActive(int id, float x, float y, int mode, float vx, float paramA, float life = 0.0f) {
    // Every other spawn slot is fixed, so only position, mode, the two speeds and the life vary
    // per item.
    g_CharacterManager.SpawnObject(id, x, y, mode, vx, paramA, 0.0f, 0, 0, 0, 0, 0, 0, life, 0.0f, 0.0f, 0.0f, 1.0f);
}
}  // namespace

std::unique_ptr<cEnemyObjectBase> CreateItemBlock() { return std::make_unique<ItemBlock>(); }

ItemBlock::ItemBlock() {
    m_Kind = 164;
    m_HalfX = m_HalfH = 20.0f;
    m_Radius = 20.0f;
    // With the grid flag the factory makes its cell solid on the occupancy grid.
    m_SolidBlock = 1;
    m_OnGrid = 1;
    m_AlwaysActive = 1;
}

// A head hit compares her previous position with where her head will be after this frame's speed.
// Under normal gravity, with block bottom 100, she at y 130, hh 20 and Vy -12, her head reaches
// 98, which is 100 or less, so the block opens this frame. Any gravity sign other than 1 or -1
// never counts.
bool ItemBlock::HeadHit() const {
    const cPlayer& p = Heroine();
    // Once opened, or while she stands on ground, no head hit is taken.
    if (m_State != 0 || p.m_OnGround) return false;
    const float hw = static_cast<float>(p.m_HalfSizeX), hh = static_cast<float>(p.m_HalfH);
    // Horizontal overlap uses her previous x, not her present one.
    if (!(m_BoxRight > p.m_PrevX - hw && p.m_PrevX + hw > m_BoxLeft)) return false;
    const float risen = p.m_PrevY - p.m_Y;
    if (g_GravitySign == 1)
        return p.m_PrevY + hh > m_BoxTop && m_BoxBottom >= p.m_Y - hh + p.m_Vy && risen >= 0.0f;
    if (g_GravitySign == -1)
        return m_BoxTop > p.m_PrevY - hh && p.m_Y + hh + p.m_Vy >= m_BoxBottom && risen <= 0.0f;
    return false;
}

// Any single active plain shot whose centre comes within its radius plus 10 of the block's centre
// opens it.
bool ItemBlock::ShotHit() const {
    if (m_State != 0) return false;
    for (const auto& b : g_CharacterManager.m_PlayerBullets) {
        if (!b->m_Active || b->m_Kind != PLAIN_SHOT) continue;
        if (std::hypot(b->m_X - m_PrevX, b->m_Y - m_PrevY) <= b->m_Radius + 10.0f) return true;
    }
    return false;
}

void ItemBlock::Hit() {
    // A head hit skips the shot scan.
    if (!HeadHit() && !ShotHit()) return;
    // An opened block stays solid.
    m_State = 1;
    // Timer restarts at the opening.
    m_Timer = 0;
    Open();
}

void ItemBlock::Open() {
    // Debris direction and lifetime depend on the gravity sign, so pieces fly away from the side
    // she struck.
    const int g = g_GravitySign;
    const float gf = static_cast<float>(g);
    PlaySeThrottled(SE_ID_BLOCKOPEN);
    for (int i = 0; i < 16; ++i) Effect(m_PrevX, m_PrevY, 100, 0.0f, RandomAngle(), 0, 30, 0, 0.5f);
    for (int i = 0; i < 15; ++i) {
        const int dx = Uniform(-20, 20);
        const int dy = Uniform(-20, 20);
        const float value = 4.0f + 8.0f * Fraction();
        const int spread = Uniform(0, 26768);
        const float x = m_PrevX + static_cast<float>(dx), y = m_PrevY + static_cast<float>(dy);
        if (g == 1) {
            Effect(x, y, 40, value, spread + 35768, 1, 130, -4, 1.0f, -0.02f);
        } else {
            Effect(x, y, 40, value, spread + 3000, 1, 160, -3, 1.0f, -0.02f);
        }
    }

    // With the block at x 300 and her at 280, items go right, with side +1.
    const bool right = m_PrevX >= Heroine().m_X;
    const float side = right ? 1.0f : -1.0f;
    // 55 px against gravity; with gravity 1 and block y 200, nearY is 145, and sideY is 145 going
    // right or 150 going left.
    const float nearY = m_PrevY - 55.0f * gf;
    const float sideY = m_PrevY - (right ? 55.0f : 50.0f) * gf;
    switch (m_Mode) {
        case ITEMBLOCK_COIN: g_CharacterManager.SpawnCoin(m_PrevX, sideY, COIN_FALLING, side, -7.0f * gf); break;
        case ITEMBLOCK_TEN_COINS:
            for (int i = 0; i < 10; ++i) {
                const float vx = 4.0f * Fraction() - 2.0f;
                // Each coin rises against gravity at a speed from Uniform(0, 5) minus 11, with a
                // random vx of up to 2 either way.
                const float vy = static_cast<float>(Uniform(0, 5) - 11) * gf;
                g_CharacterManager.SpawnCoin(m_PrevX, nearY, COIN_FALLING, vx, vy);
            }
            break;
        case ITEMBLOCK_LIFEUP: SpawnActive(OBJECT_LIFE_UP, m_PrevX, sideY, 0, 0.5f * side, -7.0f * gf); break;
        case ITEMBLOCK_ONEUP: SpawnActive(OBJECT_ONE_UP, m_PrevX, sideY, 0, 0.5f * side, -7.0f * gf); break;
        case ITEMBLOCK_MEDAL:
            // The medal's mode is taken from this block's own m_Vx, truncated.
            SpawnActive(OBJECT_MAGIC_MEDAL, m_PrevX, nearY, objmath::TruncToInt(m_Vx), 5.0f * side, -7.0f * gf,
                        MEDAL_LIFE);
            break;
        default: break;  // opens and gives nothing
    }
}

void ItemBlock::Draw() {
    // Frame 0 once opened, 2 for a closed medal block, 1 for any other closed block.
    m_AnimFrame = static_cast<int16_t>(m_State != 0 ? 0 : (m_Mode == ITEMBLOCK_MEDAL ? 2 : 1));
    DrawSprite(SpriteSetAt(SPR_ITEM_BLOCK), m_AnimFrame, m_PrevX - g_Camera.m_X, m_PrevY - g_Camera.m_Y,
               PRIORITY_BLOCK, 0, 0, 0.5f, 0.5f, 1.0f, 1.0f, stColor(255, m_TintR, m_TintG, m_TintB), 1);
}
