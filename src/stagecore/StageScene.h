// The in-stage scene (game mode 5).
#pragma once

#include <cstdint>

#include "framework/resource/LoadList.h"
#include "stagecore/TalkStrip.h"

class cStageScene {
public:
    // Left, right, top, bottom, centre x, centre y of the 1280 x 720 view, in world pixels.
    float m_View[6] = {0.0f, 1280.0f, 0.0f, 720.0f, 640.0f, 360.0f};
    // The stage's image loads; nothing of the stage runs or draws until they are ready.
    Dorvik::Resource::AsyncLoadResourceList m_ImageLoadList;
    uint8_t m_ResourcesReady = 0;
    stTalkStrip m_TalkStrip;

    void Update();
};

extern cStageScene g_StageScene;
