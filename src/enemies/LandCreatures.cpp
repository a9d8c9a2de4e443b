/*
 * Defines nine land enemies on cEnemyObjectBase. Each constructor loads its stats from one
 * LAND_ROWS row through enemykit::ApplyRow, then changes a few flags. Move runs a small state
 * machine on m_State and m_Timer, firing through enemykit::Fire or spawning through
 * enemykit::SpawnActive. Draw then picks a sprite or a rectangle of the common enemy sheet from
 * m_AnimTimer, the facing and the gravity sign. Tsuta alone overrides Hit: it catches fire and
 * burns away. The Create functions at the end hand each enemy out as a unique_ptr to the base.
 */
#include "enemies/LandCreatures.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "enemies/EnemyKit.h"
#include "enemies/ObjectCreators.h"
#include "framework/draw/SpriteSet.h"
#include "framework/sound/SeCooldown.h"
#include "framework/sound/SoundGlobals.h"
#include "player/MagicKind.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/EnemyBullet.h"
#include "stagecore/ObjectMath.h"
#include "stagecore/PlayerBase.h"
#include "stagecore/StageGlobals.h"

using enemykit::Fire;
using enemykit::stEnemyRow;

namespace {

// Indexes LAND_ROWS, so its order must stay the same as the table's rows.
enum eLandRow { ROW_PUNCH, ROW_TEATIME, ROW_PATAINU, ROW_HAMSTAR, ROW_PRAIRIE, ROW_ARROW, ROW_KOBITO, ROW_HANA, ROW_TSUTA };

// kind, facing, radius, half x, half h, HP, reward, coins, hurts, damageable, platform,
// stompable, fixed box, magic.
constexpr stEnemyRow LAND_ROWS[] = {
    {194, 1, 35, 34, 39, 4, 4, 5, 1, 1, 1, 1, 1, MAGIC_CHARGE_WATER},
    {46, 0, 25, 25, 29, 2, 2, 0, 1, 1, 1, 1, 0, MAGIC_TEA_TIME},
    {40, 0, 18, 20, 20, 1, 1, 1, 1, 1, 1, 1, 0, MAGIC_NONE},
    {43, 0, 18, 20, 20, 1, 2, 1, 1, 1, 1, 1, 0, MAGIC_BROOM},
    {47, 1, 18, 20, 20, 5, 5, 0, 1, 1, 1, 1, 0, MAGIC_BEACH_BALL},
    {48, 1, 22, 22, 35, 2, 3, 0, 1, 1, 1, 1, 0, MAGIC_ARROW},
    {45, 0, 13, 20, 20, 1, 1, 1, 1, 1, 1, 1, 0, MAGIC_MINIMUM},
    {126, 0, 25, 30, 30, 5, 7, 5, 1, 1, 1, 1, 0, MAGIC_NONE},
    {141, 0, 20, 20, 20, 99999, 1, 0, 0, 0, 0, 1, 0, MAGIC_NONE},
};

constexpr uint16_t PRIORITY_OBJECT = 39767;
constexpr uint16_t PRIORITY_IVY = 39762;
constexpr int ID_TOGE_MOVE = 37;
constexpr int ID_BOMB = 408;
// Element codes, compared with m_TouchedElement and written into m_ElementKind by Tsuta.
constexpr int ELEMENT_FIRE = 4, ELEMENT_ICE = 5, ELEMENT_WATER = 6;

bool Reversed() { return g_GravitySign == -1; }
// Uses the object's current tint channels with the given alpha, so a SetTint flash shows in the
// pictures drawn here.
stColor Tint(int alpha, const cEnemyObjectBase& o) { return stColor(alpha, o.m_TintR, o.m_TintG, o.m_TintB); }

// A picture cut from the common enemy sheet by source rectangle.
void DrawCommon(const stDrawRect& src, const stDrawRect& dst, stColor colour, int flip) {
    ::DrawImage(SpriteSetAt(SPR_COMMON_ENEMY), src, dst, PRIORITY_OBJECT, 0, 0.5f, 0.5f, colour, flip);
}

// Goes through an int, so the drawn x is always a whole value.
float Truncated(float v) { return static_cast<float>(objmath::TruncToInt(v)); }

}  // namespace

// The value is a + (b - a) scaled by objmath::RandomUnit; with a = -5000, b = 5000 and a unit of
// 0.25 it gives -2500.
float LandUniform(float a, float b) { return a + (b - a) * static_cast<float>(objmath::RandomUnit()); }

void LandWalkFrame(cEnemyObjectBase& o, int last) {
    // The faster the walk, the shorter each frame: |m_Vx| = 3 gives 6 ticks, and any |m_Vx| of 7
    // or more hits the floor of 2.
    const float period = std::max(2.0f, 9.0f - std::fabs(o.m_Vx));
    if (static_cast<float>(o.m_AnimTimer) >= period) {
        o.m_AnimTimer = 0;
        ++o.m_AnimFrame;
        // After the last frame the walk wraps back to frame 0.
        if (o.m_AnimFrame > last) o.m_AnimFrame = 0;
    }
}

// ---- PunchUsagi ----

PunchUsagi::PunchUsagi() {
    enemykit::ApplyRow(*this, LAND_ROWS[ROW_PUNCH]);
    m_Angle = 0;
    m_VanishStyle = 1;
    m_DeathSound = 2;
}

void PunchUsagi::Move() {
    switch (m_State) {
        case 0:
            // m_ParamB = 1 marks a jump in flight (set in state 2). On the first landing after it,
            // m_Vx changes sign if the rabbit moves away from the heroine; a zero m_Vx never
            // turns.
            if (m_ParamB == 1.0f && m_Landed == 1) {
                m_ParamB = 0.0f;
                const bool left = IsPlayerLeft(0);
                if ((m_Vx > 0.0f && left) || (m_Vx < 0.0f && !left)) m_Vx = -m_Vx;
            }
            MoveGravity();
            // Attacks only after at least 120 frames in state 0 and within 260 px of the heroine.
            if (DistanceToPlayer(0) <= 260.0f && m_Timer > 119) {
                SetState(1);
                // The jumper passes through state 1 at once: it jumps 30 frames after it noticed her.
                if (m_Mode == 10) SetState(2);
            }
            break;
        case 1:
            if (m_Mode == 0) {
                MoveFall();
                if (m_Timer == 40) SetTint(233, 233, 233);
                if (m_Timer == 60) {
                    // m_Facing here is the value Draw last set (3 when m_Vx <= 0). Facing 3 fires
                    // at angle 32768 from 25 px to the left; facing 2 fires at angle 0 from 25 px
                    // to the right.
                    const int left = m_Facing % 2;
                    Fire({m_PrevX + 25.0f - 50.0f * static_cast<float>(left), m_PrevY - 2.0f, EBMOVE_STRAIGHT, 47,
                          7.0f, static_cast<float>(left * 32768)});
                }
                // Mode 0 punches for 120 frames: flash at 40, shot at 60, back to walking after
                // frame 119.
                if (m_Timer > 119) SetState(0);
            } else if (m_Mode == 10) {
                SetState(2);
            }
            // Any other mode stands in state 1 for good.
            break;
        case 2:
            MoveFall();
            // Crouches at least 30 frames and leaves only from the ground.
            if (m_Timer > 29 && m_Landed == 1) {
                m_Vy = -11.0f;  // kept: not mirrored by gravity
                m_ParamB = 1.0f;
                // m_Y moves up at once, and UpdateHitBox then brings the box in line with the new
                // position.
                m_Y -= 11.0f;
                UpdateHitBox();
                SetState(0);
            }
            break;
        default: break;
    }
}

void PunchUsagi::Draw() {
    m_DrawOffsetY = -10.0f;
    m_Scale = 1.0f;
    if (m_State == 1) {
        // Draw writes the facing that Move's punch shot reads, so the shot follows the last drawn
        // pose.
        m_Facing = 2 + (m_Vx <= 0.0f ? 1 : 0);
        m_DrawOffsetX = m_Vx <= 0.0f ? 20.0f : -20.0f;  // kept afterwards
        // The punch loop shows frames 0..6, each for 5 ticks.
        if (m_AnimTimer > 4) {
            m_AnimTimer = 0;
            ++m_AnimFrame;
            if (m_AnimFrame > 6) m_AnimFrame = 0;
        }
        DrawImage(SPR_PUNCH_USAGI_2);
        return;
    }
    // Walking uses facing 2 when moving right, else 3, with frames 0..5.
    m_Facing = m_Vx > 0.0f ? 2 : 3;
    LandWalkFrame(*this, 5);
    DrawImage(SPR_PUNCH_USAGI);
}

// ---- TeatimeUsagi ----

TeatimeUsagi::TeatimeUsagi() {
    enemykit::ApplyRow(*this, LAND_ROWS[ROW_TEATIME]);
    m_InitialMagic = MAGIC_NONE;  // kept: the tea time is not given back on respawn
    m_AlwaysActive = 0;
}

// Only falls; it has no attack.
void TeatimeUsagi::Move() { MoveFall(); }

void TeatimeUsagi::Draw() { DrawImage(SPR_TEATIME_USAGI); }

// ---- Patainu ----

Patainu::Patainu() {
    enemykit::ApplyRow(*this, LAND_ROWS[ROW_PATAINU]);
    m_UsesPlatforms = 0;
}

void Patainu::Move() {
    // Map float 0 equal to 1 makes a bomb carrier, and the carried magic is written again on every
    // Move.
    const bool bombCarrier = m_MapFloat[0] == 1.0f;
    if (bombCarrier) m_CarriedMagic = MAGIC_BOMB;
    if (m_Mode == 0) {
        // Runs once, on the first Move of mode 0. It keeps the placed speed, cut to int, in
        // m_MapInt[1] and zeroes m_Vx. The state is written directly, so m_Timer is not reset.
        if (m_State == 0) {
            m_State = 1;
            m_MapInt[1] = objmath::TruncToInt(m_Vx);
            m_Vx = 0.0f;
        }
        // The drop kind in m_MapInt[4] is also the patrol's hold at full speed.
        PatrolX(0.2f);
    } else {
        MoveAngle();
    }
    // m_UserInt[2] counts this object's Moves and is the clock for both drops.
    const int clock = ++m_UserInt[2];
    if (bombCarrier) {
        // A bomb carrier drops a bomb every 240 Moves and re-flashes its tint every 15.
        if (clock % 240 == 0) {
            PlaySeThrottled(SE_ID_PUNI);
            enemykit::SpawnActive(ID_BOMB, m_PrevX, m_PrevY, 0, 0.0f, 0.0f);
        }
        if (clock % 15 == 0) SetTint(90, 90, 64);
    }
    if (m_MapInt[4] == 1) {
        // A zero interval becomes 200 before the remainder is taken, so spikes fall at Moves 200,
        // 400 and so on.
        if (m_ParamB == 0.0f) m_ParamB = 200.0f;
        // A float remainder: an interval below 1 cut to int would have divided by zero.
        if (std::fmod(static_cast<float>(clock), m_ParamB) == 0.0f) {
            PlaySeThrottled(SE_ID_PUNI);
            enemykit::SpawnActive(ID_TOGE_MOVE, m_PrevX, m_PrevY, 0, 0.0f, 300.0f);
            g_CharacterManager.CreateEffect(m_PrevX, m_PrevY, 123, 0.0f, 0, 3, 200, -5, 0.1f, 0.06f, 40);
        }
    }
    if (m_MapInt[4] == 4) m_CarriedMagic = MAGIC_LIGHT;
}

void Patainu::Draw() {
    // 36 ticks make four frames of 9, at source x 0, 55, 110 and 165.
    if (m_AnimTimer >= 36) m_AnimTimer = 0;
    const stDrawRect src(55.0f * static_cast<float>(m_AnimTimer / 9), 230.0f, 55.0f, 35.0f);
    // The 55x35 picture is centred on the position: 27 and 17 are about half its size.
    const stDrawRect dst(Truncated(m_PrevX) - 27.0f - g_Camera.m_X, m_PrevY - 17.0f - g_Camera.m_Y, 55.0f, 35.0f);
    // Kept: the picture turns by m_Angle, not by the patrol's direction m_ParamA.
    const int flip = objmath::Cos(m_Angle) * m_Vx > 0.0f ? 1 : 0;
    DrawCommon(src, dst, Tint(m_Alpha, *this), flip);
}

// ---- Hamstar ----

Hamstar::Hamstar() {
    enemykit::ApplyRow(*this, LAND_ROWS[ROW_HAMSTAR]);
    m_BounceAtEdges = 0;
    m_ReflectAtEdges = 1;
    m_StayInMap = 0;
    m_UsesPlatforms = 0;
}

void Hamstar::Move() {
    // Mode 0 drops the carried magic every frame, mode 1 keeps it, and any other mode does not
    // move.
    if (m_Mode == 0) {
        m_CarriedMagic = MAGIC_NONE;
        MoveAngle();
    } else if (m_Mode == 1) {
        MoveAngle();
    }
}

void Hamstar::Draw() {
    const stDrawRect src(m_Mode == 1 ? 500.0f : 380.0f, 0.0f, 60.0f, 40.0f);
    const stDrawRect dst(Truncated(m_PrevX) - 30.0f - g_Camera.m_X, m_PrevY - 20.0f - g_Camera.m_Y, 60.0f, 40.0f);
    // The 1 bit is set when the patrol direction's cosine times m_Vx is not positive. The 2 bit is
    // added under reversed gravity.
    int flip = objmath::Cos(objmath::AngleIndex(m_ParamA)) * m_Vx <= 0.0f ? 1 : 0;
    if (Reversed()) flip |= 2;
    DrawCommon(src, dst, Tint(m_Alpha, *this), flip);
}

// ---- PrairieDog ----

PrairieDog::PrairieDog() {
    enemykit::ApplyRow(*this, LAND_ROWS[ROW_PRAIRIE]);
    m_Angle = 0;
}

void PrairieDog::Move() {
    // Falls on every frame, whatever the state.
    MoveFall();
    switch (m_State) {
        case 0:
            // A zero wait from the map becomes 150 frames.
            if (m_MapInt[4] == 0) m_MapInt[4] = 150;
            if (DistanceToPlayerX() <= 500.0f && m_Timer >= m_MapInt[4]) SetState(1);
            break;
        case 1:
            if (m_Timer == 20) SetTint(255, 255, 255);
            if (m_Timer == 30) {
                PlaySeThrottled(SE_ID_SHOT_M);
                const bool normal = g_GravitySign == 1;
                // 49152 is the upward angle in normal gravity and 16384 under reversed gravity.
                // The lob leans toward the heroine by 16 units per pixel of horizontal distance,
                // so at 250 px it leans 4000 units.
                const float base = normal ? 49152.0f : 16384.0f;
                const float d = DistanceToPlayerX();
                const bool heroineRight = PlayerBase().m_PrevX >= m_PrevX;
                const float angle = heroineRight == normal ? base + 16.0f * d : base - 16.0f * d;
                // The lob's speed is the dog's own m_Vx.
                Fire({m_PrevX, m_PrevY - 5.0f, EBMOVE_LOB, 37, m_Vx, angle});
            }
            // Shoots for 50 frames (the shot at frame 30), then hides for 30 in state 2 before
            // waiting again.
            if (m_Timer > 49) SetState(2);
            break;
        case 2:
            if (m_Timer > 29) SetState(0);
            break;
        default: break;
    }
}

void PrairieDog::Draw() {
    float x = 440.0f;
    if (m_State == 1 || m_State == 2) {
        // The clamp at 23 gives frames 0..3. State 1 climbs from x 440 to 590 and state 2 plays
        // the same strip back down to 440.
        m_AnimTimer = std::min(m_AnimTimer, 23);
        const float step = 50.0f * static_cast<float>(m_AnimTimer / 6);
        x = m_State == 1 ? 440.0f + step : 590.0f - step;
    }
    // While airborne it always shows the first frame.
    if (m_Landed == 0) x = 440.0f;
    const float rise = Reversed() ? 15.0f : 35.0f;
    const stDrawRect src(x, 230.0f, 50.0f, 55.0f);
    const stDrawRect dst(Truncated(m_PrevX - 25.0f - g_Camera.m_X), Truncated(m_PrevY - rise - g_Camera.m_Y), 50.0f,
                         55.0f);
    DrawCommon(src, dst, Tint(255, *this), Reversed() ? 2 : 0);
}

// ---- ArrowGirl ----

ArrowGirl::ArrowGirl() {
    enemykit::ApplyRow(*this, LAND_ROWS[ROW_ARROW]);
    m_Angle = 0;
}

void ArrowGirl::Move() {
    MoveGravity();
    switch (m_State) {
        case 0:
            // A zero wait from the map becomes 140 frames.
            if (m_MapInt[4] == 0) m_MapInt[4] = 140;
            if (DistanceToPlayerX() <= 500.0f && m_Timer >= m_MapInt[4]) SetState(1);
            break;
        case 1:
            // While aiming, facing 0 means the heroine is to the right, else 1.
            m_Facing = PlayerBase().m_PrevX > m_PrevX ? 0 : 1;
            if (m_Timer > 39) SetState(2);
            break;
        case 2:
            if (m_Timer == 8) SetTint(255, 255, 255);
            // Shoots at frame 14 of state 2: speed 10, angle 32768 for facing 1, else 0. The arrow
            // sound plays only if it is loaded.
            if (m_Timer >= 14) {
                Fire({m_PrevX, m_PrevY - 2.0f, EBMOVE_STRAIGHT, 38, 10.0f, m_Facing % 2 ? 32768.0f : 0.0f});
                if (g_Se_arrow) g_Se_arrow->Play();
                // Kept: the animation counter runs on into the rest.
                m_State = 0;
                m_Timer = 0;
            }
            break;
        default: break;
    }
}

void ArrowGirl::Draw() {
    m_DrawOffsetY = -5.0f;
    float x = 0.0f;
    if (m_State == 1) {
        // Aiming shows columns 60..360 (six frames of 6 ticks), shooting shows 360..480, and the
        // rest pose uses column 0.
        m_AnimTimer = std::min(m_AnimTimer, 35);
        x = 60.0f + 60.0f * static_cast<float>(m_AnimTimer / 6);
    } else if (m_State == 2) {
        m_AnimTimer = std::min(m_AnimTimer, 17);
        x = 360.0f + 60.0f * static_cast<float>(m_AnimTimer / 6);
    }
    const float src[4] = {x, 565.0f, 60.0f, 80.0f};
    const float dst[4] = {Truncated(m_PrevX) - 30.0f - g_Camera.m_X, m_PrevY - 40.0f - g_Camera.m_Y - 5.0f, 60.0f,
                          80.0f};
    // DrawImageRect reads these two rectangles.
    std::copy(src, src + 4, m_SrcRect);
    std::copy(dst, dst + 4, m_DstRect);
    DrawImageRect(SPR_COMMON_ENEMY);
}

// ---- MinimumKobito ----

MinimumKobito::MinimumKobito() {
    enemykit::ApplyRow(*this, LAND_ROWS[ROW_KOBITO]);
    m_BounceAtEdges = 0;
    m_ReflectAtEdges = 1;
}

void MinimumKobito::Move() {
    // Moves only in state 0; any other state holds it in place.
    if (m_State == 0) MoveGravity();
}

void MinimumKobito::Draw() {
    // 54 ticks make nine frames of 6, each 36 px wide.
    if (m_AnimTimer >= 54) m_AnimTimer = 0;
    const stDrawRect src(36.0f * static_cast<float>(m_AnimTimer / 6), 305.0f, 36.0f, 36.0f);
    const stDrawRect dst(Truncated(m_PrevX) - 18.0f - g_Camera.m_X, m_PrevY - 18.0f - g_Camera.m_Y, 36.0f, 36.0f);
    const int flip = (m_Vx >= 0.0f ? 1 : 0) + (Reversed() ? 2 : 0);
    DrawCommon(src, dst, Tint(m_Alpha, *this), flip);
}

// ---- Enemy_Hana ----

Enemy_Hana::Enemy_Hana() {
    enemykit::ApplyRow(*this, LAND_ROWS[ROW_HANA]);
    m_BounceAtEdges = 0;
    m_ReflectAtEdges = 0;
}

void Enemy_Hana::Move() {
    if (m_State == 0) {
        // Waits 240 frames between volleys; other states do nothing.
        if (m_Timer >= 240) {
            m_State = 1;
            m_Timer = 0;
        }
        return;
    }
    if (m_State != 1) return;
    const float x = m_PrevX, y = m_PrevY - 15.0f;
    if (m_Mode == 0) {
        if (m_Timer == 30) {
            // Four lobs spaced 4000 apart, centred on 49152, the upward angle.
            for (int angle : {43152, 47152, 51152, 55152}) Fire({x, y, EBMOVE_LOB, 5, 8.0f, static_cast<float>(angle)});
        }
        if (m_Timer > 49) {
            m_State = 0;
            m_Timer = 0;
        }
    } else if (m_Mode == 1) {
        // Fires on frames 60, 120 … 360, six lobs within 5000 either side of straight up, then
        // rests after frame 399. Modes other than 0 and 1 stay in state 1 without firing.
        if (m_Timer > 29 && m_Timer % 60 == 0) Fire({x, y, EBMOVE_LOB, 5, 8.0f, 49152.0f + LandUniform(-5000, 5000)});
        if (m_Timer > 399) {
            m_State = 0;
            m_Timer = 0;
        }
    }
}

void Enemy_Hana::Draw() {
    m_DrawOffsetY = -15.0f;
    DrawImage(SPR_ENEMY_HANA);
}

// ---- Tsuta ----

Tsuta::Tsuta() {
    enemykit::ApplyRow(*this, LAND_ROWS[ROW_TSUTA]);
    // Its row gives 99999 HP and no damage to the player; it is a solid block that only fire
    // removes.
    m_SolidBlock = 1;
    m_Angle = 0;
    m_KeepTint = 1;
    m_DeathSound = 1;
}

void Tsuta::Hit() {
    HitByPlayerShot();
    TouchEnemyShots();
    CollideObjects();
    // Catches only from state 0, so touching fire again while it burns does not restart the 60
    // frames.
    if (m_TouchedElement == ELEMENT_FIRE && m_State == 0) {
        m_State = 1;
        m_Timer = 0;
        PlaySeThrottled(SE_ID_MAGIC_FIRE_WAVE);
    }
}

void Tsuta::Move() {
    if (m_State == 1) {
        // From frame 40 it hands fire on to whatever touches it: the next ivy catches.
        if (m_Timer >= 40) m_ElementKind = ELEMENT_FIRE;
        // Every third burning frame spawns an effect at a random offset around its centre.
        if (m_Timer % 3 == 0) {
            const int dx = objmath::RandomMod(41) - 20;
            const int dy = objmath::RandomMod(41) - 20;
            g_CharacterManager.CreateEffect(m_PrevX + static_cast<float>(dx), m_PrevY + static_cast<float>(dy), 34,
                                            2.0f, 49152, 0, 0, 0, 1.0f, 0.0f, 0);
        }
        // Burnt away without a defeat: no reward, no drops.
        if (m_Timer >= 60) m_Dead = 1;
    }
    // Water or ice puts it out at any frame of the burn and resets the timer.
    if (m_TouchedElement == ELEMENT_WATER || m_TouchedElement == ELEMENT_ICE) {
        m_State = 0;
        m_Timer = 0;
        // Put out, it no longer hands fire on: it kept doing so, and set its neighbours
        // burning from a block that had stopped burning.
        m_ElementKind = 0;
    }
    if (m_State == 0) {
        // Unlit it is grey. While burning, red rises 2 per frame and green 1 per two frames, so
        // from 64 it reaches about 184 red and 94 green by frame 60.
        m_TintR = m_TintG = m_TintB = 64;
    } else if (m_State == 1) {
        m_TintR += 2;
        if (m_Timer % 2 == 0) m_TintG += 1;
        m_TintB = 64;
    }
    // The ivy's picture frame comes from m_ParamA, cut to int.
    m_AnimFrame = static_cast<int16_t>(objmath::TruncToInt(m_ParamA));
    // The hit box is refreshed on every Move.
    UpdateHitBox();
}

void Tsuta::Draw() {
    DrawSprite(SpriteSetAt(SPR_TSUTA), m_AnimFrame, m_PrevX - g_Camera.m_X, m_PrevY - g_Camera.m_Y, PRIORITY_IVY, 0, 0,
               0.5f, 0.5f, 1.0f, 1.0f, Tint(255, *this), 1);
}

// Each creator returns a new, freshly constructed enemy as a pointer to the base.
std::unique_ptr<cEnemyObjectBase> CreatePunchUsagi() { return std::make_unique<PunchUsagi>(); }
std::unique_ptr<cEnemyObjectBase> CreateTeatimeUsagi() { return std::make_unique<TeatimeUsagi>(); }
std::unique_ptr<cEnemyObjectBase> CreatePatainu() { return std::make_unique<Patainu>(); }
std::unique_ptr<cEnemyObjectBase> CreateHamstar() { return std::make_unique<Hamstar>(); }
std::unique_ptr<cEnemyObjectBase> CreatePrairieDog() { return std::make_unique<PrairieDog>(); }
std::unique_ptr<cEnemyObjectBase> CreateArrowGirl() { return std::make_unique<ArrowGirl>(); }
std::unique_ptr<cEnemyObjectBase> CreateMinimumKobito() { return std::make_unique<MinimumKobito>(); }
std::unique_ptr<cEnemyObjectBase> CreateEnemy_Hana() { return std::make_unique<Enemy_Hana>(); }
std::unique_ptr<cEnemyObjectBase> CreateTsuta() { return std::make_unique<Tsuta>(); }
