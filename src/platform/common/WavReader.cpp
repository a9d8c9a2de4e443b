/*
 * Parses a RIFF WAVE held in memory into 16-bit PCM. DecodeWav walks the chunks after the 12-byte
 * header and remembers the format chunk's fields. At the first data chunk it converts the first
 * one or two channels of each frame through SampleAt and returns. Chunks after that data chunk are
 * never looked at, and a data chunk met before any format chunk fails.
 */
#include "platform/common/WavReader.h"

#include <algorithm>
#include <cstring>

namespace kit_sound {

namespace {
// The top byte is widened to uint32_t before its shift so that a byte of 0x80 or more does not
// shift into an int's sign bit.
uint32_t Le32(const uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (uint32_t(p[3]) << 24); }
uint16_t Le16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
constexpr uint16_t kFormatExtensible = 0xFFFE;
// Keeps a hostile header from asking for an absurd buffer: one hour of 192 kHz stereo.
constexpr uint64_t kMaxFrames = 192000ull * 3600;

int16_t SampleAt(const uint8_t* p, uint16_t format, int bits) {
    if (format == kFormatFloat) {
        float f;
        std::memcpy(&f, p, 4);
        if (!(f == f)) f = 0.0f;  // NaN
        f = std::clamp(f, -1.0f, 1.0f);
        return static_cast<int16_t>(f * 32767.0f);
    }
    switch (bits) {
    case 8: return static_cast<int16_t>((int(p[0]) - 128) << 8);  // 8-bit WAVE is unsigned
    case 16: return static_cast<int16_t>(Le16(p));
    // Wider samples keep only their top 16 bits: 24-bit bytes 00 34 12 give 0x1234, and 32-bit
    // takes its third and fourth bytes.
    case 24: return static_cast<int16_t>(p[1] | (p[2] << 8));
    default: return static_cast<int16_t>(p[2] | (p[3] << 8));
    }
}
}  // namespace

bool IsWavData(const uint8_t* data, size_t size) {
    return size >= 12 && std::memcmp(data, "RIFF", 4) == 0 && std::memcmp(data + 8, "WAVE", 4) == 0;
}

bool DecodeWav(const uint8_t* data, size_t size, stPcmData& out) {
    if (!IsWavData(data, size)) return false;
    uint16_t format = 0, channels = 0, bits = 0, blockAlign = 0;
    uint32_t rate = 0;
    bool haveFormat = false;
    size_t pos = 12;
    while (pos + 8 <= size) {
        const uint8_t* chunk = data + pos;
        uint32_t chunkSize = Le32(chunk + 4);
        size_t bodyAt = pos + 8;
        // Clamped to the bytes actually present, so a chunk whose stated size runs past the end is
        // read only as far as the buffer goes.
        size_t available = std::min<size_t>(chunkSize, size - bodyAt);
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            if (available < 16) return false;
            const uint8_t* f = data + bodyAt;
            format = Le16(f);
            channels = Le16(f + 2);
            rate = Le32(f + 4);
            blockAlign = Le16(f + 12);
            bits = Le16(f + 14);
            if (format == kFormatExtensible) {
                if (available < 26) return false;
                format = Le16(f + 24);  // the sub-format GUID starts with the format code
            }
            haveFormat = true;
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveFormat || channels == 0 || rate == 0 || rate > 384000) return false;
            bool supported = (format == kFormatPcm && (bits == 8 || bits == 16 || bits == 24 || bits == 32)) ||
                             (format == kFormatFloat && bits == 32);
            if (!supported) return false;
            size_t bytesPerSample = bits / 8;
            size_t frameBytes = bytesPerSample * channels;
            // A block alignment larger than the packed frame means padding between frames, so it
            // becomes the stride: 24-bit stereo packs 6 bytes, and with blockAlign 8 each frame
            // starts 8 bytes after the last.
            if (blockAlign >= frameBytes) frameBytes = blockAlign;
            uint64_t frames = available / frameBytes;
            if (frames > kMaxFrames) return false;
            int outChannels = channels >= 2 ? 2 : 1;
            out.rate = static_cast<int>(rate);
            out.channels = outChannels;
            out.samples.resize(static_cast<size_t>(frames) * outChannels);
            const uint8_t* src = data + bodyAt;
            for (uint64_t i = 0; i < frames; ++i) {
                const uint8_t* frame = src + i * frameBytes;
                for (int c = 0; c < outChannels; ++c)
                    out.samples[i * outChannels + c] = SampleAt(frame + c * bytesPerSample, format, bits);
            }
            return true;
        }
        // Chunks are padded to an even size.
        uint64_t next = static_cast<uint64_t>(bodyAt) + chunkSize + (chunkSize & 1);
        if (next > size) break;
        pos = static_cast<size_t>(next);
    }
    return false;
}

}  // namespace kit_sound
