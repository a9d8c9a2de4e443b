#include "support/ImageBuilder.h"

#include <zlib.h>

#include "demodata/Encode.h"

namespace testsupport {

stTestImage PatternImage(int width, int height, bool opaque) {
    stTestImage image{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            image.rgba.push_back(static_cast<uint8_t>(x * 16 + 1));
            image.rgba.push_back(static_cast<uint8_t>(y * 16 + 2));
            image.rgba.push_back(static_cast<uint8_t>(x * 7 + y * 3 + 3));
            image.rgba.push_back(opaque ? 255 : static_cast<uint8_t>(255 - x - y * width));
        }
    return image;
}

stTestImage SolidImage(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    stTestImage image{width, height, {}};
    for (int i = 0; i < width * height; ++i) image.rgba.insert(image.rgba.end(), {r, g, b, a});
    return image;
}

std::string EncodePng(const stTestImage& image) {
    return encode::EncodePng({image.width, image.height, image.rgba});
}

std::string DamagePngImageData(std::string png, size_t at, uint8_t xorMask) {
    const size_t type = png.find("IDAT");
    if (type == std::string::npos || type < 4) return png;
    const size_t length = (size_t(uint8_t(png[type - 4])) << 24) | (size_t(uint8_t(png[type - 3])) << 16) |
                          (size_t(uint8_t(png[type - 2])) << 8) | uint8_t(png[type - 1]);
    if (at >= length || type + 8 + length > png.size()) return png;
    png[type + 4 + at] = static_cast<char>(png[type + 4 + at] ^ xorMask);
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + type), static_cast<uInt>(4 + length));
    for (int i = 0; i < 4; ++i) png[type + 4 + length + i] = static_cast<char>((crc >> (24 - 8 * i)) & 0xFF);
    return png;
}

std::string EncodeBmp(const stTestImage& image, int bits, bool topDown) {
    return encode::EncodeBmp({image.width, image.height, image.rgba}, bits, topDown);
}

std::string EncodeTga(const stTestImage& image, int bits, bool rle, bool topDown) {
    return encode::EncodeTga({image.width, image.height, image.rgba}, bits, rle, topDown);
}

}  // namespace testsupport
