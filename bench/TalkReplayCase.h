// A hostile talk case run through the replay tool on the demo data: a fresh folder beside the
// demo's archive, filled with loose files by the case, and the replay's peak memory (MB) and
// time (seconds) as the benchmark's counters.
#pragma once

#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "DemoDataFolder.h"

namespace bench {

inline void Write(const std::filesystem::path& path, const std::string& bytes) {
    std::filesystem::create_directories(path.parent_path());
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
    std::fclose(f);
}

struct stTalkReplayCase {
    const char* m_Stage;
    int m_Talk;  // -1: none (the input starts scenes)
    int m_Frames;
    std::function<void(const std::filesystem::path& folder, std::string& input)> m_Make;
};

// Runs the replay on a fresh folder the case fills (folders named after `name`).
inline void RunTalkReplay(benchmark::State& state, const char* name, const stTalkReplayCase& c) {
    namespace fs = std::filesystem;
    static DemoDataFolder demo(name);
    if (!demo.m_Ready) {
        state.SkipWithError("the demo data could not be made");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        const fs::path folder = fs::temp_directory_path() / (std::string(name) + "-case-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        fs::create_symlink(demo.m_Path / "data.bin", folder / "data.bin");
        std::string input;
        c.m_Make(folder, input);
        std::vector<std::string> args = {KALISO_REPLAY, "--folder", folder.string(), "--stage", c.m_Stage, "--frames",
                                         std::to_string(c.m_Frames)};
        if (c.m_Talk >= 0) args.insert(args.end(), {"--talk", std::to_string(c.m_Talk)});
        if (!input.empty()) {
            Write(folder / "input.txt", input);
            args.insert(args.end(), {"--input", (folder / "input.txt").string()});
        }
        state.ResumeTiming();
        const auto start = std::chrono::steady_clock::now();
        const pid_t child = ::fork();
        if (child == 0) {
            std::vector<char*> argv;
            for (auto& a : args) argv.push_back(a.data());
            argv.push_back(nullptr);
            std::freopen("/dev/null", "w", stdout);
            std::freopen("/dev/null", "w", stderr);
            ::execv(argv[0], argv.data());
            std::_Exit(127);
        }
        int status = 0;
        struct rusage usage {};
        ::wait4(child, &status, 0, &usage);
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        state.PauseTiming();
        fs::remove_all(folder);
        state.ResumeTiming();
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("replay failed");
            return;
        }
        state.counters["peak_MB"] = static_cast<double>(usage.ru_maxrss) / 1024.0;
        state.counters["seconds"] = seconds;
    }
}

}  // namespace bench
