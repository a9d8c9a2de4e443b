#include "platform/common/SoundStream.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <thread>

namespace kit_sound {

namespace {

struct stDecoderThread {
    std::mutex mutex;  // the list of feeds; held while decoding them
    std::vector<CStreamFeed*> feeds;
    std::thread thread;
    std::atomic<bool> running{false};
    std::atomic<bool> stopping{false};
    // Bumped whenever there may be decoding to do (the futex-backed wait keeps the mixing
    // thread's side of it free of locks).
    std::atomic<uint32_t> wake{0};
};

stDecoderThread& D() {
    // Never destroyed: streams held by static objects go at exit.
    static stDecoderThread* d = new stDecoderThread;
    return *d;
}

void Wake() {
    D().wake.fetch_add(1, std::memory_order_release);
    D().wake.notify_one();
}

void RunDecoder() {
    auto& d = D();
    for (;;) {
        const uint32_t seen = d.wake.load(std::memory_order_acquire);
        if (d.stopping.load(std::memory_order_acquire)) return;
        bool added = false;
        {
            std::lock_guard<std::mutex> lock(d.mutex);
            for (CStreamFeed* feed : d.feeds) added |= feed->Decode(CStreamFeed::kChunkFrames * 4);
        }
        if (!added) d.wake.wait(seen, std::memory_order_acquire);
    }
}

}  // namespace

void StartStreamDecoder() {
    auto& d = D();
    if (d.running.load()) return;
    d.stopping = false;
    d.running = true;
    d.thread = std::thread(RunDecoder);
}

void StopStreamDecoder() {
    auto& d = D();
    if (!d.running.load()) return;
    d.stopping = true;
    d.wake.fetch_add(1, std::memory_order_release);
    d.wake.notify_all();
    d.thread.join();
    d.running = false;
}

bool StreamDecoderRunning() { return D().running.load(std::memory_order_relaxed); }

CStreamFeed::CStreamFeed(std::unique_ptr<ISoundSource> source, int64_t loopEnd, eDecoder decoder)
    : m_Decoder(decoder), m_Ring(kRingFrames * 2), m_LoopEnd(loopEnd), m_Source(std::move(source)), m_Scratch(kChunkFrames * 2) {
    if (m_Decoder == eDecoder::Shared) {
        // A head start, decoded where the sound is loaded: the decoder thread then has some
        // time in hand from the first mix on, even when the device starts just after the play.
        Decode(kPrefillFrames);
        std::lock_guard<std::mutex> lock(D().mutex);
        D().feeds.push_back(this);
    }
    Wake();
}

CStreamFeed::~CStreamFeed() {
    if (m_Decoder != eDecoder::Shared) return;
    std::lock_guard<std::mutex> lock(D().mutex);
    auto& feeds = D().feeds;
    feeds.erase(std::remove(feeds.begin(), feeds.end(), this), feeds.end());
}

bool CStreamFeed::DecodesOnRead() const { return m_Decoder == eDecoder::Shared && !StreamDecoderRunning(); }

void CStreamFeed::Follow(bool loop, int64_t loopStart) {
    m_Loop.store(loop, std::memory_order_relaxed);
    m_LoopStart.store(loopStart, std::memory_order_relaxed);
    m_Armed.store(true, std::memory_order_relaxed);
    Wake();
}

// ---- the decoder's side

void CStreamFeed::JumpTo(int64_t index) {
    m_Pos = index;
    m_JustJumped = true;
    m_SeekFailed = !m_Source->Seek(index);
}

bool CStreamFeed::PushStretch(const stStretch& s) { return m_Stretches.Push(s); }

bool CStreamFeed::Decode(size_t budget) {
    bool added = false;
    size_t done = 0;
    for (;;) {
        // A request to start again is taken up at once, even in the middle of a pass.
        const uint64_t request = m_Request.load(std::memory_order_acquire);
        const auto generation = static_cast<uint16_t>(request >> kGenerationShift);
        if (generation != m_Generation) {
            m_Generation = generation;
            m_Idle = false;
            JumpTo(static_cast<int64_t>(request & kIndexMask));
            m_JustJumped = false;  // not a loop's jump: an end here may still go back
        }
        if (m_Idle || done >= budget || m_Stretches.Room() == 0) break;
        if (m_SeekFailed) {
            // Nothing can be read from here: say so, so that the reader asks again elsewhere.
            PushStretch({m_Pos, 0, m_Generation, true, false});
            m_Idle = true;
            return true;
        }
        const bool armed = m_Armed.load(std::memory_order_relaxed);
        const bool loop = m_Loop.load(std::memory_order_relaxed);
        const int64_t loopStart = m_LoopStart.load(std::memory_order_relaxed);
        if (m_LoopEnd >= 0 && m_Pos >= m_LoopEnd) {
            // A looping voice jumps back here and one playing once goes on: wait until the
            // voice has started and its path is known.
            if (!armed) break;
            if (loop) {
                if (m_JustJumped || loopStart >= m_LoopEnd) {
                    // An empty loop: the voice ends here.
                    PushStretch({m_Pos, 0, m_Generation, true, false});
                    m_Idle = true;
                    return true;
                }
                JumpTo(loopStart);
                continue;
            }
        }
        size_t want = std::min(kChunkFrames, budget - done);
        if (m_LoopEnd >= 0 && m_Pos < m_LoopEnd) want = static_cast<size_t>(std::min<int64_t>(static_cast<int64_t>(want), m_LoopEnd - m_Pos));
        const size_t room = kRingFrames - static_cast<size_t>(m_FramesPut - m_FramesTaken.load(std::memory_order_acquire));
        want = std::min(want, room);
        if (want == 0) break;
        const size_t n = m_Source->Read(m_Scratch.data(), want);
        if (n > 0) {
            const size_t at = static_cast<size_t>(m_FramesPut % kRingFrames);
            const size_t first = std::min(n, kRingFrames - at);
            std::memcpy(&m_Ring[at * 2], m_Scratch.data(), first * 2 * sizeof(float));
            std::memcpy(m_Ring.data(), m_Scratch.data() + first * 2, (n - first) * 2 * sizeof(float));
            m_FramesPut += n;
            PushStretch({m_Pos, static_cast<uint32_t>(n), m_Generation, false, false});
            m_Pos += static_cast<int64_t>(n);
            m_JustJumped = false;
            done += n;
            added = true;
            continue;
        }
        // The source ended here: whether the voice goes back depends on its path.
        if (!armed) break;
        const bool goesOn = loop && !m_JustJumped;
        PushStretch({m_Pos, 0, m_Generation, true, goesOn});
        added = true;
        if (goesOn) JumpTo(loopStart);
        else m_Idle = true;
    }
    return added;
}

// ---- the reader's side (the mixing thread)

void CStreamFeed::DropFront() {
    const stStretch* s = m_Stretches.Front();
    if (!s->end) m_ReadFrame += s->count - m_TakenOfFront;
    m_TakenOfFront = 0;
    m_Stretches.PopFront();
    m_FramesTaken.store(m_ReadFrame, std::memory_order_release);
    Wake();
}

void CStreamFeed::Restart(int64_t index) {
    m_WantGeneration = static_cast<uint16_t>(m_WantGeneration + 1);
    m_Request.store((static_cast<uint64_t>(m_WantGeneration) << kGenerationShift) | (static_cast<uint64_t>(index) & kIndexMask),
                    std::memory_order_release);
    // Whatever was decoded so far followed the old path.
    while (m_Stretches.Front()) DropFront();
    m_DecoderIdle = false;
    Wake();
}

IVoiceFeed::eRead CStreamFeed::ReadAt(int64_t index, float* stereo, size_t frames, size_t& got) {
    got = 0;
    // A request is met by the first decode after it; the bound only guards against a path
    // the voice and the decoder could disagree on forever.
    for (int attempts = 0;;) {
        const stStretch* s = m_Stretches.Front();
        if (!s) {
            if (m_DecoderIdle) Restart(index);
            // Without a decoder thread the mixing thread decodes for itself, on its own clock.
            if (!DecodesOnRead() || ++attempts > 4 || !Decode(kRingFrames)) return eRead::Wait;
            continue;
        }
        if (s->generation != m_WantGeneration) {
            DropFront();
            continue;
        }
        if (s->first + m_TakenOfFront != index) {
            // The decoder went another way than the voice (its path changed after the decoder
            // read ahead, or it started again elsewhere).
            Restart(index);
            continue;
        }
        if (s->end) {
            m_DecoderIdle = !s->goesOn;
            DropFront();
            return eRead::End;
        }
        const size_t n = std::min<size_t>(frames, s->count - m_TakenOfFront);
        const size_t at = static_cast<size_t>(m_ReadFrame % kRingFrames);
        const size_t first = std::min(n, kRingFrames - at);
        std::memcpy(stereo, &m_Ring[at * 2], first * 2 * sizeof(float));
        std::memcpy(stereo + first * 2, m_Ring.data(), (n - first) * 2 * sizeof(float));
        m_ReadFrame += n;
        m_TakenOfFront += static_cast<uint32_t>(n);
        if (m_TakenOfFront == s->count) DropFront();
        else m_FramesTaken.store(m_ReadFrame, std::memory_order_release);
        got = n;
        return eRead::Frames;
    }
}

}  // namespace kit_sound
