// Picking a decoder, and the size limits every decoder applies before it allocates.
#include "platform/common/ImageDecode.h"

#include <cstring>

namespace kit {

bool ImageSizeAllowed(int64_t width, int64_t height) {
    return width >= 1 && height >= 1 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

bool DecodeImage(const uint8_t* data, size_t size, stImagePixels& out) {
    static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    if (!data) return false;
    if (size >= 8 && std::memcmp(data, kPngSignature, 8) == 0) return DecodePng(data, size, out);
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') return DecodeBmp(data, size, out);
    return DecodeTga(data, size, out);
}

}  // namespace kit
