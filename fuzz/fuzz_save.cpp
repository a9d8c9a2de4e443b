// save.dat: any bytes either decode or leave the record exactly as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "core/SaveCodec.h"
#include "core/SaveData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string original = EncodeSaveData(cSaveData());
    auto record = std::make_unique<cSaveData>();
    const eSaveDecode result = DecodeSaveData(reinterpret_cast<const char*>(data), size, *record);
    if (result != eSaveDecode::Ok && EncodeSaveData(*record) != original) std::abort();
    if (result == eSaveDecode::Ok) {
        // What was read is written again and reads back the same.
        const std::string bytes = EncodeSaveData(*record);
        auto again = std::make_unique<cSaveData>();
        if (DecodeSaveData(bytes.data(), bytes.size(), *again) != eSaveDecode::Ok) std::abort();
        if (EncodeSaveData(*again) != bytes) std::abort();
    }
    return 0;
}
