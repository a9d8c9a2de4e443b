// The options screen: the three volumes, the key configuration, window or full screen, the
// walk-button mode and the easy mode. It runs as title state 1, as the stage's options
// sub-state (from the pause menu) and as the world map's options state; the key
// configuration (frontend/KeyConfig.h) runs inside it.
#pragma once

#include "frontend/KeyConfig.h"

enum eOptionsRow {
    OPTIONS_BGM_VOLUME = 0,
    OPTIONS_SE_VOLUME = 1,
    OPTIONS_VOICE_VOLUME = 2,
    OPTIONS_KEY_CONFIG = 3,
    OPTIONS_SCREEN_MODE = 4,
    OPTIONS_WALK_BUTTON = 5,
    OPTIONS_ENJOY_MODE = 6,
    OPTIONS_BACK = 7,
};

struct stOptionsScreen {
    int m_KeyConfigOpen = 0;  // the key configuration runs inside this screen
    int m_Row = 0;            // eOptionsRow
    int m_FadeAlpha = 0;      // 0..255, raised by each drawn frame
    int m_PendingScreenMode = 0;  // the screen mode shown and toggled
};

extern stOptionsScreen g_OptionsScreen;

// Every opener resets the screen first: key configuration closed, row 0, no fade, the pending
// screen mode taken from the current one.
void ResetConfigScreen();
// One frame of input; closing goes back to the opener chosen by g_GameMode.
void UpdateConfigScreen();
// One frame of drawing, queued inside the host's frame.
void DrawConfigScreen();

// The screen mode the options toggle to from `mode`. Every stored mode but 1 is a window.
int ToggledScreenMode(int mode);
