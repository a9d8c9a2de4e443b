// libFuzzer target: outside bytes into each image decoder, and into the signature dispatch;
// and inspecting a file answers as decoding it does. For a PNG it may differ both ways: it
// passes one whose compressed data alone is damaged, and refuses one whose image-data chunks
// after the compressed stream's end (which the decoder never reads) are damaged; but a file
// both pass has the same size either way.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/common/ImageDecode.h"

namespace {

void ExpectInspectionLikeDecoding(bool (*inspect)(const uint8_t*, size_t, int&, int&),
                                  bool (*decode)(const uint8_t*, size_t, kit::stImagePixels&), const uint8_t* data,
                                  size_t size, bool exact) {
    kit::stImagePixels out;
    int width = 0, height = 0;
    const bool inspected = inspect(data, size, width, height);
    const bool decoded = decode(data, size, out);
    if (inspected && decoded && (width != out.width || height != out.height)) std::abort();
    if (exact && inspected != decoded) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ExpectInspectionLikeDecoding(kit::InspectPng, kit::DecodePng, data, size, false);
    ExpectInspectionLikeDecoding(kit::InspectBmp, kit::DecodeBmp, data, size, true);
    ExpectInspectionLikeDecoding(kit::InspectTga, kit::DecodeTga, data, size, true);
    ExpectInspectionLikeDecoding(kit::InspectImage, kit::DecodeImage, data, size, false);
    return 0;
}
