// The kit's sound decoders and loop comments, and the mixer's voice on sources built in code.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "platform/common/Mixer.h"
#include "platform/common/OggDecode.h"
#include "platform/common/SoundSystem.h"
#include "platform/common/WavReader.h"
#include "sdlaudio/SoundFixture.h"

using namespace kit_sound;

namespace {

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

// Which frame each output frame carries (the left channel, scaled back).
std::vector<long> HeardFrames(CVoice& voice, size_t frames) {
    std::vector<float> mix(frames * 2, 0.0f);
    voice.Mix(mix.data(), frames);
    std::vector<long> heard;
    for (size_t i = 0; i < frames; ++i) heard.push_back(std::lround(mix[i * 2] * 32768.0f));
    return heard;
}

}  // namespace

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
