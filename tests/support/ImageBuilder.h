// Image files built in code for tests: BMP written here, PNG and TGA by the encoders the demo
// data generator uses (tools/demodata/Encode.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

// width x height pixels, rows top-down, R, G, B, A per pixel.
struct stTestImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// Every pixel different: channels from the position, alpha varying unless opaque.
stTestImage PatternImage(int width, int height, bool opaque = false);
// One colour everywhere.
stTestImage SolidImage(int width, int height, uint8_t r, uint8_t g, uint8_t b, uint8_t a = 255);

std::string EncodePng(const stTestImage& image);
// A PNG with one byte of its (first) image-data chunk changed by xor, at `at` within the
// chunk's data, and the chunk's checksum made again: only the zlib stream is damaged.
std::string DamagePngImageData(std::string png, size_t at, uint8_t xorMask);
// PNGs built chunk by chunk. A chunk: length, type, data and checksum.
std::string PngChunk(const std::string& type, const std::string& data);
// The signature and the header chunk.
std::string PngStart(int width, int height, int depth, int colourType);
// The image-data chunks' contents for such a header (not interlaced): every row filter 0, every
// sample 0, compressed.
std::string PngZeroImageData(int width, int height, int depth, int colourType);
// Small PNGs whose chunks break or bend the rules on the palette and the image data, each
// with whether the decoder takes it.
struct stPngStructureCase {
    const char* name;
    std::string bytes;
    bool decodes;
};
std::vector<stPngStructureCase> PngStructureCases();
// 24 or 32 bits, bottom-up unless topDown (negative height).
std::string EncodeBmp(const stTestImage& image, int bits, bool topDown = false);
// 24 or 32 bits; rle packs runs of equal pixels; topDown sets the descriptor's origin bit.
std::string EncodeTga(const stTestImage& image, int bits, bool rle, bool topDown = false);

}  // namespace testsupport
