// Laying out a full message page (three lines of full-width text with ruby, colour and pause
// characters), as the talk screen does each time a message is shown, and stepping it to its
// end; the static layout of a speaker's name; the same page as draw objects, stepped and drawn
// every frame until it is complete; 200 pictures with effect chains stepped and drawn per
// frame; and the pooled allocator against the default one for the engine's small objects.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "../tests/support/FakeTalkFont.h"
#include "adv/DrawFunctionLayer.h"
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

void BM_MessagePageDrawn(benchmark::State& state) {
    stMessageLayout layout;
    SetGameMessageLayout(layout);
    auto font = std::make_shared<testsupport::FakeTalkFont>();
    DrawFunctionLayer list(std::make_shared<NullDrawPhysicalLayer>(), font);
    const CADVRect clip(320, 520, 655, 160);
    const std::string text = Page();
    for (auto _ : state) {
        auto message = MakeADVShared<SentStringDrawObject>(CADVPoint(318, 504));
        message->Build(layout, *font, text, 0, 0xFFFFFFFF, &clip);
        list.Insert(1, message);
        while (message->GetTimer() != 0) {
            list.StepAll(false);
            list.DrawAll();
        }
        list.Remove(message.get());
    }
}
BENCHMARK(BM_MessagePageDrawn);

void BM_TweenedPictures(benchmark::State& state) {
    DrawFunctionLayer list(std::make_shared<NullDrawPhysicalLayer>(), std::make_shared<NullFontPhysicalLayer>());
    DrawEffect pulse;
    pulse.Color(0, 10, -80, 0);
    pulse.Color(10, 10, 80, 0);
    for (int i = 0; i < 200; ++i) {
        auto picture = MakeADVShared<ImageDrawObject>(CADVPoint(i * 6.0f, 100), nullptr, CADVRect(0, 0, 64, 64),
                                                      0xFFFFFFFF, false);
        DrawEffect chain;
        chain.Alpha(0, 20, -128, 0);
        chain.Move(0, 1000000, 100, 50, 0);
        chain.Rotate(0, 1000000, 6.28, 0);
        chain.Loop(0, 1000000, pulse);
        chain.MovePersistent(0, 60, 10, 0, 0);
        picture->SetDrawEffect(chain);
        list.Insert(i % 13 - 6, picture);
    }
    for (auto _ : state) {
        list.StepAll(false);
        list.DrawAll();
    }
}
BENCHMARK(BM_TweenedPictures);

// The letters of a message: an effect list with two alpha effects per letter.
template <template <class> class Alloc>
void BM_SmallObjects(benchmark::State& state) {
    std::vector<std::shared_ptr<AlphaDrawEffectObject>> live;
    live.reserve(512);
    for (auto _ : state) {
        for (int i = 0; i < 512; ++i)
            live.push_back(std::allocate_shared<AlphaDrawEffectObject>(Alloc<AlphaDrawEffectObject>(), 0, 0, -255));
        live.clear();
    }
}
BENCHMARK_TEMPLATE(BM_SmallObjects, ADV_allocator);
BENCHMARK_TEMPLATE(BM_SmallObjects, std::allocator);

}  // namespace
