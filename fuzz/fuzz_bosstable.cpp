// The bosses' number tables: any bytes fill at most the slots of each table kind (the phase
// HP, and the stun thresholds with their whole-number lengths), never a value that is not
// finite or a length outside 0..2^31-1.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "bosses/BossParams.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    float hp[10] = {};
    ParseBossTable(bytes, {hp, {}});
    float thresholds[10] = {};
    int frames[10] = {};
    ParseBossTable(bytes, {thresholds, frames});
    for (int i = 0; i < 10; ++i) {
        if (!std::isfinite(hp[i]) || !std::isfinite(thresholds[i]) || frames[i] < 0) std::abort();
    }
    return 0;
}
