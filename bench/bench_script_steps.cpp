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
#include "support/CostlyChunks.h"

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

// Chunks built to make Lua's compiler work hardest, each the largest of its kind that the
// compile-cost scan takes (ScriptCompileCost.h): one step each, in which no budget or clock
// can stop the compiler.
using testsupport::Numbered;
using testsupport::Repeat;
using testsupport::SameSample;

std::string LabelsAndGotos() {
    std::string s = "do " + Repeat("goto e ", 4095);
    for (int i = 0; i < 4095; ++i) s += "::l" + std::to_string(i) + ":: x = 1 ";
    return s + "::e:: end\n";
}

std::string LocalsAndNames() {
    std::string s = "local a0";
    for (int i = 1; i < 198; ++i) s += ",a" + std::to_string(i);
    return s + "\n" + Repeat("x = x ", static_cast<size_t>(stCompileLimits::kMostLookupSteps / 400)) + "\n";
}

// Names looked up from 150 nested functions of 100 locals each (the lookup limit then
// leaves room for 240 of them).
std::string NestedFunctionsAndNames() {
    std::string s;
    for (int d = 0; d < 150; ++d) {
        s += "local function f" + std::to_string(d) + "() local v0";
        for (int i = 1; i < 100; ++i) s += ",v" + std::to_string(i);
        s += "\n";
    }
    return s + Repeat("x = x ", 120) + "\n" + Repeat("end ", 150) + "\n";
}

std::string StringsAlike(size_t n, size_t length) {
    std::string s = "t = {";
    for (size_t i = 0; i < n; ++i) s += "'" + SameSample(i, length) + "',";
    return s + "}\n";
}

const struct {
    const char* m_Name;
    std::function<std::string()> m_Chunk;
} kCostlyChunks[] = {
    {"4095 gotos to one label past 4095 labels", LabelsAndGotos},
    {"an 'and' chain of 4096", [] { return "local a x = a" + Repeat(" and a", 4096) + "\n"; }},
    {"an if statement of 4095 elseifs", [] { return "local a if a then" + Repeat(" elseif a then", 4095) + " end\n"; }},
    {"names among 198 locals", LocalsAndNames},
    {"names in 150 nested functions", NestedFunctionsAndNames},
    {"3345 integers of one hash chain", [] { return Numbered("0x%llx00000000,", 3345); }},
    {"3345 floats of one hash chain", [] { return Numbered("0x1.00000000%05llxp0,", 3345); }},
    {"1672 folded products", [] { return Numbered("4294967296 * %llu,", 1672); }},
    {"1672 strings of 41 bytes of one chain", [] { return StringsAlike(1672, 41); }},
    {"211 strings of 4000 bytes of one chain", [] { return StringsAlike(211, 4000); }},
};

// load compiles (after the compile-cost scan) one chunk of each kind; the argument picks it.
void BM_LoadTheCostliestChunksTaken(benchmark::State& state) {
    const auto& kind = kCostlyChunks[state.range(0)];
    state.SetLabel(kind.m_Name);
    const std::string chunk = kind.m_Chunk();
    if (!CheckCompileCost(chunk.data(), chunk.size()).empty()) {
        state.SkipWithError("the scan refuses the chunk");
        return;
    }
    StepState s;
    s.SetText("c", chunk);
    s.Prepare("local f, e = load(c) assert(f, e)");
    for (auto _ : state)
        if (!s.Step()) state.SkipWithError("the step failed");
}
BENCHMARK(BM_LoadTheCostliestChunksTaken)->DenseRange(0, 9)->Unit(benchmark::kMillisecond)->Iterations(3);

// All the kinds at once, filled up to the loader's 8 MB with statements of 65,536 different
// names (ordinary statements that cost the compiler the most: each name a key of its table).
// The keys of those names make the table of constants grow through more sizes, so fewer
// numbers and strings of one chain are taken beside them: as many as the scan takes.
std::string CostliestScriptFile() {
    std::string filler;
    for (size_t i = 0; filler.size() + 16 <= (size_t{8} << 20) - 800'000; ++i)
        filler += "x" + std::to_string(i % 65536) + "=1 ";
    for (size_t alike = 1672;; alike = alike * 9 / 10) {
        std::string text = "\xEF\xBB\xBF" + LabelsAndGotos() + "local a x = a" + Repeat(" and a", 4096) + "\n" +
                           Numbered("0x%llx00000000,", alike) + StringsAlike(alike / 2, 41) + filler;
        if (CheckCompileCost(text.data() + 3, text.size() - 3).empty() || alike == 0) return text;
    }
}

// The engine's loadfile reads and compiles a script file of the data in one call: the largest
// the loader takes (8 MB), of statements, of a comment, and of the costliest kinds the
// compile-cost scan takes with those statements around them.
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
