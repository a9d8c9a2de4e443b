// Input: the keyboard and up to four pads turned, through each player's bindings, into four
// button words per player every frame.
#pragma once

#include <cstdint>

enum eGameButton {
    BTN_UP = 0, BTN_DOWN, BTN_LEFT, BTN_RIGHT, BTN_DECIDE, BTN_CANCEL,
    BTN_MAGIC, BTN_JUMP, BTN_WALK, BTN_CHANGE, BTN_RELEASE, BTN_MENU,
    GAME_BUTTONS = 20
};

struct stInputState {
    uint32_t m_Idle = 0;      // up this frame and the last
    uint32_t m_Pressed = 0;   // down this frame, up the last
    uint32_t m_Held = 0;      // down this frame and the last
    uint32_t m_Released = 0;  // up this frame, down the last
};

extern stInputState g_Input[4];

void InitInput();
void PollInput();
