// The title screen (game mode 0).
#pragma once

#include <cstdint>

#include "framework/resource/AsyncLoad.h"

struct stTitleScreen {
    uint8_t m_FirstRun = 0;
    uint8_t m_Loaded = 0;  // the pictures have finished loading (set once, never cleared)
    int m_State = 0;       // 7 the first-run notice, -1 the opening
    int m_FrameCounter = 0;  // frames in the current state, never above 100000
    int m_MenuTimer = 0;     // drawn frames since the pictures were loaded
    int m_SlotCursor = 0;
    uint8_t m_SoundsQueued = 0;
    Dorvik::Resource::AsyncLoadResourceList m_LoadList;   // the title's pictures, polled
    Dorvik::Resource::AsyncLoadResourceList m_SoundList;  // its sounds, never polled
};

extern stTitleScreen g_TitleScreen;

// The game-mode-0 frame. Until the picture list reports loaded the title draws its dark
// loading backdrop and takes no input.
void UpdateTitle();
// The whole title frame, from the clear to the presentation.
void DrawTitle();
// The title's opening state and music.
void ResetTitle();
// Queues the pictures the title screens and the whole game share on the title's list, and
// the first time also the shared sound effects and voices on its sound list. The pictures
// decode on the kit's worker threads: the title polls its list instead of the start-up
// waiting for them.
void LoadTitleResources();
