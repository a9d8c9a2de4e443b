// The kit's sound decoders and loop comments, and the mixer's voice on sources built in code.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/common/Mixer.h"
#include "platform/common/OggDecode.h"
#include "platform/common/SoundStream.h"
#include "platform/common/SoundSystem.h"
#include "platform/common/WavReader.h"
#include "sdlaudio/SoundFixture.h"

namespace sound_decode_test {

using namespace kit_sound;

std::vector<uint8_t> Bytes(const std::string& s) { return {s.begin(), s.end()}; }

// A mono 16-bit source whose sample value is its own frame index (mod 32768): the mix then
// says which frame was heard at every output frame.
std::unique_ptr<ISoundSource> IndexSource(int rate, int frames) {
    auto pcm = std::make_shared<stPcmData>();
    pcm->rate = rate;
    pcm->channels = 1;
    for (int i = 0; i < frames; ++i) pcm->samples.push_back(static_cast<int16_t>(i % 32768));
    return std::make_unique<CMemorySource>(pcm);
}

// A stream as a decoder sees it (decoded ahead, never read on the mixing thread) whose frame i
// carries the value i + 1, so that silence (0) is told apart from every frame.
class CCountingStream final : public ISoundSource {
public:
    explicit CCountingStream(int frames) {
        auto pcm = std::make_shared<stPcmData>();
        pcm->rate = 44100;
        pcm->channels = 1;
        for (int i = 0; i < frames; ++i) pcm->samples.push_back(static_cast<int16_t>(i + 1));
        m_Memory = std::make_unique<CMemorySource>(pcm);
    }
    int Rate() const override { return 44100; }
    int64_t TotalFrames() const override { return m_Memory->TotalFrames(); }
    size_t Read(float* stereo, size_t frames) override { return m_Memory->Read(stereo, frames); }
    bool Seek(int64_t frame) override { return m_Memory->Seek(frame); }

private:
    std::unique_ptr<CMemorySource> m_Memory;
};

// A voice over a counting stream whose decoding the test does by hand.
struct StreamVoice {
    CStreamFeed* feed;
    std::unique_ptr<CVoice> voice;
    StreamVoice(int frames, int64_t loopStart, int64_t loopEnd) {
        auto f = std::make_unique<CStreamFeed>(std::make_unique<CCountingStream>(frames), loopEnd, CStreamFeed::eDecoder::Owner);
        feed = f.get();
        voice = std::make_unique<CVoice>(std::move(f), 44100, frames, loopStart, loopEnd);
    }
};

// Which frame each output frame carries (the left channel, scaled back).
std::vector<long> HeardFrames(CVoice& voice, size_t frames) {
    std::vector<float> mix(frames * 2, 0.0f);
    voice.Mix(mix.data(), frames);
    std::vector<long> heard;
    for (size_t i = 0; i < frames; ++i) heard.push_back(std::lround(mix[i * 2] * 32768.0f));
    return heard;
}

TEST(SoundDecode, WavFormatsDecodeToSixteenBit) {
    struct Case {
        int bits, channels;
        float in;
        int16_t expected;
    } cases[] = {
        {16, 1, 0.5f, 16384}, {16, 2, -0.5f, -16384}, {8, 1, 0.5f, 64 << 8}, {8, 1, -1.0f, -127 << 8},
    };
    for (const auto& c : cases) {
        std::string wav = soundfixture::MakeWav(22050, c.channels, 10, [&](int, int) { return c.in; }, c.bits);
        stPcmData pcm;
        ASSERT_TRUE(DecodeWav(reinterpret_cast<const uint8_t*>(wav.data()), wav.size(), pcm)) << c.bits;
        EXPECT_EQ(pcm.rate, 22050);
        EXPECT_EQ(pcm.channels, c.channels);
        EXPECT_EQ(pcm.Frames(), 10);
        EXPECT_NEAR(pcm.samples[0], c.expected, 3) << c.bits << " bits";
    }
}

TEST(SoundDecode, BrokenWavFilesAreRefusedOrCutShort) {
    std::string wav = soundfixture::MakeConstantWav(44100, 100, 0.25f);
    stPcmData pcm;
    // Cut inside the data: what is there is read.
    std::string cut = wav.substr(0, wav.size() - 50);
    ASSERT_TRUE(DecodeWav(reinterpret_cast<const uint8_t*>(cut.data()), cut.size(), pcm));
    EXPECT_EQ(pcm.Frames(), 75);
    // Cut inside the header, a zero rate, an unknown format: refused.
    std::string header = wav.substr(0, 30);
    EXPECT_FALSE(DecodeWav(reinterpret_cast<const uint8_t*>(header.data()), header.size(), pcm));
    std::string zeroRate = wav;
    zeroRate[24] = zeroRate[25] = zeroRate[26] = zeroRate[27] = 0;
    EXPECT_FALSE(DecodeWav(reinterpret_cast<const uint8_t*>(zeroRate.data()), zeroRate.size(), pcm));
    std::string adpcm = wav;
    adpcm[20] = 2;
    EXPECT_FALSE(DecodeWav(reinterpret_cast<const uint8_t*>(adpcm.data()), adpcm.size(), pcm));
}

TEST(SoundDecode, LoopCommentsFollowTheFourRules) {
    struct Case {
        int64_t start, length, total;
        int64_t wantStart, wantEnd;
    } cases[] = {
        {1000, 2000, 10000, 1000, 3000},  // both: ends at start + length
        {1000, -1, 10000, 1000, 10000},   // only a start: at the end of the stream
        {-1, 4000, 10000, 0, 4000},       // only a positive length: from 0
        {-1, 0, 10000, 0, -1},            // a zero length alone is no loop
        {-1, -1, 10000, 0, -1},           // neither: no loop points
        {1000, 20000, 10000, 1000, 10000},// a loop past the end stops at the end
        {12000, -1, 10000, 0, -1},        // a start past the end cannot loop: the whole sound repeats
    };
    for (const auto& c : cases) {
        stLoopRange r = ResolveLoopComments({c.start, c.length}, c.total);
        EXPECT_EQ(r.start, c.wantStart) << c.start << "," << c.length;
        EXPECT_EQ(r.end, c.wantEnd) << c.start << "," << c.length;
    }
    stLoopComments parsed = ParseLoopComments({"loopstart=441", "LOOPLENGTH=-5", "TITLE=x", "LoopLength=12x"});
    EXPECT_EQ(parsed.start, 441);
    EXPECT_EQ(parsed.length, -1);
}

TEST(SoundDecode, OggDecodesWholeWithItsLoopComments) {
    const int frames = 20000;
    std::string ogg = soundfixture::MakeOgg(44100, 2, frames, [&](int f, int) { return soundfixture::Chirp(f, frames, 44100); },
                                            {"LOOPSTART=1234", "LOOPLENGTH=5678"});
    stPcmData pcm;
    stLoopComments loop;
    ASSERT_TRUE(DecodeOgg(reinterpret_cast<const uint8_t*>(ogg.data()), ogg.size(), pcm, loop));
    EXPECT_EQ(pcm.Frames(), frames);
    EXPECT_EQ(pcm.channels, 2);
    EXPECT_EQ(loop.start, 1234);
    EXPECT_EQ(loop.length, 5678);
    // Lossy, but close to what went in.
    EXPECT_NEAR(pcm.samples[2 * 5000] / 32768.0, soundfixture::Chirp(5000, frames, 44100), 0.05);

    auto bytes = std::make_shared<std::vector<uint8_t>>(Bytes(ogg));
    stLoadResult streamed = LoadSoundBytes(bytes, true);
    ASSERT_TRUE(streamed.source);
    EXPECT_EQ(streamed.source->TotalFrames(), frames);
    EXPECT_EQ(streamed.loop.start, 1234);
    EXPECT_EQ(streamed.loop.end, 1234 + 5678);
}

TEST(SoundDecode, GarbageIsNotASound) {
    for (std::string bytes : {std::string(""), std::string("OggS garbage"), std::string("RIFF\x10\0\0\0WAVEfmt ", 16), std::string(100, 'x')}) {
        auto shared = std::make_shared<std::vector<uint8_t>>(Bytes(bytes));
        EXPECT_FALSE(LoadSoundBytes(shared, false).source);
        EXPECT_FALSE(LoadSoundBytes(shared, true).source);
    }
}

TEST(SoundMixer, LoopJumpsBackAtItsEndSampleExact) {
    CVoice voice(IndexSource(44100, 1000), 300, 700);
    voice.Start(true, true);
    std::vector<long> heard = HeardFrames(voice, 1200);
    for (int i = 0; i < 700; ++i) ASSERT_EQ(heard[i], i);
    for (int i = 700; i < 1100; ++i) ASSERT_EQ(heard[i], 300 + (i - 700)) << i;
    EXPECT_EQ(heard[1100], 300);
    EXPECT_EQ(voice.PositionFrames(), 300 + (1200 - 1100));
}

TEST(SoundMixer, PlayOnceEndsAndLoopWithoutPointsRepeatsAll) {
    CVoice once(IndexSource(44100, 100), 0, -1);
    once.Start(false, true);
    std::vector<long> heard = HeardFrames(once, 150);
    EXPECT_EQ(heard[99], 99);
    EXPECT_EQ(heard[100], 0);  // silence after the end
    EXPECT_FALSE(once.IsPlaying());

    CVoice loop(IndexSource(44100, 100), 0, -1);
    loop.SetLoopStart(40);  // where it continues after its end
    loop.Start(true, true);
    heard = HeardFrames(loop, 250);
    EXPECT_EQ(heard[100], 40);
    EXPECT_EQ(heard[159], 99);
    EXPECT_EQ(heard[160], 40);
}

TEST(SoundMixer, StopAndResumeGoOnWhereItStopped) {
    CVoice voice(IndexSource(44100, 1000), 0, -1);
    voice.Start(false, true);
    HeardFrames(voice, 250);
    voice.Stop();
    EXPECT_EQ(HeardFrames(voice, 10)[0], 0);  // a stopped voice adds nothing
    EXPECT_EQ(voice.PositionFrames(), 250);
    voice.Start(false, false);
    EXPECT_EQ(HeardFrames(voice, 1)[0], 250);
    voice.Start(false, true);
    EXPECT_EQ(HeardFrames(voice, 1)[0], 0);
}

TEST(SoundMixer, OtherRatesAreResampledLinearly) {
    CVoice voice(IndexSource(22050, 100), 0, -1);
    voice.Start(false, true);
    std::vector<long> heard = HeardFrames(voice, 220);
    EXPECT_EQ(heard[20], 10);
    EXPECT_NEAR(heard[21], 10.5, 0.51);
    EXPECT_EQ(heard[198], 99);
    EXPECT_EQ(heard[200], 0);  // two output frames a source frame: done after 200
    EXPECT_FALSE(voice.IsPlaying());
}

TEST(SoundMixer, LevelsFollowPowerSoHalfTheLevelIsMinusThreeDecibels) {
    EXPECT_EQ(LevelToGain(0), 0.0f);
    EXPECT_FLOAT_EQ(LevelToGain(255), 1.0f);
    EXPECT_NEAR(20.0 * std::log10(LevelToGain(128)), -3.0, 0.05);
    EXPECT_NEAR(20.0 * std::log10(LevelToGain(64)), -6.0, 0.05);
    EXPECT_FLOAT_EQ(LevelToGain(300), 1.0f);
    EXPECT_EQ(LevelToGain(-4), 0.0f);
    for (int level = 1; level <= 255; ++level) ASSERT_GT(LevelToGain(level), LevelToGain(level - 1));

    CVoice voice(IndexSource(44100, 1000), 0, -1);
    voice.SetLevel(64);
    voice.Start(false, true);
    std::vector<float> mix(2 * 600, 0.0f);
    voice.Mix(mix.data(), 600);
    EXPECT_NEAR(mix[2 * 500], 500.0f / 32768.0f * LevelToGain(64), 1e-6);
}

TEST(SoundStream, LateFramesAreSilenceAndTheVoiceWaitsWhereItIs) {
    StreamVoice s(5000, 0, -1);
    s.voice->Start(false, true);
    // Nothing decoded yet: silence, and the voice has not moved.
    std::vector<long> heard = HeardFrames(*s.voice, 100);
    EXPECT_EQ(std::count(heard.begin(), heard.end(), 0L), 100);
    EXPECT_TRUE(s.voice->IsPlaying());
    EXPECT_EQ(s.voice->PositionFrames(), 0);

    ASSERT_TRUE(s.feed->Decode(150));
    heard = HeardFrames(*s.voice, 200);
    // Frame 149 is heard once frame 150 (its right neighbour) has come.
    for (int i = 0; i < 149; ++i) ASSERT_EQ(heard[i], i + 1) << i;
    for (int i = 149; i < 200; ++i) ASSERT_EQ(heard[i], 0) << i;
    EXPECT_EQ(s.voice->PositionFrames(), 149);

    ASSERT_TRUE(s.feed->Decode(1000));
    heard = HeardFrames(*s.voice, 10);
    for (int i = 0; i < 10; ++i) EXPECT_EQ(heard[i], 150 + i) << "no frame is lost to the wait";
}

TEST(SoundStream, AVoiceHearsOnlyItsOwnPathWhenTheDecoderReadAheadAnother) {
    StreamVoice s(1000, 300, 700);
    s.voice->Start(true, true);
    ASSERT_TRUE(s.feed->Decode(5000));  // past the loop end, back to 300, along the loop
    std::vector<long> heard = HeardFrames(*s.voice, 600);
    for (int i = 0; i < 600; ++i) ASSERT_EQ(heard[i], i + 1);

    s.voice->SetLoopStart(100);
    heard = HeardFrames(*s.voice, 200);
    for (int i = 0; i < 99; ++i) ASSERT_EQ(heard[i], 601 + i);
    EXPECT_EQ(heard[99], 0);  // frame 300 was ready; the voice waits for 100 instead
    s.feed->Decode(5000);
    heard = HeardFrames(*s.voice, 4);
    EXPECT_EQ(heard, (std::vector<long>{700, 101, 102, 103}));

    // A play from the start while the ring holds later frames starts again from frame 0.
    s.voice->Start(true, true);
    HeardFrames(*s.voice, 10);
    s.feed->Decode(5000);
    heard = HeardFrames(*s.voice, 3);
    EXPECT_EQ(heard, (std::vector<long>{1, 2, 3}));
}

TEST(SoundStream, AStreamPlayedToItsEndGoesBackToItsLoopStartWhenResumedLooping) {
    StreamVoice s(500, 0, -1);
    s.voice->Start(false, true);
    s.feed->Decode(5000);
    std::vector<long> heard = HeardFrames(*s.voice, 600);
    EXPECT_EQ(heard[499], 500);
    EXPECT_EQ(heard[500], 0);
    EXPECT_FALSE(s.voice->IsPlaying());
    EXPECT_EQ(s.voice->PositionFrames(), 500);

    s.voice->SetLoopStart(200);
    s.voice->Start(true, false);
    HeardFrames(*s.voice, 10);  // the decoder had stopped at the end: it is asked again
    EXPECT_TRUE(s.voice->IsPlaying());
    s.feed->Decode(5000);
    heard = HeardFrames(*s.voice, 3);
    EXPECT_EQ(heard, (std::vector<long>{201, 202, 203}));
}

TEST(SoundStream, WithoutADecoderThreadTheMixDecodesForItselfExactly) {
    // Shared feeds decode on read when no decoder thread runs (the headless back-end's mix).
    ASSERT_FALSE(StreamDecoderRunning());
    auto f = std::make_unique<CStreamFeed>(std::make_unique<CCountingStream>(1000), 700);
    CVoice voice(std::move(f), 44100, 1000, 300, 700);
    voice.Start(true, true);
    std::vector<long> heard = HeardFrames(voice, 1500);
    for (int i = 0; i < 1500; ++i) ASSERT_EQ(heard[i], (i < 700 ? i : 300 + (i - 700) % 400) + 1) << i;
}

TEST(SoundMixer, CommandsTakeEffectAtTheNextMixAndRemovedVoicesComeBack) {
    CMixer mixer;
    auto* voice = new CVoice(IndexSource(44100, 1000), 0, -1);
    stCommand add;
    add.kind = stCommand::Add;
    add.voice = voice;
    ASSERT_TRUE(mixer.Send(add));
    stCommand play = add;
    play.kind = stCommand::Play;
    play.loop = true;
    play.fromStart = true;
    play.seq = 7;
    ASSERT_TRUE(mixer.Send(play));
    EXPECT_NE(voice->PublishedSeq(), 7u);  // not carried out before the mix
    std::vector<float> out(2 * 100);
    mixer.Mix(out.data(), 100);
    EXPECT_EQ(voice->PublishedSeq(), 7u);
    EXPECT_TRUE(voice->PublishedPlaying());
    EXPECT_EQ(voice->PublishedPosition(), 100);
    EXPECT_NEAR(out[2 * 50] * 32768.0f, 50, 0.01);

    stCommand remove = add;
    remove.kind = stCommand::Remove;
    ASSERT_TRUE(mixer.Send(remove));
    EXPECT_TRUE(mixer.TakeRetired().empty());  // still the mixer's until it has let go
    mixer.Mix(out.data(), 100);
    EXPECT_EQ(out[2 * 50], 0.0f);
    std::vector<std::unique_ptr<CVoice>> back = mixer.TakeRetired();
    ASSERT_EQ(back.size(), 1u);
    EXPECT_EQ(back[0].get(), voice);

    // A full queue refuses rather than waits.
    auto* other = new CVoice(IndexSource(44100, 10), 0, -1);
    add.voice = other;
    ASSERT_TRUE(mixer.Send(add));
    stCommand level = add;
    level.kind = stCommand::Level;
    int sent = 0;
    while (mixer.Send(level) && sent < 100000) ++sent;
    EXPECT_LT(sent, 100000);
    mixer.ApplyCommands();
    EXPECT_TRUE(mixer.Send(level));
}

}  // namespace sound_decode_test
