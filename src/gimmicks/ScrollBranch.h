// The branch post of an auto-scrolling stage: touched, it switches the camera's route to its
// branch, and it and every other post on screen fade away.
//
// Placement values read: m_ParamA the branch; m_MapFloat[4] non-zero = invisible (no drawing,
// no burst).
#pragma once

#include "stagecore/EnemyObjectBase.h"

constexpr int OBJECT_KIND_SCROLL_BRANCH = 226;

class ScrollBunki : public cEnemyObjectBase {
public:
    ScrollBunki();
    void Hit() override;
    void Draw() override;
};
