// File encoders shared by the demo data generator, the test fixtures and the fuzz seeds:
// PNG (libpng), BMP, TGA, font sheets (.nfq), PCM WAV and Ogg Vorbis (libvorbisenc). Each
// returns the file's bytes.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace encode {

// width x height pixels, rows top-down, R, G, B, A per pixel.
struct stRgbaImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// Throws std::runtime_error when libpng refuses the image.
std::string EncodePng(const stRgbaImage& image);
// 24 or 32 bits, bottom-up unless topDown (negative height).
std::string EncodeBmp(const stRgbaImage& image, int bits, bool topDown = false);
// 24 or 32 bits; rle packs runs of equal pixels; topDown sets the descriptor's origin bit.
std::string EncodeTga(const stRgbaImage& image, int bits, bool rle, bool topDown = false);

// One glyph record of a font sheet's table; page -1: no picture.
struct stNfqGlyph {
    char32_t code;
    int8_t page, xOffset, width, metric;
    int16_t left, top, right, bottom;
};
// A font sheet's glyph table: cell size, page count, the page size in the two spare header
// words, then the records.
std::string EncodeNfq(int cell, int pages, int pageSide, const std::vector<stNfqGlyph>& glyphs);

// A RIFF WAVE file of 16-bit PCM; `sample(frame, channel)` in -1..1 (clamped).
std::string EncodeWav(int rate, int channels, int frames, const std::function<float(int, int)>& sample);

// An Ogg Vorbis file of `frames` frames at the given VBR quality (-0.1..1); `tags` are
// (name, value) comments such as ("LOOPSTART", "44100"). The stream serial is fixed, so
// equal input gives equal bytes.
std::string EncodeOgg(int rate, int channels, int frames, const std::function<float(int, int)>& sample,
                      const std::vector<std::pair<std::string, std::string>>& tags, float quality = 0.1f);

}  // namespace encode
