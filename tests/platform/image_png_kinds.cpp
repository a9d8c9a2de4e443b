// PNG files of every colour type, bit depth, transparency and interlacing come out as the
// 8-bit sRGB RGBA that libpng's simplified reader makes of them, whichever way the decoder
// reads them; and the decoder does not spend its time on the zlib checksum.
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/common/ImageDecode.h"
#include "support/ImageBuilder.h"

namespace {
namespace png_kinds_test {

// One file to write. colourType and depth go straight to png_set_IHDR, so each pair must be one
// PNG allows.
struct stPngKind {
    const char* name;
    int colourType;
    int depth;
    bool transparency;  // a tRNS chunk: palette alphas, or one colour keyed out
    bool interlaced;
    int gamma;     // a gAMA chunk with this value (100000 = 1.0), or 0 for none
    bool srgb;     // an sRGB chunk
};

// libpng's write callback. The io pointer is the std::string given to png_set_write_fn, and each
// block is appended in the order libpng writes it.
void AppendBytes(png_structp png, png_bytep data, size_t length) {
    auto* out = static_cast<std::string*>(png_get_io_ptr(png));
    out->append(reinterpret_cast<const char*>(data), length);
}
// An in-memory string has nothing to flush.
void NoFlush(png_structp) {}

// Samples per pixel in the rows handed to libpng. A palette row holds one index per pixel.
int Channels(int colourType) {
    switch (colourType) {
        case PNG_COLOR_TYPE_GRAY_ALPHA: return 2;
        case PNG_COLOR_TYPE_RGB: return 3;
        case PNG_COLOR_TYPE_RGB_ALPHA: return 4;
        default: return 1;  // grey, palette
    }
}

// A width x height picture of the kind, its samples varying with the position so that every
// packing and every channel is seen.
std::string WritePng(const stPngKind& k, int width, int height) {
    std::string out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports a write error by jumping back here. The empty string returned is what the
    // tests assert against.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return "";
    }
    png_set_write_fn(png, &out, AppendBytes, NoFlush);
    png_set_IHDR(png, info, width, height, k.depth, k.colourType,
                 k.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // The largest sample the depth holds: 1 at depth 1, 3 at depth 2, 255 at 8, 65535 at 16. For a
    // palette this is entries - 1, so every sample is a valid index.
    const int maxSample = (1 << k.depth) - 1;
    png_color palette[256];
    png_byte alphas[256];
    if (k.colourType == PNG_COLOR_TYPE_PALETTE) {
        // All 2^depth entries are filled: 256 at depth 8, the whole array.
        const int entries = 1 << k.depth;
        for (int i = 0; i < entries; ++i) {
            palette[i] = {static_cast<png_byte>(i * 37), static_cast<png_byte>(255 - i * 11), static_cast<png_byte>(i * 5)};
            alphas[i] = static_cast<png_byte>(i * 53 + 10);
        }
        png_set_PLTE(png, info, palette, entries);
        // PNG treats entries past the tRNS list as opaque. With more than three entries the last
        // is left out to cover that case: depth 4 gives 15 alphas for 16 entries, depth 1 gives 2
        // for 2.
        if (k.transparency) png_set_tRNS(png, info, alphas, entries > 3 ? entries - 1 : entries, nullptr);
    } else if (k.transparency) {
        png_color_16 key{};
        // One third of the range: 85 at depth 8, 1 at depth 2, 21845 at 16. RGB keys use it for
        // all three channels.
        key.gray = static_cast<png_uint_16>(maxSample / 3);
        key.red = static_cast<png_uint_16>(maxSample / 3);
        key.green = key.blue = key.red;
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    if (k.gamma) png_set_gAMA_fixed(png, info, k.gamma);
    if (k.srgb) png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    // The header chunks go out before the transforms below, which act only on the row data.
    png_write_info(png, info);
    // The buffer holds one sample per byte; packing lets libpng squeeze them into depth-bit
    // fields.
    if (k.depth < 8) png_set_packing(png);
    if (k.depth == 16) png_set_swap(png);  // the samples below are in the machine's order
    const int samples = width * Channels(k.colourType);
    const int bytesPerSample = k.depth == 16 ? 2 : 1;
    // For example, RGB at 16 bits and 7 x 5 gives 21 samples x 2 bytes x 5 rows = 210 bytes.
    std::vector<png_byte> pixels(size_t(samples) * bytesPerSample * height);
    // (s + y) % 5 == 0 puts the key on a diagonal stripe of samples. Any other sample mixes s, y
    // and their product, reduced into 0..maxSample.
    for (int y = 0; y < height; ++y)
        for (int s = 0; s < samples; ++s) {
            // Some samples land on the keyed-out colour, so transparency shows.
            const int value = (s + y) % 5 == 0 ? maxSample / 3 : (s * 29 + y * 71 + s * y * 13) % (maxSample + 1);
            // Rows are packed with no padding: samples * bytesPerSample bytes each.
            png_byte* at = pixels.data() + (size_t(y) * samples + s) * bytesPerSample;
            // memcpy stores the 16-bit value into the byte buffer without an aligned 16-bit write.
            if (bytesPerSample == 2) {
                const png_uint_16 v = static_cast<png_uint_16>(value);
                std::memcpy(at, &v, 2);
            } else {
                *at = static_cast<png_byte>(value);
            }
        }
    std::vector<png_bytep> rows(height);
    for (int y = 0; y < height; ++y) rows[y] = pixels.data() + size_t(y) * samples * bytesPerSample;
    // The full rows are passed once; png_write_image writes every Adam7 pass from them for
    // interlaced kinds.
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// What libpng's simplified reader makes of the file as 8-bit sRGB RGBA.
bool ReferenceRgba(const std::string& bytes, kit::stImagePixels& out) {
    // The simplified API needs a zeroed struct with its version set before reading begins.
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
    // RGBA with no linear flag asks for 8-bit sRGB samples, whatever the file's depth, gamma or
    // colour type.
    image.format = PNG_FORMAT_RGBA;
    // PNG_IMAGE_SIZE is height x packed row bytes for the chosen format, so 4 x width x height
    // here.
    out.rgba.assign(PNG_IMAGE_SIZE(image), 0);
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    // A zero stride means packed rows. No background is needed because alpha is kept, and no
    // colour map is used.
    return png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr) != 0;
}

// Calls the PNG decoder directly, not the format dispatcher, so only the PNG path is compared.
bool Decode(const std::string& bytes, kit::stImagePixels& out) {
    return kit::DecodePng(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out);
}

}  // namespace png_kinds_test
}  // namespace

TEST(ImagePngKinds, EveryKindMatchesLibpngsOwnReading) {
    namespace t = png_kinds_test;
    // Each field order is name, colour type, depth, tRNS, interlaced, gAMA value, sRGB chunk.
    // 45455 is the usual gAMA value for sRGB files.
    const t::stPngKind kinds[] = {
        {"grey 1", PNG_COLOR_TYPE_GRAY, 1, false, false, 0, false},
        {"grey 2 keyed", PNG_COLOR_TYPE_GRAY, 2, true, false, 0, false},
        {"grey 4", PNG_COLOR_TYPE_GRAY, 4, false, false, 0, false},
        {"grey 8 keyed", PNG_COLOR_TYPE_GRAY, 8, true, false, 0, false},
        {"grey 16", PNG_COLOR_TYPE_GRAY, 16, false, false, 0, false},
        {"grey-alpha 8", PNG_COLOR_TYPE_GRAY_ALPHA, 8, false, false, 0, false},
        {"grey-alpha 16", PNG_COLOR_TYPE_GRAY_ALPHA, 16, false, false, 0, false},
        {"rgb 8", PNG_COLOR_TYPE_RGB, 8, false, false, 0, false},
        {"rgb 8 keyed", PNG_COLOR_TYPE_RGB, 8, true, false, 0, false},
        {"rgb 16 keyed", PNG_COLOR_TYPE_RGB, 16, true, false, 0, false},
        {"rgba 8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, 0, false},
        {"rgba 16", PNG_COLOR_TYPE_RGB_ALPHA, 16, false, false, 0, false},
        {"palette 1", PNG_COLOR_TYPE_PALETTE, 1, false, false, 0, false},
        {"palette 2 with alphas", PNG_COLOR_TYPE_PALETTE, 2, true, false, 0, false},
        {"palette 4 with alphas", PNG_COLOR_TYPE_PALETTE, 4, true, false, 0, false},
        {"palette 8", PNG_COLOR_TYPE_PALETTE, 8, false, false, 0, false},
        {"palette 8 with alphas", PNG_COLOR_TYPE_PALETTE, 8, true, false, 0, false},
        {"rgba 8 interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, true, 0, false},
        {"palette 4 interlaced", PNG_COLOR_TYPE_PALETTE, 4, true, true, 0, false},
        {"grey 2 interlaced", PNG_COLOR_TYPE_GRAY, 2, false, true, 0, false},
        {"rgba 8 with the sRGB gamma", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, 45455, false},
        {"rgb 8 with an sRGB chunk", PNG_COLOR_TYPE_RGB, 8, false, false, 0, true},
        {"rgb 8 with gamma 1.0", PNG_COLOR_TYPE_RGB, 8, false, false, 100000, false},
        {"rgba 8 with gamma 0.7", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, 70000, false},
    };
    for (const auto& k : kinds) {
        // 1 x 1, and odd sizes that end rows inside a byte and leave interlace passes short.
        for (const auto& size : {std::pair{1, 1}, std::pair{7, 5}, std::pair{13, 9}}) {
            SCOPED_TRACE(std::string(k.name) + " " + std::to_string(size.first) + "x" + std::to_string(size.second));
            const std::string file = t::WritePng(k, size.first, size.second);
            ASSERT_FALSE(file.empty());
            kit::stImagePixels expected, got;
            // The reference must read the file first, so a failure there is not reported as the
            // decoder's.
            ASSERT_TRUE(t::ReferenceRgba(file, expected));
            ASSERT_TRUE(t::Decode(file, got));
            EXPECT_EQ(got.width, expected.width);
            EXPECT_EQ(got.height, expected.height);
            EXPECT_EQ(got.rgba, expected.rgba);
        }
    }
}

TEST(ImagePngKinds, AWrongZlibChecksumIsNotLookedAt) {
    namespace t = png_kinds_test;
    // A plain 8-bit RGBA file without transparency, interlace or colour chunks, so only the
    // stream's checksum is varied.
    const t::stPngKind kind{"rgba 8", PNG_COLOR_TYPE_RGB_ALPHA, 8, false, false, 0, false};
    const std::string file = t::WritePng(kind, 6, 4);
    kit::stImagePixels expected;
    ASSERT_TRUE(t::Decode(file, expected));
    // The zlib stream's checksum is the last four bytes of the (only) image-data chunk.
    const size_t type = file.find("IDAT");
    ASSERT_NE(type, std::string::npos);
    // The chunk length is the four big-endian bytes just before the type.
    const size_t length = (size_t(uint8_t(file[type - 4])) << 24) | (size_t(uint8_t(file[type - 3])) << 16) |
                          (size_t(uint8_t(file[type - 2])) << 8) | uint8_t(file[type - 1]);
    kit::stImagePixels got;
    // Offset length - 1 is the last byte of that chunk's data, which by the comment above lies in
    // the zlib checksum.
    ASSERT_TRUE(t::Decode(testsupport::DamagePngImageData(file, length - 1, 0x5A), got));
    // The damaged file still decodes to exactly the undamaged pixels.
    EXPECT_EQ(got.rgba, expected.rgba);
}
