// The world-3 duo's controller: the one current boss of the fight, without a body. It talks
// before and after, draws the HUD, holds the three HP bars and directs Marin and Aqua, the
// stage objects of the arena, by writing commands into their mode fields.
#pragma once

#include <memory>

#include "stagecore/BossBase.h"

class Boss_3World : public cBossBase {
public:
    Boss_3World();
    ~Boss_3World() override;

    void Move() override {}
    // Never hit: no shot tests and no collisions.
    void Hit() override {}
    void Draw() override;
    void LoadParams() override;
    void SetAction(int group, int pattern) override;
    void Update() override;

    void Pattern1_1() override;  // phase 0: commands 1-4
    void Pattern2_1() override;  // phase 1: commands 5, 6, 7, 4
    void Pattern3_1() override;  // phase 2: free play and the duo combo in turn
    void PhaseChange1() override;
    void PhaseChange2() override;
    void PhaseChange3() override;  // defeat
    void PhaseChange4() override {}  // never bound: the phase stops at 3

    void Appear();
    void StartFight();
    void AfterFight();
    void OnCleared();

    // Whether some Marin and some Aqua of the stage list are down (HP 0 or less).
    struct stPartnersDown {
        bool marin = false;
        bool aqua = false;
    };
    static stPartnersDown PartnersDown();
    // The command into every partner's mode field, with its sub-state and timer zeroed.
    static void SendCommand(int command);

private:
    // A hub state with its command and length; state 0 waits.
    struct stHubState {
        int command;
        int length;
    };
    void RunHub(const stHubState (&states)[4], int stateCount, bool freeFirst);
    void EnterHubState(int state);
    void BreakDuoPhase();
    // The change between two phases: the new bar's HP and refill, then the partners revived.
    void ChangePhase(int phase);
    void RevivePartners(int phase);
    bool InHub() const;
};

std::unique_ptr<cBossBase> CreateBoss_3World();
