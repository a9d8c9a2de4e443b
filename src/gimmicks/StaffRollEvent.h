#pragma once

#include "stagecore/EnemyObjectBase.h"

// The ending (type 248): once no enemy is left it locks the heroine, marks the slot finished,
// shows the results panel and after two decide presses saves the slot and returns to the title.
class StaffRollEvent : public cEnemyObjectBase {
public:
    int m_PlayHours = 0;
    int m_PlayMinutes = 0;
    int m_PlaySecs = 0;
    int m_PanelAlpha = 0;

    StaffRollEvent();
    void Move() override;
    void Draw() override;

private:
    void Phase(int phase) { SetState(phase); }
    void DrawParticles();
    void DrawPanel();
};
