// Marin, the world-1 boss: walks into the water arena with the heroine, talks, fights two HP
// bars (pattern groups 1 and 2), talks again after her defeat and records the clear.
#pragma once

#include <memory>

#include "stagecore/BossBase.h"

class Boss_1World : public cBossBase {
public:
    Boss_1World();

    void Move() override {}
    void Hit() override;
    void Draw() override;
    void LoadParams() override;
    void SetAction(int group, int pattern) override;
    void Update() override;

    void Pattern1_1() override;
    void Pattern1_2() override;
    void Pattern1_3() override;
    void Pattern1_4() override;
    void Pattern1_5() override;
    void Pattern1_6() override;
    void Pattern2_1() override;
    void Pattern2_2() override;
    void Pattern2_3() override;
    void Pattern2_4() override;
    void Pattern2_5() override;
    void Pattern2_6() override;
    void Pattern2_7() override;
    void PhaseChange1() override;
    void PhaseChange2() override;

    void Appear();
    void StartFight();
    void AfterFight();
    void OnCleared();

    // The column of the jellyfish rain (a float kept in a work entry).
    float RainColumn() const { return WorkFloat(3); }
    void SetRainColumn(float x) { SetWorkFloat(3, x); }
    // The finale's spiral: its radius and 16-bit angle.
    float SpiralRadius() const { return WorkFloat(4); }
    int SpiralAngle() const { return m_Work[5]; }
    // The dizzy stars' frame while stunned or beaten.
    float m_StarFrame = 0.0f;

protected:
    void OnStun(bool first) override;
    void OnStunEnd() override;

private:
    float WorkFloat(int i) const;
    void SetWorkFloat(int i, float v);
    bool RightOfHer() const;
    // -1 when she is left of the boss, +1 otherwise.
    float TowardHer() const { return RightOfHer() ? -1.0f : 1.0f; }
    // Both leaps: the pattern's carried magic, when the fall starts and which hub it lands in.
    void Leap(int carried, int fallFrom, int hubGroup);
    // x 700 one pixel at a time; the pose too when `turn`.
    void WalkToMiddle(bool turn);
    void Aura();
    void Carry(int kind) { m_CarriedMagic = kind; }
};

std::unique_ptr<cBossBase> CreateBoss_1World();
