// What happens to a map object that the heroine's shots and element bullets reach: the level
// scaling at placement, damage, the three kinds of defeat and what a defeat drops.
#include <cmath>

#include "core/SaveData.h"
#include "framework/sound/SeCooldown.h"
#include "framework/sound/SoundGlobals.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/EnemyObjectBase.h"
#include "stagecore/ObjectMath.h"
#include "stagecore/PlayerBase.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"

using objmath::ClampToInt;
using objmath::Cos;
using objmath::RandomMod;
using objmath::Sin;

namespace {
// Object type ids that SpawnActive creates or that m_Kind is compared with. ELEMENT_ICE is
// compared with the element that the last touching shot or bullet left in m_TouchedElement.
constexpr int TYPE_ONE_UP = 15;
constexpr int TYPE_MAGIC_MEDAL = 13;
constexpr int TYPE_NORMAL_DOOR = 200;
constexpr int TYPE_ICE_BULLET = 421;
constexpr int TYPE_LIFE_UP = 430;
constexpr int TYPE_SPECIAL = 431;
constexpr int ELEMENT_ICE = 5;

// Unlike PlaySeThrottled, nothing here limits how often the sound repeats. A null player is
// skipped.
void PlayUnthrottled(SoundPlayer::CSoundPlayer* player) {
    if (player) static_cast<SoundPlayer::ISound*>(player)->Play();
}

// An object made active at a point with mode, speed and parameter A; map parameter 4 as given.
void SpawnActive(int type, float x, float y, int mode, float speed, float paramA, float f4 = 0.0f) {
    // Each spawn argument not named here is fixed: zeros, with 1.0f in the last place.
    g_CharacterManager.SpawnObject(type, x, y, mode, speed, paramA, 0.0f, 0, 0, 0, 0, 0, 0, f4, 0.0f, 0.0f, 0.0f,
                                   1.0f);
}

// The last CreateEffect argument is always 0 here. DrawMagicGlow calls CreateEffect directly so it
// can pass 80 there.
void Effect(float x, float y, int kind, float value, int angle, int intValue, int alpha, int alphaStep, float scale,
            float value2 = 0.0f) {
    g_CharacterManager.CreateEffect(x, y, kind, value, angle, intValue, alpha, alphaStep, scale, value2, 0);
}
}  // namespace

// Scales HP, experience and power by a level L, then returns L + 99. Worked example with L = 10
// and m_Hp = 100: p1 = 100·100·0.01 = 100, p2 = 10·100·0.7 = 700, and HP becomes 800.
int cEnemyObjectBase::ApplyLevel() {
    // The level, experience and their products are taken in 64 bits and clamped: a crafted
    // save's enemy level used to overflow them.
    const int slot = g_SaveData.m_Slot >= 0 && g_SaveData.m_Slot < SAVE_SLOTS ? g_SaveData.m_Slot : 0;
    // The level is the current slot's value 21, plus g_LevelOffset, plus RandomMod(3). A slot
    // index out of range falls back to slot 0.
    const int64_t level64 =
        static_cast<int64_t>(g_SaveData.m_SlotValues[slot][21]) + g_LevelOffset + RandomMod(3);
    const int L = ClampToInt(level64);
    m_Level = L;

    const float fl = static_cast<float>(L);
    // L·L is formed in 64 bits before the float conversion, so the square cannot wrap.
    const float squared = static_cast<float>(static_cast<int64_t>(L) * L);
    const float p1 = squared * m_Hp * 0.01f;
    const float p2 = fl * m_Hp * 0.7f;
    float h = static_cast<float>(static_cast<double>(p1) + static_cast<double>(p2));
    // A zero or negative level would leave no HP, so HP has a floor of 1.
    if (h <= 1.0f) h = 1.0f;
    m_Hp = m_MaxHp = h;

    // An object worth no experience stays at zero. Example: m_Exp 6 at L 10 gives 6·10/2 + 10/2 =
    // 35.
    if (m_Exp != 0) {
        const int64_t e = static_cast<int64_t>(m_Exp) * L / 2 + L / 2;
        m_Exp = ClampToInt(e);
        // Only a negative value is replaced, and it becomes 1.
        if (m_Exp < 0) m_Exp = 1;
    }

    // Example: m_Power 4 at L 10 gives (4·10·0.5 + 10)·(109·0.01) = 32.7.
    m_Power = static_cast<float>((static_cast<double>(m_Power) * L * 0.5 + L) *
                                 ((static_cast<double>(L) + 99.0) * 0.01));
    return ClampToInt(static_cast<int64_t>(L) + 99);
}

// Tests against the object's previous position. With neither m_FixedBox nor m_HitShape set, the
// object is a circle of m_Radius. With m_HitShape 1 it is a rotated box. Otherwise it is the
// axis-aligned m_Box edges.
bool cEnemyObjectBase::ShotTouches(float x, float y, float radius, bool mirrorWithGravity) const {
    const float px = m_PrevX, py = m_PrevY;
    if (!m_FixedBox && !m_HitShape) return std::hypot(px - x, py - y) <= radius + m_Radius;
    if (m_HitShape == 1) {
        // Into the box's own frame: turned back by its angle around the previous position.
        const float dx = x - px, dy = y - py;
        const float c = Cos(-m_Angle), s = Sin(-m_Angle);
        const float lx = dx * c - dy * s, ly = dx * s + dy * c;
        // The nearest point of the box to the shot's centre, in the box's own frame.
        const float nx = std::fmax(-m_HalfX, std::fmin(m_HalfX, lx));
        const float ny = std::fmax(-m_HalfH, std::fmin(m_HalfH, ly));
        // A centre inside the box counts even when radius is zero. The distance test catches a
        // circle that only overlaps an edge.
        const bool inside = std::fabs(lx) <= m_HalfX && std::fabs(ly) <= m_HalfH;
        return inside || std::hypot(lx - nx, ly - ny) <= radius;
    }
    const bool acrossX = x + radius > m_BoxLeft && m_BoxRight > x - radius;
    // With mirrorWithGravity set under inverted gravity, m_BoxTop and m_BoxBottom swap roles in
    // the vertical test. Only HitByPlayerShot passes true.
    if (mirrorWithGravity && g_GravitySign == -1) return acrossX && m_BoxTop > y - radius && y + radius > m_BoxBottom;
    return acrossX && y + radius > m_BoxTop && m_BoxBottom > y - radius;
}

// Effect counts grow with m_Strength. At strength 0 there are still two kind-27 effects and one
// kind-13 effect, plus the shot's own sparks.
void cEnemyObjectBase::ShotHitEffects(cPlayerBullet& shot, float sx, float sy) {
    const int facing = PlayerBase().m_AnimState & 1;
    Effect(sx, sy, 81, 0.0f, 0, 0, 255, 0, 1.0f);
    for (int i = 0; i < m_Strength; ++i) {
        const float v = static_cast<float>(5 + RandomMod(6));
        Effect(sx, sy, 91, v, m_HitAngle + 24768 + RandomMod(16001), 0, 255, 0, 1.0f);
    }
    for (int i = 0; i < m_Strength + 2; ++i) {
        const float v = static_cast<float>(3 + RandomMod(4));
        Effect(sx, sy, 27, v, RandomMod(65537), 0, 255, 0, 1.0f);
    }
    for (int i = 0; i < m_Strength; ++i) {
        const float v = static_cast<float>(5 + RandomMod(9));
        Effect(sx, sy, 24, v, m_HitAngle - 4000 + RandomMod(8001), 0, 255, 0, 1.0f);
    }
    for (int i = 0; i < m_Strength + 1; ++i) {
        const float v = static_cast<float>(5 + RandomMod(6));
        Effect(sx, sy, 13, v, m_HitAngle - 4000 + RandomMod(8001), 0, 255, 0, 1.0f);
    }
    shot.SpawnHitSparks();
    if (shot.m_Kind == 4) {
        for (int i = 0; i < 9; ++i) {
            const float ox = static_cast<float>(RandomMod(81) - 40);
            const float oy = static_cast<float>(RandomMod(71) - 40);
            // The spread angle is chosen by the player's facing bit, so the extra effects of a
            // kind-4 shot point the way she faces.
            const int angle = facing == 0 ? RandomMod(6001) - 3000 : RandomMod(6001) + 29768;
            Effect(sx + ox, sy + oy, 150, 6.0f, angle, 30, 255, 0, 1.0f);
        }
    }
}

// Goes through every active player bullet in one pass. m_ShotHit, the contact point and
// m_TouchedElement end up describing the last shot that touched.
void cEnemyObjectBase::HitByPlayerShot() {
    m_ShotHit = 0;
    const float g = static_cast<float>(g_GravitySign);
    const float px = m_PrevX, py = m_PrevY;
    for (const auto& slot : g_CharacterManager.m_PlayerBullets) {
        cPlayerBullet& shot = *slot;
        if (!shot.m_Active) continue;
        const float sx = shot.m_X, sy = shot.m_Y;
        if (!ShotTouches(sx, sy, shot.m_Radius, true)) continue;
        m_TouchedElement = shot.m_Element;
        m_ShotHit = 1;
        m_ContactX = sx;
        m_ContactY = sy;
        const int facing = PlayerBase().m_AnimState & 1;

        // Only a kind-0 shot knocks out the carried magic. Zeroing m_CarriedMagic means it drops
        // once. Example: facing 0 puts the medal 20 right with speed 5, and facing 1 puts it 20
        // left with speed −5.
        if (shot.m_Kind == 0 && m_CarriedMagic >= 1) {
            g_HitStopFrames = 7;
            SpawnActive(TYPE_MAGIC_MEDAL, px + 20.0f - 40.0f * facing, py - 18.0f * g, m_CarriedMagic,
                        static_cast<float>(5 - 10 * facing), -7.0f * g, 900.0f);
            m_CarriedMagic = 0;
            PlaySeThrottled(SE_ID_TUEPOKO);
            Effect(px, py, 50, 0.0f, m_HitAngle + 24768 + RandomMod(16001), 0, 255, 0, 1.0f);
        }

        // Once a shot sets m_InvincibleFrames above zero, later shots in the same pass still show
        // the medal drop but neither spend a hit nor deal damage.
        if (m_Damageable && m_InvincibleFrames <= 0) {
            // A shot-blocking object still uses up the shot's hits and shows the effects. It just
            // takes no damage.
            --shot.m_HitsLeft;
            ShotHitEffects(shot, sx, sy);
            if (!m_BlocksShots) {
                TakeDamage(shot.m_Damage);
                m_InvincibleFrames = shot.m_HitInterval;
                m_StunFrames = shot.m_HitStun;
                SetTint(230, 170, 64);
            }
        }
        // Last, so this hit's effects used the direction of the hit before.
        m_HitAngle = GetAngleF(px - sx, py - sy);
    }
}

// Enemy bullets with an element kind above zero are tested at their previous positions, with no
// gravity mirroring. An entry that is this same object is skipped.
void cEnemyObjectBase::TouchEnemyShots() {
    m_ShotHit = 0;
    for (const auto& slot : g_CharacterManager.m_EnemyBullets) {
        EnemyBullet& b = *slot;
        if (!b.m_Active || b.m_ElementKind <= 0 || &b == this) continue;
        if (!ShotTouches(b.m_PrevX, b.m_PrevY, b.m_Radius, false)) continue;
        m_TouchedElement = b.m_ElementKind;
        // A damageable object costs each touching bullet one HP for every frame they overlap.
        if (m_Damageable) b.m_Hp -= 1.0f;
        m_ShotHit = 1;
        m_ContactX = b.m_PrevX;
        m_ContactY = b.m_PrevY;
        m_HitAngle = GetAngleF(m_PrevX - b.m_PrevX, m_PrevY - b.m_PrevY);
    }
}

// While invincible, HP stays the same. The defeat block below still runs whenever HP is already at
// or below zero.
void cEnemyObjectBase::TakeDamage(float damage) {
    if (m_InvincibleFrames <= 0) {
        g_CharacterManager.CreateEffect(m_PrevX - 17.0f, m_PrevY, 201, damage, 0, 0, 255, 0, 1.0f, 0.0f, 0);
        // Saturated: a huge damage from a data table made the conversion undefined.
        m_LastDamage = objmath::TruncToInt(damage);
        m_Hp -= damage;
        // The damage sound plays only if the object survives the hit.
        if (m_Hp > 0.0f) PlaySeThrottled(SE_ID_BOSSDAMAGE);
    }
    if (m_Hp <= 0.0f) {
        m_Hp = 0.0f;
        // m_Vx becomes the knock-back speed that Die moves along m_HitAngle. Example: damage 10
        // gives speed 14 and stun 5. Damage 20 gives stun 10, which is then capped to 8.
        m_Vx = damage + 4.0f;
        if (damage >= 3.0f) m_StunFrames = objmath::TruncToInt(damage * 0.5);
        // A new shake starts only when none is running.
        if (g_Camera.m_ShakeFrames <= 0) g_Camera.StartShake(5, 3);
        if (m_StunFrames > 8) m_StunFrames = 8;
    }
}

void cEnemyObjectBase::DefeatBurst() {
    for (int i = 0; i < 6; ++i) {
        const float v127 = static_cast<float>(3 + RandomMod(4));
        Effect(m_X, m_Y, 127, v127, RandomMod(65537), 1, 240, -17, 1.5f);
        const float v40 = static_cast<float>(13 + RandomMod(6));
        Effect(m_X, m_Y, 40, v40, RandomMod(65537), 2, 240, -25, 1.0f);
    }
    Effect(m_X, m_Y, 71, 0.0f, 0, 0, 255, 0, 1.0f);
}

void cEnemyObjectBase::FreezeIntoIce() {
    // Six effects at angles stepped 10922 apart from 49152, then the ice bullet object at the
    // previous position.
    for (int k = 0; k < 6; ++k) Effect(m_PrevX, m_PrevY, 109, 3.0f, 49152 + k * 10922, 0, 255, 0, 1.0f);
    SpawnActive(TYPE_ICE_BULLET, m_PrevX, m_PrevY, 0, 0.0f, 0.0f);
}

// Coins rise by coinRise against gravity. Each coin gets a sideways speed from 2·RandomUnit()−1.
void cEnemyObjectBase::ThrowDrops(float coinRise, bool stompBonus) {
    const float g = static_cast<float>(g_GravitySign);
    // The stomp bonus applies only when at least one kind-0 coin is already listed. Example: combo
    // 12 adds 2. The bonus is added to m_DropCoins[0] itself, so it stays in the count for later
    // calls.
    if (stompBonus && m_DropCoins[0] >= 1) {
        const int combo = PlayerBase().m_StompCombo;
        for (int threshold : {5, 10, 15, 20}) {
            if (combo >= threshold) ++m_DropCoins[0];
        }
    }
    for (int kind = 0; kind < 3; ++kind) {
        for (int i = 0; i < m_DropCoins[kind]; ++i) {
            const float vx = static_cast<float>(2.0 * objmath::RandomUnit() - 1.0);
            g_CharacterManager.SpawnCoin(m_PrevX, m_PrevY - coinRise * g, kind, vx, -6.0f);
        }
    }
    const float y = m_PrevY - 34.0f * g;
    for (int i = 0; i < m_DropLifeUp; ++i) SpawnActive(TYPE_LIFE_UP, m_PrevX, y, 0, 0.0f, -4.0f);
    for (int i = 0; i < m_DropSpecial; ++i) SpawnActive(TYPE_SPECIAL, m_PrevX, y, 0, 0.0f, -4.0f);
    for (int i = 0; i < m_DropOneUp; ++i) SpawnActive(TYPE_ONE_UP, m_PrevX, y, 0, 0.0f, -4.0f);
}

// Case 0 goes through the throttle. Cases 1 to 3 play directly. Any other value is silent.
void cEnemyObjectBase::PlayDefeatSound() {
    switch (m_DeathSound) {
        case 0: PlaySeThrottled(SE_ID_ENEMYDEAD_S); break;
        case 1: case 2: PlayUnthrottled(g_Se_enemydead_m); break;
        case 3: PlayUnthrottled(g_Se_crystalbreak); break;
        default: break;
    }
}

// Called once per frame by Die and DieFalling. Every frame it keeps the object harmless and
// non-solid and holds m_Timer at 0. Experience is given only on the first frame, and that is the
// only frame that returns true.
bool cEnemyObjectBase::CountDefeatFrame() {
    ++m_DeathFrames;
    m_HurtsPlayer = 0;
    m_SolidBlock = 0;
    m_Timer = 0;
    if (m_DeathFrames != 1) return false;
    PlayerBase().AddExp(m_Exp);
    return true;
}

void cEnemyObjectBase::Die() {
    const float g = static_cast<float>(g_GravitySign);
    if (CountDefeatFrame()) {
        if (m_TouchedElement == ELEMENT_ICE) {
            // The frozen block replaces the object; the rest of the frame still runs.
            FreezeIntoIce();
            m_Dead = 1;
        }
        m_Vy = 0.0f;
        // A defeat far outside the view is silent and shows no burst.
        if (IsInView(120.0f)) {
            PlayDefeatSound();
            if (!m_NoDeathEffect && !m_Frozen) DefeatBurst();
        }
        ThrowDrops(32.0f, true);
    }

    // After 30 frames the object vanishes in the style chosen by m_VanishStyle. Style 2 or above
    // shows nothing.
    if (m_DeathFrames > 30) {
        if (m_VanishStyle == 0) {
            for (int i = 0; i < 6; ++i) {
                const float v = static_cast<float>(12 + RandomMod(8));
                Effect(m_X, m_Y, 127, v, RandomMod(65537), 1, 240, -25, 1.0f);
            }
            Effect(m_PrevX, m_PrevY, 123, 0.0f, 0, 3, 100, -5, 0.1f, 0.05f);
        } else if (m_VanishStyle == 1) {
            Effect(m_PrevX, m_PrevY, 56, 0.0f, 0, 0, 0, 0, 1.0f);
        }
        m_Dead = 1;
    }

    // A frozen object drops straight down with gravity and leaves m_PrevX and m_PrevY unchanged.
    // Otherwise the knock-back from TakeDamage carries it along m_HitAngle, with gravity added
    // each frame.
    if (m_Frozen >= 1) {
        m_Vy = static_cast<float>(m_Vy + 0.3 * g);
        m_Y += m_Vy;
    } else {
        m_X += Cos(m_HitAngle) * m_Vx;
        m_Y += Sin(m_HitAngle) * m_Vx;
        m_PrevX = m_X;
        m_Vy = static_cast<float>(m_Vy + 0.3 * g);
        m_Y += m_Vy;
        m_PrevY = m_Y;
    }
}

void cEnemyObjectBase::DieFalling() {
    const float g = static_cast<float>(g_GravitySign);
    if (CountDefeatFrame()) {
        // On the first frame, map value 4 of every normal door is cleared.
        for (const auto& o : g_CharacterManager.m_StageObjects) {
            if (o->m_Kind == TYPE_NORMAL_DOOR) o->m_MapInt[4] = 0;
        }
        // Restoring the carried magic keeps the body around until a kind-0 shot knocks the medal
        // out.
        m_CarriedMagic = m_InitialMagic;
        if (m_DeathSound == 3) {
            PlayUnthrottled(g_Se_crystalbreak);
        } else {
            PlaySeThrottled(SE_ID_BOSSBRAKE);
        }
        if (!m_NoDeathEffect) {
            for (int i = 0; i < 6; ++i) {
                const float v = static_cast<float>(5 + RandomMod(5));
                Effect(m_X, m_Y, 77, v, RandomMod(65537), 0, 255, 0, 1.0f);
            }
            for (int i = 0; i < 24; ++i) {
                const float v = static_cast<float>(15.0 + 13.0 * objmath::RandomUnit());
                const int angle = RandomMod(65537);
                Effect(m_X, m_Y, 127, v, angle, RandomMod(4), 200, -4, 1.0f);
            }
            Effect(m_X, m_Y, 64, m_Radius * 0.5f, 0, 10, 255, 0, 1.0f);
        }
        ThrowDrops(34.0f, false);
    }

    // Example: with m_InitialMagic 3, the body stays until a shot takes the medal and frame 10 has
    // passed, or until frame 240 at the latest. With no magic it ends after frame 10.
    if (m_DeathFrames > 240 || (m_DeathFrames > 10 && m_CarriedMagic == 0)) {
        if (m_VanishStyle == 0) {
            Effect(m_PrevX, m_PrevY, 71, 0.0f, 0, 0, 0, 0, 1.0f);
        } else if (m_VanishStyle == 1) {
            Effect(m_PrevX, m_PrevY, 56, 0.0f, 0, 0, 0, 0, 1.0f);
        }
        m_Dead = 1;
    }
    // Every tenth frame the tint is set again.
    if (m_DeathFrames % 10 == 0) SetTint(150, 100, 64);

    m_Vx = 0.0f;
    // Once m_Landed is set, the fall speed stops growing.
    if (!m_Landed) m_Vy = static_cast<float>(m_Vy + 0.2 * g);
    // The body has to move for it to fall at all; nothing else moves a defeated object.
    m_Y += m_Vy;
    UpdateHitBox();

    // Pushes the body out of every other stage object first, then out of the tiles.
    for (const auto& o : g_CharacterManager.m_StageObjects) {
        if (o.get() != this) ResolveAgainstObject(*o);
    }
    ResolveAgainstTiles(true);

    // Shots are still checked so they can knock the medal out of the falling body.
    HitByPlayerShot();
}

// Plays the ice and burst effects that a defeat would, then restores the object's starting state.
// m_Timer −420 gives a count before it is active again.
void cEnemyObjectBase::Respawn() {
    if (m_TouchedElement == ELEMENT_ICE) FreezeIntoIce();
    // The burst shows only when m_Timer is above zero.
    if (m_Timer > 0) DefeatBurst();
    m_Hp = m_MaxHp;
    m_Timer = -420;
    SetPosition(m_SpawnX, m_SpawnY);
    m_Vx = m_InitialVx;
    m_Mode = m_InitialMode;
    m_CarriedMagic = m_InitialMagic;
}
