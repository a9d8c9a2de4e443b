#include "support/ImageBuilder.h"

#include <png.h>

#include <cstring>
#include <stdexcept>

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
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.rgba.data(), 0, nullptr))
        throw std::runtime_error("png size");
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, image.rgba.data(), 0, nullptr))
        throw std::runtime_error("png write");
    bytes.resize(size);
    return bytes;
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
    std::string s(18, '\0');
    s[2] = static_cast<char>(rle ? 10 : 2);
    s[12] = static_cast<char>(image.width & 0xFF);
    s[13] = static_cast<char>(image.width >> 8);
    s[14] = static_cast<char>(image.height & 0xFF);
    s[15] = static_cast<char>(image.height >> 8);
    s[16] = static_cast<char>(bits);
    s[17] = static_cast<char>((bits == 32 ? 8 : 0) | (topDown ? 0x20 : 0));
    std::vector<std::string> pixels;
    for (int row = 0; row < image.height; ++row) {
        const int y = topDown ? row : image.height - 1 - row;
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = &image.rgba[static_cast<size_t>(y * image.width + x) * 4];
            std::string px{static_cast<char>(p[2]), static_cast<char>(p[1]), static_cast<char>(p[0])};
            if (bits == 32) px += static_cast<char>(p[3]);
            pixels.push_back(px);
        }
    }
    if (!rle) {
        for (auto& px : pixels) s += px;
        return s;
    }
    // Runs of equal pixels as run packets, everything else as raw packets of one pixel.
    for (size_t i = 0; i < pixels.size();) {
        size_t run = 1;
        while (i + run < pixels.size() && run < 128 && pixels[i + run] == pixels[i]) ++run;
        if (run > 1) {
            s += static_cast<char>(0x80 | (run - 1));
            s += pixels[i];
        } else {
            s += '\0';
            s += pixels[i];
        }
        i += run;
    }
    return s;
}

}  // namespace testsupport
