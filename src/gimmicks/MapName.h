// The name plate of the area: shown once per map when the heroine first comes near, then
// faded out and removed. It runs in the draw pass, so its alpha moves in the pause too while
// its timer (play frames) does not.
//
// Placement values read: m_Mode the name (frame of the name sheet); m_ParamA 1 = the second
// style.
#pragma once

#include "stagecore/EnemyObjectBase.h"

class MapNameDraw : public cEnemyObjectBase {
public:
    MapNameDraw();
    void Draw() override;
};
