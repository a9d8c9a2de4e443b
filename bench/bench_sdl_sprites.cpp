// The SDL kit drawing a busy frame: 5,000 sprites (image rectangles and sheet frames, some
// turned, flipped or clipped, in the game's blend kinds) queued, sorted, drawn through GL
// and presented. Frames per second are reported. It needs an X display (run it under
// xvfb-run); without one it says so and ends successfully.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "SpriteScene.h"
#include "framework/draw/DrawQueue.h"
#include "platform/Kit.h"

namespace {

constexpr int kSprites = 5000;

// The SDL kit started with a 1280 x 720 window and the scene in the game's blend kinds:
// alpha x4 and additive x4 sheets, and a third of the requests image rectangles.
struct stSpriteBench {
    bool started = false;
    std::unique_ptr<bench::SpriteScene> scene;

    stSpriteBench() {
        SetWindowCaption(u"bench_sdl_sprites");
        SetBackBufferMode(1280, 720, 32, 60);
        EnableVSync(0);
        started = StartupKit() == 0;
        if (started) scene = std::make_unique<bench::SpriteScene>("kaliso_bench_sdl", kSprites, std::vector<int>{6, 7}, 3);
    }
    ~stSpriteBench() {
        if (!started) return;
        scene.reset();
        ShutdownKit();
    }
};

}  // namespace

// One whole frame: clear, queue, sort, draw, present.
static void BM_SdlFrameOf5000Sprites(benchmark::State& state) {
    stSpriteBench bench;
    if (!bench.started) {
        state.SkipWithError("the kit could not start");
        return;
    }
    for (auto _ : state) {
        PumpMessages();
        ClearDrawTarget(nullptr);
        g_DrawQueue = bench.scene->Requests();
        FlushDrawQueue();
        PresentBackBuffer();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_SdlFrameOf5000Sprites)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY")) {
        std::printf("bench_sdl_sprites: skipped, no X display (run it under xvfb-run)\n");
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
