// What the shooting magics add to the shared cast helpers: the magic button's press and
// repeats, the ready test, the spawn of a shot, and how a cast treats the magic power.
#pragma once

#include "framework/sound/SeCooldown.h"
#include "player/MagicAct.h"
#include "player/PlayerInternal.h"

namespace player_detail {

// Hold count of the magic button: 1 on the frame of the press, 0 while it is up.
inline int MagicHold() { return g_ButtonHold[BTN_MAGIC]; }
// A press, or a held button on every nth frame of holding (n, 2n, ...).
inline bool PressOrRepeat(int n) {
    const int hold = MagicHold();
    return hold == 1 || (n > 0 && hold > 0 && hold % n == 0);
}

inline bool Ready(cPlayer& p) { return ActiveCooldown(p) <= 0; }

// SpawnPlayerBullet(x, y, kind, speed, angle, variant).
inline void Spawn(float x, float y, int kind, float speed, float angle, float variant) {
    g_CharacterManager.SpawnPlayerBullet(x, y, kind, speed, angle, variant);
}

// How an action treats the magic power: what it stores as its cost and whether it tests it.
enum eCostRule : int {
    COST_NONE,        // neither
    COST_STORE_TEST,  // stores its cost, does nothing while the power is below it
    COST_STORE,       // stores its cost without testing it
    COST_TEST,        // tests whatever cost the last magic stored
};

// False while the power is below the cost the rule tests.
inline bool PayCost(cPlayer& p, eCostRule rule, int cost) {
    switch (rule) {
        case COST_STORE_TEST: return p.PayMagicCost(cost);
        case COST_STORE: p.StoreMagicCost(cost); return true;
        case COST_TEST: return p.MagicPowerCovers(p.m_MagicPower[MAGIC_POWER_COST]);
        case COST_NONE: break;
    }
    return true;
}

}  // namespace player_detail
