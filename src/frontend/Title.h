// The title screen (game mode 0).
#pragma once

#include <cstdint>

#include "framework/resource/AsyncLoad.h"

struct stTitleScreen {
    uint8_t m_FirstRun = 0;
    int m_SlotCursor = 0;
    Dorvik::Resource::AsyncLoadResourceList m_LoadList;
};

extern stTitleScreen g_TitleScreen;

void UpdateTitle();
void ResetTitle();
void LoadTitleResources();
