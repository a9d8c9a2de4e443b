// An image's size from its header alone, read before a load is made: it agrees with the decoder
// on every file the decoder takes, and refuses only files the decoder refuses.
#include <gtest/gtest.h>
#include <zlib.h>

#include <functional>
#include <string>

#include "platform/common/ImageDecode.h"
#include "support/ImageBuilder.h"

namespace {
namespace image_header_test {

struct stSize {
    bool ok = false;
    int width = 0, height = 0;
    bool operator==(const stSize&) const = default;
};

std::ostream& operator<<(std::ostream& out, const stSize& s) {
    return out << (s.ok ? "ok " : "refused ") << s.width << "x" << s.height;
}

// The header read from the file's leading bytes, as a load reads them.
stSize Header(const std::string& file) {
    const std::string lead = file.substr(0, kit::kImageHeaderBytes);
    stSize s;
    s.ok = kit::ReadImageHeader(reinterpret_cast<const uint8_t*>(lead.data()), lead.size(), s.width, s.height);
    if (!s.ok) s.width = s.height = 0;
    return s;
}

stSize Decoded(const std::string& file) {
    kit::stImagePixels pixels;
    stSize s;
    s.ok = kit::DecodeImage(reinterpret_cast<const uint8_t*>(file.data()), file.size(), pixels);
    if (s.ok) s.width = pixels.width, s.height = pixels.height;
    return s;
}

const std::pair<const char*, std::function<std::string(const testsupport::stTestImage&)>> kFormats[] = {
    {"png", [](const testsupport::stTestImage& i) { return testsupport::EncodePng(i); }},
    {"bmp8", [](const testsupport::stTestImage& i) { return testsupport::EncodeBmp(i, 8); }},
    {"bmp24", [](const testsupport::stTestImage& i) { return testsupport::EncodeBmp(i, 24); }},
    {"bmp32 top-down", [](const testsupport::stTestImage& i) { return testsupport::EncodeBmp(i, 32, true); }},
    {"tga32", [](const testsupport::stTestImage& i) { return testsupport::EncodeTga(i, 32, false); }},
    {"tga24 rle", [](const testsupport::stTestImage& i) { return testsupport::EncodeTga(i, 24, true); }},
};

}  // namespace image_header_test
}  // namespace

// The leading bytes alone give the size, in every format, however little of the rest is there.
TEST(ImageHeader, TheLeadingBytesGiveTheSizeWithoutTheRest) {
    namespace t = image_header_test;
    for (const auto& [name, encode] : t::kFormats) {
        const std::string file = encode(testsupport::PatternImage(300, 7));
        ASSERT_GT(file.size(), kit::kImageHeaderBytes) << name;
        EXPECT_EQ(t::Decoded(file), (t::stSize{true, 300, 7})) << name;
        EXPECT_EQ(t::Header(file), (t::stSize{true, 300, 7})) << name;
        const std::string cut = file.substr(0, kit::kImageHeaderBytes);
        EXPECT_FALSE(t::Decoded(cut).ok) << name;
        EXPECT_EQ(t::Header(cut), (t::stSize{true, 300, 7})) << name;
    }
}

// Every byte of every header damaged (a PNG's header checksum made again, so that its fields
// themselves are tried): where the decoder still takes the file, the header gives its size;
// where the header is refused, so is the file.
TEST(ImageHeader, EveryDamagedHeaderByteIsRefusedOnlyWhereTheDecoderRefusesIt) {
    namespace t = image_header_test;
    int decodedDamage = 0;
    for (const auto& [name, encode] : t::kFormats) {
        const std::string file = encode(testsupport::PatternImage(6, 5));
        const bool png = std::string(name) == "png";
        for (size_t at = 0; at < std::min<size_t>(file.size(), 64); ++at) {
            for (const int flip : {0x01, 0x02, 0x10, 0x80}) {
                std::string damaged = file;
                damaged[at] = static_cast<char>(damaged[at] ^ flip);
                if (png && at >= 16 && at < 29) {
                    const uLong crc = crc32(0, reinterpret_cast<const Bytef*>(damaged.data() + 12), 17);
                    for (int i = 0; i < 4; ++i) damaged[29 + i] = static_cast<char>((crc >> (24 - 8 * i)) & 0xFF);
                }
                const t::stSize decoded = t::Decoded(damaged);
                if (!decoded.ok) continue;
                ++decodedDamage;
                EXPECT_EQ(t::Header(damaged), decoded) << name << " byte " << at << " ^ " << flip;
            }
        }
    }
    EXPECT_GT(decodedDamage, 100);
}

TEST(ImageHeader, GarbageAndAbsurdSizesAreRefused) {
    namespace t = image_header_test;
    std::string tgaBig(18, '\0');
    tgaBig[2] = 10, tgaBig[13] = 0x40, tgaBig[15] = 0x40, tgaBig[16] = 32;  // 16384 x 16384
    const std::string inputs[] = {"", "BM", std::string(18, '\0'), "\x89PNG\r\n\x1a\n garbage", std::string(64, '\xFF'),
                                  tgaBig};
    for (const auto& bytes : inputs) EXPECT_FALSE(t::Header(bytes).ok) << bytes.size();
    int w = 0, h = 0;
    EXPECT_FALSE(kit::ReadImageHeader(nullptr, 10, w, h));
}
