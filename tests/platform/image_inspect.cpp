// Inspecting an image file (its structure, without its pixels) answers as decoding it would,
// for whole, cut and damaged files of every format; the one thing it cannot see is a PNG's
// compressed data damaged behind right checksums.
#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <string>

#include "platform/common/ImageDecode.h"
#include "support/ImageBuilder.h"

namespace {
namespace image_inspect_test {

// One answer about a file: whether it was taken, and its size. A refused answer keeps both sizes
// at zero, so two refusals compare equal whatever each call left in its outputs.
struct stOutcome {
    bool ok = false;
    int width = 0, height = 0;
    bool operator==(const stOutcome&) const = default;
};

// Asks for the structure only. On refusal the sizes are zeroed, so comparing with Decode never
// depends on what InspectImage wrote before it failed.
stOutcome Inspect(const std::string& bytes) {
    stOutcome o;
    o.ok = kit::InspectImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), o.width, o.height);
    if (!o.ok) o.width = o.height = 0;
    return o;
}

// Decodes the whole file and keeps only success and the pixels' dimensions, the same shape Inspect
// gives, so the two compare with ==.
stOutcome Decode(const std::string& bytes) {
    kit::stImagePixels pixels;
    stOutcome o;
    o.ok = kit::DecodeImage(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), pixels);
    if (o.ok) o.width = pixels.width, o.height = pixels.height;
    return o;
}

// Lets gtest print an outcome in failure messages, for example "ok 5x3" or "refused 0x0"; it is
// found by argument lookup in this namespace.
std::ostream& operator<<(std::ostream& out, const stOutcome& o) {
    return out << (o.ok ? "ok " : "refused ") << o.width << "x" << o.height;
}

struct stFormat {
    const char* name;
    std::function<std::string(const testsupport::stTestImage&)> encode;
};

// The same picture in each format, including run-length TGA in both row orders, so every reader's
// packet and row handling is walked.
const stFormat kFormats[] = {
    {"png", [](const testsupport::stTestImage& i) { return testsupport::EncodePng(i); }},
    {"bmp24", [](const testsupport::stTestImage& i) { return testsupport::EncodeBmp(i, 24); }},
    {"bmp32 top-down", [](const testsupport::stTestImage& i) { return testsupport::EncodeBmp(i, 32, true); }},
    {"tga32", [](const testsupport::stTestImage& i) { return testsupport::EncodeTga(i, 32, false); }},
    {"tga24 rle", [](const testsupport::stTestImage& i) { return testsupport::EncodeTga(i, 24, true); }},
    {"tga32 rle top-down", [](const testsupport::stTestImage& i) { return testsupport::EncodeTga(i, 32, true, true); }},
};

}  // namespace image_inspect_test
}  // namespace

TEST(ImageInspect, WholeAndCutFilesAnswerAsDecodingThem) {
    namespace t = image_inspect_test;
    // A stripe of equal pixels gives the run-length packets runs as well as raw pixels.
    testsupport::stTestImage image = testsupport::PatternImage(5, 3);
    // Indexes x * 4 + c cover bytes 0 to 19 only, the first row, making each of its five pixels
    // 90, 91, 92, 93.
    for (int x = 0; x < 5; ++x)
        for (int c = 0; c < 4; ++c) image.rgba[size_t(x) * 4 + size_t(c)] = static_cast<uint8_t>(90 + c);
    for (const auto& f : t::kFormats) {
        const std::string bytes = f.encode(image);
        EXPECT_EQ(t::Inspect(bytes), (t::stOutcome{true, 5, 3})) << f.name;
        // Every prefix, from the empty file (n = 0) to one byte short of the whole, must get the
        // decoder's own verdict and size; the whole file is checked on the line above.
        for (size_t n = 0; n < bytes.size(); ++n)
            EXPECT_EQ(t::Inspect(bytes.substr(0, n)), t::Decode(bytes.substr(0, n))) << f.name << " cut at " << n;
    }
}

TEST(ImageInspect, EveryDamagedByteOfAPngAnswersAsDecodingIt) {
    namespace t = image_inspect_test;
    const std::string png = testsupport::EncodePng(testsupport::PatternImage(4, 3));
    // Every offset is tried (signature, lengths, types, chunk data and checksums) with the lowest
    // and highest bit flipped.
    for (size_t at = 0; at < png.size(); ++at) {
        for (const int flip : {0x01, 0x80}) {
            std::string damaged = png;
            damaged[at] = static_cast<char>(damaged[at] ^ flip);
            EXPECT_EQ(t::Inspect(damaged), t::Decode(damaged)) << "byte " << at << " ^ " << flip;
        }
    }
}

TEST(ImageInspect, APngWithAnUnknownCriticalChunkOrNoPaletteIsRefused) {
    namespace t = image_inspect_test;
    const std::string png = testsupport::EncodePng(testsupport::PatternImage(2, 2));
    // A chunk "ABCD" (critical: upper-case first letter) with a right checksum, before the data.
    std::string chunk = std::string("\0\0\0\1ABCDx", 9);
    // A PNG chunk's checksum covers its type and data, the five bytes from offset 4, and not its
    // length.
    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(chunk.data() + 4), 5);
    // Appended most significant byte first: i = 0 shifts by 24, i = 3 by 0.
    for (int i = 0; i < 4; ++i) chunk += static_cast<char>((crc >> (24 - 8 * i)) & 0xFF);
    std::string unknown = png;
    // Offset 33 is the 8-byte signature plus the 25-byte IHDR chunk (length 4, type 4, data 13,
    // checksum 4).
    unknown.insert(33, chunk);  // after the signature and IHDR
    EXPECT_FALSE(t::Inspect(unknown).ok);
    EXPECT_FALSE(t::Decode(unknown).ok);
    // The same file said to be palette-based (colour type 3, checksum made again): no PLTE.
    std::string noPalette = png;
    // Offset 25 is IHDR data byte 9 (after width 4, height 4, depth 1), the colour type.
    noPalette[25] = 3;
    // The IHDR checksum covers its type and 13 data bytes, 17 bytes from offset 12, and is stored
    // at offsets 29 to 32.
    const uLong headerCrc = crc32(0, reinterpret_cast<const Bytef*>(noPalette.data() + 12), 17);
    for (int i = 0; i < 4; ++i) noPalette[29 + i] = static_cast<char>((headerCrc >> (24 - 8 * i)) & 0xFF);
    EXPECT_FALSE(t::Inspect(noPalette).ok);
    EXPECT_FALSE(t::Decode(noPalette).ok);
}

TEST(ImageInspect, APngsPaletteAndImageDataChunksAnswerAsDecodingThem) {
    namespace t = image_inspect_test;
    // Each case states whether it decodes. The assert first holds the case to that, so a mismatch
    // with Inspect is not blamed on the case.
    for (const auto& c : testsupport::PngStructureCases()) {
        SCOPED_TRACE(c.name);
        const t::stOutcome decoded = t::Decode(c.bytes);
        ASSERT_EQ(decoded.ok, c.decodes);
        EXPECT_EQ(t::Inspect(c.bytes), decoded);
    }
}

TEST(ImageInspect, DamagedCompressedDataBehindRightChecksumsIsOnlyFoundByDecoding) {
    namespace t = image_inspect_test;
    // The zlib header's method nibble made one that does not exist.
    const std::string png = testsupport::DamagePngImageData(testsupport::EncodePng(testsupport::PatternImage(4, 3)), 0, 0x0F);
    // The checksums agree with their data, so structure alone takes the file and reports the
    // header's 4 x 3.
    EXPECT_EQ(t::Inspect(png), (t::stOutcome{true, 4, 3}));
    EXPECT_FALSE(t::Decode(png).ok);
}

TEST(ImageInspect, GarbageAndAbsurdSizesAreRefused) {
    namespace t = image_inspect_test;
    // The empty input, the bare BMP magic, a TGA header's length of zeros, and two runs of bytes
    // that are no image.
    const std::string inputs[] = {"", "BM", std::string(18, '\0'), "\x89PNG\r\n\x1a\n garbage", std::string(64, '\xFF')};
    for (const auto& bytes : inputs) EXPECT_FALSE(t::Inspect(bytes).ok);
    std::string tgaBig(18, '\0');
    // By TGA layout: type 10 (run-length true colour), high bytes 0x40 of width and height giving
    // 16384 x 16384, 32 bits per pixel.
    tgaBig[2] = 10, tgaBig[13] = 0x40, tgaBig[15] = 0x40, tgaBig[16] = 32;
    // Bytes follow the 18-byte header, so the file is not refused merely for ending there.
    tgaBig += std::string("\xFF\1\2\3\4", 5);
    EXPECT_FALSE(t::Inspect(tgaBig).ok);
    int w = 0, h = 0;
    // A null buffer is refused even with a nonzero length.
    EXPECT_FALSE(kit::InspectImage(nullptr, 10, w, h));
}
