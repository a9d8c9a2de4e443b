// SDL scancodes to the kit's key codes (DirectInput numbering, so KeyMap.ini files written
// on the original platform keep their meaning).
#pragma once

#include <cstddef>
#include <cstdint>

namespace sdl_kit {

struct stKeyCodePair {
    int scancode;  // SDL_Scancode
    uint8_t dik;   // kit key code
};

// Every key of a PC keyboard that has a kit key code.
const stKeyCodePair* KeyTable(size_t& count);
// The kit key code of an SDL scancode; 0 for a key without one.
uint8_t DikFromScancode(int scancode);

}  // namespace sdl_kit
