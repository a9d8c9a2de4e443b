// The slippery block: solid ice that makes her slide while she stands on it.
#include "gimmicks/Floors.h"
#include "gimmicks/ObjectCreators.h"
#include "gimmicks/PickupKit.h"

namespace {
constexpr uint16_t PRIORITY_SLIP_BLOCK = 39767;
}  // namespace

std::unique_ptr<cEnemyObjectBase> CreateSlipBlock() { return std::make_unique<SlipBlock>(); }

// Ice block (kind 78): solid and on the grid, with m_Slippery set.
SlipBlock::SlipBlock() {
    m_Kind = 78;
    m_Slippery = 1;
    m_SolidBlock = 1;
    m_OnGrid = 1;
}

void SlipBlock::Hit() {
    cPlayer& p = pickupkit::Heroine();
    // Only sets m_OnSlip while her feet stand on top; nothing here clears it.
    if (floorkit::FeetOnTop(p, *this, true)) p.m_OnSlip = 1;
}

void SlipBlock::Draw() {
    // The sprite uses a 0.5 pivot and the frame number in m_Mode.
    const float x = m_PrevX - 20.0f - g_Camera.m_X, y = m_PrevY - 20.0f - g_Camera.m_Y;
    DrawSprite(SpriteSetAt(SPR_ICE_GIMMICK), m_Mode, x, y, PRIORITY_SLIP_BLOCK, 0, 0, 0.5f, 0.5f, 1.0f, 1.0f,
               stColor(255, m_TintR, m_TintG, m_TintB), 0);
}
