#include "stagecore/ScrollPoint.h"

#include "stagecore/ObjectCreators.h"

ScrollPoint::ScrollPoint() {
    m_CullOffscreen = 0;
    m_Radius = 20.0f;
    m_SolidBlock = 0;
    m_NoCollide = 1;
    m_Kind = 225;
    m_Hp = 999999.0f;
    m_HurtsPlayer = 0;
    m_Damageable = 0;
    // Its cell is recorded but, with neither solid flag, not blocked.
    m_OnGrid = 1;
}

std::unique_ptr<cEnemyObjectBase> CreateScrollPoint() { return std::make_unique<ScrollPoint>(); }
