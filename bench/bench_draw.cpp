// The draw queue at the end of a busy frame on the headless kit: 5,000 requests (image
// rectangles and sprite frames, some turned, flipped or clipped) sorted and executed.
#include <benchmark/benchmark.h>

#include "SpriteScene.h"
#include "framework/draw/DrawQueue.h"
#include "platform/headless/HeadlessKit.h"

namespace {

constexpr int kRequests = 5000;

// The headless kit's scene: image rectangles and one alpha-x4 sheet set, half and half.
struct stDrawBench {
    stDrawBench() { headless::Reset(); }
    bench::SpriteScene scene{"kaliso_bench_draw", kRequests, {6}, 2};
};

}  // namespace

static void BM_DrawQueueSortAndExecute(benchmark::State& state) {
    stDrawBench bench;
    for (auto _ : state) {
        g_DrawQueue = bench.scene.Requests();
        FlushDrawQueue();
        headless::ClearDrawLog();
    }
    state.SetItemsProcessed(state.iterations() * kRequests);
}
BENCHMARK(BM_DrawQueueSortAndExecute)->Unit(benchmark::kMicrosecond);

static void BM_DrawQueueSort(benchmark::State& state) {
    stDrawBench bench;
    for (auto _ : state) {
        g_DrawQueue = bench.scene.Requests();
        SortDrawQueue();
        benchmark::DoNotOptimize(g_DrawQueue.data());
    }
    state.SetItemsProcessed(state.iterations() * kRequests);
}
BENCHMARK(BM_DrawQueueSort)->Unit(benchmark::kMicrosecond);
