// Input: the keyboard and up to four pads turned, through each player's bindings, into four
// button words per player every frame.
#pragma once

#include <cstdint>

#include "framework/input/KeyMap.h"

enum eGameButton {
    BTN_UP = 0, BTN_DOWN, BTN_LEFT, BTN_RIGHT, BTN_DECIDE, BTN_CANCEL,
    BTN_MAGIC, BTN_JUMP, BTN_WALK, BTN_CHANGE, BTN_RELEASE, BTN_MENU,
    GAME_BUTTONS = 20
};

// The kit's pad bits (ReadPadBits): directions in bits 0..3, kit button n in bit n + 3.
enum ePadBits : uint32_t {
    PAD_DOWN = 1u << 0,
    PAD_LEFT = 1u << 1,
    PAD_RIGHT = 1u << 2,
    PAD_UP = 1u << 3,
    PAD_LEFT_TRIGGER = 1u << 14,   // an XInput left trigger pulled to 30 or more
    PAD_RIGHT_TRIGGER = 1u << 15,  // an XInput right trigger pulled to 30 or more
};

constexpr int kMaxPads = 4;
constexpr int kPadLayoutSize = 20;

struct stInputState {
    uint32_t m_Idle = 0;      // up this frame and the last
    uint32_t m_Pressed = 0;   // down this frame, up the last
    uint32_t m_Held = 0;      // down this frame and the last
    uint32_t m_Released = 0;  // up this frame, down the last
};

extern stInputState g_Input[kInputPlayers];

// Pads found at start-up, 0..4; pads connected later are not seen.
extern int g_PadCount;
// Per pad: the kit-bit mask of each layout index (0 = no button).
extern uint32_t g_PadLayouts[kMaxPads][kPadLayoutSize];
// Each pad's bits of this frame with trigger and stick/hat direction bits; entry 4 is
// cleared every frame.
extern uint32_t g_RawPadFlags[kMaxPads + 1];
// This frame's keyboard by DirectInput key code (non-zero = down), and last frame's.
extern uint8_t g_KeyStates[256];
extern uint8_t g_LastKeyStates[256];
// Key codes that went down this frame, ascending, and how many.
extern uint8_t g_NewKeys[256];
extern int g_NewKeyCount;

// Dead zones, provisional bindings (player 1's keyboard flag stays clear until the key map
// is read), pad count and layouts.
void InitInput();
// Every input table and word back to a fresh process's, bindings included (for programs that
// start the game more than once in a process, as the tests do).
void ResetInput();
// Chooses each pad's layout by its kind: XInput, the 0x054C:0x05C4 pad, other pads.
void SetDefaultPadLayouts();
// Reads keyboard and pads and rebuilds every player's words and the new-key list.
void PollInput();
// Whether game button j of player i is down in the given pad bits.
bool TestPadButton(uint32_t flags, int player, int button);
// Whether layout button n of the player's pad is down this frame.
bool IsPadButtonDown(int player, int layoutIndex);
// The direction bits (PAD_*) of a stick or hat angle's eight sectors.
uint32_t AngleDirectionBits(int angle);
