// The image decoders: round trips through the test encoders, hand-made files that pin the
// byte order, and damaged files that must fail without reading or allocating wildly.
#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <string>

#include "platform/common/ImageDecode.h"
#include "support/ImageBuilder.h"

using testsupport::stTestImage;

namespace {

// Passes the string's bytes to the decoder as a pointer and size, so every test can build its
// input as a std::string that may hold embedded zero bytes.
bool Decode(const std::string& bytes, kit::stImagePixels& out) {
    return kit::DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), out);
}

std::vector<uint8_t> Opaque(std::vector<uint8_t> rgba) {
    // Sets byte 3 of every 4-byte pixel to 255, so a 2-pixel buffer has indices 3 and 7 changed;
    // this is what a format that stores no alpha must decode to.
    for (size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 255;
    return rgba;
}

// One encoder under test; when keepsAlpha is false the encoder drops alpha, so the decoded pixels
// are compared with the opaque copy of the source.
struct RoundTrip {
    const char* name;
    std::function<std::string(const stTestImage&)> encode;
    bool keepsAlpha;
};

// Shared by the round-trip and truncation tests, so an encoder added here is checked both ways.
const RoundTrip kRoundTrips[] = {
    {"png", [](const stTestImage& i) { return testsupport::EncodePng(i); }, true},
    {"bmp24", [](const stTestImage& i) { return testsupport::EncodeBmp(i, 24); }, false},
    {"bmp24 top-down", [](const stTestImage& i) { return testsupport::EncodeBmp(i, 24, true); }, false},
    {"bmp32", [](const stTestImage& i) { return testsupport::EncodeBmp(i, 32); }, true},
    {"bmp32 top-down", [](const stTestImage& i) { return testsupport::EncodeBmp(i, 32, true); }, true},
    {"tga24", [](const stTestImage& i) { return testsupport::EncodeTga(i, 24, false); }, false},
    {"tga32", [](const stTestImage& i) { return testsupport::EncodeTga(i, 32, false); }, true},
    {"tga32 top-down", [](const stTestImage& i) { return testsupport::EncodeTga(i, 32, false, true); }, true},
    {"tga24 rle", [](const stTestImage& i) { return testsupport::EncodeTga(i, 24, true); }, false},
    {"tga32 rle top-down", [](const stTestImage& i) { return testsupport::EncodeTga(i, 32, true, true); }, true},
};

}  // namespace

TEST(ImageDecode, RoundTripsEveryFormatWithOddWidths) {
    // Width 3 and 5 leave row padding in BMP; the stripe of equal pixels gives TGA runs.
    for (auto size : {std::pair{3, 2}, std::pair{5, 3}, std::pair{1, 1}}) {
        stTestImage image = testsupport::PatternImage(size.first, size.second);
        // Overwrites the first row with identical pixels (40, 41, 42, 43), so the RLE encoders
        // have a run to compress.
        for (int x = 0; x < image.width; ++x)
            for (int c = 0; c < 4; ++c) image.rgba[size_t(x) * 4 + size_t(c)] = static_cast<uint8_t>(40 + c);
        for (const auto& t : kRoundTrips) {
            SCOPED_TRACE(std::string(t.name) + " " + std::to_string(size.first) + "x" + std::to_string(size.second));
            kit::stImagePixels out;
            ASSERT_TRUE(Decode(t.encode(image), out));
            EXPECT_EQ(out.width, image.width);
            EXPECT_EQ(out.height, image.height);
            // Width 1, height 1 also checks that a single pixel survives every format without
            // padding or run errors.
            EXPECT_EQ(out.rgba, t.keepsAlpha ? image.rgba : Opaque(image.rgba));
        }
    }
}

TEST(ImageDecode, HandMadeBmp24IsBlueGreenRedBottomUp) {
    // 2 x 2, bottom row first: (0,1) blue, (1,1) green; (0,0) red, (1,0) white. Rows padded to 8.
    std::string bmp = std::string("BM") + std::string(8, '\0') + std::string("\x36\0\0\0", 4) +
                      std::string("\x28\0\0\0\x02\0\0\0\x02\0\0\0\x01\0\x18\0", 16) + std::string(24, '\0') +
                      std::string("\xFF\0\0\0\xFF\0\0\0", 8) + std::string("\0\0\xFF\xFF\xFF\xFF\0\0", 8);
    kit::stImagePixels out;
    ASSERT_TRUE(Decode(bmp, out));
    // Expected output is top row first: red, white, then blue, green, so the decoder must flip the
    // bottom-up rows and swap blue and red.
    const std::vector<uint8_t> expected = {255, 0, 0, 255, 255, 255, 255, 255, 0, 0, 255, 255, 0, 255, 0, 255};
    EXPECT_EQ(out.rgba, expected);
}

TEST(ImageDecode, Bmp32WithoutAnyAlphaIsOpaque) {
    stTestImage image = testsupport::SolidImage(2, 2, 10, 20, 30, 0);
    kit::stImagePixels out;
    ASSERT_TRUE(Decode(testsupport::EncodeBmp(image, 32), out));
    EXPECT_EQ(out.rgba, Opaque(image.rgba));
}

TEST(ImageDecode, BmpPalettesAndBitFields) {
    // Builds a 14-byte file header plus a 40-byte info header for a 3 x 1 image; offset 62 leaves
    // room for two 4-byte palette entries, and 66 for three 4-byte masks.
    auto header = [](int bits, uint32_t compression, uint32_t colours, uint32_t offset) {
        std::string s = "BM";
        auto put32 = [&](uint32_t v) { for (int i = 0; i < 4; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF); };
        put32(0), put32(0), put32(offset), put32(40), put32(3), put32(1);
        // One plane, then the bit depth, each as a little-endian 16-bit value.
        s += '\x01', s += '\0', s += static_cast<char>(bits), s += '\0';
        put32(compression), put32(0), put32(0), put32(0), put32(colours), put32(0);
        return s;
    };
    struct Case {
        const char* name;
        std::string bytes;
        std::vector<uint8_t> expected;
    };
    // Each pixel row is padded to 4 bytes, so three 8-bit indices take 4 bytes and three 32-bit
    // pixels take 12.
    const Case cases[] = {
        // 8 bits, two palette entries (B, G, R, 0): indices 1, 0, 1.
        {"8-bit", header(8, 0, 2, 62) + std::string("\x10\x20\x30\0\x40\x50\x60\0", 8) + std::string("\x01\x00\x01\x00", 4),
         {0x60, 0x50, 0x40, 255, 0x30, 0x20, 0x10, 255, 0x60, 0x50, 0x40, 255}},
        // 4 bits: nibbles 1, 0, 1 (high nibble first).
        {"4-bit", header(4, 0, 2, 62) + std::string("\x10\x20\x30\0\x40\x50\x60\0", 8) + std::string("\x10\x10\0\0", 4),
         {0x60, 0x50, 0x40, 255, 0x30, 0x20, 0x10, 255, 0x60, 0x50, 0x40, 255}},
        // 1 bit: bits 1, 0, 1 from the top bit.
        {"1-bit", header(1, 0, 0, 62) + std::string("\0\0\0\0\xFF\xFF\xFF\0", 8) + std::string("\xA0\0\0\0", 4),
         {255, 255, 255, 255, 0, 0, 0, 255, 255, 255, 255, 255}},
        // 32-bit bit fields: R in the low byte, G, B, and no alpha mask.
        {"bit fields", header(32, 3, 0, 66) + std::string("\xFF\0\0\0\0\xFF\0\0\0\0\xFF\0", 12) +
                           std::string("\x11\x22\x33\x44\x55\x66\x77\x88\x99\xAA\xBB\xCC", 12),
         {0x11, 0x22, 0x33, 255, 0x55, 0x66, 0x77, 255, 0x99, 0xAA, 0xBB, 255}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        kit::stImagePixels out;
        // Calls the BMP decoder directly, so these cases do not depend on format detection.
        ASSERT_TRUE(kit::DecodeBmp(reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size(), out));
        EXPECT_EQ(out.width, 3);
        EXPECT_EQ(out.rgba, c.expected);
    }
}

TEST(ImageDecode, HandMadeTgaRunsAndRightToLeftOrigin) {
    // 3 x 1, 24 bits, RLE, right-to-left: a run of two red pixels then one raw blue pixel,
    // stored from the right edge.
    std::string tga(18, '\0');
    // Image type 10 is run-length truecolour, width 3, height 1, 24 bits, and descriptor bit 0x10
    // puts the origin at the right.
    tga[2] = 10, tga[12] = 3, tga[14] = 1, tga[16] = 24, tga[17] = 0x10;
    // Header 0x81 is a run packet of 2 holding red in BGR order, and 0x00 is a raw packet of 1
    // holding blue; filled from the right, the row reads blue, red, red.
    tga += std::string("\x81\0\0\xFF", 4) + std::string("\x00\xFF\0\0", 4);
    kit::stImagePixels out;
    ASSERT_TRUE(Decode(tga, out));
    const std::vector<uint8_t> expected = {0, 0, 255, 255, 255, 0, 0, 255, 255, 0, 0, 255};
    EXPECT_EQ(out.rgba, expected);
}

TEST(ImageDecode, TgaOfEveryOriginComesOutUpright) {
    // 3 x 3 (a middle row and column that stay in place), uncompressed 32 bits, the pixels
    // stored in the order each origin gives.
    const stTestImage image = testsupport::PatternImage(3, 3);
    // Covers all four combinations of the right-to-left (0x10) and top-down (0x20) descriptor
    // bits.
    for (const int descriptor : {0x00, 0x10, 0x20, 0x30}) {
        const bool rightToLeft = descriptor & 0x10, topDown = descriptor & 0x20;
        std::string tga(18, '\0');
        // Type 2 is uncompressed truecolour, and the low descriptor bits give 8 alpha bits per
        // pixel.
        tga[2] = 2, tga[12] = 3, tga[14] = 3, tga[16] = 32, tga[17] = static_cast<char>(descriptor | 8);
        for (int row = 0; row < 3; ++row) {
            for (int col = 0; col < 3; ++col) {
                // Maps the storage position to the image pixel it must hold, so storage follows
                // the chosen origin while the expected output stays upright.
                const int x = rightToLeft ? 2 - col : col, y = topDown ? row : 2 - row;
                const uint8_t* p = image.rgba.data() + (y * 3 + x) * 4;
                // TGA stores each pixel as blue, green, red, alpha.
                tga += {static_cast<char>(p[2]), static_cast<char>(p[1]), static_cast<char>(p[0]),
                        static_cast<char>(p[3])};
            }
        }
        kit::stImagePixels out;
        ASSERT_TRUE(Decode(tga, out)) << "descriptor " << descriptor;
        EXPECT_EQ(out.rgba, image.rgba) << "descriptor " << descriptor;
    }
}

TEST(ImageDecode, EveryTruncationFails) {
    const stTestImage image = testsupport::PatternImage(4, 3);
    for (const auto& t : kRoundTrips) {
        const std::string bytes = t.encode(image);
        // PNG's closing chunk carries no pixels; the decoder may do without it.
        const size_t needed = std::string(t.name) == "png" ? bytes.size() - 12 : bytes.size();
        // Starts at n = 0, so the empty input is checked as well.
        for (size_t n = 0; n < needed; ++n) {
            kit::stImagePixels out;
            EXPECT_FALSE(Decode(bytes.substr(0, n), out)) << t.name << " cut at " << n;
        }
    }
}

TEST(ImageDecode, AbsurdSizesAreRefusedBeforeAllocating) {
    // BMP claiming 100000 x 100000 at 32 bits, with no pixels behind it.
    std::string bmp = testsupport::EncodeBmp(testsupport::PatternImage(1, 1), 32);
    // Writes the three low bytes of the little-endian width and height fields at offsets 18 and
    // 22.
    bmp[18] = '\xA0', bmp[19] = '\x86', bmp[20] = '\x01';
    bmp[22] = '\xA0', bmp[23] = '\x86', bmp[24] = '\x01';
    // TGA RLE 16384 x 16384 (within the side limit, beyond the pixel limit) and 65535 x 2.
    std::string tgaBig(18, '\0');
    // Width and height high bytes 0x40 give 16384 each; the one run packet that follows repeats a
    // single pixel 128 times.
    tgaBig[2] = 10, tgaBig[13] = 0x40, tgaBig[15] = 0x40, tgaBig[16] = 32;
    tgaBig += std::string("\xFF\1\2\3\4", 5);
    std::string tgaWide(18, '\0');
    tgaWide[2] = 10, tgaWide[12] = '\xFF', tgaWide[13] = '\xFF', tgaWide[14] = 2, tgaWide[16] = 24;
    tgaWide += std::string("\xFF\1\2\3", 4);
    // PNG whose header says 20000 x 1, with a correct checksum.
    std::string png = testsupport::EncodePng(testsupport::PatternImage(1, 1));
    png[16] = 0, png[17] = 0, png[18] = '\x4E', png[19] = '\x20';
    // The PNG checksum covers the 4-byte chunk type and 13 header bytes starting at offset 12, and
    // is stored big-endian at offset 29, so the size check is what must reject this file.
    uLong crc = crc32(0, reinterpret_cast<const Bytef*>(png.data() + 12), 17);
    for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<char>((crc >> (24 - 8 * i)) & 0xFF);
    for (const auto* bytes : {&bmp, &tgaBig, &tgaWide, &png}) {
        kit::stImagePixels out;
        EXPECT_FALSE(Decode(*bytes, out));
        // An empty pixel buffer after failure shows nothing was allocated for the claimed size.
        EXPECT_TRUE(out.rgba.empty());
    }
}

TEST(ImageDecode, SizeLimits) {
    struct Case { int64_t w, h; bool allowed; };
    // Each side may be at most 16384, and the total falls between 8192 x 8192 (allowed, equal to
    // 16384 x 4096) and 8192 x 8193 (refused); zero and negative sides are refused.
    const Case cases[] = {{1, 1, true},          {16384, 4096, true}, {16385, 1, false}, {1, 16385, false},
                          {8192, 8193, false},   {0, 5, false},       {5, -1, false},    {8192, 8192, true}};
    for (const auto& c : cases) EXPECT_EQ(kit::ImageSizeAllowed(c.w, c.h), c.allowed) << c.w << "x" << c.h;
}

TEST(ImageDecode, GarbageIsNotAnImage) {
    // Covers empty input, a bare BMP magic, a zeroed TGA-sized header, a PNG signature followed by
    // junk, and bytes of all ones.
    const std::string inputs[] = {"", "BM", std::string(18, '\0'), "\x89PNG\r\n\x1a\n garbage", std::string(64, '\xFF')};
    for (const auto& bytes : inputs) {
        kit::stImagePixels out;
        EXPECT_FALSE(Decode(bytes, out));
    }
    kit::stImagePixels out;
    // A null pointer with a nonzero size must fail and must not be read.
    EXPECT_FALSE(kit::DecodeImage(nullptr, 10, out));
}
