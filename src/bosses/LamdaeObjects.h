// The world-5 boss's own objects: the ice pillar that breaks under elemental shots and sends
// the boss's older ice shots upward, the crystal bit that grows, waits its turn and flies at
// the heroine, and the invisible hit area of a sword slash.
#pragma once

#include <memory>

#include "stagecore/EnemyObjectBase.h"

class IcePall : public cEnemyObjectBase {
public:
    IcePall();
    void Hit() override;
    void Draw() override;
};

class Lamdae_Crystalbit : public cEnemyObjectBase {
public:
    Lamdae_Crystalbit();
    void Move() override;
    void Draw() override;
};

class Lamdae_SwordHantei : public cEnemyObjectBase {
public:
    Lamdae_SwordHantei();
    void Move() override;
    void Draw() override {}
};

std::unique_ptr<cEnemyObjectBase> CreateIcePall();
std::unique_ptr<cEnemyObjectBase> CreateLamdae_Crystalbit();
std::unique_ptr<cEnemyObjectBase> CreateLamdae_SwordHantei();
