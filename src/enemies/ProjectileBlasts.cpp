// The wind gust, the ground shock wave, the bomb and the bursting shell.
#include <algorithm>

#include "enemies/ProjectileKit.h"
#include "enemies/ProjectileObjects.h"
#include "framework/draw/SpriteSet.h"
#include "framework/sound/SeCooldown.h"
#include "player/MagicObjects.h"
#include "player/Player.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/EnemyBullet.h"
#include "stagecore/ObjectMath.h"
#include "stagecore/StageGlobals.h"

using namespace projectile;
using enemykit::RandomAngle;
using objmath::RandomMod;

namespace {
constexpr uint16_t PRIORITY_LOW = 38767;
constexpr uint16_t PRIORITY_SHELL = 39762;
constexpr uint16_t PRIORITY_OBJECT = 39767;
constexpr float UPDRAFT = 49152.0f;
constexpr int UPDRAFT_FRAMES = 160;
constexpr int BOSS_GUST_MODE = 1;

// A frame counter that runs 0..4 and starts again.
void Advance(int& counter) { counter = counter >= 4 ? 0 : counter + 1; }

// The stage's breakable blocks, which a bomb's blast breaks.
bool Breakable(int kind) { return kind == 74 || kind == 75 || kind == 79; }

// The blast part of the bomb and the shell: it hurts from now on and grows to radius 40.
void GrowBlast(cEnemyObjectBase& o) {
    o.m_HurtsPlayer = 1;
    o.m_Radius = std::min(o.m_Radius + 5.0f, 40.0f);
}

// The fuse part of the bomb and the shell: thrown at frame 1 with m_ParamA as the vertical
// speed, put out by ice or water. True when it is out.
bool FuseOut(cEnemyObjectBase& o) {
    if (o.m_Timer == 1) o.m_Vy = o.m_ParamA;
    if (o.m_TouchedElement == ELEMENT_ICE || o.m_TouchedElement == ELEMENT_WATER) {
        o.m_Dead = 1;
        return true;
    }
    return false;
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// The wind gust

void EnemyBullet_Wind::Move() {
    MoveAngle();
    cPlayer& p = g_Player;
    if (m_ParamA == UPDRAFT) {
        if (DistanceToPlayerX() <= 30.0f && DistanceToPlayerY() <= 80.0f) {
            // Toward the top of the screen under normal gravity, toward its bottom (away from
            // her floor) under reversed gravity.
            const float g = static_cast<float>(g_GravitySign);
            if (g * p.m_Vy >= -5.0f) p.m_Vy -= 0.8f * g;
            p.m_Y -= (p.m_OnWaterSurface ? 2.2f : 1.1f) * g;
            p.UpdateHitBox();
        }
        if (m_Timer >= UPDRAFT_FRAMES) m_Dead = 1;
    } else if (DistanceToPlayer(1) <= 50.0f && p.m_InvincibleFrames <= 70) {
        // The push goes to the heroine herself, so a decoy does not draw it away.
        const int a = objmath::AngleIndex(m_ParamA);
        if (p.m_PushX >= -10.0f && p.m_PushX <= 10.0f) p.m_PushX += objmath::Cos(a);
        if (p.m_PushY >= -10.0f && p.m_PushY <= 10.0f) p.m_PushY += objmath::Sin(a);
    }
    if (m_Mode == BOSS_GUST_MODE) {
        m_HurtsPlayer = 1;
        m_FixedBox = 1;
        if (m_ParamB == 0.0f) m_ParamB = 180.0f;
        if (static_cast<float>(m_Timer) >= m_ParamB) {
            m_Dead = 1;
            for (int i = 0; i < 5; ++i) Effect(m_X, m_Y, 56, 3.0f, RandomAngle());
        }
    }
}

void EnemyBullet_Wind::Draw() {
    m_TintR = m_TintG = m_TintB = 56;
    m_Facing = m_Vx > 0.0f ? 2 : 3;
    const bool updraft = m_ParamA == UPDRAFT;
    float s = updraft ? 2.0f : 1.5f;
    if (m_Mode == BOSS_GUST_MODE) {
        s = 2.5f;
        m_FixedBox = 1;
        m_HalfX = 28.0f;
        m_HalfH = 39.0f;
    }
    if (m_AnimTimer % 3 == 0) {
        int slow = m_AnimFrame;
        Advance(slow);
        m_AnimFrame = static_cast<int16_t>(slow);
    }
    if (m_AnimTimer % 2 == 0) Advance(m_EvenFrame);
    Advance(m_EveryFrame);

    const int g = g_GravitySign;
    const int flip = ((m_Facing & 1) ? 0 : 1) + (g == -1 ? 2 : 0);
    const stColor colour(255, m_TintR, m_TintG, m_TintB);
    struct stPiece {
        int frame;
        float below, scale;
    };
    const stPiece column[5] = {
        {m_EvenFrame, 13.0f, s}, {m_AnimFrame, 0.0f, s + 0.4f}, {m_EveryFrame, 28.0f, s - 0.5f},
        {m_EvenFrame, 20.0f, s - 0.4f}, {m_EveryFrame, 35.0f, s - 0.7f},
    };
    for (int copy = 0; copy < (updraft ? 2 : 1); ++copy) {
        for (const stPiece& piece : column) {
            const float dy = static_cast<float>(g) * (piece.below + 50.0f * static_cast<float>(copy)) + m_DrawOffsetY;
            DrawAt(*this, SPR_WIND, piece.frame, m_DrawOffsetX, dy, piece.scale, piece.scale, colour, PRIORITY_OBJECT,
                   0, flip);
        }
    }

    if (m_AnimTimer % 2 == 0) {
        const int dx = RandomMod(31) - 15;
        const int dy = RandomMod(51);
        Effect(m_PrevX + static_cast<float>(dx), m_PrevY + static_cast<float>(dy), 153, 2.0f, 49152, 0, 150, -9, 0.3f);
    }
    if (m_Mode == BOSS_GUST_MODE && m_Timer % 14 == 0) {
        const int a56 = RandomAngle();
        Effect(m_PrevX, m_PrevY, 56, 2.0f, a56);
        const int a52 = RandomAngle();
        Effect(m_PrevX, m_PrevY, 52, 3.0f, a52);
    }
}

// ---------------------------------------------------------------------------------------------
// The shock wave

void EnemyBullet_Shougekiha::Move() {
    MoveGravity();
    if (m_Timer % 5 == 0) Effect(m_X, m_Y, 129, 0.0f, 0);
    if (m_HitWall || m_X <= -80.0f || m_X >= static_cast<float>(g_MapWidthPx + 80) || m_Timer >= 1200) m_Dead = 1;
}

void EnemyBullet_Shougekiha::Draw() {
    m_PulseSteps += m_State == 0 ? 1 : -1;
    if (m_PulseSteps >= 12) m_State = 1;
    if (m_PulseSteps <= 2) m_State = 0;
    const float s = static_cast<float>(m_PulseSteps) * 0.05f;
    DrawAt(*this, SPR_SHOCKWAVE, 1, 0.0f, 25.0f, s * 0.8f, s * 1.2f, stColor(120, 64, 64, 64), PRIORITY_LOW, 0);
}

// ---------------------------------------------------------------------------------------------
// The bomb

void EnemyBullet_Bomb::Move() {
    m_Vx = Slowed(m_Vx, 0.05f);
    if (m_State == 0) {
        if (!FuseOut(*this) && m_Timer >= 200) SetState(1);
    } else if (m_State == 1) {
        GrowBlast(*this);
        if (m_Timer == 1) {
            PlaySeThrottled(SE_ID_BOMB);
            BlastRing(m_X, m_Y);
        }
        if (m_Timer % 3 == 0) BlastSparks(m_X, m_Y);
        for (const auto& slot : g_CharacterManager.m_StageObjects) {
            cEnemyObjectBase& o = *slot;
            if (!o.m_Active || !Breakable(o.m_Kind)) continue;
            const float dx = o.m_PrevX - m_X, dy = o.m_PrevY - m_Y;
            const float reach = o.m_Radius + m_Radius;
            if (dx * dx + dy * dy <= reach * reach) o.m_TouchedElement = ELEMENT_BLAST;
        }
        if (m_Timer >= 18) m_Dead = 1;
    }
    MoveGravity();
}

void EnemyBullet_Bomb::Draw() {
    // The blast is drawn by its effects alone.
    if (m_State == 0) DrawLitBomb(*this, stColor(255, 80, 60, 80));
}

// ---------------------------------------------------------------------------------------------
// The bursting shell

void EnemyBullet_Sakuretudan::Move() {
    m_Vx = Slowed(m_Vx, 0.03f);
    if (m_State == 0) {
        if (!FuseOut(*this) && (m_Timer >= 200 || m_TouchedSolid)) SetState(1);
    } else if (m_State == 1) {
        GrowBlast(*this);
        if (m_Timer == 1) {
            BlastRing(m_X, m_Y);
            BlastSparks(m_X, m_Y);
            // A count beyond the bullet pool would only overwrite its own bullets (and a
            // corrupted huge one hung the frame): at most one bullet per record handed out.
            const int limit = g_CharacterManager.m_EnemyBulletPoolSize;
            int n = m_ParamB == 0.0f ? 6 : objmath::TruncToInt(m_ParamB);
            n = std::min(n, limit);
            for (int i = 0; i < n; ++i) {
                const float angle = static_cast<float>(65536.0 / n * i);
                g_CharacterManager.SpawnEnemyBullet(m_X, m_Y + 4.0f, EBMOVE_STRAIGHT, 40, 5.0f, angle, 0.0f, 0.0f,
                                                    0.0f, 0, 1.0f);
            }
        }
        if (m_Timer >= 2) m_Dead = 1;
    }
    MoveAngle();
}

void EnemyBullet_Sakuretudan::Draw() {
    m_DrawAngle = Turned(m_DrawAngle, -1200);
    const float x = m_PrevX - g_Camera.m_X, y = m_PrevY - g_Camera.m_Y;
    ::DrawImage(SpriteSetAt(SPR_ENEMY_BULLET), stDrawRect(124, 129, 52, 52), stDrawRect(x - 38.0f, y - 38.0f, 76, 76),
              PRIORITY_SHELL, m_DrawAngle, 0.5f, 0.5f, stColor(m_FadeAlpha, 255, 255, 255), 0);
}
