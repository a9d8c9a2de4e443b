// The two goals: the gate, and the dream orb that may hand over to a talk scene before the
// clear. Either one sets the heroine's goal flag; from then on every gate keeps the stage in
// its clear.
//
// Placement values read:
// - GoalGeat (210 sits 30 px below its tile's centre, 211 on it): m_Mode 1 = the secret exit.
// - GoalDream: m_Mode sprite frame, and 1 = the secret exit; m_ParamA non-zero = falls and
//   collides; m_ParamB the pulse's phase.
#pragma once

#include "stagecore/EnemyObjectBase.h"

constexpr int OBJECT_KIND_GOAL = 210;
constexpr int OBJECT_KIND_GOAL_DREAM = 214;
// The scene the dream ending of world 4 stage 10 plays between its goal and its clear.
constexpr int DREAM_ENDING_SCENARIO = 11;

class GoalGeat : public cEnemyObjectBase {
public:
    GoalGeat();
    void Hit() override;
    void Draw() override;
};

class GoalDream : public cEnemyObjectBase {
public:
    GoalDream();
    void Move() override;
    void Hit() override;
    void Draw() override;

private:
    void ClearingStep();
};

// What reaching a goal does to the heroine and the stage, shared by both goals: she stops in
// her goal pose (out of the small form), the clear variant is taken from `secretExit`, the
// burst plays at (x, y) and the first clear's achievement is unlocked.
void ReachGoal(bool secretExit, float burstX, float burstY);
