#include "gimmicks/TrapKit.h"

#include <algorithm>

#include "core/SaveGlobal.h"
#include "player/MagicKind.h"
#include "stagecore/OccupancyGrid.h"
#include "stagecore/StageGlobals.h"

namespace trapkit {

void BurstUnlessInvincible(cPlayer& p) {
    if (p.m_InvincibleFrames <= 0) SpawnPlayerHurtEffect(p.m_PrevX, p.m_PrevY);
}

void DeadlyHit(cPlayer& p, const stDeadlyHit& hit) {
    if (g_EnjoyMode == 1) {
        if (hit.easyBurst) BurstUnlessInvincible(p);
        p.TakeDamage(hit.easyDamage);
        p.m_Returning = 1;
        return;
    }
    BurstUnlessInvincible(p);
    // The deadly hazards pass the invincibility that follows a hit; the magic one still holds.
    p.m_InvincibleFrames = 0;
    p.TakeDamage(hit.damage);
}

float LowY(float a, float b) { return std::min(a, b); }
float HighY(float a, float b) { return std::max(a, b); }

namespace {
bool Within(float v, float lo, float hi) { return v >= lo && v <= hi; }
}  // namespace

bool SpikeTouches(const cPlayer& p, int facing, float top, float left, float right, float bottom,
                  const stSpikeRules& rules) {
    const float T = p.m_Box.m_Top, L = p.m_Box.m_Left, R = p.m_Box.m_Right, B = p.m_Box.m_Bottom;
    if (facing == KEY_UP || facing == KEY_DOWN) {
        if (!(R > left && right > L)) return false;
        const stVerticalRule& r = rules.vertical[facing == KEY_UP ? 0 : 1][g_GravitySign == 1 ? 0 : 1];
        const bool edge = r.herBottomOnTop ? Within(B, top + r.lo, top + r.hi) : Within(T, bottom + r.lo, bottom + r.hi);
        if (!edge) return false;
        if (r.onGround && !p.m_OnGround) return false;
        if (r.ballCounts && p.ActiveMagic() == MAGIC_BALL) return true;
        return r.falling ? p.m_Vy >= 0.0f : p.m_Vy <= 0.0f;
    }
    // Side spikes: her extent and the box's overlap along y. Compared in world terms, so that
    // they also hurt under reversed gravity, where the gravity-terms comparison never held.
    const bool across = HighY(T, B) > LowY(top, bottom) && HighY(top, bottom) > LowY(T, B);
    if (!across) return false;
    if (facing == KEY_LEFT) return Within(R, left - 1.0f, left + 1.0f) && p.m_Vx >= 0.0f;
    // Kept: the right-facing side has no tolerance, unlike the 1 px of the left-facing one.
    if (facing == KEY_RIGHT) return L == right && p.m_Vx <= 0.0f;
    return false;
}

void RemoveTile(cMapHitObjectBase& t) {
    t.m_Removed = 1;
    t.m_Collides = t.m_Wall = t.m_Platform = 0;
    g_OccupancyGrid.Set(t.m_Col, t.m_Row, 0);
    if (t.m_HalfSize == 40) {
        g_OccupancyGrid.Set(t.m_Col + 1, t.m_Row, 0);
        g_OccupancyGrid.Set(t.m_Col, t.m_Row + 1, 0);
        g_OccupancyGrid.Set(t.m_Col + 1, t.m_Row + 1, 0);
    }
}

void FreeObjectCell(const cEnemyObjectBase& o) {
    if (o.m_OnGrid != 1 || !(o.m_SolidBlock || o.m_SolidTop)) return;
    g_OccupancyGrid.Set(o.m_TileCol, o.m_TileRow, 0);
}

}  // namespace trapkit
