// The in-stage scene (game mode 5).
#pragma once

class cStageScene {
public:
    void Update();
};

extern cStageScene g_StageScene;
