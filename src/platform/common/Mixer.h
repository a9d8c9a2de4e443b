// The kit's mixer: one voice per sound handle, each playing once or looping, stopped and
// resumed where it stopped, at its own level, resampled (linearly) to the mix rate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/common/SoundSource.h"

namespace kit_sound {

constexpr int kMixRate = 44100;

// The loudness of a kit level 0..255: gain = sqrt(level / 255), that is 10 x log10(level / 255)
// decibels, so that the level is proportional to the sound's power (128 is -3 dB, 64 is -6 dB,
// 0 is silence). Perceived loudness follows power far more evenly than amplitude, so the game's
// linear fades and its volume option steps sound even; the game's levels were set on this scale.
float LevelToGain(int level);

class CVoice {
public:
    // loopStart/loopEnd: where a looping play jumps back to and from (loopEnd -1: the end).
    CVoice(std::unique_ptr<ISoundSource> source, int64_t loopStart, int64_t loopEnd);

    // fromStart: begin at frame 0; otherwise go on from where the voice stopped.
    void Start(bool loop, bool fromStart);
    void Stop() { m_Playing = false; }
    bool IsPlaying() const { return m_Playing; }
    void SetLevel(int level);
    int Level() const { return m_Level; }
    void SetLoopStart(int64_t frame) { m_LoopStart = frame < 0 ? 0 : frame; }
    int64_t LoopStart() const { return m_LoopStart; }
    int64_t LoopEnd() const { return m_LoopEnd; }
    int Rate() const { return m_Source->Rate(); }
    int64_t TotalFrames() const { return m_Source->TotalFrames(); }
    // The source frame being heard now.
    int64_t PositionFrames() const;

    // Adds `frames` frames of mix-rate stereo into `mix` (null: only moves on).
    void Mix(float* mix, size_t frames);

private:
    bool Fetch(float frame[2], int64_t& index);
    bool Refill();

    std::unique_ptr<ISoundSource> m_Source;
    int64_t m_LoopStart = 0;
    int64_t m_LoopEnd = -1;
    bool m_Loop = false;
    bool m_Playing = false;
    int m_Level = 255;
    float m_Gain = 1.0f;
    double m_Step = 1.0;

    static constexpr size_t kBufferFrames = 1024;
    float m_Buffer[kBufferFrames * 2] = {};
    size_t m_BufferLength = 0;
    size_t m_BufferPos = 0;
    int64_t m_BufferStart = 0;   // source frame of m_Buffer[0]
    int64_t m_ReadPos = 0;       // source frame the next read gives
    bool m_Primed = false;       // m_Current and m_Next hold frames
    bool m_HasNext = false;
    float m_Current[2] = {};
    float m_Next[2] = {};
    int64_t m_CurrentIndex = 0;
    int64_t m_NextIndex = 0;
    double m_Frac = 0.0;
};

}  // namespace kit_sound
