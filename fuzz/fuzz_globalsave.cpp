// globalsave.dat: any bytes either decode or leave the record exactly as it was; what decodes
// is written again and reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/SaveCodec.h"
#include "core/SaveData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const stGlobalSave pristine;
    stGlobalSave record;
    const eSaveDecode result = DecodeGlobalSave(reinterpret_cast<const char*>(data), size, record);
    if (result != eSaveDecode::Ok) {
        if (std::memcmp(&record, &pristine, sizeof record) != 0) std::abort();
        return 0;
    }
    const std::string bytes = EncodeGlobalSave(record);
    stGlobalSave again;
    if (DecodeGlobalSave(bytes.data(), bytes.size(), again) != eSaveDecode::Ok) std::abort();
    if (std::memcmp(&record, &again, sizeof record) != 0) std::abort();
    return 0;
}
