/*
 * Turns an RGBA image into PNG, BMP or TGA bytes, a glyph table into an NFQ font file, and a
 * per-frame sample callback into 16-bit PCM WAV or Ogg Vorbis bytes. Each encoder returns the
 * whole file as a string of bytes, with multi-byte fields written little-endian through PutLe. The
 * image encoders read rgba as four bytes per pixel, row-major from the top. The PNG and Ogg paths
 * throw std::runtime_error when the library refuses.
 */
#include "demodata/Encode.h"

#include <png.h>
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <stdexcept>

namespace encode {

namespace {
// Writes the low `bytes` bytes of v, least significant first: v = 0x1234 with bytes 2 appends 0x34
// then 0x12.
void PutLe(std::string& s, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) s += static_cast<char>((v >> (8 * i)) & 0xFF);
}
}  // namespace

std::string EncodePng(const stRgbaImage& image) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    // Speed before size: the demo data set is made on every fresh build.
    png.flags = PNG_IMAGE_FLAG_FAST;
    png_alloc_size_t size = 0;
    // The first call, with no buffer, only asks libpng for the size; the second writes into a
    // buffer of that size, and resize trims it to the count actually written.
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.rgba.data(), 0, nullptr))
        throw std::runtime_error("png size");
    std::string bytes(size, '\0');
    if (!png_image_write_to_memory(&png, bytes.data(), &size, 0, image.rgba.data(), 0, nullptr))
        throw std::runtime_error("png write");
    bytes.resize(size);
    return bytes;
}

std::string EncodeBmp(const stRgbaImage& image, int bits, bool topDown) {
    const int bpp = bits / 8;
    // Rows are padded to a multiple of four bytes: a width of 5 at 24 bits is 15 bytes, padded to
    // 16.
    const uint32_t stride = (static_cast<uint32_t>(image.width) * bpp + 3) / 4 * 4;
    std::string s = "BM";
    // The file size is the 54-byte header (14 file plus 40 info bytes) plus every padded row.
    PutLe(s, 54 + stride * image.height, 4);
    PutLe(s, 0, 4);
    PutLe(s, 54, 4);
    PutLe(s, 40, 4);
    PutLe(s, static_cast<uint32_t>(image.width), 4);
    // A negative height marks top-down rows; otherwise rows are written bottom-up, which the row
    // order below follows.
    PutLe(s, static_cast<uint32_t>(topDown ? -image.height : image.height), 4);
    PutLe(s, 1, 2);
    PutLe(s, static_cast<uint32_t>(bits), 2);
    // Compression through important-colours all zero, which means uncompressed pixels.
    for (int i = 0; i < 6; ++i) PutLe(s, 0, 4);
    for (int row = 0; row < image.height; ++row) {
        const int y = topDown ? row : image.height - 1 - row;
        std::string line;
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = &image.rgba[static_cast<size_t>(y * image.width + x) * 4];
            // BMP and TGA both store blue, green, red, then alpha.
            line += static_cast<char>(p[2]);
            line += static_cast<char>(p[1]);
            line += static_cast<char>(p[0]);
            if (bpp == 4) line += static_cast<char>(p[3]);
        }
        line.resize(stride, '\0');
        s += line;
    }
    return s;
}

std::string EncodeTga(const stRgbaImage& image, int bits, bool rle, bool topDown) {
    std::string s(18, '\0');
    // Type 10 is run-length true colour, type 2 uncompressed true colour; width and height follow
    // as 16-bit little-endian fields.
    s[2] = static_cast<char>(rle ? 10 : 2);
    s[12] = static_cast<char>(image.width & 0xFF);
    s[13] = static_cast<char>(image.width >> 8);
    s[14] = static_cast<char>(image.height & 0xFF);
    s[15] = static_cast<char>(image.height >> 8);
    s[16] = static_cast<char>(bits);
    // The descriptor gives 8 alpha bits for 32-bit pixels, and bit 0x20 marks rows starting at the
    // top.
    s[17] = static_cast<char>((bits == 32 ? 8 : 0) | (topDown ? 0x20 : 0));
    const size_t bpp = bits == 32 ? 4 : 3;
    std::string pixels;
    pixels.reserve(static_cast<size_t>(image.width) * image.height * bpp);
    for (int row = 0; row < image.height; ++row) {
        const int y = topDown ? row : image.height - 1 - row;
        for (int x = 0; x < image.width; ++x) {
            const uint8_t* p = &image.rgba[static_cast<size_t>(y * image.width + x) * 4];
            pixels += static_cast<char>(p[2]);
            pixels += static_cast<char>(p[1]);
            pixels += static_cast<char>(p[0]);
            if (bpp == 4) pixels += static_cast<char>(p[3]);
        }
    }
    if (!rle) return s + pixels;
    // Runs of equal pixels as run packets, everything else as raw packets of one pixel.
    const size_t count = pixels.size() / bpp;
    auto same = [&](size_t a, size_t b) { return pixels.compare(a * bpp, bpp, pixels, b * bpp, bpp) == 0; };
    // A run of up to 128 equal pixels gets header 0x80 | (run - 1); a lone pixel gets header 0:
    // three equal pixels then a different one give 0x82 plus a pixel, then 0x00 plus a pixel.
    for (size_t i = 0; i < count;) {
        size_t run = 1;
        while (i + run < count && run < 128 && same(i + run, i)) ++run;
        s += static_cast<char>(run > 1 ? 0x80 | (run - 1) : 0);
        s.append(pixels, i * bpp, bpp);
        i += run;
    }
    return s;
}

std::string EncodeNfq(int cell, int pages, int pageSide, const std::vector<stNfqGlyph>& glyphs) {
    // A 14-byte header: tag, cell and page count bytes, the page side twice as width and height,
    // then the glyph count; each glyph then takes 16 bytes.
    std::string s("NFQ\0", 4);
    s += static_cast<char>(cell);
    s += static_cast<char>(pages);
    PutLe(s, static_cast<uint32_t>(pageSide), 2);
    PutLe(s, static_cast<uint32_t>(pageSide), 2);
    PutLe(s, static_cast<uint32_t>(glyphs.size()), 4);
    for (const stNfqGlyph& g : glyphs) {
        PutLe(s, g.code, 4);
        for (int8_t b : {g.page, g.xOffset, g.width, g.metric}) s += static_cast<char>(b);
        for (int16_t v : {g.left, g.top, g.right, g.bottom}) PutLe(s, static_cast<uint16_t>(v), 2);
    }
    return s;
}

std::string EncodeWav(int rate, int channels, int frames, const std::function<float(int, int)>& sample) {
    const uint32_t dataSize = static_cast<uint32_t>(frames * channels * 2);
    std::string s = "RIFF";
    // The RIFF size counts all but the first 8 bytes of the 44-byte header plus the data.
    PutLe(s, 36 + dataSize, 4);
    s += "WAVEfmt ";
    PutLe(s, 16, 4);
    PutLe(s, 1, 2);
    PutLe(s, static_cast<uint32_t>(channels), 2);
    PutLe(s, static_cast<uint32_t>(rate), 4);
    PutLe(s, static_cast<uint32_t>(rate * channels * 2), 4);
    PutLe(s, static_cast<uint32_t>(channels * 2), 2);
    PutLe(s, 16, 2);
    s += "data";
    PutLe(s, dataSize, 4);
    for (int f = 0; f < frames; ++f)
        for (int c = 0; c < channels; ++c) {
            // Samples are clamped and scaled by 32767 and interleaved by channel, so 0.5 becomes
            // 16384 after rounding and 2.0 becomes 32767.
            const float v = std::clamp(sample(f, c), -1.0f, 1.0f);
            PutLe(s, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767.0f))), 2);
        }
    return s;
}

std::string EncodeOgg(int rate, int channels, int frames, const std::function<float(int, int)>& sample,
                      const std::vector<std::pair<std::string, std::string>>& tags, float quality) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    // On a failed set-up only the info is cleared, since nothing else has been initialised yet.
    if (vorbis_encode_init_vbr(&vi, channels, rate, quality) != 0) {
        vorbis_info_clear(&vi);
        throw std::runtime_error("vorbis encoder set-up");
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    for (const auto& [name, value] : tags) vorbis_comment_add_tag(&vc, name.c_str(), value.c_str());
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 20240601);
    std::string out;
    ogg_page og;
    auto writePage = [&] {
        out.append(reinterpret_cast<const char*>(og.header), static_cast<size_t>(og.header_len));
        out.append(reinterpret_cast<const char*>(og.body), static_cast<size_t>(og.body_len));
    };
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&vd, &vc, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &headerComment);
    ogg_stream_packetin(&os, &headerCode);
    while (ogg_stream_flush(&os, &og) != 0) writePage();
    auto drain = [&] {
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og) != 0) writePage();
            }
        }
    };
    constexpr int kChunk = 4096;
    // Samples go in as chunks of at most 4096 frames, each drained into packets and pages at once:
    // 10000 frames make chunks of 4096, 4096 and 1808.
    for (int at = 0; at < frames; at += kChunk) {
        const int n = std::min(kChunk, frames - at);
        float** buffer = vorbis_analysis_buffer(&vd, n);
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c) buffer[c][i] = sample(at + i, c);
        vorbis_analysis_wrote(&vd, n);
        drain();
    }
    // Writing zero frames marks the end of the stream, so the last blocks come out of the drain
    // and the final flush writes the last partial page.
    vorbis_analysis_wrote(&vd, 0);
    drain();
    while (ogg_stream_flush(&os, &og) != 0) writePage();
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

}  // namespace encode
