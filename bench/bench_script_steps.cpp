// The costliest single steps a talk script can take, each one instruction or one call that no
// budget or clock can cut short (they stop a script only between steps), on a state with the
// libraries and the memory cap talk scripts have. What each measures is made beforehand, in
// the script state, by the means a script has (no string library: texts grow by
// concatenation).
//
// The long keys that share the bytes Lua samples to hash them are the one known exception:
// growing a table of them costs, in one instruction, about as much as building it did.
#include <benchmark/benchmark.h>

#include <lua.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "adv/ScriptCompileCost.h"
#include "adv/ScriptLimits.h"
#include "adv/ScriptLoader.h"
#include "framework/Host.h"
#include "framework/file/Mount.h"
#include "platform/common/Utf.h"
#include "support/ScriptShapes.h"

namespace {

// A state with the talk scripts' libraries and the memory cap; nothing is armed, so what is
// made beforehand costs no budget.
class StepState {
public:
    StepState() : m_L(m_Limits.NewState()) {
        if (!m_L) std::abort();
        OpenScriptLibraries(m_L);
        lua_register(m_L, "loadfile", LuaEngineLoadfile);
    }
    ~StepState() { lua_close(m_L); }
    StepState(const StepState&) = delete;
    StepState& operator=(const StepState&) = delete;

    void Run(const std::string& code) {
        if (luaL_loadbuffer(m_L, code.data(), code.size(), "=bench") != LUA_OK || lua_pcall(m_L, 0, 0, 0) != LUA_OK) {
            std::fprintf(stderr, "%s\n", lua_tostring(m_L, -1));
            std::abort();
        }
    }
    // The step, compiled beforehand, so that only it is timed.
    void Prepare(const std::string& step) {
        if (luaL_loadbuffer(m_L, step.data(), step.size(), "=step") != LUA_OK) std::abort();
        m_Step = luaL_ref(m_L, LUA_REGISTRYINDEX);
    }
    // A global string made outside the script (a chunk to compile).
    void SetText(const char* name, const std::string& text) {
        lua_pushlstring(m_L, text.data(), text.size());
        lua_setglobal(m_L, name);
    }
    // Runs the step; whether it ended without an error.
    bool Step() {
        lua_rawgeti(m_L, LUA_REGISTRYINDEX, m_Step);
        const bool ok = lua_pcall(m_L, 0, 0, 0) == LUA_OK;
        if (!ok) lua_pop(m_L, 1);
        return ok;
    }

private:
    ScriptLimits m_Limits;
    lua_State* m_L;
    int m_Step = LUA_NOREF;
};

void TimeStep(benchmark::State& state, const std::string& setup, const std::string& step) {
    StepState s;
    s.Run(setup);
    s.Prepare(step);
    for (auto _ : state)
        if (!s.Step()) state.SkipWithError("the step failed");
}

// Lua compares strings piece by piece between NUL bytes, with a C library call for each: a
// string of 32 MB of NULs compared with itself (the longest the cap lets a script build by
// doubling, since the last doubling holds both halves and the whole).
void BM_CompareNulStrings(benchmark::State& state) {
    TimeStep(state, "s = '\\0' for i = 1, 25 do s = s .. s end", "local r = s < s");
}
BENCHMARK(BM_CompareNulStrings)->Unit(benchmark::kMillisecond)->Iterations(5);

// A full collection of a heap filled to the cap with small tables (700,000 of them).
void BM_CollectAFullHeap(benchmark::State& state) {
    TimeStep(state, "keep = {} for i = 1, 700000 do keep[i] = {} end", "collectgarbage()");
}
BENCHMARK(BM_CollectAFullHeap)->Unit(benchmark::kMillisecond)->Iterations(5);

// The largest rehash the cap allows: a table of 2^19 keys in its hash part that one more key
// makes grow to 2^20 (the next size up would not fit beside the old one).
void BM_GrowALargeTable(benchmark::State& state) {
    StepState s;
    for (auto _ : state) {
        state.PauseTiming();
        s.Run("t = nil collectgarbage() t = {} for i = 1, 2^19 do t[-i] = true end");
        s.Prepare("t[0.5] = true");
        state.ResumeTiming();
        if (!s.Step()) state.SkipWithError("the step failed");
    }
}
BENCHMARK(BM_GrowALargeTable)->Unit(benchmark::kMillisecond)->Iterations(5);

// Concatenating two halves into the longest string the cap holds.
void BM_ConcatenateTheLongestString(benchmark::State& state) {
    TimeStep(state, "s = 'x' for i = 1, 24 do s = s .. s end", "local r = s .. s");
}
BENCHMARK(BM_ConcatenateTheLongestString)->Unit(benchmark::kMillisecond)->Iterations(5);

// load compiles a text in one call, charged for its length first: 16 MB of statements (more
// runs out of memory before the compiler is done), and 32 MB of a comment.
void BM_LoadLargeChunks(benchmark::State& state) {
    const bool statements = state.range(0) == 0;
    TimeStep(state,
             statements ? "c = 'x=1 ' for i = 1, 21 do c = c .. c end"
                        : "c = '--' for i = 1, 24 do c = c .. c end",
             "local f, e = load(c)");
}
BENCHMARK(BM_LoadLargeChunks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

// What Lua takes to compile a chunk, in a plain state (no cap, nothing else): the best of a
// few runs, as what the compile-cost scan's weights stand for.
double PlainCompileMilliseconds(const std::string& chunk, int runs) {
    double best = 1e300;
    for (int r = 0; r < runs; ++r) {
        lua_State* L = luaL_newstate();
        const auto start = std::chrono::steady_clock::now();
        const int status = luaL_loadbufferx(L, chunk.data(), chunk.size(), "=chunk", "t");
        const auto end = std::chrono::steady_clock::now();
        lua_close(L);
        if (status != LUA_OK) return -1;
        best = std::min(best, std::chrono::duration<double, std::milli>(end - start).count());
    }
    return best;
}

// The shapes that make Lua's compiler work hardest (ScriptShapes.h), each on both sides of
// where the compile-cost scan refuses it: the largest chunk of the shape it takes and the
// smallest it refuses (found by halving between the shape's sizes), each compiled by plain Lua
// on the same bytes. The time is Lua's compile; the counters give the size, the scan's
// estimate and whether it refuses. Both should come to about a second.
void BM_CompileEitherSideOfTheLimit(benchmark::State& state) {
    const auto& shape = testsupport::CostlyShapes()[static_cast<size_t>(state.range(0))];
    const bool refused = state.range(1) == 1;
    if (!shape.m_Refused) {
        state.SkipWithError("Lua's own limits keep the shape cheap: the scan never refuses it");
        return;
    }
    size_t taken = shape.m_Taken, over = shape.m_Refused;
    while (over - taken > 1) {
        const size_t mid = taken + (over - taken) / 2;
        const std::string chunk = shape.m_Make(mid);
        (CheckCompileCost(chunk.data(), chunk.size()).empty() ? taken : over) = mid;
    }
    const size_t n = refused ? over : taken;
    const std::string chunk = shape.m_Make(n);
    const stCompileCost cost = ScanCompileCost(chunk.data(), chunk.size());
    state.SetLabel(std::string(shape.m_Name) + (refused ? ", the smallest refused" : ", the largest taken"));
    for (auto _ : state) {
        const double ms = PlainCompileMilliseconds(chunk, 1);
        if (ms < 0) state.SkipWithError("Lua does not compile the chunk");
        state.SetIterationTime(ms / 1000);
    }
    state.counters["n"] = static_cast<double>(n);
    state.counters["MB"] = static_cast<double>(chunk.size()) / (1 << 20);
    state.counters["scan_est_ms"] = (cost.m_TotalNanoseconds + cost.m_TextNanoseconds) / 1e6;
    state.counters["refused"] = cost.m_TooCostly ? 1 : 0;
}
BENCHMARK(BM_CompileEitherSideOfTheLimit)
    ->ArgsProduct({benchmark::CreateDenseRange(0, static_cast<int64_t>(testsupport::CostlyShapes().size()) - 1, 1), {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The scan itself on the chunks that make it work hardest, at the 16 MB load takes: time per
// MB is the figure, next to plain Lua's compile of the same bytes (lua_ms; -1 where Lua
// refuses the chunk). The scan reads each to its end, or stops where Lua stops.
const struct {
    const char* m_Name;
    std::string (*m_Make)();
} kScanWorst[] = {
    {"distinct names", [] { return testsupport::Numbered("v%llu = 1\n", 1380000, "", ""); }},
    {"distinct names of four bytes in a list",
     [] {
         const std::string first = "ABCDEFGHIJKLMNOPQRSTUVWXYZ_";
         const std::string rest = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_";
         std::string s = "t={";
         for (size_t n = 0; s.size() < (size_t{16} << 20) - 300000; ++n) {
             s += first[n / 250047 % 27];
             s += {rest[n / 3969 % 63], rest[n / 63 % 63], rest[n % 63], ','};
         }
         return s + "}\n";
     }},
    {"distinct float constants", [] { return testsupport::Numbered("%llu.25,", 1630000); }},
    {"distinct float constants the C library reads", [] { return testsupport::Numbered("1.%llu1e-300,", 1100000); }},
    {"distinct integer constants", [] { return testsupport::Numbered("%llu,", 2250000); }},
    {"distinct strings with escapes", [] { return testsupport::Numbered("'\\x41\\u{3042}%llu\\z   ',", 650000); }},
    {"local names among 198 locals", [] { return testsupport::Locals198() + testsupport::Repeat("a0 = a197 ", 1600000); }},
    {"deep nesting", [] { return testsupport::ScriptShapeNamed("deep nesting").m_Make(5600); }},
    {"pending gotos out of blocks of labels",
     [] {
         std::string s = "do ";
         for (int d = 0; d < 150; ++d) s += "do ::m" + std::to_string(d) + ":: x = 1 ";
         return s + testsupport::Repeat("goto q ", 10000) + testsupport::Repeat("end ", 150) + "::q:: end" +
                testsupport::Repeat(" x = 1", 2780000);
     }},
    {"a comment", [] { return "--" + std::string(size_t{16} << 20, 'x'); }},
    {"a long string", [] { return "return [[" + std::string(size_t{16} << 20, 'x') + "]]"; }},
    {"16 MB of '~' (Lua stops at once)",
     [] { return "x = " + std::string(size_t{16} << 20, '~') + "1" + testsupport::Repeat("+1", 4200); }},
};

void BM_ScanTheWorstChunks(benchmark::State& state) {
    const auto& worst = kScanWorst[state.range(0)];
    const std::string chunk = worst.m_Make();
    state.SetLabel(worst.m_Name);
    stCompileCost cost;
    double best = 1e300;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        cost = ScanCompileCost(chunk.data(), chunk.size());
        best = std::min(best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
    }
    const double mb = static_cast<double>(chunk.size()) / (1 << 20);
    state.counters["MB"] = mb;
    state.counters["read_MB"] = static_cast<double>(cost.m_BytesRead) / (1 << 20);
    state.counters["work_per_byte"] = static_cast<double>(cost.m_Work) / static_cast<double>(cost.m_BytesRead + 1);
    state.counters["scan_ms_per_MB"] = best / mb;  // of the best run
    state.counters["scan_peak_MB"] = static_cast<double>(cost.m_PeakBytes) / (1 << 20);
    state.counters["lua_ms"] = PlainCompileMilliseconds(chunk, 1);
}
BENCHMARK(BM_ScanTheWorstChunks)
    ->DenseRange(0, static_cast<int64_t>(sizeof kScanWorst / sizeof *kScanWorst) - 1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The engine's loadfile reads and compiles a script file of the data in one call: the largest
// the loader takes (8 MB), of statements, of a comment, and of the costliest steps the
// compile-cost scan takes (an 'and' chain just within the limit with 65,536 different names
// filling the file, as ordinary statements that cost the compiler the most).
std::string CostliestScriptFile() {
    std::string filler;
    for (size_t i = 0; filler.size() + 16 <= (size_t{8} << 20) - 200'000; ++i)
        filler += "x" + std::to_string(i % 65536) + "=1 ";
    for (size_t chain = 40000;; chain = chain * 97 / 100) {
        std::string text = "\xEF\xBB\xBFlocal a x = a" + testsupport::Repeat(" and a", chain) + "\n" + filler;
        if (CheckCompileCost(text.data() + 3, text.size() - 3).empty() || chain == 0) return text;
    }
}

void BM_LoadfileTheLargestScript(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kaliso-bench-steps-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    const std::filesystem::path root = pattern;
    std::filesystem::create_directories(root / "data/talk/script");
    std::string text = "\xEF\xBB\xBF";
    if (state.range(0) == 2) {
        text = CostliestScriptFile();
        if (!CheckCompileCost(text.data() + 3, text.size() - 3).empty()) {
            state.SkipWithError("the scan refuses the file");
            return;
        }
    } else {
        const std::string unit = state.range(0) == 0 ? "x=1 " : "----";
        text.reserve(size_t{8} << 20);
        while (text.size() + unit.size() <= (size_t{8} << 20)) text += unit;
        if (state.range(0) != 0) text.replace(3, 2, "--");
    }
    {
        std::FILE* f = std::fopen((root / "data/talk/script/big.lua").c_str(), "wb");
        if (!f || std::fwrite(text.data(), 1, text.size(), f) != text.size()) std::abort();
        std::fclose(f);
    }
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(root);
    g_RootFolder = kit::FromUtf8(root.string());
    SetMountSlot(15, u"data", u"");
    MountArchive(15);
    TimeStep(state, "", "local f, e = loadfile('talk/script/big.lua') assert(f, e)");
    ClearMounts();
    std::filesystem::current_path(previous);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}
BENCHMARK(BM_LoadfileTheLargestScript)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond)->Iterations(3);

// The exception: Lua 5.3 hashes a long string from some 32 of its bytes, so keys of 4 KB that
// differ only between those bytes all fall into one chain, and each key's insertion compares it
// with those before it (a memcmp of 2 KB each). A table of N such keys built at a few hundred
// a frame costs no stretch much; the one insertion that makes it grow puts every key in anew,
// all of that work in one instruction. The argument is N (the figure in the README is for
// 8,192 keys).
void BM_GrowATableOfLongKeysThatShareTheirSampledBytes(benchmark::State& state) {
    StepState s;
    const std::string n = std::to_string(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        // Keys of 4096 bytes: 2048 of padding, five digits, then padding to the end; the
        // digits stand where the hash samples nothing.
        s.Run("local a = 'x' for i = 1, 11 do a = a .. a end local b = 'y' for i = 1, 11 do b = b .. b end\n"
              "local head = a local tail = b\n"
              "t = nil collectgarbage() t = {}\n"
              "for i = 1, " + n + " - 1 do local k = head .. (10000 + i) .. tail t[k] = true end\n"
              "last = head .. (10000 + " + n + ") .. tail\n");
        s.Prepare("t[last] = true");
        state.ResumeTiming();
        if (!s.Step()) state.SkipWithError("the step failed");
    }
}
BENCHMARK(BM_GrowATableOfLongKeysThatShareTheirSampledBytes)
    ->Arg(1025)
    ->Arg(8193)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace
