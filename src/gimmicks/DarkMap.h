// DarkMap (kind 220): darkness over the screen around the heroine. m_Alpha is its depth; the
// light magic in her active slot thins it (further with the light in both slots).
#pragma once

#include "stagecore/EnemyObjectBase.h"

class DarkMap : public cEnemyObjectBase {
public:
    DarkMap();
    void Move() override;
    void Draw() override;
};
