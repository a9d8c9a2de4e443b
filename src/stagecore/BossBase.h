// The boss as the stage reaches it: the record every boss derives from, and the one current
// boss. The bosses define the behaviour (src/bosses/BossBase.cpp).
#pragma once

#include <memory>

#include "stagecore/EnemyObjectBase.h"

class cBossBase : public cEnemyObjectBase {
public:
    int m_BossState = 0;  // 1 talk before the fight, 2 fighting, 3 after-fight talk, 4 defeat and clear
    uint8_t m_Invulnerable = 0;  // set by a boss while nothing may hurt it

    ~cBossBase() override;
    // The boss's own per-frame action.
    virtual void Update();
    // A hit by the heroine (her stomp or her invincible touch): damage and stun.
    virtual void TakeHit(float damage, float piyori);
    void Step() override;
    void HitByPlayerShot() override;
    void DrawBossBar() override;
};

// Kept outside the object lists: the factory replaces it, the stage clear empties it.
extern std::unique_ptr<cBossBase> g_Boss;
// A second slot that nothing fills.
extern std::unique_ptr<cBossBase> g_SubBoss;
