// The kit's mixer: one voice per sound handle, each playing once or looping, stopped and
// resumed where it stopped, at its own level, resampled (linearly) to the mix rate.
//
// The mixing thread (the audio device's) never waits for another thread: the game thread
// changes voices only through CMixer's command queue, reads back what the mixer publishes in
// each voice's atomics, and gets removed voices back through the retired list so that they
// are freed (a stream's file closed) on its own side. Streams are decoded ahead by a decoder
// (SoundStream.h); the mix only copies decoded frames and plays silence when they are late.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/common/SoundSource.h"
#include "platform/common/SpscQueue.h"

namespace kit_sound {

constexpr int kMixRate = 44100;

// The loudness of a kit level 0..255: gain = sqrt(level / 255), that is 10 x log10(level / 255)
// decibels, so that the level is proportional to the sound's power (128 is -3 dB, 64 is -6 dB,
// 0 is silence). Perceived loudness follows power far more evenly than amplitude, so the game's
// linear fades and its volume option steps sound even; the game's levels were set on this scale.
float LevelToGain(int level);

// Where a voice reads its frames, on the mixing thread.
class IVoiceFeed {
public:
    enum class eRead { Frames, End, Wait };
    virtual ~IVoiceFeed() = default;
    // Up to `frames` frames from source frame `index` on: Frames (how many in `got`), End when
    // the sound has no frame at `index`, Wait while they are not decoded yet.
    virtual eRead ReadAt(int64_t index, float* stereo, size_t frames, size_t& got) = 0;
    // The path the voice takes from now on (it has started playing), so that a decoder can
    // read ahead along it. The loop end is the feed's from its construction.
    virtual void Follow(bool /*loop*/, int64_t /*loopStart*/) {}
};

// A feed reading its source directly: for sources whose reads cost no decoding or file access.
class CDirectFeed final : public IVoiceFeed {
public:
    explicit CDirectFeed(std::unique_ptr<ISoundSource> source) : m_Source(std::move(source)) {}
    eRead ReadAt(int64_t index, float* stereo, size_t frames, size_t& got) override;

private:
    std::unique_ptr<ISoundSource> m_Source;
    int64_t m_Pos = 0;
};

class CVoice {
public:
    // loopStart/loopEnd: where a looping play jumps back to and from (loopEnd -1: the end).
    // A source in memory is read as the voice mixes; any other is decoded ahead (CStreamFeed).
    CVoice(std::unique_ptr<ISoundSource> source, int64_t loopStart, int64_t loopEnd);
    CVoice(std::unique_ptr<IVoiceFeed> feed, int rate, int64_t totalFrames, int64_t loopStart, int64_t loopEnd);

    // The mixing thread's side (or whoever holds the voice before a mixer has it).
    // fromStart: begin at frame 0; otherwise go on from where the voice stopped.
    void Start(bool loop, bool fromStart);
    void Stop() { m_Playing = false; }
    bool IsPlaying() const { return m_Playing; }
    void SetLevel(int level);
    int Level() const { return m_Level; }
    void SetLoopStart(int64_t frame);
    int64_t LoopStart() const { return m_LoopStart; }
    // The source frame being heard now.
    int64_t PositionFrames() const;
    // Adds `frames` frames of mix-rate stereo into `mix` (null: only moves on). Frames not
    // decoded yet are silence and the voice waits for them where it is.
    void Mix(float* mix, size_t frames);

    // Fixed from construction on: any thread.
    int64_t LoopEnd() const { return m_LoopEnd; }
    int Rate() const { return m_Rate; }
    int64_t TotalFrames() const { return m_Total; }

    // Copies the voice's state for other threads, marking it as having carried out command
    // number `seq` (see stCommand::seq).
    void Publish();
    bool PublishedPlaying() const { return m_PubPlaying.load(std::memory_order_relaxed); }
    int64_t PublishedPosition() const { return m_PubPosition.load(std::memory_order_relaxed); }
    uint32_t PublishedSeq() const { return m_PubSeq.load(std::memory_order_acquire); }
    void SetSeq(uint32_t seq) { m_Seq = seq; }

private:
    friend class CMixer;
    enum class eFetch { Got, End, Wait };
    eFetch Fetch(float frame[2], int64_t& index);
    eFetch Refill();
    bool JumpBack(bool& wrapped);
    bool CatchUp();

    std::unique_ptr<IVoiceFeed> m_Feed;
    int m_Rate = 0;
    int64_t m_Total = -1;
    int64_t m_LoopStart = 0;
    int64_t m_LoopEnd = -1;
    bool m_Loop = false;
    bool m_Playing = false;
    bool m_Started = false;      // started once: the feed knows the voice's path
    int m_Level = 255;
    float m_Gain = 1.0f;
    double m_Step = 1.0;

    static constexpr size_t kBufferFrames = 1024;
    float m_Buffer[kBufferFrames * 2] = {};
    size_t m_BufferLength = 0;
    size_t m_BufferPos = 0;
    int64_t m_BufferStart = 0;   // source frame of m_Buffer[0]
    int64_t m_ReadPos = 0;       // source frame the next read gives
    bool m_Primed = false;       // m_Current holds a frame
    bool m_NextDue = false;      // m_Next is still to be fetched
    bool m_HasNext = false;
    float m_Current[2] = {};
    float m_Next[2] = {};
    int64_t m_CurrentIndex = 0;
    int64_t m_NextIndex = 0;
    double m_Frac = 0.0;

    uint32_t m_Seq = 0;
    std::atomic<bool> m_PubPlaying{false};
    std::atomic<int64_t> m_PubPosition{0};
    std::atomic<uint32_t> m_PubSeq{0};

    CVoice* m_NextInMix = nullptr;    // the mixer's list
    CVoice* m_NextRetired = nullptr;  // the retired list
};

// A change to a voice, from the game thread to the mixer.
struct stCommand {
    enum eKind : uint8_t { Add, Remove, Play, Stop, Level, LoopStart };
    eKind kind = Add;
    bool loop = false;
    bool fromStart = false;
    uint32_t seq = 0;  // Play and Stop: numbered per voice, so the sender can tell when they were carried out
    int64_t value = 0;
    CVoice* voice = nullptr;
};

class CMixer {
public:
    ~CMixer();

    // The sending side, one thread at a time. False when the queue is full (send it later).
    bool Send(const stCommand& command) { return m_Commands.Push(command); }

    // The mixing side, one thread at a time. Mix carries out the commands sent so far, then
    // mixes `frames` frames of every playing voice into `out` (cleared first; null only moves
    // the voices on).
    void ApplyCommands();
    void Mix(float* out, size_t frames);

    // Any thread: the voices removed so far, now the caller's to delete.
    std::vector<std::unique_ptr<CVoice>> TakeRetired();

private:
    static constexpr size_t kCommandCount = 4096;
    CSpscQueue<stCommand, kCommandCount> m_Commands;
    CVoice* m_First = nullptr;
    CVoice* m_Last = nullptr;
    std::atomic<CVoice*> m_Retired{nullptr};
};

}  // namespace kit_sound
