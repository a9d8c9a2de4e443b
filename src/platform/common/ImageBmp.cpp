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

}  // namespace

bool DecodeBmp(const uint8_t* data, size_t size, stImagePixels& out) {
    if (!data || size < 18 || data[0] != 'B' || data[1] != 'M') return false;
    const uint64_t pixelOffset = U32(data + 10);
    const uint64_t headerSize = U32(data + 14);
    const bool core = headerSize == 12;
    if (!core && headerSize != 40 && headerSize != 52 && headerSize != 56 && headerSize != 108 && headerSize != 124)
        return false;
    if (14 + headerSize > size) return false;

    int64_t width, height;
    uint32_t bits, compression = 0, paletteCount = 0;
    if (core) {
        width = U16(data + 18);
        height = U16(data + 20);
        bits = U16(data + 24);
    } else {
        width = static_cast<int32_t>(U32(data + 18));
        height = static_cast<int32_t>(U32(data + 22));
        bits = U16(data + 28);
        compression = U32(data + 30);
        paletteCount = U32(data + 46);
    }
    const bool topDown = height < 0;
    if (topDown) height = -height;
    if (!ImageSizeAllowed(width, height)) return false;

    // Bit-field masks follow a 40-byte header, and are part of the longer ones.
    uint32_t masks[4] = {0x00FF0000u, 0x0000FF00u, 0x000000FFu, 0xFF000000u};
    bool fields = false;
    if (compression == 3 || compression == 6) {
        if (bits != 32) return false;
        const uint64_t count = compression == 6 || headerSize >= 56 ? 4 : 3;
        if (14 + 40 + count * 4 > size) return false;
        for (uint64_t i = 0; i < count; ++i) masks[i] = U32(data + 54 + i * 4);
        if (count == 3) masks[3] = 0;
        fields = true;
    } else if (compression != 0) {
        return false;
    }
    if (bits != 1 && bits != 4 && bits != 8 && bits != 24 && bits != 32) return false;

    uint8_t palette[256][4] = {};
    if (bits <= 8) {
        const uint64_t maxEntries = uint64_t(1) << bits;
        const uint64_t entries = paletteCount == 0 || paletteCount > maxEntries ? maxEntries : paletteCount;
        const uint64_t entrySize = core ? 3 : 4;
        const uint64_t at = 14 + headerSize;
        // A short palette is read as far as the file has it; missing entries stay black.
        for (uint64_t i = 0; i < entries && at + (i + 1) * entrySize <= size; ++i) {
            const uint8_t* e = data + at + i * entrySize;
            palette[i][0] = e[2];
            palette[i][1] = e[1];
            palette[i][2] = e[0];
        }
    }

    const uint64_t stride = (uint64_t(width) * bits + 31) / 32 * 4;
    const uint64_t lastRow = (uint64_t(width) * bits + 7) / 8;
    if (pixelOffset > size || stride * uint64_t(height - 1) + lastRow > size - pixelOffset) return false;

    const Channel red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);
    out.width = static_cast<int>(width);
    out.height = static_cast<int>(height);
    out.rgba.assign(size_t(width) * size_t(height) * 4, 0);
    bool anyAlpha = false;
    for (int64_t row = 0; row < height; ++row) {
        const uint8_t* src = data + pixelOffset + stride * uint64_t(row);
        const int64_t y = topDown ? row : height - 1 - row;
        uint8_t* dst = out.rgba.data() + size_t(y) * size_t(width) * 4;
        for (int64_t x = 0; x < width; ++x, dst += 4) {
            if (bits <= 8) {
                const uint64_t bit = uint64_t(x) * bits;
                const unsigned index = (src[bit / 8] >> (8 - bits - bit % 8)) & ((1u << bits) - 1);
                dst[0] = palette[index][0];
                dst[1] = palette[index][1];
                dst[2] = palette[index][2];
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
                dst[3] = fields ? alpha.Get(pixel) : static_cast<uint8_t>(pixel >> 24);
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
