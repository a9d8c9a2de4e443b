// Laying out a full message page (three lines of full-width text with ruby, colour and pause
// characters), as the talk screen does each time a message is shown, and stepping it to its
// end; and the static layout of a speaker's name.
#include <benchmark/benchmark.h>

#include <string>

#include "../tests/support/FakeTalkFont.h"
#include "adv/TextLayout.h"

namespace {

stMessageLayout GameLayout() {
    stMessageLayout layout;
    SetGameMessageLayout(layout);
    return layout;
}

// 63 full-width characters with ruby: three wrapped lines (25 fit in one).
std::string Page() {
    std::string text;
    for (int i = 0; i < 3; ++i)
        text += "今日は<rubi:よ>良</rubi>い<red>天気</red>ですね、<tume>散歩</tume>しましょう……。";
    return text;
}

void BM_MessagePage(benchmark::State& state) {
    const stMessageLayout layout = GameLayout();
    testsupport::FakeTalkFont font;
    const CADVRect clip(320, 520, 655, 160);
    const std::string text = Page();
    for (auto _ : state) {
        SentStringLayout message;
        message.Build(layout, font, CADVPoint(318, 500), text, 0, 0xFFFFFFFF, &clip);
        while (message.IsMessageBusy() != 0) message.Step(false);
        benchmark::DoNotOptimize(message.m_Children.data());
    }
}
BENCHMARK(BM_MessagePage);

void BM_SpeakerName(benchmark::State& state) {
    const stMessageLayout layout = GameLayout();
    testsupport::FakeTalkFont font;
    for (auto _ : state) {
        StringLayout name;
        name.Build(layout, font, CADVPoint(330, 470), "<tume>カリソ</tume><tume>&</tume><tume>マリン</tume>", nullptr);
        benchmark::DoNotOptimize(name.m_Children.data());
    }
}
BENCHMARK(BM_SpeakerName);

}  // namespace
