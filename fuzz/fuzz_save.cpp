// save.dat: any bytes either decode or leave the record exactly as it was; what decodes is
// written again and reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "core/SaveCodec.h"
#include "core/SaveData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const auto pristine = std::make_unique<cSaveData>();
    auto record = std::make_unique<cSaveData>();
    const eSaveDecode result = DecodeSaveData(reinterpret_cast<const char*>(data), size, *record);
    if (result != eSaveDecode::Ok) {
        if (std::memcmp(record.get(), pristine.get(), sizeof(cSaveData)) != 0) std::abort();
        return 0;
    }
    const std::string bytes = EncodeSaveData(*record);
    auto again = std::make_unique<cSaveData>();
    if (DecodeSaveData(bytes.data(), bytes.size(), *again) != eSaveDecode::Ok) std::abort();
    if (std::memcmp(record.get(), again.get(), sizeof(cSaveData)) != 0) std::abort();
    return 0;
}
