// BMP: uncompressed 24 and 32 bits (plain or with bit-field masks) and 1, 4 and 8 bits
// with a palette. Every offset is checked against the file's size before it is read.
#include <bit>

#include "platform/common/ImageDecode.h"

namespace kit {

namespace {

uint32_t U16(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8; }
uint32_t U32(const uint8_t* p) { return U16(p) | U16(p + 2) << 16; }

// One channel of a bit-field pixel, scaled to 8 bits; 0 for an empty mask.
struct Channel {
    uint32_t mask = 0;
    int shift = 0;
    uint64_t max = 0;
    explicit Channel(uint32_t m) : mask(m) {
        if (!mask) return;
        shift = std::countr_zero(mask);
        max = (uint64_t(1) << std::popcount(mask)) - 1;
    }
    uint8_t Get(uint32_t pixel) const {
        if (!mask) return 0;
        uint64_t v = (pixel & mask) >> shift;
        return static_cast<uint8_t>(v > max ? 255 : v * 255 / max);
    }
};

struct stBmpLayout {
    int64_t width = 0, height = 0;
    uint32_t bits = 0;
    bool topDown = false, fields = false;
    uint32_t masks[4] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u};
    uint8_t palette[256][4] = {};
    uint64_t pixelOffset = 0, stride = 0;
    uint64_t headerSize = 0;
    uint32_t paletteCount = 0;
};

// The file header and the info header, up to the checks that need the pixels' place: every
// field lies within the leading kImageHeaderBytes of the file.
bool ParseBmpHeader(const uint8_t* data, size_t size, stBmpLayout& b) {
    if (!data || size < 18 || data[0] != 'B' || data[1] != 'M') return false;
    b.pixelOffset = U32(data + 10);
    const uint64_t headerSize = b.headerSize = U32(data + 14);
    const bool core = headerSize == 12;
    if (!core && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 && headerSize != 124)
        return false;
    if (14 + headerSize > size) return false;

    uint32_t compression = 0;
    if (core) {
        b.width = U16(data + 18);
        b.height = U16(data + 20);
        b.bits = U16(data + 24);
    } else {
        b.width = static_cast<int32_t>(U32(data + 18));
        b.height = static_cast<int32_t>(U32(data + 22));
        b.bits = U16(data + 28);
        compression = U32(data + 30);
        b.paletteCount = U32(data + 46);
    }
    b.topDown = b.height < 0;
    if (b.topDown) b.height = -b.height;
    if (!ImageSizeAllowed(b.width, b.height)) return false;

    // Bit-field masks follow a 40-byte header, and are part of the longer ones.
    if (compression == 3 || compression == 6) {
        if (b.bits != 32) return false;
        const uint64_t count = compression == 6 || headerSize >= 56 ? 4 : 3;
        if (14 + 40 + count * 4 > size) return false;
        for (uint64_t i = 0; i < count; ++i) b.masks[i] = U32(data + 54 + i * 4);
        if (count == 3) b.masks[3] = 0;
        b.fields = true;
    } else if (compression != 0) {
        return false;
    }
    return b.bits == 1 || b.bits == 4 || b.bits == 8 || b.bits == 24 || b.bits == 32;
}

// Every check: what passes it decodes.
bool ParseBmp(const uint8_t* data, size_t size, stBmpLayout& b) {
    if (!ParseBmpHeader(data, size, b)) return false;
    const uint64_t headerSize = b.headerSize, paletteCount = b.paletteCount;
    const bool core = headerSize == 12;
    if (b.bits <= 8) {
        const uint64_t maxEntries = uint64_t(1) << b.bits;
        const uint64_t entries = paletteCount == 0 || paletteCount > maxEntries ? maxEntries : paletteCount;
        const uint64_t entrySize = core ? 3 : 4;
        const uint64_t at = 14 + headerSize;
        // A short palette is read as far as the file has it; missing entries stay black.
        for (uint64_t i = 0; i < entries && at + (i + 1) * entrySize <= size; ++i) {
            const uint8_t* e = data + at + i * entrySize;
            b.palette[i][0] = e[2];
            b.palette[i][1] = e[1];
            b.palette[i][2] = e[0];
        }
    }

    b.stride = (uint64_t(b.width) * b.bits + 31) / 32 * 4;
    const uint64_t lastRow = (uint64_t(b.width) * b.bits + 7) / 8;
    return b.pixelOffset <= size && b.stride * uint64_t(b.height - 1) + lastRow <= size - b.pixelOffset;
}

}  // namespace

bool ReadBmpHeader(const uint8_t* data, size_t size, int& width, int& height) {
    stBmpLayout b;
    if (!ParseBmpHeader(data, size, b)) return false;
    width = static_cast<int>(b.width);
    height = static_cast<int>(b.height);
    return true;
}

bool InspectBmp(const uint8_t* data, size_t size, int& width, int& height) {
    stBmpLayout b;
    if (!ParseBmp(data, size, b)) return false;
    width = static_cast<int>(b.width);
    height = static_cast<int>(b.height);
    return true;
}

bool DecodeBmp(const uint8_t* data, size_t size, stImagePixels& out) {
    stBmpLayout b;
    if (!ParseBmp(data, size, b)) return false;
    const int64_t width = b.width, height = b.height;
    const uint32_t bits = b.bits;
    const Channel red(b.masks[0]), green(b.masks[1]), blue(b.masks[2]), alpha(b.masks[3]);
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.rgba.assign(size_t(width) * size_t(height) * 4, 0);
    bool anyAlpha = false;
    for (int64_t row = 0; row < height; ++row) {
        const uint8_t* src = data + b.pixelOffset + b.stride * uint64_t(row);
        const int64_t y = b.topDown ? row : height - 1 - row;
        uint8_t* dst = out.rgba.data() + size_t(y) * size_t(width) * 4;
        for (int64_t x = 0; x < width; ++x, dst += 4) {
            if (bits <= 8) {
                const uint64_t bit = uint64_t(x) * bits;
                const unsigned index = (src[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                dst[0] = b.palette[index][0];
                dst[1] = b.palette[index][1];
                dst[2] = b.palette[index][2];
                dst[3] = 255;
            } else if (bits == 24) {
                const uint8_t* p = src + x * 3;
                dst[0] = p[2];
                dst[1] = p[1];
                dst[2] = p[0];
                dst[3] = 255;
            } else {
                const uint32_t pixel = U32(src + x * 4);
                dst[0] = red.Get(pixel);
                dst[1] = green.Get(pixel);
                dst[2] = blue.Get(pixel);
                dst[3] = b.fields ? alpha.Get(pixel) : static_cast<uint8_t>(pixel >> 24);
                anyAlpha = anyAlpha || dst[3] != 0;
            }
        }
    }
    // Most 32-bit BMP writers leave the fourth byte 0: an image with no alpha at all is opaque.
    if (bits == 32 && !anyAlpha)
        for (size_t i = 3; i < out.rgba.size(); i += 4) out.rgba[i] = 255;
    return true;
}

}  // namespace kit
