/*
 * Shared jellyfish behaviour: each function works in place on the enemy object it is given. The
 * walk helpers call MoveGravity, and the ledge jump sets its speed before that call. HitPhase,
 * LedgeTurn and Bounce are called from an override's Hit. LedgeTurn's air counter is owned by the
 * caller, so it persists between frames.
 */
#include "enemies/KurageBody.h"

#include <cmath>

#include "framework/sound/SeCooldown.h"
#include "framework/util/Random.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/ObjectMath.h"
#include "stagecore/PlayerBase.h"
#include "stagecore/StageGlobals.h"

namespace kurage {

void PlainWalk(cEnemyObjectBase& o) { o.MoveGravity(); }

void WalkInModes(cEnemyObjectBase& o, unsigned modes) {
    // Modes outside 0..31 never walk, which keeps the shift in range. For example, modes 0b101
    // walks in modes 0 and 2.
    if (o.m_Mode >= 0 && o.m_Mode < 32 && (modes >> o.m_Mode) & 1u) o.MoveGravity();
}

void Hop(cEnemyObjectBase& o) {
    o.MoveGravity();
    // m_OwnGravity is always +1, so the hop points up the screen whatever the stage gravity.
    if (o.m_Landed) o.m_Vy = -9.0f * static_cast<float>(o.m_OwnGravity);
}

void LedgeJump(cEnemyObjectBase& o) {
    if (o.m_Landed && o.IsLedgeAhead()) {
        // Zero counts as unset and is replaced once, so every later jump reuses -10.
        if (o.m_ParamA == 0.0f) o.m_ParamA = -10.0f;
        o.m_Vy = static_cast<float>(g_GravitySign) * o.m_ParamA;
    }
    o.MoveGravity();
}

void HitPhase(cEnemyObjectBase& o) {
    if (o.m_Hp > 0.0f && (o.m_Damageable || o.m_BlocksShots)) o.HitByPlayerShot();
    if (!o.m_NoCollide) o.CollideObjects();
}

void LedgeTurn(cEnemyObjectBase& o, int& airFrames) {
    bool test = true;
    if (o.m_Landed) {
        airFrames = 0;
    } else {
        // Only the first airborne frame, while the counter is still 0, tests the ledge. Landing
        // resets the counter.
        test = airFrames <= 0;
        ++airFrames;
    }
    if (test && o.IsLedgeAhead()) o.m_Vx = -o.m_Vx;
}

void Bounce(cEnemyObjectBase& o) {
    cPlayerBase& p = PlayerBase();
    if (o.DistanceToPlayer(1) > 40.0f || p.m_InvincibleMagicFrames > 0) return;
    // s is +1 when she is to the right, so she is pushed away from the jellyfish.
    const int s = p.m_X > o.m_PrevX ? 1 : -1;
    PlaySeThrottled(SE_ID_BANE);
    p.m_Vx = 13.0f * static_cast<float>(s);
    const float x = o.m_PrevX + static_cast<float>(s) * o.m_Radius, y = o.m_PrevY;
    g_CharacterManager.CreateEffect(x, y, 69, 0.0f, s == 1 ? 32768 : 0, 0, 255, 0, 1.0f, 0.0f, 0);
    for (int i = 0; i < 6; ++i) {
        const float u = static_cast<float>(objmath::RandomUnit());
        // This gives -6000..6000 around angle 0, or around 32768 for the other side.
        const int spread = objmath::RandomMod(12001) - 6000;
        g_CharacterManager.CreateEffect(x, y, 57, 7.0f + 7.0f * u, s == 1 ? spread : spread + 32768, 0, 255, 0, 1.0f,
                                        0.0f, 0);
    }
}

void Draw(cEnemyObjectBase& o, int spriteSet, bool large, float periodBase) {
    o.m_Facing = o.m_Vx > 0.0f ? 2 : 3;
    // For example, base 7 with vx -3 gives a period of 4. A speed of 5 or more clamps to 2.
    int period = static_cast<int>(periodBase - std::fabs(o.m_Vx));
    if (period < 2) period = 2;
    if (o.m_AnimTimer >= period) {
        o.m_AnimTimer = 0;
        ++o.m_AnimFrame;
        if (o.m_AnimFrame >= 4) o.m_AnimFrame = 0;
    }
    if (large) o.m_Scale = 2.0f;
    o.DrawImage(spriteSet);
}

}  // namespace kurage
