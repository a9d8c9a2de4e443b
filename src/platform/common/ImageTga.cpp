// TGA: true colour, 24 and 32 bits, uncompressed (type 2) or run-length encoded (type 10),
// with either vertical and horizontal origin.
#include <algorithm>

#include "platform/common/ImageDecode.h"

namespace kit {

namespace {

struct stTgaLayout {
    int64_t width = 0, height = 0;
    uint64_t bpp = 0;    // bytes per pixel, 3 or 4
    uint64_t count = 0;  // pixels
    uint64_t pos = 0;    // the first pixel byte
    bool rle = false, rightToLeft = false, topDown = false;
};

// The 18-byte header alone.
bool ParseTgaHeader(const uint8_t* data, size_t size, stTgaLayout& t) {
    if (!data || size < 18) return false;
    const uint8_t mapType = data[1], type = data[2];
    t.width = data[12] | data[13] << 8;
    t.height = data[14] | data[15] << 8;
    const unsigned depth = data[16];
    if (mapType > 1 || (type != 2 && type != 10) || (depth != 24 && depth != 32)) return false;
    return ImageSizeAllowed(t.width, t.height);
}

// The header, and room for the least the pixel data can take: refused before anything is
// allocated for a size the file cannot hold.
bool ParseTga(const uint8_t* data, size_t size, stTgaLayout& t) {
    if (!ParseTgaHeader(data, size, t)) return false;
    const uint64_t idLength = data[0];
    const uint8_t mapType = data[1], type = data[2];
    const uint64_t mapLength = data[5] | data[6] << 8;
    const uint64_t mapEntryBytes = (data[7] + 7u) / 8;
    const unsigned depth = data[16], descriptor = data[17];
    t.bpp = depth / 8;
    t.count = uint64_t(t.width) * uint64_t(t.height);
    t.rle = type == 10;
    t.rightToLeft = descriptor & 0x10;
    t.topDown = descriptor & 0x20;
    t.pos = 18 + idLength + (mapType ? mapLength * mapEntryBytes : 0);
    if (t.pos > size) return false;
    const uint64_t left = size - t.pos;
    return t.rle ? (t.count + 127) / 128 * (1 + t.bpp) <= left : t.count * t.bpp <= left;
}

// Hands put(first pixel, its bytes, how many, whether they all take those bytes) the pixels
// in file order; false when the packets run past the file.
template <class Put>
bool WalkTga(const uint8_t* data, size_t size, const stTgaLayout& t, Put put) {
    if (!t.rle) {
        put(0, data + t.pos, t.count, false);
        return true;
    }
    uint64_t pos = t.pos;
    for (uint64_t i = 0; i < t.count;) {
        if (pos >= size) return false;
        const uint8_t header = data[pos++];
        const uint64_t run = std::min<uint64_t>((header & 0x7F) + 1u, t.count - i);  // no spill past the image
        const uint64_t bytes = header & 0x80 ? t.bpp : run * t.bpp;
        if (bytes > size - pos) return false;
        put(i, data + pos, run, (header & 0x80) != 0);
        pos += bytes;
        i += run;
    }
    return true;
}

}  // namespace

bool ReadTgaHeader(const uint8_t* data, size_t size, int& width, int& height) {
    stTgaLayout t;
    if (!ParseTgaHeader(data, size, t)) return false;
    width = static_cast<int>(t.width);
    height = static_cast<int>(t.height);
    return true;
}

bool InspectTga(const uint8_t* data, size_t size, int& width, int& height) {
    stTgaLayout t;
    if (!ParseTga(data, size, t) || !WalkTga(data, size, t, [](uint64_t, const uint8_t*, uint64_t, bool) {}))
        return false;
    width = static_cast<int>(t.width);
    height = static_cast<int>(t.height);
    return true;
}

bool DecodeTga(const uint8_t* data, size_t size, stImagePixels& out) {
    stTgaLayout t;
    if (!ParseTga(data, size, t)) return false;
    // Decoded in file order straight into the result, then turned upright in place: a second
    // buffer and a per-pixel copy doubled the memory touched, which the synchronous font
    // pages at start-up paid for.
    std::vector<uint8_t> pixels(t.count * 4);
    const bool alpha = t.bpp == 4;
    const auto put = [&](uint64_t first, const uint8_t* p, uint64_t n, bool repeat) {
        uint8_t* d = pixels.data() + first * 4;
        const uint64_t step = repeat ? 0 : t.bpp;
        for (uint64_t k = 0; k < n; ++k, d += 4, p += step) {
            d[0] = p[2];
            d[1] = p[1];
            d[2] = p[0];
            d[3] = alpha ? p[3] : 255;
        }
    };
    if (!WalkTga(data, size, t, put)) return false;

    const size_t rowBytes = static_cast<size_t>(t.width) * 4;
    if (!t.topDown) {
        for (int64_t top = 0, bottom = t.height - 1; top < bottom; ++top, --bottom)
            std::swap_ranges(pixels.begin() + top * rowBytes, pixels.begin() + (top + 1) * rowBytes,
                             pixels.begin() + bottom * rowBytes);
    }
    if (t.rightToLeft) {
        for (int64_t row = 0; row < t.height; ++row) {
            uint8_t* left = pixels.data() + row * rowBytes;
            uint8_t* right = left + rowBytes - 4;
            for (; left < right; left += 4, right -= 4) std::swap_ranges(left, left + 4, right);
        }
    }
    out.width = static_cast<int>(t.width);
    out.height = static_cast<int>(t.height);
    out.rgba = std::move(pixels);
    return true;
}

}  // namespace kit
