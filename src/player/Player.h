// The heroine. Her fields are the stage's record of her (cPlayerBase); her own behaviour comes
// with her controls.
#pragma once

#include "stagecore/PlayerBase.h"

class cPlayer : public cPlayerBase {
public:
    // The per-stage reset: full HP (the rest of the heroine's state comes with her controls).
    void EnterStage() override;
};

extern cPlayer g_Player;
