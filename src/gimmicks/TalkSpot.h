// A talk spot: up pressed while standing at it starts the talk scene of its number; the stage
// runs the scene in its talk sub-state and the spot only waits for play to come back.
//
// Placement values read: m_Mode the scene's number; m_ParamA the sign's look.
#pragma once

#include "stagecore/EnemyObjectBase.h"

class TalkTestObj : public cEnemyObjectBase {
public:
    TalkTestObj();
    void Move() override;
    void Draw() override;
};
