// The keyboard table, kept from key events rather than read from SDL's own state, so that
// a key released while the window is away is never left down.
#include <cstring>

#include "platform/KitInput.h"
#include "platform/sdl/SdlInternal.h"
#include "platform/sdl/SdlKeyTable.h"

namespace {
uint8_t g_Keys[256] = {};
}

namespace sdl_kit {

void ResetKeys() { std::memset(g_Keys, 0, sizeof g_Keys); }

void OnKeyEvent(SDL_Scancode scancode, bool down) {
    const uint8_t dik = DikFromScancode(scancode);
    if (dik != 0) g_Keys[dik] = down ? 0x80 : 0;
}

}  // namespace sdl_kit

int ReadAllKeys(uint8_t keys[256]) {
    std::memcpy(keys, g_Keys, sizeof g_Keys);
    return 0;
}
