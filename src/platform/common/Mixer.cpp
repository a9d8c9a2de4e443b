/*
 * Mixes voices into interleaved stereo float frames at kMixRate. Each CVoice reads its sound
 * through an IVoiceFeed into a buffer and resamples by linear interpolation between a current and
 * a next frame, moving m_Frac by m_Step for each output frame. At a loop's end, or at the sound's
 * end, the read jumps back to the loop start. CMixer keeps its voices in a linked list and changes
 * them only through commands from m_Commands, which each Mix applies first. It publishes each
 * voice's state through atomics, and hands removed voices back through a lock-free retired stack
 * that TakeRetired empties.
 */
#include "platform/common/Mixer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/common/SoundStream.h"

namespace kit_sound {

// Clamped to 0..255, then square-rooted: 255 gives 1.0, 64 about 0.50, and 0 silence.
float LevelToGain(int level) {
    level = std::clamp(level, 0, 255);
    return std::sqrt(static_cast<float>(level) / 255.0f);
}

size_t CMemorySource::Read(float* stereo, size_t frames) {
    const int64_t total = m_Pcm->Frames();
    // Frames are capped at what is left from m_Pos, and never go below 0. For example, a total of
    // 1000 at position 990 with 512 asked reads 10; at or past the end it reads 0.
    size_t n = static_cast<size_t>(std::max<int64_t>(0, std::min<int64_t>(static_cast<int64_t>(frames), total - m_Pos)));
    const int16_t* s = m_Pcm->samples.data() + m_Pos * m_Pcm->channels;
    constexpr float kScale = 1.0f / 32768.0f;
    // Stereo is copied as it is; mono is written to both channels. Each int16 sample is scaled by
    // 1/32768 into -1..1.
    if (m_Pcm->channels == 2) {
        for (size_t i = 0; i < n * 2; ++i) stereo[i] = s[i] * kScale;
    } else {
        for (size_t i = 0; i < n; ++i) stereo[i * 2] = stereo[i * 2 + 1] = s[i] * kScale;
    }
    m_Pos += static_cast<int64_t>(n);
    return n;
}

bool CMemorySource::Seek(int64_t frame) {
    // Seeking to Frames() itself is allowed: the next Read then returns 0.
    if (frame < 0 || frame > m_Pcm->Frames()) return false;
    m_Pos = frame;
    return true;
}

IVoiceFeed::eRead CDirectFeed::ReadAt(int64_t index, float* stereo, size_t frames, size_t& got) {
    got = 0;
    // It seeks only when asked for a frame other than where the last read ended, so reads in order
    // never seek. A refused seek is reported as End.
    if (index != m_Pos) {
        if (!m_Source->Seek(index)) return eRead::End;
        m_Pos = index;
    }
    got = m_Source->Read(stereo, frames);
    m_Pos += static_cast<int64_t>(got);
    return got > 0 ? eRead::Frames : eRead::End;
}

namespace {
std::unique_ptr<IVoiceFeed> FeedFor(std::unique_ptr<ISoundSource> source, int64_t loopEnd) {
    if (source->ReadsFromMemory()) return std::make_unique<CDirectFeed>(std::move(source));
    return std::make_unique<CStreamFeed>(std::move(source), loopEnd);
}
}  // namespace

CVoice::CVoice(std::unique_ptr<ISoundSource> source, int64_t loopStart, int64_t loopEnd)
    : CVoice(nullptr, source->Rate(), source->TotalFrames(), loopStart, loopEnd) {
    m_Feed = FeedFor(std::move(source), loopEnd);
}

CVoice::CVoice(std::unique_ptr<IVoiceFeed> feed, int rate, int64_t totalFrames, int64_t loopStart, int64_t loopEnd)
    : m_Feed(std::move(feed)), m_Rate(rate), m_Total(totalFrames), m_LoopStart(std::max<int64_t>(0, loopStart)), m_LoopEnd(loopEnd) {
    // Source frames per output frame: a source at half the mix rate steps 0.5, so each of its
    // frames spans two output frames.
    m_Step = static_cast<double>(m_Rate) / kMixRate;
}

void CVoice::SetLevel(int level) {
    m_Level = std::clamp(level, 0, 255);
    m_Gain = LevelToGain(m_Level);
}

void CVoice::SetLoopStart(int64_t frame) {
    m_LoopStart = frame < 0 ? 0 : frame;
    // Before Start the feed is not told; Start passes the loop start then.
    if (m_Started) m_Feed->Follow(m_Loop, m_LoopStart);
}

void CVoice::Start(bool loop, bool fromStart) {
    m_Loop = loop;
    // Without fromStart the buffered and interpolation state is kept, and play resumes where it
    // stopped.
    if (fromStart) {
        m_ReadPos = 0;
        m_BufferLength = m_BufferPos = 0;
        m_BufferStart = 0;
        m_Primed = false;
        m_NextDue = false;
        m_Frac = 0.0;
    }
    m_Started = true;
    m_Feed->Follow(m_Loop, m_LoopStart);
    m_Playing = true;
}

int64_t CVoice::PositionFrames() const { return m_Primed ? m_CurrentIndex : m_ReadPos; }

bool CVoice::JumpBack(bool& wrapped) {
    // A loop start past the end cannot be reached; the voice then stays where it ended.
    if (wrapped || (m_Total >= 0 && m_LoopStart > m_Total)) return false;
    m_ReadPos = m_LoopStart;
    wrapped = true;
    return true;
}

CVoice::eFetch CVoice::Refill() {
    bool wrapped = false;
    for (;;) {
        // A loop's end is where the read jumps back; reads never cross it.
        if (m_Loop && m_LoopEnd >= 0 && m_ReadPos >= m_LoopEnd) {
            // If the loop start is not before the loop end, the jump lands at the end again, and
            // the voice ends.
            if (!JumpBack(wrapped) || m_ReadPos >= m_LoopEnd) return eFetch::End;
        }
        size_t want = kBufferFrames;
        // Reads stop at the loop end: at position 900 with a loop end of 1000, at most 100 frames
        // are asked.
        if (m_Loop && m_LoopEnd >= 0) want = static_cast<size_t>(std::min<int64_t>(want, m_LoopEnd - m_ReadPos));
        size_t got = 0;
        switch (m_Feed->ReadAt(m_ReadPos, m_Buffer, want, got)) {
            case IVoiceFeed::eRead::Frames:
                m_BufferStart = m_ReadPos;
                m_BufferLength = got;
                m_BufferPos = 0;
                m_ReadPos += static_cast<int64_t>(got);
                return eFetch::Got;
            case IVoiceFeed::eRead::Wait:
                return eFetch::Wait;
            case IVoiceFeed::eRead::End:
                break;
        }
        // The sound ended before the loop's end (or there is no loop end): go back once.
        if (!m_Loop || !JumpBack(wrapped)) return eFetch::End;
    }
}

CVoice::eFetch CVoice::Fetch(float frame[2], int64_t& index) {
    if (m_BufferPos >= m_BufferLength) {
        eFetch r = Refill();
        if (r != eFetch::Got) return r;
    }
    frame[0] = m_Buffer[m_BufferPos * 2];
    frame[1] = m_Buffer[m_BufferPos * 2 + 1];
    index = m_BufferStart + static_cast<int64_t>(m_BufferPos);
    ++m_BufferPos;
    return eFetch::Got;
}

bool CVoice::CatchUp() {
    for (;;) {
        // On Wait, m_NextDue stays set, so the next call retries the same fetch.
        if (m_NextDue) {
            eFetch r = Fetch(m_Next, m_NextIndex);
            if (r == eFetch::Wait) return false;
            m_HasNext = r == eFetch::Got;
            // At the end, next repeats current, so interpolation holds on the last frame.
            if (!m_HasNext) std::memcpy(m_Next, m_Current, sizeof m_Next);
            m_NextDue = false;
        }
        if (m_Frac < 1.0) return true;
        m_Frac -= 1.0;
        if (!m_HasNext) {
            // Played to the end: the position stays after the last frame.
            m_Playing = false;
            m_Primed = false;
            m_BufferLength = m_BufferPos = 0;
            return false;
        }
        std::memcpy(m_Current, m_Next, sizeof m_Current);
        m_CurrentIndex = m_NextIndex;
        m_NextDue = true;
    }
}

void CVoice::Mix(float* mix, size_t frames) {
    if (!m_Playing) return;
    // On Wait the voice stays unprimed and retries next Mix; on End it stops without sounding.
    if (!m_Primed) {
        eFetch r = Fetch(m_Current, m_CurrentIndex);
        if (r == eFetch::Wait) return;
        if (r == eFetch::End) {
            m_Playing = false;
            return;
        }
        m_Primed = true;
        m_NextDue = true;
        m_Frac = 0.0;
    }
    if (!CatchUp()) return;
    const float gain = m_Gain;
    for (size_t i = 0; i < frames; ++i) {
        // A null mix advances the voice by the same frames without output.
        if (mix) {
            float f = static_cast<float>(m_Frac);
            mix[i * 2] += (m_Current[0] + (m_Next[0] - m_Current[0]) * f) * gain;
            mix[i * 2 + 1] += (m_Current[1] + (m_Next[1] - m_Current[1]) * f) * gain;
        }
        m_Frac += m_Step;
        // CatchUp's work, with the common case (the next frame already buffered) kept here
        // where the compiler can keep the loop's state in registers.
        while (m_Frac >= 1.0) {
            // The fast path holds only while the next frame is buffered. Otherwise CatchUp, which
            // may wait or end, returns with m_Frac below 1 when it goes on, hence the break.
            if (!m_HasNext || m_BufferPos >= m_BufferLength) {
                if (!CatchUp()) return;
                break;
            }
            m_Frac -= 1.0;
            std::memcpy(m_Current, m_Next, sizeof m_Current);
            m_CurrentIndex = m_NextIndex;
            m_Next[0] = m_Buffer[m_BufferPos * 2];
            m_Next[1] = m_Buffer[m_BufferPos * 2 + 1];
            m_NextIndex = m_BufferStart + static_cast<int64_t>(m_BufferPos);
            ++m_BufferPos;
        }
    }
}

void CVoice::Publish() {
    m_PubPlaying.store(m_Playing, std::memory_order_relaxed);
    m_PubPosition.store(PositionFrames(), std::memory_order_relaxed);
    // Release after the relaxed stores: a reader that acquires m_PubSeq sees the playing state and
    // position published with it.
    m_PubSeq.store(m_Seq, std::memory_order_release);
}

CMixer::~CMixer() {
    // Commands still queued are applied first, so voices added are freed with the list. Removed
    // ones go through TakeRetired, whose result is freed at once.
    ApplyCommands();
    for (CVoice* v = m_First; v;) {
        CVoice* next = v->m_NextInMix;
        delete v;
        v = next;
    }
    TakeRetired();
}

void CMixer::ApplyCommands() {
    stCommand c;
    while (m_Commands.Pop(c)) {
        CVoice* v = c.voice;
        switch (c.kind) {
            case stCommand::Add:
                v->m_NextInMix = nullptr;
                (m_Last ? m_Last->m_NextInMix : m_First) = v;
                m_Last = v;
                break;
            case stCommand::Remove: {
                CVoice* prev = nullptr;
                for (CVoice* p = m_First; p; prev = p, p = p->m_NextInMix) {
                    if (p != v) continue;
                    (prev ? prev->m_NextInMix : m_First) = v->m_NextInMix;
                    if (m_Last == v) m_Last = prev;
                    break;
                }
                // From here on the voice is the sender's again.
                v->m_NextRetired = m_Retired.load(std::memory_order_relaxed);
                // Pushed onto the retired stack; a failed exchange reloads the head into
                // m_NextRetired and retries. The continue skips Publish, since the voice no longer
                // belongs to the mixer.
                while (!m_Retired.compare_exchange_weak(v->m_NextRetired, v, std::memory_order_release, std::memory_order_relaxed)) {
                }
                continue;
            }
            case stCommand::Play:
                v->Start(c.loop, c.fromStart);
                // The command's seq is published with the state, so a reader can tell which
                // command that state answers.
                v->m_Seq = c.seq;
                break;
            case stCommand::Stop:
                v->Stop();
                v->m_Seq = c.seq;
                break;
            case stCommand::Level:
                v->SetLevel(static_cast<int>(c.value));
                break;
            case stCommand::LoopStart:
                v->SetLoopStart(c.value);
                break;
        }
        v->Publish();
    }
}

void CMixer::Mix(float* out, size_t frames) {
    ApplyCommands();
    // Zeroed first, since each voice adds into it; a null out still advances every voice.
    if (out) std::fill(out, out + frames * 2, 0.0f);
    for (CVoice* v = m_First; v; v = v->m_NextInMix) {
        // Stopped voices are skipped and not published again.
        if (!v->IsPlaying()) continue;
        v->Mix(out, frames);
        v->Publish();
    }
}

std::vector<std::unique_ptr<CVoice>> CMixer::TakeRetired() {
    std::vector<std::unique_ptr<CVoice>> out;
    // The whole stack is taken in one exchange; the voices come out newest first.
    for (CVoice* v = m_Retired.exchange(nullptr, std::memory_order_acquire); v;) {
        CVoice* next = v->m_NextRetired;
        out.emplace_back(v);
        v = next;
    }
    return out;
}

}  // namespace kit_sound
