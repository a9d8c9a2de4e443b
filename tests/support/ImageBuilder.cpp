#include "support/ImageBuilder.h"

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

std::string EncodeBmp(const stTestImage& image, int bits, bool topDown) {
    return encode::EncodeBmp({image.width, image.height, image.rgba}, bits, topDown);
}

std::string EncodeTga(const stTestImage& image, int bits, bool rle, bool topDown) {
    return encode::EncodeTga({image.width, image.height, image.rgba}, bits, rle, topDown);
}

}  // namespace testsupport
