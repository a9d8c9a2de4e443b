// Story events placed in stages (type 227; m_Mode picks the event 0-8): each waits for the
// heroine, takes her controls, starts a talk scene and afterwards gives the controls back, lets
// an actor leave or changes the map. Most run once per save slot (a flag in its save values).
#pragma once

#include "stagecore/EnemyObjectBase.h"

constexpr int SCENARIO_EVENT_KIND = 227;

// The slot's save-value entry that marks event `mode` as run (event 0's later-story form for
// mode 0); -1 for an event without one.
int ScenarioEventFlagEntry(int mode);

class ScenarioEvent : public cEnemyObjectBase {
public:
    ScenarioEvent();
    void Hit() override;
    void Draw() override;

private:
    void Phase(int phase) { SetState(phase); }
    void EventBeforeWorld4();
    void EventAfterWorld4();
    void ActorLeaves(float y, bool fixedHeroineY, int talk, float speed, int leavingFacing);
    void TalkWhen(bool ready, int pose, int talk, bool flagAtStart);
    void WalkIntoMapChange();
    void ChangeToSecondMap();
};
