// The pooled coin pickup; its kind is m_Mode. The manager's pool and passes use these fields;
// its behaviour is the gimmicks' (src/gimmicks/Coin.cpp).
#pragma once

#include "stagecore/EnemyObjectBase.h"

// Every kind is worth the same; they differ only in how the coin moves and looks.
enum eCoinKind {
    COIN_FALLING = 0,      // falls, lands and bounces
    COIN_FIXED = 1,        // stays where spawned (every coin placed in a map)
    COIN_FIXED_TRAIL = 2,  // stays, trailing sparks away from the heroine
};

class Coin : public cEnemyObjectBase {
public:
    Coin();
    ~Coin() override;

    void Move() override;
    void Hit() override;
    void Draw() override;
};
