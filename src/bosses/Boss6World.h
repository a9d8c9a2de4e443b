// Coela, the last boss: she talks, fights through four HP bars, each with its own pattern
// group, rebuilds the arena and raises the water between them, and her defeat clears the game.
// The class is shared by several source files: the life cycle (Boss6World.cpp), the phase
// changes and defeat (Boss6WorldPhase.cpp), one file per pattern group
// (Boss6WorldGroup1.cpp .. Boss6WorldGroup4.cpp) and the clear (Boss6WorldClear.cpp).
// A helper only one file needs stays a file-local function taking the boss.
#pragma once

#include <cstdint>
#include <memory>

#include "stagecore/BossBase.h"

class Boss_6World : public cBossBase {
public:
    uint8_t m_MessageShown = 0;  // pattern 3-2's talk-strip message, once per boss object
    int32_t m_SpinAngles[2] = {0, 0};  // the finale's fourth and fifth running shot angles

    Boss_6World();

    void Move() override {}
    void Hit() override;
    void Draw() override;
    void LoadParams() override;
    void SetAction(int group, int pattern) override;
    void SetRandomAction(int group, int low, int high) override { PickRandomAction(group, low, high); }
    void Update() override;

    void Pattern1_1() override;  // group 1: the random hub
    void Pattern1_2() override;
    void Pattern1_3() override;
    void Pattern1_4() override;
    void Pattern1_5() override;
    void Pattern1_6() override;
    void Pattern1_7() override;
    void Pattern1_8() override;
    void Pattern2_1() override;  // group 2: the fixed chain
    void Pattern2_2() override;
    void Pattern2_3() override;
    void Pattern2_4() override;
    void Pattern2_5() override;
    void Pattern2_6() override;
    void Pattern2_7() override;
    void Pattern2_8() override;
    void Pattern2_9() override;
    void Pattern3_1() override;  // group 3: the forks and the gravity cycle
    void Pattern3_2() override;
    void Pattern3_3() override;
    void Pattern3_4() override;
    void Pattern3_5() override;
    void Pattern3_6() override;
    void Pattern3_7() override;
    void Pattern3_8() override;
    void Pattern4_1() override;  // group 4: the loop, then the finale
    void Pattern4_2() override;
    void Pattern4_3() override;
    void Pattern4_4() override;
    void Pattern4_8() override;
    void PhaseChange1() override;
    void PhaseChange2() override;
    void PhaseChange3() override;
    void PhaseChange4() override;  // defeat

    void Appear();
    void StartFight();
    void AfterFight();
    void OnCleared();

protected:
    void OnStun(bool first) override;
    void OnStunEnd() override;
};

std::unique_ptr<cBossBase> CreateBoss_6World();
