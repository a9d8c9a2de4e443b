// globalsave.dat: any bytes either decode or leave the record exactly as it was.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/SaveCodec.h"
#include "core/SaveData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::string original = EncodeGlobalSave(stGlobalSave());
    stGlobalSave record;
    const eSaveDecode result = DecodeGlobalSave(reinterpret_cast<const char*>(data), size, record);
    if (result != eSaveDecode::Ok && EncodeGlobalSave(record) != original) std::abort();
    if (result == eSaveDecode::Ok) {
        const std::string bytes = EncodeGlobalSave(record);
        stGlobalSave again;
        if (DecodeGlobalSave(bytes.data(), bytes.size(), again) != eSaveDecode::Ok) std::abort();
        if (EncodeGlobalSave(again) != bytes) std::abort();
    }
    return 0;
}
