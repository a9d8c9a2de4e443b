// The kit's mixer: one second of audio with 32 playing handles (31 looping effects at
// assorted rates and levels, and one streamed Ogg Vorbis music track), with the music decoded
// as it is mixed (all the work) or decoded ahead (what is left to the audio thread).
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "demodata/Encode.h"
#include "platform/common/Mixer.h"
#include "platform/common/OggDecode.h"
#include "platform/common/SoundStream.h"
#include "platform/common/SoundSystem.h"

namespace {

// Encodes stereo 44.1 kHz Ogg with a LOOPSTART comment of 10000, as immutable bytes shared by
// every stream opened on them.
std::shared_ptr<const std::vector<uint8_t>> MakeMusic(int frames) {
    const std::string ogg = encode::EncodeOgg(44100, 2, frames, [](int f, int) {
        // A 0.05 rad-per-frame sine under a slow 0.0007 envelope, peaking at 0.3.
        return 0.3f * std::sin(f * 0.05f) * std::sin(f * 0.0007f);
    }, {{"LOOPSTART", "10000"}}, 0.4f);
    return std::make_shared<const std::vector<uint8_t>>(ogg.begin(), ogg.end());
}

// 31 looping effects at assorted rates and levels.
std::vector<std::unique_ptr<kit_sound::CVoice>> MakeEffects() {
    std::vector<std::unique_ptr<kit_sound::CVoice>> voices;
    const int rates[] = {44100, 22050, 48000, 11025};
    for (int i = 0; i < 31; ++i) {
        auto pcm = std::make_shared<kit_sound::stPcmData>();
        pcm->rate = rates[i % 4];
        pcm->channels = 1 + i % 2;
        // Half a second per effect: rate / 2 frames times channels. For example, 22050 Hz stereo
        // gives 11025 x 2 samples.
        pcm->samples.resize(static_cast<size_t>(pcm->rate / 2) * pcm->channels);
        // Values run from -10000 to 9999 and vary with the effect index.
        for (size_t s = 0; s < pcm->samples.size(); ++s) pcm->samples[s] = static_cast<int16_t>((s * 37 + i) % 20000 - 10000);
        voices.push_back(std::make_unique<kit_sound::CVoice>(std::make_unique<kit_sound::CMemorySource>(pcm), 0, -1));
        // Levels go from 100 up to 250 in steps of 5.
        voices.back()->SetLevel(100 + i * 5);
        voices.back()->Start(true, true);
    }
    return voices;
}

// The blocks of 1024 frames in one second, always plus one. A 48000 mix rate, for example, gives
// 46 + 1 = 47 blocks.
constexpr int kBlocksASecond = kit_sound::kMixRate / 1024 + 1;

void BM_MixOneSecondOf32Handles(benchmark::State& state) {
    // Static, so the encoding happens once however many times the benchmark runs.
    static const auto music = MakeMusic(44100 * 3);
    std::vector<std::unique_ptr<kit_sound::CVoice>> voices = MakeEffects();
    kit_sound::stLoopComments loop;
    auto stream = kit_sound::OpenOggMemoryStream(music, loop);
    // Open fills `loop` from the stream's comments, and resolving it against the stream length
    // gives the start and end frames.
    auto range = kit_sound::ResolveLoopComments(loop, stream->TotalFrames());
    voices.push_back(std::make_unique<kit_sound::CVoice>(std::move(stream), range.start, range.end));
    voices.back()->Start(true, true);

    // Interleaved stereo, sized for one 1024-frame block.
    std::vector<float> mix(2 * 1024);
    for (auto _ : state) {
        for (int block = 0; block < kBlocksASecond; ++block) {
            // Cleared each block so every block starts from silence.
            std::fill(mix.begin(), mix.end(), 0.0f);
            for (auto& v : voices) v->Mix(mix.data(), 1024);
            benchmark::DoNotOptimize(mix.data());
        }
    }
    state.SetLabel("one second of audio per iteration");
}
// Process CPU time also counts work on any other threads of the process.
BENCHMARK(BM_MixOneSecondOf32Handles)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_MixOneSecondOf32HandlesMusicDecodedAhead(benchmark::State& state) {
    static const auto music = MakeMusic(44100 * 3);
    std::vector<std::unique_ptr<kit_sound::CVoice>> voices = MakeEffects();
    kit_sound::stLoopComments loop;
    auto stream = kit_sound::OpenOggMemoryStream(music, loop);
    auto range = kit_sound::ResolveLoopComments(loop, stream->TotalFrames());
    // Read before the stream is moved into the feed.
    const int64_t total = stream->TotalFrames();
    auto feed = std::make_unique<kit_sound::CStreamFeed>(std::move(stream), range.end, kit_sound::CStreamFeed::eDecoder::Owner);
    // The raw pointer stays valid because the voice that owns the feed lives in `voices` for the
    // whole run.
    kit_sound::CStreamFeed* decoder = feed.get();
    voices.push_back(std::make_unique<kit_sound::CVoice>(std::move(feed), 44100, total, range.start, range.end));
    voices.back()->Start(true, true);

    std::vector<float> mix(2 * 1024);
    for (auto _ : state) {
        for (int block = 0; block < kBlocksASecond; ++block) {
            // Every eighth block the ring is refilled with timing paused, so only the mixing is
            // measured.
            if (block % 8 == 0) {
                // The decoder's work, done between mixes as its thread would.
                state.PauseTiming();
                decoder->Decode(kit_sound::CStreamFeed::kRingFrames);
                state.ResumeTiming();
            }
            std::fill(mix.begin(), mix.end(), 0.0f);
            for (auto& v : voices) v->Mix(mix.data(), 1024);
            benchmark::DoNotOptimize(mix.data());
        }
    }
    state.SetLabel("one second of audio per iteration");
}
BENCHMARK(BM_MixOneSecondOf32HandlesMusicDecodedAhead)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
