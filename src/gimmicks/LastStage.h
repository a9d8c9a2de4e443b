// The last stage's barrier: walls, chains and a heart per group (m_Mode). Coming near a
// group's heart breaks it: its chains go one by one and its walls fade and stop being solid.
// A broken group stays broken across restarts (cStageScene::m_HeartGroupBroken).
// m_ParamB is the direction of the glow's pulse and m_DrawAngle its value (5 to 100).
#pragma once

#include "stagecore/EnemyObjectBase.h"

// Whether the group's heart broke; groups outside the flags' range never count as broken.
bool HeartGroupBroken(int group);
void BreakHeartGroup(int group);

class LastStage_Wall : public cEnemyObjectBase {
public:
    LastStage_Wall();
    void Move() override;
    void Draw() override;
};

class LastStage_Chain : public cEnemyObjectBase {
public:
    LastStage_Chain();
    void Move() override;
    void Draw() override;
};

class LastStage_Heart : public cEnemyObjectBase {
public:
    LastStage_Heart();
    void Move() override;
    void Hit() override;
    void Draw() override;
};
