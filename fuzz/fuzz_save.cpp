// save.dat: any bytes either decode or leave the record exactly as it was; what decodes is
// written again and reads back the same. The two records live across inputs, because making
// or copying a 400 KB record for every input cost more than decoding it: they are equal
// before each input and must be equal after it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "core/SaveCodec.h"
#include "core/SaveData.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static cSaveData* const record = new cSaveData();
    static cSaveData* const again = new cSaveData();
    if (DecodeSaveData(reinterpret_cast<const char*>(data), size, *record) == eSaveDecode::Ok) {
        // A whole file sets every field of `again`, whatever it held.
        const std::string bytes = EncodeSaveData(*record);
        if (DecodeSaveData(bytes.data(), bytes.size(), *again) != eSaveDecode::Ok) std::abort();
    }
    if (std::memcmp(record, again, sizeof(cSaveData)) != 0) std::abort();
    return 0;
}
