// The players' key and pad bindings. The key configuration reads and writes them
// (KeyMap.ini); the input polling turns them into button words.
#pragma once

#include <cstdint>

constexpr int kInputPlayers = 4;
constexpr int kKeyBindings = 20;
// A pad map entry that binds no pad button.
constexpr int kPadUnbound = 255;

struct stKeyMap {
    int8_t m_PadNo = 0;                  // pad index 0..3 the player uses; negative = none
    uint8_t m_Keyboard = 0;              // non-zero: the player uses the keyboard
    int m_PadMap[kKeyBindings] = {};    // by game button: pad layout index 0..19, or 255
    int m_KeyCodes[kKeyBindings] = {};  // by game button: DirectInput key code, 0 = unbound
};

extern stKeyMap g_KeyMap[kInputPlayers];
