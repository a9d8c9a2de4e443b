// The key configuration screen: binds player 1's twelve controls to keyboard keys or to the
// buttons of one pad, resets them to the defaults, and writes KeyMap.ini after each change.
// It runs as title state 2, inside the options screen and as the world map's state 3.
#pragma once

#include <cstdint>

constexpr int KEY_CONFIG_CONTROLS = 12;

enum eKeyConfigRow { KEY_CONFIG_CAPTURE = 0, KEY_CONFIG_RESET = 1, KEY_CONFIG_BACK = 2 };
enum eKeyConfigReset { KEY_RESET_NONE = 0, KEY_RESET_QUESTION = 1, KEY_RESET_DONE = 2 };

struct stKeyConfigScreen {
    stKeyConfigScreen();

    float m_RowX[KEY_CONFIG_CONTROLS] = {};  // where each binding is listed
    float m_RowY[KEY_CONFIG_CONTROLS] = {};
    uint8_t m_PadHadButton[4] = {};  // per pad: some button was down on the previous frame
    uint8_t m_KeyTaken = 0;          // a key was taken on the previous frame
    int m_TextAlpha = 255;
    int m_Row = 0;        // eKeyConfigRow
    int m_Step = 0;       // capture: the control asked for; reset question: 0 Yes, 1 No
    uint8_t m_Capturing = 0;
    int m_ResetState = 0;  // eKeyConfigReset
    uint8_t m_PulseDown = 0;
    int m_PulseAlpha = 100;
};

extern stKeyConfigScreen g_KeyConfigScreen;

// Row 0, not capturing, no reset question, every pad taken as held and a key as just taken
// (so a press that opened the screen binds nothing). Runs on every exit of the screen.
void ResetKeyConfigScreen();
void UpdateKeyConfigScreen();
void DrawKeyConfigScreen();

// Back to the world map's menu (game mode 3) or the stage's pause menu (5), where the options
// and the key configuration lead when they close there; nothing in other modes.
void ReturnToMapOrPauseMenu();

// The binding slot of a control index: the identity for 0-11, else 20 (no slot).
int KeyBindingSlot(int control);
// The display name of a DirectInput key code; "unknown" for a code without one.
const char16_t* GetKeyName(int code);
// The capture prompt of a step 0-11 (UTF-8), null outside them.
const char* KeyConfigPrompt(int step);
