// Sparse loose files of 1.5 GB and 4 GB under the name of each kind of file the game reads whole,
// through the replay tool on the demo data under an address-space limit of 3 GB, as a packager or
// a hostile data author could leave them. Each is refused from its size, unread; each run reports
// the replay's peak memory and time (goal: all frames, under 400 MB and 30 s; the replay with
// nothing loose takes some 210 MB and a second).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <filesystem>
#include <string>

#include "TalkReplayCase.h"

namespace {

namespace fs = std::filesystem;

struct stFile {
    const char* m_Name;   // under the loose data folder
    const char* m_Stage;  // a stage that reads it
    int m_Talk;           // the talk scene it plays, -1 for none
};

const stFile kFiles[] = {
    {"img/spriteframes.txt", "1-1", 1},
    {"stage/1_1.dsm", "1-1", 1},
    {"txt/playermagicdamage.txt", "1-1", 1},
    {"txt/world01bossHP.txt", "1-6", -1},  // the boss of world 1
    {"SE/bomb.wav", "1-1", 1},
    {"font.nfq", "1-1", 1},
    {"talk/script/lib.lua", "1-1", 1},
    {"talk/chara/aqua/setting.xml", "1-1", 1},
    {"compression.dat", "1-1", 1},
};

constexpr uintmax_t kSizes[] = {uintmax_t(1500) << 20, uintmax_t(4) << 30};

void BM_SparseFile(benchmark::State& state) {
    const stFile& file = kFiles[state.range(0)];
    const uintmax_t size = kSizes[state.range(1)];
    state.SetLabel(std::string(file.m_Name) + ", " + std::to_string(size >> 20) + " MB");
    // The replay inherits it.
    const struct rlimit limit = {rlim_t(3000000) << 10, rlim_t(3000000) << 10};
    ::setrlimit(RLIMIT_AS, &limit);
    bench::RunTalkReplay(state, "kaliso-sparse-files",
                         {file.m_Stage, file.m_Talk, 120, [&](const fs::path& folder, std::string&) {
                              const fs::path path = folder / "data_ps4" / file.m_Name;
                              bench::Write(path, "");
                              fs::resize_file(path, size);
                          }});
}
BENCHMARK(BM_SparseFile)
    ->ArgsProduct({benchmark::CreateDenseRange(0, std::size(kFiles) - 1, 1), {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
