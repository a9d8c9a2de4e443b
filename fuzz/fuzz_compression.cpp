// compression.dat from arbitrary bytes: the names must come out or not, never a crash, a
// leak or an allocation sized by a length in the input.
#include <cstddef>
#include <cstdint>

#include "framework/file/CompressionList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const CompressedNameSet names = ParseCompressionList(data, size);
    size_t total = 0;
    for (const auto& name : names) total += name.size();
    // Every name comes from at least one byte of the input (an empty name from none).
    if (total > size * 2 + 2) __builtin_trap();
    return 0;
}
