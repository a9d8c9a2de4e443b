// Costs of the random generator and the float arctangent, both called many times a frame
// by effects and aiming.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <vector>

#include "framework/util/Angle.h"
#include "framework/util/Random.h"

namespace {

void BM_GetRandom(benchmark::State& state) {
    SeedRandom(5489);
    for (auto _ : state) benchmark::DoNotOptimize(GetRandom());
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetRandom);

void BM_GetRandomRange(benchmark::State& state) {
    SeedRandom(5489);
    for (auto _ : state) benchmark::DoNotOptimize(GetRandomRange(-100, 100));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetRandomRange);

// Vectors of pixel size in every direction, as aiming passes them.
std::vector<float> MakeVectors() {
    SeedRandom(1);
    std::vector<float> v(2048);
    for (float& f : v) f = static_cast<float>(GetRandomRange(-100000, 100000)) / 100.0f;
    return v;
}

void BM_GetAngleF(benchmark::State& state) {
    const std::vector<float> v = MakeVectors();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetAngleF(v[i], v[i + 1]));
        i = (i + 2) & (v.size() - 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetAngleF);

void BM_GetAngle(benchmark::State& state) {
    const std::vector<float> v = MakeVectors();
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(GetAngle(static_cast<int>(v[i]), static_cast<int>(v[i + 1])));
        i = (i + 2) & (v.size() - 1);
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_GetAngle);

}  // namespace
