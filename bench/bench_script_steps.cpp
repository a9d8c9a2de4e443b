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
#include <string>

#include "adv/ScriptLimits.h"
#include "adv/ScriptLoader.h"
#include "framework/Host.h"
#include "framework/file/Mount.h"
#include "platform/common/Utf.h"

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

// The engine's loadfile reads and compiles a script file of the data in one call: the largest
// the loader takes (8 MB), of statements and of a comment.
void BM_LoadfileTheLargestScript(benchmark::State& state) {
    std::string pattern = (std::filesystem::temp_directory_path() / "kaliso-bench-steps-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) std::abort();
    const std::filesystem::path root = pattern;
    std::filesystem::create_directories(root / "data/talk/script");
    std::string text = "\xEF\xBB\xBF";
    const std::string unit = state.range(0) == 0 ? "x=1 " : "----";
    text.reserve(size_t{8} << 20);
    while (text.size() + unit.size() <= (size_t{8} << 20)) text += unit;
    if (state.range(0) != 0) text.replace(3, 2, "--");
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
    TimeStep(state, "", "local f, e = loadfile('talk/script/big.lua')");
    ClearMounts();
    std::filesystem::current_path(previous);
    std::error_code ec;
    std::filesystem::remove_all(root, ec);
}
BENCHMARK(BM_LoadfileTheLargestScript)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(3);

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
