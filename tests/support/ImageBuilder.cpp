/*
 * Builds image files byte by byte for decoder tests. PatternImage and SolidImage make RGBA
 * buffers, which the demo data encoders turn into PNG, BMP or TGA files. PNG files can also be put
 * together chunk by chunk from PngStart, PngChunk and PngZeroImageData, then closed with an IEND
 * chunk. DamagePngImageData changes one compressed byte of a built PNG but makes its CRC again, so
 * only the zlib stream is wrong. PngStructureCases uses these pieces to make small 2 x 2 files
 * whose palette or chunk order is off, each with the decoder result the tests expect.
 */
#include "support/ImageBuilder.h"

#include <zlib.h>

#include "demodata/Encode.h"

namespace testsupport {

stTestImage PatternImage(int width, int height, bool opaque) {
    stTestImage image{width, height, {}};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Each channel is cast to 8 bits, so it wraps every 256: pixel (1, 2) gives R 17, G 34
            // and B 7 + 6 + 3 = 16.
            image.rgba.push_back(static_cast<uint8_t>(x * 16 + 1));
            image.rgba.push_back(static_cast<uint8_t>(y * 16 + 2));
            image.rgba.push_back(static_cast<uint8_t>(x * 7 + y * 3 + 3));
            // Alpha falls with the pixel index x + y * width, so in a 4-wide image pixel (1, 2)
            // has 255 - 9 = 246; past 255 pixels it wraps.
            image.rgba.push_back(opaque ? 255 : static_cast<uint8_t>(255 - x - y * width));
        }
    return image;
}

stTestImage SolidImage(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a) {
    stTestImage image{width, height, {}};
    // Four bytes are added per pixel, width * height times; a zero or negative size leaves rgba
    // empty.
    for (int i = 0; i < width * height; ++i) image.rgba.insert(image.rgba.end(), {r, g, b, a});
    return image;
}

std::string EncodePng(const stTestImage& image) {
    return encode::EncodePng({image.width, image.height, image.rgba});
}

std::string DamagePngImageData(std::string png, size_t at, uint8_t xorMask) {
    const size_t type = png.find("IDAT");
    // With no IDAT chunk, or one too near the start to have a length before it, the PNG comes back
    // as given.
    if (type == std::string::npos || type < 4) return png;
    // The chunk length is the big-endian 32-bit word just before the type.
    const size_t length = (size_t(uint8_t(png[type - 4])) << 24) | (size_t(uint8_t(png[type - 3])) << 16) |
                          (size_t(uint8_t(png[type - 2])) << 8) | uint8_t(png[type - 1]);
    // An offset past the data, or a chunk whose data and CRC run past the string, also returns it
    // unchanged; type + 8 + length is the end of the CRC.
    if (at >= length || type + 8 + length > png.size()) return png;
    png[type + 4 + at] = static_cast<char>(png[type + 4 + at] ^ xorMask);
    // The CRC covers the type and the data, 4 + length bytes from the type. It is written
    // big-endian after the data, so the chunk still passes its checksum.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + type), static_cast<uInt>(4 + length));
    for (int i = 0; i < 4; ++i) png[type + 4 + length + i] = static_cast<char>((crc >> (24 - 8 * i)) & 0xFF);
    return png;
}

namespace {

void PutBe32(std::string& out, uint32_t value) {
    // Most significant byte first, as PNG stores its integers.
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

}  // namespace

std::string PngChunk(const std::string& type, const std::string& data) {
    std::string chunk;
    PutBe32(chunk, static_cast<uint32_t>(data.size()));
    chunk += type + data;
    // The CRC skips the 4 length bytes and covers the type plus the data; an empty IEND chunk
    // comes out as 12 bytes.
    PutBe32(chunk, static_cast<uint32_t>(
                       crc32(0, reinterpret_cast<const Bytef*>(chunk.data() + 4), static_cast<uInt>(chunk.size() - 4))));
    return chunk;
}

std::string PngStart(int width, int height, int depth, int colourType) {
    std::string header;
    PutBe32(header, static_cast<uint32_t>(width));
    PutBe32(header, static_cast<uint32_t>(height));
    // After width and height come bit depth and colour type, then compression, filter and
    // interlace, all 0, making the 13-byte header.
    header += {static_cast<char>(depth), static_cast<char>(colourType), 0, 0, 0};
    return std::string("\x89PNG\r\n\x1a\n", 8) + PngChunk("IHDR", header);
}

std::string PngZeroImageData(int width, int height, int depth, int colourType) {
    // Samples per pixel by PNG colour type: 2 is RGB, 4 is grey with alpha, 6 is RGBA, and any
    // other type has one (grey or palette index).
    const int channels = colourType == 2 ? 3 : colourType == 4 ? 2 : colourType == 6 ? 4 : 1;
    // Bits per row are rounded up to whole bytes: width 2 at depth 1 with one channel gives (2 +
    // 7) / 8 = 1 byte, and 8-bit RGB at width 2 gives 6.
    const size_t rowBytes = (size_t(width) * channels * depth + 7) / 8;
    // Each row is its filter-type byte (0) plus its samples, all zero: 2 x 2 8-bit RGB makes (1 +
    // 6) * 2 = 14 bytes.
    const std::string raw((1 + rowBytes) * size_t(height), '\0');
    // compressBound leaves room for the worst case; compress writes the real length back into
    // size, which then trims the buffer.
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
             static_cast<uLong>(raw.size()));
    packed.resize(size);
    return packed;
}

std::vector<stPngStructureCase> PngStructureCases() {
    const std::string end = PngChunk("IEND", "");
    // 2 x 2, 8 bits: a palette picture, an RGB one and a grey one, with these chunks between
    // the header and the end.
    const auto palette = [&end](const std::string& chunks) { return PngStart(2, 2, 8, 3) + chunks + end; };
    const auto rgb = [&end](const std::string& chunks) { return PngStart(2, 2, 8, 2) + chunks + end; };
    const auto grey = [&end](const std::string& chunks) { return PngStart(2, 2, 8, 0) + chunks + end; };
    // This image data fits 8-bit palette pixels; the depth-1 case builds its own.
    const std::string data = PngChunk("IDAT", PngZeroImageData(2, 2, 8, 3));
    const std::string rgbData = PngChunk("IDAT", PngZeroImageData(2, 2, 8, 2));
    const std::string greyData = PngChunk("IDAT", PngZeroImageData(2, 2, 8, 0));
    const std::string plte = PngChunk("PLTE", std::string("\x10\x20\x30\x40\x50\x60", 6));
    // Seven bytes is not a multiple of three, the size of a palette entry; the 771 bytes below are
    // 257 entries.
    const std::string odd = PngChunk("PLTE", std::string(7, '\x11'));
    const std::string emptyPalette = PngChunk("PLTE", "");
    // A single alpha byte, for the first palette entry.
    const std::string alphas = PngChunk("tRNS", std::string("\x80", 1));
    return {
        {"palette picture", palette(plte + data), true},
        {"palette of 7 bytes", palette(odd + data), false},
        {"palette of 257 colours", palette(PngChunk("PLTE", std::string(771, '\x22')) + data), false},
        {"empty palette", palette(emptyPalette + data), false},
        {"palette longer than the depth needs", PngStart(2, 2, 1, 3) + PngChunk("PLTE", std::string(12, '\x33')) +
                                                    PngChunk("IDAT", PngZeroImageData(2, 2, 1, 3)) + end,
         true},
        {"two palettes", palette(plte + plte + data), false},
        {"palette after the image data", palette(data + plte), false},
        {"palette between image-data chunks", palette(PngChunk("IDAT", "") + plte + data), false},
        {"alphas before the palette", palette(alphas + plte + data), true},
        {"RGB picture with a palette", rgb(plte + rgbData), true},
        {"RGB picture with a palette of 7 bytes", rgb(odd + rgbData), true},
        {"RGB picture with an empty palette", rgb(emptyPalette + rgbData), false},
        {"RGB picture with two palettes", rgb(plte + plte + rgbData), false},
        {"RGB picture with a palette after the image data", rgb(rgbData + plte), true},
        {"grey picture with a palette of 7 bytes", grey(odd + greyData), true},
        {"grey picture with two palettes", grey(plte + plte + greyData), false},
        {"empty image data", palette(plte + PngChunk("IDAT", "")), false},
        {"two empty image-data chunks", palette(plte + PngChunk("IDAT", "") + PngChunk("IDAT", "")), false},
        {"empty image-data chunk before the data", palette(plte + PngChunk("IDAT", "") + data), true},
        {"16-bit RGB picture with two palettes",
         PngStart(2, 2, 16, 2) + plte + plte + PngChunk("IDAT", PngZeroImageData(2, 2, 16, 2)) + end, false},
        {"16-bit RGB picture with an empty palette",
         PngStart(2, 2, 16, 2) + emptyPalette + PngChunk("IDAT", PngZeroImageData(2, 2, 16, 2)) + end, false},
    };
}

std::string EncodeBmp(const stTestImage& image, int bits, bool topDown) {
    return encode::EncodeBmp({image.width, image.height, image.rgba}, bits, topDown);
}

std::string EncodeTga(const stTestImage& image, int bits, bool rle, bool topDown) {
    return encode::EncodeTga({image.width, image.height, image.rgba}, bits, rle, topDown);
}

}  // namespace testsupport
