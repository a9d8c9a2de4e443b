// KeyMap.ini's reader: any bytes parse in one pass without fault, and every key of the
// bindings file can be asked for.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/os/Profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const os::Profile profile(std::string_view(reinterpret_cast<const char*>(data), size));
    static const char* const keys[] = {"PADNO", "KEYBOARD", "DECIDE", "MENU", "KEY_UP", "KEY_MENU", ""};
    static volatile int sink;
    for (const char* key : keys) sink = profile.GetInt("PLAYER1", key, 7);
    return 0;
}
