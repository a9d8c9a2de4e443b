// The water ball the world-3 Aqua throws at the heroine. It flies straight along m_ParamA at the
// speed in m_Vx; Marin's parasol puts it into state 1, where it bursts into a ring of shots and
// is gone a frame later. Its kind code is 509, which the parasol looks for.
#pragma once

#include <memory>

#include "stagecore/EnemyObjectBase.h"

class Aqua_WaterBall : public cEnemyObjectBase {
public:
    Aqua_WaterBall();
    void Move() override;
    void Draw() override;
};

std::unique_ptr<cEnemyObjectBase> CreateAqua_WaterBall();
