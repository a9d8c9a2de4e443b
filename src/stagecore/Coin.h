// The pooled coin pickup; its kind (0, 1, 2) is m_Mode. The manager's pool and passes use these
// fields; its behaviour is the gimmicks' (src/gimmicks/Coin.cpp).
#pragma once

#include "stagecore/EnemyObjectBase.h"

class Coin : public cEnemyObjectBase {
public:
    Coin() { m_Kind = 17; }
    ~Coin() override;

    void Move() override;
    void Hit() override;
    void Draw() override;
};
