#include "platform/common/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace kit_sound {

float LevelToGain(int level) {
    level = std::clamp(level, 0, 255);
    return std::sqrt(static_cast<float>(level) / 255.0f);
}

size_t CMemorySource::Read(float* stereo, size_t frames) {
    const int64_t total = m_Pcm->Frames();
    size_t n = static_cast<size_t>(std::max<int64_t>(0, std::min<int64_t>(static_cast<int64_t>(frames), total - m_Pos)));
    const int16_t* s = m_Pcm->samples.data() + m_Pos * m_Pcm->channels;
    constexpr float kScale = 1.0f / 32768.0f;
    if (m_Pcm->channels == 2) {
        for (size_t i = 0; i < n * 2; ++i) stereo[i] = s[i] * kScale;
    } else {
        for (size_t i = 0; i < n; ++i) stereo[i * 2] = stereo[i * 2 + 1] = s[i] * kScale;
    }
    m_Pos += static_cast<int64_t>(n);
    return n;
}

bool CMemorySource::Seek(int64_t frame) {
    if (frame < 0 || frame > m_Pcm->Frames()) return false;
    m_Pos = frame;
    return true;
}

CVoice::CVoice(std::unique_ptr<ISoundSource> source, int64_t loopStart, int64_t loopEnd)
    : m_Source(std::move(source)), m_LoopStart(std::max<int64_t>(0, loopStart)), m_LoopEnd(loopEnd) {
    m_Step = static_cast<double>(m_Source->Rate()) / kMixRate;
}

void CVoice::SetLevel(int level) {
    m_Level = std::clamp(level, 0, 255);
    m_Gain = LevelToGain(m_Level);
}

void CVoice::Start(bool loop, bool fromStart) {
    m_Loop = loop;
    if (fromStart) {
        m_Source->Seek(0);
        m_ReadPos = 0;
        m_BufferLength = m_BufferPos = 0;
        m_BufferStart = 0;
        m_Primed = false;
        m_Frac = 0.0;
    }
    m_Playing = true;
}

int64_t CVoice::PositionFrames() const { return m_Primed ? m_CurrentIndex : m_ReadPos; }

bool CVoice::Refill() {
    bool wrapped = false;
    for (;;) {
        // A loop's end is where the read jumps back; reads never cross it.
        if (m_Loop && m_LoopEnd >= 0 && m_ReadPos >= m_LoopEnd) {
            if (wrapped || !m_Source->Seek(m_LoopStart)) return false;
            m_ReadPos = m_LoopStart;
            wrapped = true;
        }
        size_t want = kBufferFrames;
        if (m_Loop && m_LoopEnd >= 0) want = static_cast<size_t>(std::min<int64_t>(want, m_LoopEnd - m_ReadPos));
        size_t n = m_Source->Read(m_Buffer, want);
        if (n > 0) {
            m_BufferStart = m_ReadPos;
            m_BufferLength = n;
            m_BufferPos = 0;
            m_ReadPos += static_cast<int64_t>(n);
            return true;
        }
        // The stream ended before the loop's end (or there is no loop end): go back once.
        if (!m_Loop || wrapped || !m_Source->Seek(m_LoopStart)) return false;
        m_ReadPos = m_LoopStart;
        wrapped = true;
    }
}

bool CVoice::Fetch(float frame[2], int64_t& index) {
    if (m_BufferPos >= m_BufferLength && !Refill()) return false;
    frame[0] = m_Buffer[m_BufferPos * 2];
    frame[1] = m_Buffer[m_BufferPos * 2 + 1];
    index = m_BufferStart + static_cast<int64_t>(m_BufferPos);
    ++m_BufferPos;
    return true;
}

void CVoice::Mix(float* mix, size_t frames) {
    if (!m_Playing) return;
    if (!m_Primed) {
        if (!Fetch(m_Current, m_CurrentIndex)) {
            m_Playing = false;
            return;
        }
        m_HasNext = Fetch(m_Next, m_NextIndex);
        if (!m_HasNext) std::memcpy(m_Next, m_Current, sizeof m_Next);
        m_Primed = true;
        m_Frac = 0.0;
    }
    const float gain = m_Gain;
    for (size_t i = 0; i < frames; ++i) {
        if (mix) {
            float f = static_cast<float>(m_Frac);
            mix[i * 2] += (m_Current[0] + (m_Next[0] - m_Current[0]) * f) * gain;
            mix[i * 2 + 1] += (m_Current[1] + (m_Next[1] - m_Current[1]) * f) * gain;
        }
        m_Frac += m_Step;
        while (m_Frac >= 1.0) {
            m_Frac -= 1.0;
            if (!m_HasNext) {
                // Played to the end: the position stays after the last frame.
                m_Playing = false;
                m_Primed = false;
                m_BufferLength = m_BufferPos = 0;
                return;
            }
            std::memcpy(m_Current, m_Next, sizeof m_Current);
            m_CurrentIndex = m_NextIndex;
            m_HasNext = Fetch(m_Next, m_NextIndex);
            if (!m_HasNext) std::memcpy(m_Next, m_Current, sizeof m_Next);
        }
    }
}

}  // namespace kit_sound
