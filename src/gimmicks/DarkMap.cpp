/*
 * Darkens the screen around the heroine. Each Move thickens m_Alpha by 2 toward 255 unless her
 * active slot holds light magic. With light, it thins by 2 toward 180, or toward 20 if both slots
 * hold light. Draw centres a scaled vignette on her, clamped to a range of placements, and adds
 * plain strips beside it, all at that depth.
 */
#include "gimmicks/DarkMap.h"

#include <algorithm>
#include <memory>

#include "framework/draw/SpriteSet.h"
#include "gimmicks/ObjectCreators.h"
#include "player/MagicKind.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/PlayerBase.h"

namespace {
constexpr uint16_t PRIORITY_DARKNESS = 38769;
}

DarkMap::DarkMap() {
    m_Kind = 220;
    m_Radius = 100.0f;
    m_HalfX = m_HalfH = 35.0f;
    m_Hp = m_MaxHp = 999.0f;
    m_AlwaysActive = 1;
    m_HurtsPlayer = 0;
    m_Damageable = 0;
    m_Platform = 0;
}

std::unique_ptr<cEnemyObjectBase> CreateDarkMap() { return std::make_unique<DarkMap>(); }

void DarkMap::Move() {
    const cPlayerBase& p = PlayerBase();
    // Only the low bit of the active slot is used, picking entry 0 or 1.
    if (p.m_MagicKind[p.m_ActiveSlot & 1] != MAGIC_LIGHT) {
        m_Alpha = std::min(m_Alpha + 2, 255);
        return;
    }
    // From 255 the depth takes 38 frames to reach 180 and 118 frames to reach 20.
    const bool both = p.m_MagicKind[0] == MAGIC_LIGHT && p.m_MagicKind[1] == MAGIC_LIGHT;
    // Kept: a floor above the current depth (the second light taken away) sets it at once.
    m_Alpha = std::max(m_Alpha - 2, both ? 20 : 180);
}

void DarkMap::Draw() {
    const cPlayerBase& p = PlayerBase();
    // At her screen x of 960 the vignette starts at 0, putting her at its centre x of 960; the
    // clamps limit how far it can slide.
    const float x0 = std::clamp(p.m_PrevX - g_Camera.m_X - 960.0f, -1280.0f, 320.0f);
    const float y0 = std::clamp(p.m_PrevY - g_Camera.m_Y - 720.0f, -720.0f, 0.0f);
    const stColor colour(m_Alpha, 64, 64, 64);
    // A 1920 x 1440 vignette centred on her, and plain darkness beyond its sides.
    DrawSprite(SpriteSetAt(SPR_DOT_84), 6, x0, y0, PRIORITY_DARKNESS, 0, 0, 0.0f, 0.0f, 4.0f, 4.0f, colour, 0);
    const stDrawRect fill(0, 0, 10, 10);
    ::DrawImage(SpriteSetAt(SPR_WIPE), fill, stDrawRect(x0 + 1920.0f, y0, 400, 1440), PRIORITY_DARKNESS, 0, 0.0f,
                0.0f, colour, 0);
    ::DrawImage(SpriteSetAt(SPR_WIPE), fill, stDrawRect(x0 - 320.0f, y0, 320, 1440), PRIORITY_DARKNESS, 0, 0.0f, 0.0f,
                colour, 0);
}
