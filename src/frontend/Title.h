// The title screen (game mode 0).
#pragma once

#include <cstdint>

#include "framework/resource/AsyncLoad.h"

struct stTitleScreen {
    uint8_t m_FirstRun = 0;
    uint8_t m_Loaded = 0;
    int m_State = 0;  // 7 the first-run notice, -1 the opening
    int m_SlotCursor = 0;
    uint8_t m_SoundsQueued = 0;
    Dorvik::Resource::AsyncLoadResourceList m_LoadList;   // the title's pictures, polled
    Dorvik::Resource::AsyncLoadResourceList m_SoundList;  // its sounds, never polled
};

extern stTitleScreen g_TitleScreen;

void UpdateTitle();
// The title's opening state and music.
void ResetTitle();
// Queues the pictures the title screens and the whole game share on the title's list, and
// the first time also the shared sound effects and voices on its sound list.
void LoadTitleResources();
