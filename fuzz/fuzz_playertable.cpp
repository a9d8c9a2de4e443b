// The heroine's magic tables: any bytes fill at most the 70 entries, in one pass.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "player/Player.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static float table[PLAYER_TABLE_SIZE];
    cPlayer::ParseTable(std::string_view(reinterpret_cast<const char*>(data), size), table);
    return 0;
}
