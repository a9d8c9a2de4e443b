// The ice pillar, the crystal bit and the sword's hit area of the world-5 boss.
#include "bosses/LamdaeObjects.h"

#include <algorithm>

#include "framework/draw/SpriteSet.h"
#include "framework/sound/SeCooldown.h"
#include "framework/util/Angle.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/EnemyBullet.h"
#include "stagecore/ObjectMath.h"
#include "stagecore/PlayerBullet.h"

namespace {
constexpr uint16_t PRIORITY_ICE = 39767;
// The element these objects carry: the pillar as m_ElementKind, the crystal bit as
// m_TouchedElement once in flight.
constexpr int ELEMENT_ICE = 5;
// Enemy bullet look that marks ice shots; the pillar catches and fires only these.
constexpr int LOOK_ICE = 1;

// The box's vertical extent whatever the gravity (under reversed gravity the top holds the
// larger y).
float BoxLow(const cEnemyObjectBase& o) { return std::min(o.m_BoxTop, o.m_BoxBottom); }
float BoxHigh(const cEnemyObjectBase& o) { return std::max(o.m_BoxTop, o.m_BoxBottom); }

// A circle against the box, widened by `margin` on the left and right.
bool CircleTouchesBox(const cEnemyObjectBase& box, float x, float y, float r, float margin) {
    // The circle's bounding square against the box widened by `margin` on both sides; with box
    // left 100 and margin 10, any circle whose right edge passes 90 counts.
    return x + r > box.m_BoxLeft - margin && box.m_BoxRight + margin > x - r && y + r > BoxLow(box) &&
           BoxHigh(box) > y - r;
}
}  // namespace

// ---- the ice pillar ----

IcePall::IcePall() {
    // It hurts on touch, has 18 HP, rides platforms and is slippery, but is no solid block.
    m_Kind = 511;
    m_Radius = 20.0f;
    m_HalfX = 25.0f;
    m_HalfH = 62.0f;
    m_Hp = m_MaxHp = 18.0f;
    m_HurtsPlayer = 1;
    m_Damageable = 1;
    m_SolidBlock = 0;
    m_Platform = 0;
    m_FixedBox = 1;
    m_NoCollide = 0;
    m_UsesPlatforms = 1;
    m_Slippery = 1;
    m_OnGrid = 1;
    m_Springable = 0;
    m_ElementKind = ELEMENT_ICE;
}

void IcePall::Hit() {
    // Cleared each frame and set again by any shot that lands this frame.
    m_ShotHit = 0;
    // Every touching elemental shot lands, so several can deal damage in one frame, each spending
    // one of its hits.
    for (const auto& slot : g_CharacterManager.m_PlayerBullets) {
        cPlayerBullet& shot = *slot;
        // Plain shots pass through: only an element breaks the ice.
        if (!shot.m_Active || shot.m_Element <= 0) continue;
        if (!CircleTouchesBox(*this, shot.m_X, shot.m_Y, shot.m_Radius, 10.0f)) continue;
        m_TouchedElement = shot.m_Element;
        --shot.m_HitsLeft;
        m_ShotHit = 1;
        m_ContactX = shot.m_X;
        m_ContactY = shot.m_Y;
        m_HitAngle = GetAngleF(m_PrevX - shot.m_X, m_PrevY - shot.m_Y);
        TakeDamage(shot.m_Damage);
        // The tint and the shot's hit interval as invincibility are set only when the pillar is
        // not already invincible.
        if (m_InvincibleFrames < 1) {
            SetTint(150, 128, 128);
            m_InvincibleFrames = shot.m_HitInterval;
        }
    }
    for (const auto& slot : g_CharacterManager.m_EnemyBullets) {
        EnemyBullet& b = *slot;
        // Only ice shots in a non-zero state and more than 20 frames old count, so a shot just
        // fired from the pillar is not caught again at once.
        if (!b.m_Active || b.m_State == 0 || b.m_Timer <= 20 || b.m_Look != LOOK_ICE) continue;
        if (!CircleTouchesBox(*this, b.m_X, b.m_Y, b.m_Radius, 10.0f)) continue;
        // Its previous y must also lie strictly inside the box's height.
        if (!(b.m_PrevY > BoxLow(*this) && b.m_PrevY < BoxHigh(*this))) continue;
        PlaySeStep(SE_ID_FREEZE, 8);
        // The replacement leaves 13 px below the centre at 5 px a frame, at 32768 plus a random
        // 0..32768.
        const int angle = 32768 + objmath::RandomMod(32769);
        g_CharacterManager.SpawnEnemyBullet(m_X, m_Y + 13.0f, EBMOVE_STRAIGHT, LOOK_ICE, 5.0f,
                                            static_cast<float>(angle), 0.0f, 420.0f, 0.0f, 0, 1.0f);
        b.Release();
    }
}

void IcePall::Draw() {
    DrawSprite(SpriteSetAt(SPR_ICE_PALL), 0, m_X - g_Camera.m_X, m_Y - g_Camera.m_Y - 14.0f, PRIORITY_ICE, 0, 0,
               0.5f, 0.5f, m_Scale, m_Scale, stColor(255, m_TintR, m_TintG, m_TintB), 1);
}

std::unique_ptr<cEnemyObjectBase> CreateIcePall() { return std::make_unique<IcePall>(); }

// ---- the crystal bit ----

Lamdae_Crystalbit::Lamdae_Crystalbit() {
    m_Kind = 512;
    m_Radius = 15.0f;
    m_HalfX = 15.0f;
    m_HalfH = 15.0f;
    m_Hp = m_MaxHp = 1.0f;
    m_HurtsPlayer = 0;
    m_Damageable = 0;
    m_SolidBlock = 0;
    m_Platform = 0;
    m_FixedBox = 0;
    m_NoCollide = 1;
    m_UsesPlatforms = 0;
}

void Lamdae_Crystalbit::Move() {
    if (m_State == 0) {
        // The charge grows from 0.1 by 0.05 a frame to 1, about 18 frames, while spinning 1300
        // units a frame.
        if (m_Timer == 1) m_Scale = 0.1f;
        m_Scale = std::min(m_Scale + 0.05f, 1.0f);
        m_DrawAngle += 1300;
        // It charges until its timer reaches parameter B.
        if (static_cast<float>(m_Timer) >= m_ParamB) {
            // In flight m_Vy keeps the top speed; the speed itself starts again from 0.
            m_Vy = m_Vx;
            m_Vx = 0.0f;
            SetState(1);
            PlaySeStep(SE_ID_SHOT_S, 5);
            for (int k = 0; k < 6; ++k) {
                // Six puffs 10922 units apart on a 20 px ring.
                const int a = k * 10922;
                const int spin = objmath::RandomMod(65537);
                g_CharacterManager.CreateEffect(m_X + 20.0f * objmath::Cos(a), m_Y + 20.0f * objmath::Sin(a), 56,
                                                0.0f, spin, 0, 255, 0, 1.0f, 0.0f, 0);
            }
        }
        return;
    }
    m_HurtsPlayer = 1;
    m_TouchedElement = ELEMENT_ICE;
    // On timer 1 of the flight it takes the heroine's direction once and keeps it.
    if (m_Timer == 1) {
        const int angle = AngleToPlayer(0);
        m_ParamA = static_cast<float>(angle);
        m_DrawAngle = angle;
    }
    // Speed climbs 0.1 a frame to the top kept in m_Vy; a top of 6 is reached after 60 frames.
    m_Vx = std::min(m_Vx + 0.1f, m_Vy);
    MoveAngle();
}

void Lamdae_Crystalbit::Draw() {
    // Faint while charging, opaque in flight.
    m_Alpha = m_State == 0 ? 100 : 255;
    DrawSprite(SpriteSetAt(SPR_ICE_PALL), 1, m_X - g_Camera.m_X, m_Y - g_Camera.m_Y, PRIORITY_ICE, m_DrawAngle, 0,
               0.5f, 0.5f, m_Scale, m_Scale, stColor(m_Alpha, 64, 64, 64), 1);
}

std::unique_ptr<cEnemyObjectBase> CreateLamdae_Crystalbit() { return std::make_unique<Lamdae_Crystalbit>(); }

// ---- the sword's hit area ----

Lamdae_SwordHantei::Lamdae_SwordHantei() {
    m_Kind = 514;
    m_Radius = 15.0f;
    m_HalfX = 70.0f;
    m_HalfH = 30.0f;
    m_Hp = m_MaxHp = 1.0f;
    m_HurtsPlayer = 1;
    m_Damageable = 0;
    m_SolidBlock = 0;
    m_Platform = 0;
    m_FixedBox = 1;
    m_NoCollide = 1;
    m_UsesPlatforms = 0;
}

void Lamdae_SwordHantei::Move() {
    // The box follows the object each frame, and the area lasts until its timer passes 14.
    UpdateHitBox();
    if (m_Timer > 14) m_Dead = 1;
}

std::unique_ptr<cEnemyObjectBase> CreateLamdae_SwordHantei() { return std::make_unique<Lamdae_SwordHantei>(); }
