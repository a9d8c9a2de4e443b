// A minute of stage 1-1 through the replay tool, as the later checks run it: 3600 frames of
// the whole game on the headless kit, printed as JSON lines (goal: under 10 s).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "DemoDataFolder.h"

namespace {

void BM_ReplayStageMinute(benchmark::State& state) {
    static bench::DemoDataFolder folder("kaliso-replay");
    if (!folder.m_Ready) {
        state.SkipWithError("the demo data could not be made");
        return;
    }
    const std::string command = std::string("'") + KALISO_REPLAY + "' --folder '" + folder.m_Path.string() +
                                "' --stage 1-1 --frames 3600 > /dev/null";
    for (auto _ : state) {
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("replay failed");
            return;
        }
    }
}
BENCHMARK(BM_ReplayStageMinute)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
