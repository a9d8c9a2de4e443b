// The options screen (title state 1 and the stage's options state) and the key configuration
// screen inside it. Until they are built these run as stand-ins that draw nothing and only
// close, so that no screen that opens them is left without a way out.
#pragma once

struct stOptionsScreen {
    int m_KeyConfigOpen = 0;
    int m_Row = 0;
    int m_FadeAlpha = 0;
    int m_PendingScreenMode = 0;
};

extern stOptionsScreen g_OptionsScreen;

// Every opener resets the screen first: key configuration closed, row 0, no fade, the pending
// screen mode taken from the current one.
void ResetConfigScreen();
// The frame's logic; the title and the stage draw them inside their own frames.
void UpdateConfigScreen();
void DrawConfigScreen();
void UpdateKeyConfigScreen();
void DrawKeyConfigScreen();
