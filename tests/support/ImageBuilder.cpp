#include "support/ImageBuilder.h"

#include "demodata/Encode.h"

namespace testsupport {

namespace {
void Put16(std::string& s, uint32_t v) {
    s += static_cast<char>(v & 0xFF);
    s += static_cast<char>((v >> 8) & 0xFF);
}
void Put32(std::string& s, uint32_t v) {
    Put16(s, v & 0xFFFF);
    Put16(s, v >> 16);
}
}  // namespace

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
    const int bpp = bits / 8;
    const uint32_t stride = (static_cast<uint32_t>(image.width) * bpp + 3) / 4 * 4;
    std::string s = "BM";
    Put32(s, 54 + stride * image.height);
    Put32(s, 0);
    Put32(s, 54);
    Put32(s, 40);
    Put32(s, static_cast<uint32_t>(image.width));
    Put32(s, static_cast<uint32_t>(topDown ? -image.height : image.height));
    Put16(s, 1);
    Put16(s, static_cast<uint32_t>(bits));
    for (int i = 0; i < 6; ++i) Put32(s, 0);
    for (int row = 0; row < image.height; ++row) {
        const int y = topDown ? row : image.height - 1 - row;
        std::string line;
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = &image.rgba[static_cast<size_t>(y * image.width + x) * 4];
            line += static_cast<char>(p[2]);
            line += static_cast<char>(p[1]);
            line += static_cast<char>(p[0]);
            if (bpp == 4) line += static_cast<char>(p[3]);
        }
        line.resize(stride, '\0');
        s += line;
    }
    return s;
}

std::string EncodeTga(const stTestImage& image, int bits, bool rle, bool topDown) {
    return encode::EncodeTga({image.width, image.height, image.rgba}, bits, rle, topDown);
}

}  // namespace testsupport
