// Picking a decoder, and the size limits every decoder applies before it allocates.
#include "platform/common/ImageDecode.h"

#include <cstring>

namespace kit {

bool ImageSizeAllowed(int64_t width, int64_t height) {
    // The && chain tests each side against 16384 before the product, so width * height stays far
    // within int64_t. The product check still refuses shapes whose sides pass: 16384 x 8192 is
    // 2^27 pixels, above the 2^26 limit, while 8192 x 8192 passes.
    return width >= 1 && height >= 1 && width <= kMaxImageSide && height <= kMaxImageSide &&
           width * height <= kMaxImagePixels;
}

namespace {

enum class eFormat { Png, Bmp, Tga };

// By the file's signature; TGA has none, so it is what is left.
eFormat FormatOf(const uint8_t* data, size_t size) {
    static const uint8_t kPngSignature[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    // A file shorter than a signature cannot match one and falls through to TGA, whose decoder
    // then judges it.
    if (size >= 8 && std::memcmp(data, kPngSignature, 8) == 0) return eFormat::Png;
    if (size >= 2 && data[0] == 'B' && data[1] == 'M') return eFormat::Bmp;
    return eFormat::Tga;
}

}  // namespace

bool DecodeImage(const uint8_t* data, size_t size, stImagePixels& out) {
    // Null is refused here because FormatOf reads the bytes before any decoder's own checks run.
    if (!data) return false;
    switch (FormatOf(data, size)) {
        case eFormat::Png: return DecodePng(data, size, out);
        case eFormat::Bmp: return DecodeBmp(data, size, out);
        // TGA breaks out to the call after the switch, so the function returns a value on every
        // path.
        case eFormat::Tga: break;
    }
    return DecodeTga(data, size, out);
}

bool InspectImage(const uint8_t* data, size_t size, int& width, int& height) {
    if (!data) return false;
    switch (FormatOf(data, size)) {
        case eFormat::Png: return InspectPng(data, size, width, height);
        case eFormat::Bmp: return InspectBmp(data, size, width, height);
        case eFormat::Tga: break;
    }
    return InspectTga(data, size, width, height);
}

bool ReadImageHeader(const uint8_t* data, size_t size, int& width, int& height) {
    if (!data) return false;
    switch (FormatOf(data, size)) {
        case eFormat::Png: return ReadPngHeader(data, size, width, height);
        case eFormat::Bmp: return ReadBmpHeader(data, size, width, height);
        case eFormat::Tga: break;
    }
    return ReadTgaHeader(data, size, width, height);
}

}  // namespace kit
