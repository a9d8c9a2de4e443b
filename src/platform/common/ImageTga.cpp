// TGA: true colour, 24 and 32 bits, uncompressed (type 2) or run-length encoded (type 10),
// with either vertical and horizontal origin.
#include "platform/common/ImageDecode.h"

namespace kit {

bool DecodeTga(const uint8_t* data, size_t size, stImagePixels& out) {
    if (!data || size < 18) return false;
    const uint64_t idLength = data[0];
    const uint8_t mapType = data[1], type = data[2];
    const uint64_t mapLength = data[5] | data[6] << 8;
    const uint64_t mapEntryBytes = (data[7] + 7u) / 8;
    const int64_t width = data[12] | data[13] << 8;
    const int64_t height = data[14] | data[15] << 8;
    const unsigned depth = data[16], descriptor = data[17];
    if (mapType > 1 || (type != 2 && type != 10) || (depth != 24 && depth != 32)) return false;
    if (!ImageSizeAllowed(width, height)) return false;

    const uint64_t bpp = depth / 8;
    const uint64_t count = uint64_t(width) * uint64_t(height);
    uint64_t pos = 18 + idLength + (mapType ? mapLength * mapEntryBytes : 0);
    if (pos > size) return false;
    const uint64_t left = size - pos;
    // The least the pixel data can take: refuse before allocating for a size the file cannot hold.
    if (type == 2 ? count * bpp > left : (count + 127) / 128 * (1 + bpp) > left) return false;

    std::vector<uint8_t> pixels(count * 4);  // file order, RGBA
    auto put = [&](uint64_t i, const uint8_t* p) {
        uint8_t* d = pixels.data() + i * 4;
        d[0] = p[2];
        d[1] = p[1];
        d[2] = p[0];
        d[3] = bpp == 4 ? p[3] : 255;
    };
    if (type == 2) {
        for (uint64_t i = 0; i < count; ++i) put(i, data + pos + i * bpp);
    } else {
        uint64_t i = 0;
        while (i < count) {
            if (pos >= size) return false;
            const uint8_t header = data[pos++];
            uint64_t run = (header & 0x7F) + 1u;
            if (run > count - i) run = count - i;  // a packet may not spill past the image
            if (header & 0x80) {
                if (bpp > size - pos) return false;
                for (uint64_t k = 0; k < run; ++k) put(i + k, data + pos);
                pos += bpp;
            } else {
                if (run * bpp > size - pos) return false;
                for (uint64_t k = 0; k < run; ++k) put(i + k, data + pos + k * bpp);
                pos += run * bpp;
            }
            i += run;
        }
    }

    const bool rightToLeft = descriptor & 0x10;
    const bool topDown = descriptor & 0x20;
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.rgba.resize(pixels.size());
    for (int64_t row = 0; row < height; ++row) {
        const int64_t y = topDown ? row : height - 1 - row;
        for (int64_t col = 0; col < width; ++col) {
            const int64_t x = rightToLeft ? width - 1 - col : col;
            const uint8_t* s = pixels.data() + (uint64_t(row) * uint64_t(width) + uint64_t(col)) * 4;
            uint8_t* d = out.rgba.data() + (uint64_t(y) * uint64_t(width) + uint64_t(x)) * 4;
            d[0] = s[0];
            d[1] = s[1];
            d[2] = s[2];
            d[3] = s[3];
        }
    }
    return true;
}

}  // namespace kit
