// The kit's mixer: one second of audio with 32 playing handles (31 looping effects at
// assorted rates and levels, and one streamed Ogg Vorbis music track).
#include <benchmark/benchmark.h>

#include <vorbis/vorbisenc.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/common/Mixer.h"
#include "platform/common/OggDecode.h"
#include "platform/common/SoundSystem.h"

namespace {

std::shared_ptr<const std::vector<uint8_t>> MakeMusic(int frames) {
    vorbis_info vi;
    vorbis_info_init(&vi);
    vorbis_encode_init_vbr(&vi, 2, 44100, 0.4f);
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add(&vc, "LOOPSTART=10000");
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 1);
    auto out = std::make_shared<std::vector<uint8_t>>();
    ogg_page og;
    auto page = [&] {
        out->insert(out->end(), og.header, og.header + og.header_len);
        out->insert(out->end(), og.body, og.body + og.body_len);
    };
    ogg_packet h1, h2, h3;
    vorbis_analysis_headerout(&vd, &vc, &h1, &h2, &h3);
    ogg_stream_packetin(&os, &h1);
    ogg_stream_packetin(&os, &h2);
    ogg_stream_packetin(&os, &h3);
    while (ogg_stream_flush(&os, &og)) page();
    auto drain = [&] {
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op)) {
                ogg_stream_packetin(&os, &op);
                while (ogg_stream_pageout(&os, &og)) page();
            }
        }
    };
    for (int at = 0; at < frames; at += 1024) {
        float** b = vorbis_analysis_buffer(&vd, 1024);
        for (int i = 0; i < 1024; ++i) b[0][i] = b[1][i] = 0.3f * std::sin((at + i) * 0.05f) * std::sin((at + i) * 0.0007f);
        vorbis_analysis_wrote(&vd, 1024);
        drain();
    }
    vorbis_analysis_wrote(&vd, 0);
    drain();
    while (ogg_stream_flush(&os, &og)) page();
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

void BM_MixOneSecondOf32Handles(benchmark::State& state) {
    static const auto music = MakeMusic(44100 * 3);
    std::vector<std::unique_ptr<kit_sound::CVoice>> voices;
    const int rates[] = {44100, 22050, 48000, 11025};
    for (int i = 0; i < 31; ++i) {
        auto pcm = std::make_shared<kit_sound::stPcmData>();
        pcm->rate = rates[i % 4];
        pcm->channels = 1 + i % 2;
        pcm->samples.resize(static_cast<size_t>(pcm->rate / 2) * pcm->channels);
        for (size_t s = 0; s < pcm->samples.size(); ++s) pcm->samples[s] = static_cast<int16_t>((s * 37 + i) % 20000 - 10000);
        voices.push_back(std::make_unique<kit_sound::CVoice>(std::make_unique<kit_sound::CMemorySource>(pcm), 0, -1));
        voices.back()->SetLevel(100 + i * 5);
        voices.back()->Start(true, true);
    }
    kit_sound::stLoopComments loop;
    auto stream = kit_sound::OpenOggMemoryStream(music, loop);
    auto range = kit_sound::ResolveLoopComments(loop, stream->TotalFrames());
    voices.push_back(std::make_unique<kit_sound::CVoice>(std::move(stream), range.start, range.end));
    voices.back()->Start(true, true);

    std::vector<float> mix(2 * 1024);
    for (auto _ : state) {
        for (int block = 0; block < kit_sound::kMixRate / 1024 + 1; ++block) {
            std::fill(mix.begin(), mix.end(), 0.0f);
            for (auto& v : voices) v->Mix(mix.data(), 1024);
            benchmark::DoNotOptimize(mix.data());
        }
    }
    state.SetLabel("one second of audio per iteration");
}
BENCHMARK(BM_MixOneSecondOf32Handles)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

}  // namespace
