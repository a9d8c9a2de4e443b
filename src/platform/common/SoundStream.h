// Streams decoded ahead of the mix. A decoder fills a ring of frames along the path the voice
// will take (straight on, or back to the loop start at the loop end); the mixing thread copies
// from the ring without locks and never waits: frames that are late are heard as silence and the
// voice goes on from where it waited. Every stretch in the ring carries the source frame it
// starts at, so the voice takes only the frames it asked for; when the decoder guessed another
// way (the loop start changed after it read ahead, a play from the start) the voice asks it to
// start again from the frame it needs.
//
// While the stream decoder thread runs (the SDL back-end starts it with its device), it decodes
// every stream; otherwise the mixing thread decodes what it needs when it reads, which keeps
// the headless back-end's mix exact on its virtual clock.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/common/Mixer.h"
#include "platform/common/SoundSource.h"
#include "platform/common/SpscQueue.h"

namespace kit_sound {

class CStreamFeed final : public IVoiceFeed {
public:
    // Shared: decoded by the stream decoder thread while it runs, else on read. Owner: only
    // by whoever calls Decode.
    enum class eDecoder { Shared, Owner };
    CStreamFeed(std::unique_ptr<ISoundSource> source, int64_t loopEnd, eDecoder decoder = eDecoder::Shared);
    ~CStreamFeed() override;

    eRead ReadAt(int64_t index, float* stereo, size_t frames, size_t& got) override;
    void Follow(bool loop, int64_t loopStart) override;

    // The decoder's side: decodes up to about `budget` frames ahead. True when it added anything.
    bool Decode(size_t budget);

    static constexpr size_t kRingFrames = 32768;  // about 0.75 s at 44.1 kHz
    static constexpr size_t kChunkFrames = 2048;
    static constexpr size_t kPrefillFrames = 8192;

private:
    // A stretch of decoded frames, or (end) the point where the source ended.
    struct stStretch {
        int64_t first = 0;
        uint32_t count = 0;
        uint16_t generation = 0;
        bool end = false;
        bool goesOn = false;  // end: the decoder went back to the loop start
    };
    static constexpr int kGenerationShift = 48;
    static constexpr uint64_t kIndexMask = (uint64_t(1) << kGenerationShift) - 1;

    bool DecodesOnRead() const;
    void Restart(int64_t index);
    void DropFront();
    bool PushStretch(const stStretch& s);
    void JumpTo(int64_t index);

    const eDecoder m_Decoder;
    std::vector<float> m_Ring;
    CSpscQueue<stStretch, 512> m_Stretches;
    std::atomic<uint64_t> m_FramesTaken{0};  // frames the reader is done with: the ring's room

    // The path the voice takes, set by the reader; the decoder reads ahead along it once armed.
    std::atomic<bool> m_Armed{false};
    std::atomic<bool> m_Loop{false};
    std::atomic<int64_t> m_LoopStart{0};
    const int64_t m_LoopEnd;
    // The reader's request to start again: generation << 48 | source frame.
    std::atomic<uint64_t> m_Request{0};

    // The decoder's side.
    std::unique_ptr<ISoundSource> m_Source;
    std::vector<float> m_Scratch;
    uint64_t m_FramesPut = 0;
    int64_t m_Pos = 0;
    uint16_t m_Generation = 0;
    bool m_Idle = false;        // ended: nothing more until a request
    bool m_SeekFailed = false;  // the last jump could not reach its frame
    bool m_JustJumped = false;  // no frame read since the last jump back

    // The reader's side.
    uint16_t m_WantGeneration = 0;
    uint32_t m_TakenOfFront = 0;
    uint64_t m_ReadFrame = 0;
    bool m_DecoderIdle = false;
};

// The thread that decodes every shared stream ahead. Started and stopped only while no mixing
// thread runs (the device is closed).
void StartStreamDecoder();
void StopStreamDecoder();
bool StreamDecoderRunning();

}  // namespace kit_sound
