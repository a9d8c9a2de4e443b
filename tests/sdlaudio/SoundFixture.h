// Sound fixtures built in code: PCM WAV files and Ogg Vorbis files with loop comments,
// written by the shared encoder (kaliso_encode). Header-only so the headless and the SDL
// audio tests share it.
#pragma once

#include <cmath>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "demodata/Encode.h"

namespace soundfixture {

// A RIFF WAVE file of 16-bit (or 8-bit) PCM; `sample(frame, channel)` in -1..1.
inline std::string MakeWav(int rate, int channels, int frames, const std::function<float(int, int)>& sample, int bits = 16) {
    std::string s = encode::EncodeWav(rate, channels, frames, sample);
    if (bits != 8) return s;
    // The encoder writes 16 bits only: rewrite its plain 44-byte header and samples as
    // unsigned 8-bit ones.
    auto put = [&s](size_t at, uint32_t v, int bytes) {
        for (int i = 0; i < bytes; ++i) s[at + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
    };
    const uint32_t dataSize = static_cast<uint32_t>(frames * channels);
    std::string data;
    for (size_t at = 44; at + 1 < s.size(); at += 2) {
        const auto v = static_cast<int16_t>(static_cast<uint8_t>(s[at]) | (static_cast<uint8_t>(s[at + 1]) << 8));
        data.push_back(static_cast<char>(std::lround(v * 127.0 / 32767.0) + 128));
    }
    s.resize(44);
    put(4, 36 + dataSize, 4);
    put(28, static_cast<uint32_t>(rate * channels), 4);
    put(32, static_cast<uint32_t>(channels), 2);
    put(34, 8, 2);
    put(40, dataSize, 4);
    return s + data;
}

// A constant level: the easiest signal to read back through the mixer.
inline std::string MakeConstantWav(int rate, int frames, float level) {
    return MakeWav(rate, 1, frames, [level](int, int) { return level; });
}

// An Ogg Vorbis file (quality 0.9) of `frames` frames; comments as "NAME=value".
inline std::string MakeOgg(int rate, int channels, int frames, const std::function<float(int, int)>& sample,
                           const std::vector<std::string>& comments) {
    std::vector<std::pair<std::string, std::string>> tags;
    for (const std::string& c : comments) {
        const size_t eq = c.find('=');
        tags.emplace_back(c.substr(0, eq), eq == std::string::npos ? "" : c.substr(eq + 1));
    }
    return encode::EncodeOgg(rate, channels, frames, sample, tags, 0.9f);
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
