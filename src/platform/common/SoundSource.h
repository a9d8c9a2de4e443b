// Sources of sound frames for the kit's mixer: decoded PCM in memory, or a stream decoded
// as it plays. Every source hands out frames as stereo float (-1..1), in file order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace kit_sound {

// Decoded PCM: interleaved signed 16-bit, one or two channels.
struct stPcmData {
    int rate = 0;
    int channels = 0;
    std::vector<int16_t> samples;
    int64_t Frames() const { return channels ? static_cast<int64_t>(samples.size()) / channels : 0; }
};

// Loop points read from a file's comments (-1 where a comment is absent or invalid).
struct stLoopComments {
    int64_t start = -1;
    int64_t length = -1;
};

class ISoundSource {
public:
    virtual ~ISoundSource() = default;
    virtual int Rate() const = 0;
    // Length in frames, -1 when unknown.
    virtual int64_t TotalFrames() const = 0;
    // Reads up to `frames` frames from the current position into `stereo` (two floats a
    // frame); answers how many were read, 0 at the end.
    virtual size_t Read(float* stereo, size_t frames) = 0;
    // Moves to a frame; false when the source cannot go there.
    virtual bool Seek(int64_t frame) = 0;
    // True when reads only copy frames held in memory (no decoding, no file access), so that
    // the audio thread may read the source itself.
    virtual bool ReadsFromMemory() const { return false; }
};

// A source over shared decoded PCM; many sources may share one buffer.
class CMemorySource final : public ISoundSource {
public:
    explicit CMemorySource(std::shared_ptr<const stPcmData> pcm) : m_Pcm(std::move(pcm)) {}
    int Rate() const override { return m_Pcm->rate; }
    int64_t TotalFrames() const override { return m_Pcm->Frames(); }
    size_t Read(float* stereo, size_t frames) override;
    bool Seek(int64_t frame) override;
    bool ReadsFromMemory() const override { return true; }

private:
    std::shared_ptr<const stPcmData> m_Pcm;
    int64_t m_Pos = 0;
};

}  // namespace kit_sound
