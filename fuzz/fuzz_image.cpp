// libFuzzer target: outside bytes into each image decoder, and into the signature dispatch.
#include <cstddef>
#include <cstdint>

#include "platform/common/ImageDecode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    kit::stImagePixels out;
    kit::DecodePng(data, size, out);
    kit::DecodeBmp(data, size, out);
    kit::DecodeTga(data, size, out);
    kit::DecodeImage(data, size, out);
    return 0;
}
