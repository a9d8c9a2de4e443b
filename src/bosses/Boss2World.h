// Aqua, the boss of world 2: she walks into the arena, talks, fights in two phases with
// punches, jumping stomps and wall-to-wall dashes, floods the arena between them, and talks
// again before the clear is recorded.
#pragma once

#include <memory>

#include "stagecore/BossBase.h"

class Boss_2World : public cBossBase {
public:
    Boss_2World();

    void Move() override;
    void Hit() override;
    void Draw() override;
    void LoadParams() override;
    void SetAction(int group, int pattern) override;
    void Update() override;

    void Pattern1_1() override;  // hub of phase 0
    void Pattern1_2() override;  // triple punch
    void Pattern1_3() override;  // jump stomp
    void Pattern1_4() override;  // dash
    void Pattern1_5() override;  // close punch
    void Pattern1_6() override;  // back jump stomp
    void Pattern2_1() override;  // hub of phase 1
    void Pattern2_2() override;  // air volley
    void Pattern2_3() override;  // punch chain
    void Pattern2_4() override;  // jump stomp with a fan of lobs
    void Pattern2_5() override;  // aimed punches
    void Pattern2_6() override;  // double dash
    void Pattern2_7() override;  // last stand
    void PhaseChange1() override;
    void PhaseChange2() override;  // defeat

    void Appear();
    void StartFight();
    void AfterFight();
    void OnCleared();

protected:
    void OnStun(bool first) override;
    void OnStunEnd() override;

private:
    struct stStomp;
    void JumpStomp(const stStomp& s);
    // One dash run from the wind-up to the wall; true once she hit a wall this frame.
    bool DashRun(float speed, bool wideTrail, float wallGap, bool crashPose);
    struct stPunches;
    void Punches(const stPunches& p);
};

std::unique_ptr<cBossBase> CreateBoss_2World();
