// TGA: true colour, 24 and 32 bits, uncompressed (type 2) or run-length encoded (type 10),
// with either vertical and horizontal origin.
#include <algorithm>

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

    // Decoded in file order straight into the result, then turned upright in place: a second
    // buffer and a per-pixel copy doubled the memory touched, which the synchronous font
    // pages at start-up paid for.
    std::vector<uint8_t> pixels(count * 4);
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
    const size_t rowBytes = static_cast<size_t>(width) * 4;
    if (!topDown) {
        for (int64_t top = 0, bottom = height - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(pixels.begin() + top * rowBytes, pixels.begin() + (top + 1) * rowBytes,
                             pixels.begin() + bottom * rowBytes);
    }
    if (rightToLeft) {
        for (int64_t row = 0; row < height; ++row) {
            uint8_t* left = pixels.data() + row * rowBytes;
            uint8_t* right = left + rowBytes - 4;
            for (; left < right; left += 4, right -= 4) std::swap_ranges(left, left + 4, right);
        }
    }
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.rgba = std::move(pixels);
    return true;
}

}  // namespace kit
