// A waypoint of the auto-scroll route: where the camera's top-left corner is aimed. Its
// placement gives the route branch (m_ParamA), the node number (m_Mode), the speed from this
// node on (m_Vx) and the scroll mode (m_MapInt[4]). It draws nothing.
#pragma once

#include "stagecore/EnemyObjectBase.h"

class ScrollPoint : public cEnemyObjectBase {
public:
    ScrollPoint();
};
