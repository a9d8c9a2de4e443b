// The floating ice block.
#include <algorithm>
#include <memory>

#include "framework/draw/SpriteSet.h"
#include "framework/sound/SoundGlobals.h"
#include "gimmicks/MovingBlocks.h"
#include "gimmicks/ObjectCreators.h"
#include "gimmicks/PickupKit.h"
#include "player/Player.h"
#include "sprites/EffectKind.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/ObjectMath.h"
#include "stagecore/StageGlobals.h"

namespace {
constexpr uint16_t PRIORITY_BLOCK = 39767;
constexpr int16_t ICE_FRAME = 5;
// The lift of the water (per frame) and the fastest rise it gives; out of the water the rise is
// braked by more, so the block overshoots the surface a little, stops and sinks back.
constexpr float BUOYANCY = 0.2f;
constexpr float RISE_LIMIT = 3.0f;
constexpr float AIR_BRAKE = 0.4f;
// How fast the block dips on the frame she steps onto it.
constexpr float DIP_SPEED = 3.0f;

// One shard of the break: value 3, a picture of three chosen at random.
void Shard(float x, float y, int angle) {
    const int picture = objmath::RandomMod(3) * 4;
    g_CharacterManager.CreateEffect(x, y, EFF_SPARKLE_SHOWER, 3.0f, angle, picture, 255, 0, 1.0f, 0.0f, 0);
}
}  // namespace

MoveIceBlock::MoveIceBlock() {
    movingblock::ApplyBlockDefaults(*this, 99);
    m_SolidBlock = 1;
    m_SolidTop = 1;
}

std::unique_ptr<cEnemyObjectBase> CreateMoveIceBlock() { return std::make_unique<MoveIceBlock>(); }

void MoveIceBlock::Move() {
    m_Slippery = 1;
    const int g = g_GravitySign;
    if (m_InWater) {
        if (g == 1) m_Vy = std::max(m_Vy - BUOYANCY, -RISE_LIMIT);
        else if (g == -1) m_Vy = std::min(m_Vy + BUOYANCY, RISE_LIMIT);
    } else if (g == 1 && m_Vy < 0.0f) {
        m_Vy += AIR_BRAKE;
    } else if (g == -1 && m_Vy > 0.0f) {
        m_Vy -= AIR_BRAKE;
    }
    if (m_Riding) Carry(pickupkit::Heroine());
    m_X += m_Vx;
    m_Y += m_Vy;
    UpdateHitBox();
}

// Not the shared platform carry: the block also hands its speed to her while she is in the air,
// and a block sinking under her takes her down with it.
void MoveIceBlock::Carry(cPlayer& p) {
    const int g = g_GravitySign;
    if ((g == 1 && m_Vy > 0.0f) || (g == -1 && m_Vy < 0.0f)) {
        p.m_Vy += m_Vy;
        p.m_Y += m_Vy;
    }
    if (p.m_Airborne) {
        p.m_Vx += m_Vx;
        if (m_Vy < 0.0f) p.m_Vy += m_Vy;
        else if (m_Vy > 0.0f) p.m_Vy -= m_Vy;
    }
    if (!p.m_WallContact) p.m_X += m_Vx;
    if (p.m_WallLeft || p.m_Crushed) {
        p.m_Crushed = 0;
        p.m_Vx -= m_Vx;
    }
}

void MoveIceBlock::Hit() {
    cPlayer& p = pickupkit::Heroine();
    movingblock::LandFromAbove(*this, p);
    const bool riding = movingblock::StandsOn(*this, p);
    if (riding && !m_Riding) m_Vy = DIP_SPEED * static_cast<float>(g_GravitySign);
    m_Riding = riding;
    CollideObjects();
    if (m_HitWall) Shatter();
}

void MoveIceBlock::Shatter() {
    m_Dead = 1;
    m_Vx = m_Vy = 0.0f;
    if (g_Se_crystalbreak) g_Se_crystalbreak->Play();
    const float inset = 0.4f * m_HalfX;
    const float left = m_BoxLeft + inset, right = m_BoxRight - inset;
    const float g = static_cast<float>(g_GravitySign);
    const float top = m_BoxTop + g * inset, bottom = m_BoxBottom - g * inset;
    Shard(left, top, 40960);
    Shard(right, top, 57344);
    Shard(left, bottom, 24576);
    Shard(right, bottom, 8192);
    for (int half = 0; half < 2; ++half) {
        const int angle = objmath::RandomMod(32769) + 32768 * half;
        Shard(right, bottom, angle);
    }
}

void MoveIceBlock::Draw() {
    m_HalfX = 20.0f * m_ParamA;
    m_HalfH = 20.0f * m_ParamB;
    DrawSprite(SpriteSetAt(SPR_ICE_GIMMICK), ICE_FRAME, m_PrevX - m_HalfX - g_Camera.m_X,
               m_PrevY - m_HalfH - g_Camera.m_Y, PRIORITY_BLOCK, 0, 0, 0.5f, 0.5f, m_HalfX / 40.0f, m_HalfH / 40.0f,
               stColor(255, m_TintR, m_TintG, m_TintB), 0);
}
