// The ice block that ice makes in water, the big bubble's melting block and thunder's spark in
// water.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "enemies/ProjectileKit.h"
#include "enemies/ProjectileObjects.h"
#include "framework/sound/SeCooldown.h"
#include "player/Player.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/BossBase.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/ObjectMath.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"

using namespace projectile;

namespace {
constexpr uint16_t PRIORITY_BLOCK = 39762;
constexpr uint16_t PRIORITY_OBJECT = 39767;
constexpr int SOLID_FROM = 4;
constexpr int CRACKED_FRAME = 6;
constexpr int ICE_CRACK = 300, ICE_FADE = 400, ICE_CRUMBLE = 411, ICE_END = 420;
constexpr int BOSS_CRACK = 310;

// A box in the heroine's terms: y grows toward her feet whatever the gravity (under reversed
// gravity every y is mirrored), so "top" is the head side and "bottom" the floor side.
struct stGravityBox {
    float left, right, top, bottom;
};
stGravityBox InGravityTerms(float left, float right, float y0, float y1) {
    const float g = static_cast<float>(g_GravitySign);
    return {left, right, std::min(g * y0, g * y1), std::max(g * y0, g * y1)};
}

float Distance(float x0, float y0, float x1, float y1) { return std::hypot(x1 - x0, y1 - y0); }
}  // namespace

// ---------------------------------------------------------------------------------------------
// The ice block from water

void IceBullet::Move() {
    MoveAngle();
    if (m_Timer >= SOLID_FROM) m_SolidBlock = 1;
    if (m_Timer >= 90) {
        m_Vx -= 0.2f;
        if (m_Vx <= 0.3f) m_Vx = 0.0f;
    }
    if (m_Timer == ICE_CRACK || m_Timer == ICE_CRACK + 1) m_AnimFrame = CRACKED_FRAME;
    if (m_Timer >= ICE_FADE) m_Alpha = std::max(m_Alpha - 4, 0);
    if (m_Timer >= ICE_CRUMBLE && m_Timer % 3 == 0) ++m_AnimFrame;
    if (m_Timer >= ICE_END) m_Dead = 1;
    UpdateHitBox();
}

void IceBullet::Crack(int frame) {
    if (m_Timer < frame) {
        m_AnimFrame = CRACKED_FRAME;
        m_Timer = frame;
    }
}

// A box that touches the block stops it and cracks it; one that holds the block's centre
// breaks it at once.
void IceBullet::PushedBy(float left, float right, float y0, float y1, int crackFrame) {
    const stGravityBox me = InGravityTerms(m_BoxLeft, m_BoxRight, m_BoxTop, m_BoxBottom);
    const stGravityBox o = InGravityTerms(left, right, y0, y1);
    const bool touch = o.left - 5.0f <= me.right && me.left <= o.right + 5.0f && o.top <= me.bottom &&
                       me.top <= o.bottom;
    if (!touch) return;
    m_Vx = 0.0f;
    if (crackFrame > 0) Crack(crackFrame);
    const float cy = static_cast<float>(g_GravitySign) * m_Y;
    if (o.left <= m_X && m_X < o.right && o.top <= cy && cy < o.bottom) {
        m_SolidBlock = 0;
        m_Dead = 1;
    }
}

void IceBullet::CheckHeroine() {
    const cPlayer& p = g_Player;
    const float hx = static_cast<float>(p.m_HalfSizeX), hh = static_cast<float>(p.m_HalfH);
    const float py = static_cast<float>(g_GravitySign) * p.m_PrevY;
    const stGravityBox her{p.m_PrevX - hx, p.m_PrevX + hx, py - hh, py + hh};
    const stGravityBox me = InGravityTerms(m_BoxLeft, m_BoxRight, m_BoxTop, m_BoxBottom);
    const bool acrossX = her.right >= me.left && me.right >= her.left;
    const bool touch = acrossX && her.bottom >= me.top - 0.1f && me.bottom >= her.top;
    const bool headInto = p.m_Airborne && her.right > me.left && me.right > her.left && her.bottom > me.bottom &&
                          her.top <= me.bottom - 3.0f;
    if (!(touch || headInto) || m_Timer >= ICE_CRACK) return;
    m_Timer = ICE_CRACK;
    for (int k = 0; k < 12; ++k) Effect(m_X, m_Y, 12, 4.0f, k * 5461);
}

void IceBullet::Hit() {
    if (m_Timer < SOLID_FROM) return;
    if (g_Boss && g_Boss->m_Active && g_Boss->m_BossState == BOSS_FIGHTING) {
        const cBossBase& b = *g_Boss;
        PushedBy(b.m_BoxLeft, b.m_BoxRight, b.m_BoxTop, b.m_BoxBottom, BOSS_CRACK);
    }
    const auto& objects = g_CharacterManager.m_StageObjects;
    for (size_t i = 0; i < objects.size(); ++i) {
        const cEnemyObjectBase& o = *objects[i];
        if (&o == this || !o.m_Active) continue;
        if (!(o.m_Damageable || o.m_SolidBlock || o.m_Platform || !o.m_NoCollide)) continue;
        PushedBy(o.m_BoxLeft, o.m_BoxRight, o.m_BoxTop, o.m_BoxBottom, ICE_CRACK);
    }
    // Only tiles within the 5 px of slack sideways can touch; the hit pass's column index names
    // them (in list order); every tile is tried without the index or when it describes another list.
    CharacterManager& cm = g_CharacterManager;
    auto tileTouch = [this](const cMapHitObjectBase& t) {
        if (t.m_Collides) PushedBy(t.m_BoxLeft, t.m_BoxRight, t.m_BoxTop, t.m_BoxBottom, 0);
    };
    // The manager's buffer, borrowed for the walk (no allocation per frame).
    std::vector<uint32_t> near;
    near.swap(cm.m_TileCandidates);
    if (cm.m_UseTileColumns && cm.m_TileColumns.Candidates(cm.m_Tiles, m_BoxLeft - 5.0f, m_BoxRight + 5.0f, near)) {
        for (uint32_t i : near) tileTouch(*cm.m_Tiles[i]);
    } else {
        for (const auto& t : cm.m_Tiles) tileTouch(*t);
    }
    near.swap(cm.m_TileCandidates);
    CheckHeroine();

    m_TouchedElement = 0;
    HitByPlayerShot();

    const float* view = g_StageScene.m_View;  // left, right, top, bottom
    for (const auto& slot : g_CharacterManager.m_EnemyBullets) {
        const EnemyBullet& b = *slot;
        if (!b.m_Active) continue;
        if (b.m_PrevX < view[0] || b.m_PrevX > view[1] || b.m_PrevY < view[2] || b.m_PrevY > view[3]) continue;
        if (Distance(b.m_PrevX, b.m_PrevY, m_X, m_Y) <= b.m_Radius + m_Radius)
            TakeDamage(static_cast<float>(b.m_Strength));
    }

    // Fresh ice keeps the block alive.
    if (m_TouchedElement == ELEMENT_ICE) {
        m_Timer -= 30;
        if (m_Timer < 0) {
            m_Timer = 0;
            m_AnimFrame = 0;
        }
        m_Hp = m_MaxHp;
    }
}

void IceBullet::Draw() {
    DrawAt(*this, SPR_ICE_BLOCK, m_AnimFrame, 0.0f, 0.0f, 1.0f, 1.0f, stColor(m_Alpha, m_TintR, m_TintG, m_TintB),
           PRIORITY_OBJECT, 0);
}

// ---------------------------------------------------------------------------------------------
// The melting ice block

void IceBlock::Move() {
    if (m_Mode == 0) {
        m_ElementKind = ELEMENT_ICE;
        // Past 40 frames already, so the melt below ends it in this same frame.
        if (m_Timer >= 180) m_Mode = 1;
    }
    if (m_Mode == 1) {
        if (m_Timer % 7 == 0) {
            const int dx = objmath::RandomMod(41) - 20;
            const int dy = objmath::RandomMod(41) - 20;
            Effect(m_X + static_cast<float>(dx), m_Y + static_cast<float>(dy), 150, 0.0f, 16384, 0, 0);
        }
        if (m_Timer >= 40) m_Dead = 1;
    }
    UpdateHitBox();
}

void IceBlock::Hit() {
    HitByPlayerShot();
    CollideObjects();
    if (m_TouchedElement == ELEMENT_FIRE && m_Mode == 0) {
        m_Timer = 0;
        m_Mode = 1;
    }
}

void IceBlock::Draw() {
    DrawAt(*this, SPR_ICE_BLOCK, 0, 0.0f, 0.0f, 1.0f, 1.0f, stColor(255, 64, 64, 64), PRIORITY_BLOCK, 0);
}

// ---------------------------------------------------------------------------------------------
// The thunder spark in water

void WaterSpark::Hit() {
    m_Radius = std::min(m_Radius + 10.0f, 100.0f);
    m_ElementKind = ELEMENT_THUNDER;
    if (m_Timer % 10 == 0) PlaySeThrottled(SE_ID_BIRIBIRI);

    cPlayer& p = g_Player;
    if (Distance(m_PrevX, m_PrevY, p.m_PrevX, p.m_PrevY) <= static_cast<float>(p.m_HitRadius) + m_Radius) {
        // The level offset is the whole damage, even when it is 0 (kept).
        p.TakeDamage(g_LevelOffset);
    }

    if (g_Boss && g_Boss->m_Active && g_Boss->m_BossState == BOSS_FIGHTING &&
        Distance(m_PrevX, m_PrevY, g_Boss->m_PrevX, g_Boss->m_PrevY) <= g_Boss->m_Radius + m_Radius) {
        g_Boss->TakeHit(5.0f, 15.0f);
        if (g_Boss && g_Boss->m_InvincibleFrames <= 0) g_Boss->m_InvincibleFrames = 20;
    }

    // Kept: objects take five times her attack, far more than a thunder shot of hers deals.
    const float damage = 5.0f * p.m_Attack;
    const auto& objects = g_CharacterManager.m_StageObjects;
    for (size_t i = 0; i < objects.size(); ++i) {
        cEnemyObjectBase& o = *objects[i];
        if (&o == this || !o.m_Active || !o.m_Damageable || o.m_Hp <= 0.0f) continue;
        if (Distance(m_PrevX, m_PrevY, o.m_PrevX, o.m_PrevY) > o.m_Radius + m_Radius) continue;
        o.TakeDamage(damage);
        if (o.m_InvincibleFrames <= 0) o.m_InvincibleFrames = 20;
    }

    if (m_Timer % 10 == 0) m_FadeAlpha = 120;
    m_FadeAlpha = std::min(m_FadeAlpha + 22, 255);
    if (m_Timer >= 40) m_Dead = 1;
}

void WaterSpark::Draw() {
    if (m_AnimTimer % 3 == 0) Effect(m_PrevX, m_PrevY, 26, 3.0f, enemykit::RandomAngle());
    m_DrawAngle = Turned(m_DrawAngle, 1200);
    const float s = m_Radius * 0.025f;
    DrawAt(*this, SPR_THUNDER, 0, 0.0f, 0.0f, s, s, stColor(m_FadeAlpha, m_TintR, m_TintG, m_TintB), PRIORITY_OBJECT,
           m_DrawAngle);
}
