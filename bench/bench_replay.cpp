// A minute of stage 1-1 through the replay tool, as the later checks run it: 3600 frames of
// the whole game on the headless kit, printed as JSON lines (goal: under 10 s).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// The demo data in a folder of its own, made once per run of the benchmark program.
class DataFolder {
public:
    DataFolder() {
        m_Path = fs::temp_directory_path() / ("kaliso-replay-" + std::to_string(::getpid()));
        std::error_code error;
        fs::create_directories(m_Path, error);
        const std::string make = std::string("'") + KALISO_DEMODATA + "' '" + m_Path.string() + "' '" +
                                 KALISO_SOURCE_DIR + "' > /dev/null";
        m_Ready = !error && std::system(make.c_str()) == 0;
    }
    ~DataFolder() {
        std::error_code error;
        fs::remove_all(m_Path, error);
    }
    bool m_Ready = false;
    fs::path m_Path;
};

void BM_ReplayStageMinute(benchmark::State& state) {
    static DataFolder folder;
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
