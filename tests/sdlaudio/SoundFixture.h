// Sound fixtures built in code: PCM WAV files and (with libvorbisenc) Ogg Vorbis files with
// loop comments. Header-only so the headless and the SDL audio tests share it.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace soundfixture {

// A RIFF WAVE file of 16-bit (or 8-bit) PCM; `sample(frame, channel)` in -1..1.
inline std::string MakeWav(int rate, int channels, int frames, const std::function<float(int, int)>& sample, int bits = 16) {
    auto le = [](std::string& s, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) s.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    int bytesPer = bits / 8;
    uint32_t dataSize = static_cast<uint32_t>(frames * channels * bytesPer);
    std::string s = "RIFF";
    le(s, 36 + dataSize, 4);
    s += "WAVEfmt ";
    le(s, 16, 4);
    le(s, 1, 2);
    le(s, channels, 2);
    le(s, rate, 4);
    le(s, rate * channels * bytesPer, 4);
    le(s, channels * bytesPer, 2);
    le(s, bits, 2);
    s += "data";
    le(s, dataSize, 4);
    for (int f = 0; f < frames; ++f) {
        for (int c = 0; c < channels; ++c) {
            float v = std::fmax(-1.0f, std::fmin(1.0f, sample(f, c)));
            if (bits == 8) s.push_back(static_cast<char>(static_cast<int>(std::lround(v * 127.0f)) + 128));
            else le(s, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767.0f))), 2);
        }
    }
    return s;
}

// A constant level: the easiest signal to read back through the mixer.
inline std::string MakeConstantWav(int rate, int frames, float level) {
    return MakeWav(rate, 1, frames, [level](int, int) { return level; });
}

}  // namespace soundfixture

#ifdef KALISO_SOUNDFIXTURE_OGG
#include <vorbis/vorbisenc.h>

#include <algorithm>
#include <cstdlib>

namespace soundfixture {

// An Ogg Vorbis file (quality 0.9) of `frames` frames; comments as "NAME=value".
inline std::string MakeOgg(int rate, int channels, int frames, const std::function<float(int, int)>& sample,
                           const std::vector<std::string>& comments) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, channels, rate, 0.9f) != 0) std::abort();
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    for (const auto& c : comments) vorbis_comment_add(&vc, c.c_str());
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 12345);
    std::string out;
    auto writePage = [&](ogg_page& og) {
        out.append(reinterpret_cast<char*>(og.header), static_cast<size_t>(og.header_len));
        out.append(reinterpret_cast<char*>(og.body), static_cast<size_t>(og.body_len));
    };
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&vd, &vc, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &headerComment);
    ogg_stream_packetin(&os, &headerCode);
    ogg_page og;
    while (ogg_stream_flush(&os, &og) != 0) writePage(og);
    auto drain = [&] {
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og) != 0) writePage(og);
            }
        }
    };
    const int chunk = 1024;
    for (int at = 0; at < frames; at += chunk) {
        int n = std::min(chunk, frames - at);
        float** buffer = vorbis_analysis_buffer(&vd, n);
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c) buffer[c][i] = sample(at + i, c);
        vorbis_analysis_wrote(&vd, n);
        drain();
    }
    vorbis_analysis_wrote(&vd, 0);
    drain();
    while (ogg_stream_flush(&os, &og) != 0) writePage(og);
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

// A chirp from 300 Hz to 3 kHz over `frames`: no stretch of it looks like another, so a
// loop that lands a single frame off shows.
inline float Chirp(int frame, int frames, int rate) {
    double t = static_cast<double>(frame) / rate;
    double total = static_cast<double>(frames) / rate;
    double k = (3000.0 - 300.0) / total;
    return static_cast<float>(0.5 * std::cos(2.0 * 3.14159265358979 * (300.0 * t + 0.5 * k * t * t)));
}

}  // namespace soundfixture
#endif
