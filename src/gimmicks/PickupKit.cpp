/*
 * Helpers for the pickup objects that keep no state of their own: they read the installed player,
 * the gravity sign, the current save slot, the world and stage numbers and the stage's fragment
 * counters, and they write only to the object passed in or to new effects.
 */
#include "gimmicks/PickupKit.h"

#include <cmath>

#include "core/SaveData.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"
#include "stagecore/StageSelect.h"

namespace pickupkit {

cPlayer& Heroine() {
    if (auto* p = dynamic_cast<cPlayer*>(&PlayerBase())) return *p;
    return g_Player;
}

void PickupBurst(const cEnemyObjectBase& o) {
    // Angles k * 8192 for k 0..7 run from 0 to 57344, eighths of a 65536 turn.
    for (int k = 0; k < 8; ++k) Effect(o.m_PrevX, o.m_PrevY, 60, 4.0f, k * 8192);
}

bool OverlapByGravity(const stBox& a, const stBox& b) {
    if (!(a.right >= b.left && b.right >= a.left)) return false;
    if (g_GravitySign == 1) return a.bottom >= b.top && b.bottom >= a.top;
    if (g_GravitySign == -1) return a.top >= b.bottom && b.top >= a.bottom;
    return false;
}

bool InReach(const cEnemyObjectBase& o) {
    const cPlayer& p = Heroine();
    if (p.m_Returning) return false;
    const float d = std::hypot(p.m_X - o.m_PrevX, p.m_Y - o.m_PrevY);
    // Hit radius 20 and object radius 25 reach out to 45; a distance of exactly 45 still counts.
    return d <= static_cast<float>(p.m_HitRadius) + o.m_Radius;
}

void FallOrStay(cEnemyObjectBase& o, bool falls) {
    o.m_NoCollide = falls ? 0 : 1;
    o.m_OnGrid = falls ? 0 : 1;
    if (falls) o.MoveGravity();
}

void StepShine(cEnemyObjectBase& o) {
    // Every 30th tick, a draw from 0..100 of 13 or less (14 chances in 101) starts a shine.
    if (o.m_AnimTimer % 30 == 0 && Uniform(0, 100) <= 13) {
        o.m_AnimTimer = 0;
        o.m_Facing = 1;
    }
    if (o.m_Facing != 1) return;
    // Timer 0..20 shows frames 0..6; at 21 the shine ends and the frame returns to 0.
    o.m_AnimFrame = static_cast<int16_t>(o.m_AnimTimer / 3);
    if (o.m_AnimTimer >= 21) {
        o.m_Facing = 0;
        o.m_AnimTimer = 0;
        o.m_AnimFrame = 0;
    }
}

// Mended: the fragment index came from the placement unchecked, and one outside 0..2 read and
// wrote past the stage's three counters.
int* StageFragment(int index) {
    if (index < 0 || index > 2) return nullptr;
    return &g_StageScene.m_StageFragments[index];
}

bool FragmentOwned(int index) {
    cSaveData& d = g_SaveData;
    if (d.m_Slot < 0 || d.m_Slot >= SAVE_SLOTS) return false;
    const int* cell = FragmentCell(d.m_Fragments[d.m_Slot], g_WorldNo, g_StageNo, index);
    return cell && *cell >= 1;
}

}  // namespace pickupkit
