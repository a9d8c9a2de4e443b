// libFuzzer target: outside bytes into each image decoder, and into the signature dispatch;
// and inspecting a file answers as decoding it does. For a PNG it may differ both ways: it
// passes one whose compressed data alone is damaged, and refuses one whose image-data chunks
// after the compressed stream's end (which the decoder never reads) are damaged; but a file
// both pass has the same size either way, and a PNG that passes but does not decode decodes
// once its image data is made sound: the fault was in the compressed data, not in the
// structure the inspection answers for.
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/common/ImageDecode.h"

namespace {

void ExpectInspectionLikeDecoding(bool (*inspect)(const uint8_t*, size_t, int&, int&),
                                  bool (*decode)(const uint8_t*, size_t, kit::stImagePixels&), const uint8_t* data,
                                  size_t size, bool exact) {
    kit::stImagePixels out;
    int width = 0, height = 0;
    const bool inspected = inspect(data, size, width, height);
    const bool decoded = decode(data, size, out);
    if (inspected && decoded && (width != out.width || height != out.height)) std::abort();
    if (exact && inspected != decoded) std::abort();
}

uint32_t Be32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

void PutBe32(std::string& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((value >> shift) & 0xFF);
}

std::string Chunk(const char* type, const std::string& body) {
    std::string chunk;
    PutBe32(chunk, static_cast<uint32_t>(body.size()));
    chunk += type + body;
    PutBe32(chunk, static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(chunk.data() + 4),
                                               static_cast<uInt>(chunk.size() - 4))));
    return chunk;
}

// The inflated image data's size for the header: filter byte and samples of each row, of each
// interlace pass.
uint64_t RawImageBytes(const uint8_t* ihdr) {
    const uint64_t width = Be32(ihdr), height = Be32(ihdr + 4);
    const int depth = ihdr[8], colour = ihdr[9];
    const int channels = colour == 2 ? 3 : colour == 4 ? 2 : colour == 6 ? 4 : 1;
    const auto rows = [&](uint64_t w, uint64_t h) { return w && h ? h * (1 + (w * channels * depth + 7) / 8) : 0; };
    if (ihdr[12] == 0) return rows(width, height);
    static const int x0[7] = {0, 4, 0, 2, 0, 1, 0}, dx[7] = {8, 8, 4, 4, 2, 2, 1};
    static const int y0[7] = {0, 0, 4, 0, 2, 0, 1}, dy[7] = {8, 8, 8, 4, 4, 2, 2};
    uint64_t total = 0;
    for (int p = 0; p < 7; ++p)
        total += rows(width > uint64_t(x0[p]) ? (width - x0[p] + dx[p] - 1) / dx[p] : 0,
                      height > uint64_t(y0[p]) ? (height - y0[p] + dy[p] - 1) / dy[p] : 0);
    return total;
}

// A PNG the inspection passed, with what precedes its first image-data chunk as it stands and
// sound image data after it (every row filter 0, every sample 0); empty when too large to make.
std::string WithSoundImageData(const uint8_t* data, size_t size) {
    const uint64_t raw = RawImageBytes(data + 16);
    if (raw > (uint64_t(1) << 22)) return "";
    size_t pos = 8;
    while (pos + 12 <= size && std::memcmp(data + pos + 4, "IDAT", 4) != 0) pos += 12 + size_t(Be32(data + pos));
    const std::string zeros(static_cast<size_t>(raw), '\0');
    uLongf packedSize = compressBound(static_cast<uLong>(zeros.size()));
    std::string packed(packedSize, '\0');
    if (compress(reinterpret_cast<Bytef*>(packed.data()), &packedSize, reinterpret_cast<const Bytef*>(zeros.data()),
                 static_cast<uLong>(zeros.size())) != Z_OK)
        std::abort();
    packed.resize(packedSize);
    return std::string(reinterpret_cast<const char*>(data), pos) + Chunk("IDAT", packed) + Chunk("IEND", "");
}

void ExpectPngFaultsOnlyInTheCompressedData(const uint8_t* data, size_t size) {
    int width = 0, height = 0;
    kit::stImagePixels out;
    if (!kit::InspectPng(data, size, width, height) || kit::DecodePng(data, size, out)) return;
    const std::string sound = WithSoundImageData(data, size);
    if (sound.empty()) return;
    if (!kit::DecodePng(reinterpret_cast<const uint8_t*>(sound.data()), sound.size(), out)) std::abort();
    if (out.width != width || out.height != height) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ExpectInspectionLikeDecoding(kit::InspectPng, kit::DecodePng, data, size, false);
    ExpectPngFaultsOnlyInTheCompressedData(data, size);
    ExpectInspectionLikeDecoding(kit::InspectBmp, kit::DecodeBmp, data, size, true);
    ExpectInspectionLikeDecoding(kit::InspectTga, kit::DecodeTga, data, size, true);
    ExpectInspectionLikeDecoding(kit::InspectImage, kit::DecodeImage, data, size, false);
    return 0;
}
