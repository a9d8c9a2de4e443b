// globalsave.dat: any bytes either decode or leave the record exactly as it was; what decodes
// is written again and reads back the same. As for save.dat, the two records live across
// inputs: equal before each input, they must be equal after it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/SaveCodec.h"
#include "core/SaveData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static stGlobalSave record;
    static stGlobalSave again;
    if (DecodeGlobalSave(reinterpret_cast<const char*>(data), size, record) == eSaveDecode::Ok) {
        const std::string bytes = EncodeGlobalSave(record);
        if (DecodeGlobalSave(bytes.data(), bytes.size(), again) != eSaveDecode::Ok) std::abort();
    }
    if (std::memcmp(&record, &again, sizeof record) != 0) std::abort();
    return 0;
}
