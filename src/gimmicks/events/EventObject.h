// What the stage's story objects (the talk-strip message, the scenario events, the ending) share:
// they touch nothing, hurt nothing and cannot be hurt or frozen.
#pragma once

#include "stagecore/EnemyObjectBase.h"

inline void ApplyStoryObjectDefaults(cEnemyObjectBase& o, int kind, float half, bool alwaysActive) {
    o.m_Kind = kind;
    o.m_HalfX = o.m_HalfH = half;
    o.m_HurtsPlayer = o.m_SolidBlock = o.m_Damageable = o.m_Platform = 0;
    o.m_AlwaysActive = alwaysActive ? 1 : 0;
    o.m_Frozen = 0;
}
