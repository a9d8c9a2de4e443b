// Start-up of the game on the demo data, to its first presented frame.
//
// The real game: from the exec of kaliso2 to the end of its first buffer swap; a preloaded
// probe notes the moment and ends the game there. Each start is paired with one of the kit's
// floor (kit_floor: a program that only opens the same 1280 x 720 window and OpenGL context
// and presents cleared frames), timed the same way just before it, so the two see the same
// load: floor_ms is the floor's time and x_floor the game's time over it. Needs a display with
// 24-bit colour, for example
//     xvfb-run -a -s "-screen 0 1920x1080x24" build/test/bench/bench_startup
// and without one reports an error instead of a time.
//
// The headless game: the same start-up (RunApplication to its first presented frame) on the
// headless kit, with background loads on the kit's worker threads as in the real game, in a
// forked process per start. It needs no display; the window system and the driver are left
// out of it.
//
// What the start is held to, on an idle machine: the headless median at most 250 ms, and
// the windowed median x_floor at most 1.5.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "game/GameMain.h"
#include "platform/common/Utf.h"
#include "platform/headless/HeadlessKit.h"
#include "platform/os/Os.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

int64_t MonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

// A program folder as a player has it: the game beside the demo data. Made once per run of
// the benchmark program and removed at its end.
class GameFolder {
public:
    GameFolder() {
        const fs::path dir = fs::temp_directory_path() / ("kaliso-startup-" + std::to_string(::getpid()));
        std::error_code error;
        fs::create_directories(dir, error);
        if (error) return;
        m_Path = dir;
        fs::copy_file(KALISO_GAME, dir / "kaliso2", fs::copy_options::overwrite_existing, error);
        const std::string make = std::string("'") + KALISO_DEMODATA + "' '" + dir.string() + "' '" +
                                 KALISO_SOURCE_DIR + "' > /dev/null";
        m_Ready = !error && std::system(make.c_str()) == 0;
    }
    ~GameFolder() {
        std::error_code error;
        if (!m_Path.empty()) fs::remove_all(m_Path, error);
    }
    bool Ready() const { return m_Ready; }
    const fs::path& Path() const { return m_Path; }

private:
    fs::path m_Path;
    bool m_Ready = false;
};

const GameFolder& Folder() {
    static GameFolder folder;
    return folder;
}

bool HasDisplay() {
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER"}) {
        const char* value = std::getenv(name);
        if (value && *value) return true;
    }
    return false;
}

// The game's environment: ours, with the probe preloaded and told where to write.
std::vector<std::string> GameEnvironment(int probeFd) {
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        const std::string_view entry(*e);
        if (entry.starts_with("LD_PRELOAD=") || entry.starts_with("KALISO_PROBE_FD=")) continue;
        env.emplace_back(entry);
    }
    env.push_back(std::string("LD_PRELOAD=") + KALISO_PROBE);
    env.push_back("KALISO_PROBE_FD=" + std::to_string(probeFd));
    return env;
}

// One start of a program: nanoseconds from the spawn to the end of its first buffer swap,
// or -1 when it ended without presenting a frame.
int64_t TimeToFirstPresent(const std::string& program) {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return -1;
    ::fcntl(fds[1], F_SETFD, 0);  // the write end goes to the game
    const std::vector<std::string> env = GameEnvironment(fds[1]);
    std::vector<char*> envp;
    for (const auto& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);

    const int64_t start = MonotonicNs();
    pid_t pid = -1;
    const int spawned = posix_spawn(&pid, program.c_str(), &actions, nullptr, argv, envp.data());
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    int64_t presented = 0;
    size_t got = 0;
    while (spawned == 0 && got < sizeof presented) {
        const ssize_t n = ::read(fds[0], reinterpret_cast<char*>(&presented) + got, sizeof presented - got);
        if (n <= 0) break;
        got += static_cast<size_t>(n);
    }
    ::close(fds[0]);
    if (spawned == 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    return got == sizeof presented ? presented - start : -1;
}

// One start of the game in its folder, as its first start: no save folder yet.
int64_t TimeOneStart(const fs::path& folder) {
    std::error_code error;
    fs::remove_all(folder / "save", error);
    return TimeToFirstPresent((folder / "kaliso2").string());
}

// One headless start in a child process: nanoseconds from RunApplication to the start of
// the frame after the first (the first frame's presentation is done by then), or -1.
int64_t TimeOneHeadlessStart(const fs::path& folder) {
    std::error_code error;
    fs::remove_all(folder / "save", error);
    int fds[2];
    if (::pipe(fds) != 0) return -1;
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(fds[0]);
        const std::string program = (folder / "kaliso2").string();
        const char* argv[] = {program.c_str()};
        os::SetArguments(1, argv);
        os::SetModulePathOverride(kit::FromUtf8(program));
        headless::SetThreadedLoading(true);
        const int64_t start = MonotonicNs();
        headless::SetInputScript([&](int frame, headless::stInputFrame&) {
            if (frame < 1) return;
            const int64_t ns = MonotonicNs() - start;
            _exit(::write(fds[1], &ns, sizeof ns) == static_cast<ssize_t>(sizeof ns) ? 0 : 2);
        });
        headless::SetFrameLimit(2);
        RunApplication();
        _exit(1);
    }
    ::close(fds[1]);
    int64_t ns = -1;
    const bool got = pid > 0 && ::read(fds[0], &ns, sizeof ns) == static_cast<ssize_t>(sizeof ns);
    ::close(fds[0]);
    if (pid > 0) {
        int status = 0;
        ::waitpid(pid, &status, 0);
    }
    return got ? ns : -1;
}

// Each start is a whole process, so one per repetition; the fastest start says most about
// the code, the median about a machine under load.
void TimeStarts(benchmark::State& state, int64_t (*timeOne)(const fs::path&), const char* noFrame) {
    if (!Folder().Ready()) {
        state.SkipWithError("the demo data could not be made");
        return;
    }
    for (auto _ : state) {
        const int64_t ns = timeOne(Folder().Path());
        if (ns < 0) {
            state.SkipWithError(noFrame);
            return;
        }
        state.SetIterationTime(static_cast<double>(ns) / 1e9);
    }
}

void OnePerRepetition(benchmark::internal::Benchmark* b) {
    b->UseManualTime()
        ->Unit(benchmark::kMillisecond)
        ->Iterations(1)
        ->Repetitions(10)
        ->ComputeStatistics("min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); })
        ->ReportAggregatesOnly(true);
}

void BM_ExecToFirstPresentedFrame(benchmark::State& state) {
    if (!HasDisplay()) {
        state.SkipWithError("no display: run under xvfb-run -a -s \"-screen 0 1920x1080x24\"");
        return;
    }
    if (!Folder().Ready()) {
        state.SkipWithError("the demo data could not be made");
        return;
    }
    for (auto _ : state) {
        const int64_t floor = TimeToFirstPresent(KALISO_FLOOR);
        const int64_t game = TimeOneStart(Folder().Path());
        if (floor <= 0 || game < 0) {
            state.SkipWithError(floor <= 0 ? "the kit's floor ended without presenting a frame"
                                           : "the game ended without presenting a frame");
            return;
        }
        state.SetIterationTime(static_cast<double>(game) / 1e9);
        state.counters["floor_ms"] = static_cast<double>(floor) / 1e6;
        state.counters["x_floor"] = static_cast<double>(game) / static_cast<double>(floor);
    }
}
BENCHMARK(BM_ExecToFirstPresentedFrame)->Apply(OnePerRepetition);

void BM_HeadlessStartToFirstFrame(benchmark::State& state) {
    TimeStarts(state, TimeOneHeadlessStart, "the headless game ended without a second frame");
}
BENCHMARK(BM_HeadlessStartToFirstFrame)->Apply(OnePerRepetition);

}  // namespace
