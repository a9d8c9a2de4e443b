// KeyMap.ini as start-up reads it: the profile reader over any bytes, then the checks that
// keep player 1's bindings usable. Whatever the file holds, the pad is one that is connected
// (or none), every pad button is a layout index or unbound and every key code a table index.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "frontend/KeyMap.h"
#include "platform/os/Profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const os::Profile profile(std::string_view(reinterpret_cast<const char*>(data), size));
    for (int pads = 0; pads <= 4; ++pads) {
        const stKeyMap k = KeyMapFromProfile(profile, pads);
        if (k.m_PadNo < -1 || k.m_PadNo >= pads) std::abort();
        if (k.m_Keyboard != 1) std::abort();
        for (int j = 0; j < kKeyBindings; ++j) {
            const int pad = k.m_PadMap[j], key = k.m_KeyCodes[j];
            if (!((pad >= 0 && pad <= 19) || pad == kPadUnbound)) std::abort();
            if (key < 0 || key > 255) std::abort();
        }
    }
    return 0;
}
