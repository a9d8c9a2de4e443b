// Aqua of the world-3 duo: the brawler beside Marin. The map places her in the arena and the
// world-3 controller commands her through her mode field (0 free, 1-8 her attacks, 20 down);
// she throws water balls, dashes from view edge to view edge smashing what stands in her way,
// stomps, punches, kicks Marin's spikes along, and in the duo attack bounces off Marin's
// parasol at the heroine. The heroine's own parasol bounces her back up.
#pragma once

#include <memory>

#include "bosses/World3BossMarin.h"

class World3Boss_Aqua : public World3Boss_Marin {
public:
    World3Boss_Aqua();
    ~World3Boss_Aqua() override;

    void Move() override;
    void TakeDamage(float damage) override;
    void Draw() override;

    // Every frame of her dashes and jumps: ice pillars she runs into shatter, breakable blocks
    // and ice blocks just ahead of her break.
    void SmashObstacles();
    // The x of the last Marin in the stage list, 0 when there is none.
    static float FindMarinX();

private:
    void Free();
    void WaterBalls();
    void Dash(bool kicksSpikes);
    void JumpStomp();
    void TriplePunch();
    void WalkAndShots();
    void DuoCombo();

    // The dash's end at the view's edges; true once she crashed this frame.
    bool DashWall(bool sound);
    void KickSpikes();
    void BreakIceBullets();
    // Her fall onto the heroine meets the heroine's parasol: she bounces off into `bounceState`.
    bool ParasolBounce(int bounceState);
    void AuraOn();
    bool HerRight() const;
};

std::unique_ptr<cEnemyObjectBase> CreateWorld3Boss_Aqua();
