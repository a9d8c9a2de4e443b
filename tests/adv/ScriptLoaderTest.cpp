// The script loader, the sandboxed host state, the error report and the 32-bit chunk converter.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "adv/ScriptChunk32.h"
#include "adv/ScriptCompileCost.h"
#include "adv/ScriptLoader.h"
#include "platform/KitSystem.h"
#include "platform/common/Utf.h"
#include "support/Deadline.h"
#include "support/TalkFixture.h"

using testsupport::TalkData;

namespace {

const char kLoaderScene[] = "talk/script/scenario/t.lua";

// Dumps a chunk compiled from source (debug information kept unless strip).
std::vector<uint8_t> Dump(const std::string& source, bool strip = false) {
    lua_State* L = luaL_newstate();
    EXPECT_EQ(luaL_loadbufferx(L, source.data(), source.size(), "=dumped", "t"), LUA_OK) << lua_tostring(L, -1);
    std::vector<uint8_t> out;
    lua_dump(
        L,
        [](lua_State*, const void* p, size_t n, void* ud) {
            auto* v = static_cast<std::vector<uint8_t>*>(ud);
            v->insert(v->end(), static_cast<const uint8_t*>(p), static_cast<const uint8_t*>(p) + n);
            return 0;
        },
        &out, strip);
    lua_close(L);
    return out;
}

std::string Bytes(const std::vector<uint8_t>& v) { return std::string(v.begin(), v.end()); }

// Loads a path on a fresh state and runs it; the first result as text, or the error.
std::string LoadAndRun(const char* path) {
    testsupport::cDeadline deadline(std::string("loading and running ") + path);
    lua_State* L = luaL_newstate();
    luaL_openlibs(L);
    std::string out;
    if (LoadScriptFile(L, path) != LUA_OK || lua_pcall(L, 0, 1, 0) != LUA_OK)
        out = std::string("error: ") + lua_tostring(L, -1);
    else
        out = luaL_tolstring(L, -1, nullptr);
    lua_close(L);
    return out;
}

// Runs the scene kLoaderScene of `data` on a fresh host to its first stop; the scene must have
// ended, and its report is returned.
std::string SceneReport(TalkData& data) {
    data.Mount();
    auto layer = data.MakeLayer();
    layer->RequestScript(kLoaderScene);
    testing::internal::CaptureStdout();
    layer->Update();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_TRUE(layer->IsFinished());
    return out;
}

// The same for a scene of this source alone.
std::string SceneReport(const std::string& source) {
    TalkData data;
    data.Archive(kLoaderScene, source);
    return SceneReport(data);
}

// What the talk layer reports when the set-up file `setUp` (lib.lua, regData.lua) has this
// source, on a fresh host; the file must have been refused, leaving the layer without Lua.
std::string SetUpReport(const char* setUp, const std::string& source) {
    TalkData data;
    data.Archive(setUp, source);
    data.Mount();
    testing::internal::CaptureStdout();
    auto layer = data.MakeLayer();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(layer->m_Lua, nullptr) << setUp;
    return out;
}

// A chunk with nested functions, a long string and locals, and what it returns.
const std::string kRich =
    "local long = '" + std::string(300, 'x') + "' .. 'end'\n"
    "local function outer(a)\n"
    "  local function inner(b) return b * 2 end\n"
    "  return inner(a) + #long\n"
    "end\n"
    "local t = {'short', 1.5, 7, true, nil}\n"
    "return outer(4) .. t[1] .. t[2] .. t[3]\n";

}  // namespace

TEST(TalkLoader, SourceRulesAndMessages) {
    TalkData data;
    data.Archive("talk/script/nobom.lua", "return 1", true)
        .Archive("talk/script/short.lua", "\xEF\xBB", true)
        .Archive("talk/script/syntax.lua", "return +")
        .Archive("talk/script/ok.lua", "return 'ok'")
        .Archive("talk/script/dot.d/plain", testsupport::LuaSource("return 'no extension'"), true);
    data.Mount();
    EXPECT_EQ(LoadAndRun("talk/script/ok.lua"), "ok");
    EXPECT_EQ(LoadAndRun("talk/script/nobom.lua"), "error: Error: talk/script/nobom.lua is not UTF-8(BOM)");
    EXPECT_EQ(LoadAndRun("talk/script/short.lua"), "error: Error: talk/script/short.lua is not UTF-8(BOM)");
    EXPECT_EQ(LoadAndRun("talk/script/missing.lua"),
              "error: Error: cannot fopen talk/script/missing.lua: No such file or directory");
    EXPECT_NE(LoadAndRun("talk/script/syntax.lua").find("talk/script/syntax.lua:1:"), std::string::npos);
    EXPECT_EQ(LoadAndRun("talk/script/dot.d/plain"), "no extension");
    for (const char* bad : {"../talk/script/ok.lua", "/etc/passwd", "C:talk/script/ok.lua", "talk\\..\\x.lua"})
        EXPECT_NE(LoadAndRun(bad).find("leaves the data folders"), std::string::npos) << bad;
}

TEST(TalkLoader, PrecompiledTwinOnlyFromArchives) {
    TalkData data;
    // The archive's twin wins over its source, in its 64-bit and its 32-bit form.
    std::vector<uint8_t> twin32;
    std::string why;
    const auto twin = Dump("return 'twin'");
    ASSERT_TRUE(ConvertLuaChunk(twin.data(), twin.size(), 4, twin32, why)) << why;
    data.Archive("talk/script/a.lua", "return 'source a'")
        .Archive("talk/script/a.bin", Bytes(twin))
        .Archive("talk/script/b.lua", "return 'source b'")
        .Archive("talk/script/b.bin", Bytes(twin32))
        // A loose twin beside the game is never taken.
        .Archive("talk/script/c.lua", "return 'source c'")
        .Loose("talk/script/c.bin", Bytes(twin))
        // A source that holds bytecode is refused.
        .Archive("talk/script/d.lua", Bytes(twin))
        // A damaged twin is a load error.
        .Archive("talk/script/e.lua", "return 'source e'")
        .Archive("talk/script/e.bin", Bytes(twin).substr(0, 30));
    data.Mount();
    EXPECT_EQ(LoadAndRun("talk/script/a.lua"), "twin");
    EXPECT_EQ(LoadAndRun("talk/script/b.lua"), "twin");
    EXPECT_EQ(LoadAndRun("talk/script/c.lua"), "source c");
    EXPECT_NE(LoadAndRun("talk/script/d.lua").find("binary chunk"), std::string::npos);
    EXPECT_NE(LoadAndRun("talk/script/e.lua").find("truncated"), std::string::npos);
}

TEST(TalkHost, SandboxHasOnlyBaseMathAndTable) {
    TalkData data;
    data.Archive("talk/script/other.lua", "return 'other'");
    data.Mount();
    auto layer = data.MakeLayer();
    lua_State* L = layer->m_Lua;
    ASSERT_NE(L, nullptr);
    const auto bin = Dump("return 1");
    lua_pushlstring(L, reinterpret_cast<const char*>(bin.data()), bin.size());
    lua_setglobal(L, "bin");
    // The sandbox has no string library: a helper for the checks.
    lua_pushcfunction(L, [](lua_State* L) {
        const char* s = lua_tostring(L, 1);
        const char* part = lua_tostring(L, 2);
        lua_pushboolean(L, s && part && std::strstr(s, part));
        return 1;
    });
    lua_setglobal(L, "has");
    const char* checks =
        "assert(io == nil and os == nil and string == nil and debug == nil and package == nil)\n"
        "assert(coroutine == nil and require == nil and dofile == nil and utf8 == nil)\n"
        "assert(math.floor(2.5) == 2 and table.concat({1, 2}) == '12' and type(print) == 'function')\n"
        "local f, e = load(bin) assert(f == nil and has(e, 'binary chunk'), e)\n"
        "f, e = load(bin, 'x', 'b') assert(f == nil and has(e, 'binary chunk'), e)\n"
        "assert(load('return 5')() == 5)\n"
        "assert(load('return ...', 'c', 'bt', {})(7) == 7)\n"
        "f, e = loadfile('talk/script/none.lua') assert(f == nil and has(e, 'cannot fopen'), e)\n"
        "f, e = loadfile('../secret.lua') assert(f == nil and has(e, 'leaves'), e)\n"
        "assert(loadfile('talk/script/other.lua')() == 'other')\n"
        "local ok, m = pcall(loadfile) assert(not ok and has(m, 'bad argument #1'), m)\n"
        "ok, m = pcall(function() return os.time() end) assert(not ok and has(m, \"global 'os'\"), m)\n";
    ASSERT_EQ(luaL_loadstring(L, checks), LUA_OK);
    EXPECT_EQ(lua_pcall(L, 0, 0, 0), LUA_OK) << lua_tostring(L, -1);
}

TEST(TalkHost, ErrorReportTwoFunctionsDeep) {
    const std::string out = SceneReport(
        "local function inner()\n"
        "  error('boom')\n"
        "end\n"
        "function outer()\n"
        "  inner()\n"
        "end\n"
        "outer()\n");
    EXPECT_EQ(out,
              "ERROR: talk/script/scenario/t.lua:2: boom\n\nBacktrace:\n"
              "#1 <upvalue> \"inner\" (called at line 2 in function block between line 1..3 of talk/script/scenario/t.lua)\n"
              "#2 <global> \"outer\" (called at line 5 in function block between line 4..6 of talk/script/scenario/t.lua)\n"
              "#3 -- (called at line 7 in talk/script/scenario/t.lua)\n\n");
}

// A report lists every level of a stack up to 30 deep; a deeper one its innermost 20 and
// outermost 10, with the count of those between.
TEST(TalkHost, ErrorReportOfADeepStackIsBounded) {
    struct stDepth {
        int m_Calls;  // levels: these calls and the chunk
        std::vector<int> m_Levels;
        const char* m_Cut;
    };
    std::vector<int> all30, cut;
    for (int i = 1; i <= 30; ++i) all30.push_back(i);
    for (int i = 1; i <= 20; ++i) cut.push_back(i);
    for (int i = 42; i <= 51; ++i) cut.push_back(i);
    const stDepth depths[] = {{29, all30, nullptr}, {50, cut, "\n... 21 levels left out ...\n#42 "}};
    for (const stDepth& d : depths) {
        SCOPED_TRACE(d.m_Calls);
        const std::string out = SceneReport("local function f(n) if n == 0 then error('deep') end f(n - 1) end\nf(" +
                                            std::to_string(d.m_Calls - 1) + ")\n");
        std::vector<int> levels;
        for (size_t at = out.find("\n#"); at != std::string::npos; at = out.find("\n#", at + 1))
            levels.push_back(std::atoi(out.c_str() + at + 2));
        EXPECT_EQ(levels, d.m_Levels) << out;
        if (d.m_Cut)
            EXPECT_NE(out.find(d.m_Cut), std::string::npos) << out;
        else
            EXPECT_EQ(out.find("left out"), std::string::npos) << out;
        EXPECT_NE(out.find("#" + std::to_string(d.m_Levels.back()) + " -- (called at line 2 in "), std::string::npos);
    }
}

// An error message is cut after 4096 bytes, and says how much was left out.
TEST(TalkHost, ErrorReportOfALongMessageIsBounded) {
    const std::string out = SceneReport("local s = 'x' for i = 1, 13 do s = s .. s end error(s, 0)");
    EXPECT_EQ(out.substr(0, out.find('\n')), "ERROR: " + std::string(4096, 'x') + "... (4096 more bytes)");
}

// Mended: a script over the limit was refused as not being UTF-8. The limit bounds the one
// step of compiling it.
TEST(TalkLoader, AScriptOver8MegabytesIsTooLarge) {
    TalkData data;
    data.Loose(kLoaderScene, "return 1");
    data.Mount();
    std::filesystem::resize_file(data.m_Dir / "data_ps4" / kLoaderScene, (std::uintmax_t{8} << 20) + 1);
    EXPECT_EQ(LoadAndRun(kLoaderScene),
              "error: Error: talk/script/scenario/t.lua is too large (a script may hold at most 8 MB)");
    std::filesystem::resize_file(data.m_Dir / "data_ps4" / kLoaderScene, std::uintmax_t{8} << 20);
    EXPECT_EQ(LoadAndRun(kLoaderScene).find("too large"), std::string::npos);
}

// A source whose compile would take too long (ScriptCompileCost.h) is refused before it is
// compiled, as a scene, through loadfile and as a set-up file alike, with the loader's other
// refusals' words; one just within the limit compiles.
TEST(TalkLoader, ASourceTooCostlyToCompileIsRefusedWhereverItIsLoaded) {
    const auto gotos = [](int n) {
        std::string s;
        for (int i = 0; i < n; ++i) s += "goto e ";
        return "do " + s + "::e:: end return 'compiled'";
    };
    const std::string within = gotos(11000);
    const std::string over = gotos(30000);
    const std::string refusal = " " + CheckCompileCost(over.data(), over.size());
    ASSERT_NE(refusal, " ");
    TalkData data;
    data.Archive("talk/script/within.lua", within).Archive("talk/script/over.lua", over).Loose("talk/script/loose.lua", over);
    data.Mount();
    EXPECT_EQ(LoadAndRun("talk/script/within.lua"), "compiled");
    EXPECT_EQ(LoadAndRun("talk/script/over.lua"), "error: Error: talk/script/over.lua" + refusal);
    EXPECT_EQ(LoadAndRun("talk/script/loose.lua"), "error: Error: talk/script/loose.lua" + refusal);
    {
        const std::string out = SceneReport(over);
        EXPECT_NE(out.find(std::string("Error: ") + kLoaderScene + refusal), std::string::npos) << out;
    }
    {
        TalkData scene;
        scene.Archive("talk/script/within.lua", within)
            .Archive("talk/script/over.lua", over)
            .Archive(kLoaderScene,
                     "assert(loadfile('talk/script/within.lua')() == 'compiled')\n"
                     "local f, e = loadfile('talk/script/over.lua') assert(f == nil) error(e, 0)");
        const std::string out = SceneReport(scene);
        EXPECT_NE(out.find("ERROR: Error: talk/script/over.lua" + refusal), std::string::npos) << out;
    }
    for (const char* setUp : {"talk/script/lib.lua", "talk/script/regData.lua"}) {
        const std::string out = SetUpReport(setUp, over);
        EXPECT_NE(out.find(std::string("Error: ") + setUp + refusal), std::string::npos) << out;
    }
}

// A source within the loader's 8 MB whose compile needs more than a script's 64 MB: some 72 MB,
// each empty function some 145 bytes of prototype for its 14 of text, in groups within Lua's
// limit on the functions of one function.
std::string SourceOverTheCap() {
    std::string group = "function()return{";
    for (int i = 0; i < 130000; ++i) group += "function()end,";
    group += "}end,";
    std::string source = "return{";
    for (int i = 0; i < 4; ++i) source += group;
    return source + "}";
}

// Mended: a file whose compile the memory cap refused was told as Lua's bare "not enough
// memory", naming neither the file nor the cap. It is refused naming both, as a scene, through
// loadfile and as a set-up file alike, and the game goes on: the next scene runs.
TEST(TalkLoader, ASourceTheMemoryCapRefusesIsNamedWhereverItIsLoaded) {
    const std::string over = SourceOverTheCap();
    ASSERT_LT(testsupport::LuaSource(over).size(), size_t{8} << 20);
    const auto refusal = [](const std::string& path) {
        return "Error: " + path +
               " could not be loaded: the script memory cap refused it (a script holds at most 64 MB)";
    };
    {
        TalkData data;
        data.Archive(kLoaderScene, over).Archive("talk/script/scenario/next.lua", "after = 1");
        data.Mount();
        auto layer = data.MakeLayer();
        layer->RequestScript(kLoaderScene);
        testing::internal::CaptureStdout();
        layer->Update();
        EXPECT_EQ(testing::internal::GetCapturedStdout(), refusal(kLoaderScene) + "\n");
        EXPECT_TRUE(layer->IsFinished());
        layer->EndScene();
        layer->RequestScript("talk/script/scenario/next.lua");
        layer->Update();
        EXPECT_TRUE(layer->IsFinished());
        EXPECT_EQ(testsupport::LuaGlobalText(layer->m_Lua, "after"), "1");
    }
    {
        TalkData data;
        data.Archive("talk/script/over.lua", over)
            .Archive(kLoaderScene, "local f, e = loadfile('talk/script/over.lua') assert(f == nil) error(e, 0)");
        const std::string out = SceneReport(data);
        EXPECT_EQ(out.rfind("ERROR: " + refusal("talk/script/over.lua") + "\n", 0), 0u) << out;
    }
    for (const char* setUp : {"talk/script/lib.lua", "talk/script/regData.lua"}) {
        const std::string out = SetUpReport(setUp, over);
        EXPECT_EQ(out.rfind("ERROR: " + refusal(setUp) + "\n", 0), 0u) << out;
    }
}

TEST(TalkHost, BrokenLibraryReportedAndEveryScenceFinishes) {
    TalkData data;
    data.Archive("talk/script/lib.lua", "x = 1", true).Archive(kLoaderScene, "g_ADVObject:wait(10)");
    data.Mount();
    testing::internal::CaptureStdout();
    auto layer = data.MakeLayer();
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(layer->m_Lua, nullptr);
    EXPECT_EQ(out.rfind("ERROR: Error: talk/script/lib.lua is not UTF-8(BOM)\n\nBacktrace:\n", 0), 0u) << out;
    layer->RequestScript(kLoaderScene);
    layer->Update();
    EXPECT_TRUE(layer->IsFinished());
}

TEST(TalkHost, FailingRegistrationDataNamesItsChunkAndLine) {
    TalkData data2;
    data2.Archive("talk/script/regData.lua", "\nnope()");
    data2.Mount();
    testing::internal::CaptureStdout();
    auto layer2 = data2.MakeLayer();
    const std::string out2 = testing::internal::GetCapturedStdout();
    EXPECT_EQ(layer2->m_Lua, nullptr);
    EXPECT_NE(out2.find("ERROR: talk/script/regData.lua:2:"), std::string::npos) << out2;
}

// A report goes whole to its sink's stream, the game's standard output or the replay's standard
// error (the replay's standard output is its record), and its first line to the log as one error
// line either way.
TEST(TalkHost, AReportGoesToItsStreamAndItsFirstLineToTheLog) {
    testsupport::TempDir logDir;
    SetKitLogFolder(kit::FromUtf8(logDir.Path().string()).c_str());
    EnableKitLogFile(1);
    for (const int sink : {SCRIPT_REPORT_STDOUT_AND_LOG, SCRIPT_REPORT_STDERR_AND_LOG}) {
        SCOPED_TRACE(sink);
        g_ScriptReportSink = sink;
        const int before = KitLogErrorCount();
        const size_t logged = logDir.Exists("Log.txt") ? logDir.ReadFile("Log.txt").size() : 0;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        WriteScriptReport("ERROR: x\n\nBacktrace:\n");
        const std::string out = testing::internal::GetCapturedStdout();
        const std::string err = testing::internal::GetCapturedStderr();
        const bool game = sink == SCRIPT_REPORT_STDOUT_AND_LOG;
        EXPECT_EQ(game ? out : err, "ERROR: x\n\nBacktrace:\n\n");
        EXPECT_EQ(game ? err : out, "");
        EXPECT_EQ(KitLogErrorCount(), before + 1);
        const std::string said = logDir.ReadFile("Log.txt").substr(logged);
        EXPECT_NE(said.find("error: talk script: ERROR: x\n"), std::string::npos) << said;
        EXPECT_EQ(std::count(said.begin(), said.end(), '\n'), 1) << said;
    }
    g_ScriptReportSink = SCRIPT_REPORT_STDOUT_AND_LOG;
}

// The game's own run: a regData.lua of 20 MB is refused, and the player's log says so in one
// error line, besides the report on standard output.
TEST(TalkHost, ARefusedSetUpFileIsSaidInTheGamesLog) {
    TalkData data;
    data.Loose("talk/script/regData.lua", "x = 1");
    data.Mount();
    std::filesystem::resize_file(data.m_Dir / "data_ps4/talk/script/regData.lua", std::uintmax_t{20} << 20);
    testsupport::TempDir logDir;
    SetKitLogFolder(kit::FromUtf8(logDir.Path().string()).c_str());
    EnableKitLogFile(1);
    testing::internal::CaptureStdout();
    auto layer = data.MakeLayer();
    const std::string out = testing::internal::GetCapturedStdout();
    const std::string refusal = "ERROR: Error: talk/script/regData.lua is too large (a script may hold at most 8 MB)";
    EXPECT_EQ(layer->m_Lua, nullptr);
    EXPECT_EQ(out.rfind(refusal + "\n", 0), 0u) << out;
    const std::string log = logDir.ReadFile("Log.txt");
    EXPECT_NE(log.find("error: talk script: " + refusal + "\n"), std::string::npos) << log;
}

TEST(TalkChunk32, RoundTripThroughThe32BitLayout) {
    for (bool strip : {false, true}) {
        const auto native = Dump(kRich, strip);
        ASSERT_EQ(native[13], sizeof(size_t));
        std::vector<uint8_t> narrow, back;
        std::string why;
        ASSERT_TRUE(ConvertLuaChunk(native.data(), native.size(), 4, narrow, why)) << why;
        EXPECT_EQ(narrow[13], 4);
        // One long string: its length field is four bytes shorter.
        EXPECT_EQ(narrow.size(), native.size() - 4);
        ASSERT_TRUE(ConvertLuaChunk(narrow.data(), narrow.size(), 8, back, why)) << why;
        EXPECT_EQ(back, native);
        lua_State* L = luaL_newstate();
        luaL_openlibs(L);
        ASSERT_EQ(luaL_loadbufferx(L, reinterpret_cast<const char*>(back.data()), back.size(), "=c", "b"), LUA_OK);
        ASSERT_EQ(lua_pcall(L, 0, 1, 0), LUA_OK) << lua_tostring(L, -1);
        EXPECT_STREQ(lua_tostring(L, -1), "311short1.57");
        lua_close(L);
    }
}

TEST(TalkChunk32, TruncatedAndForeignChunksRefused) {
    const auto native = Dump(kRich);
    std::vector<uint8_t> narrow, out;
    std::string why;
    ASSERT_TRUE(ConvertLuaChunk(native.data(), native.size(), 4, narrow, why));
    for (size_t n = 0; n < narrow.size(); ++n)
        EXPECT_FALSE(ConvertLuaChunk(narrow.data(), n, 8, out, why)) << n;
    auto damaged = [&](size_t at, uint8_t value) {
        auto copy = narrow;
        copy[at] = value;
        return copy;
    };
    struct Case {
        std::vector<uint8_t> bytes;
        const char* reason;
    } cases[] = {
        {damaged(0, 'X'), "not a precompiled"},
        {damaged(4, 0x52), "5.3"},
        {damaged(7, 0), "corrupted"},
        {damaged(12, 8), "foreign layout"},
        {damaged(13, 2), "foreign layout"},
        {damaged(17, 0x79), "byte order"},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(ConvertLuaChunk(c.bytes.data(), c.bytes.size(), 8, out, why));
        EXPECT_NE(why.find(c.reason), std::string::npos) << why;
    }
    // Counts Lua's loader would trust: upvalue names past the upvalues, line info that does
    // not match the code, a header that disagrees with the main function. A stripped chunk of
    // "return 1": header (17 + 16 bytes), upvalue count 1 at 33, then the main function.
    const auto plain = Dump("return 1", true);
    std::vector<uint8_t> stripped;
    ASSERT_TRUE(ConvertLuaChunk(plain.data(), plain.size(), 8, stripped, why)) << why;
    auto withUpvalueCount = stripped;
    withUpvalueCount[33] = 2;
    EXPECT_FALSE(ConvertLuaChunk(withUpvalueCount.data(), withUpvalueCount.size(), 8, out, why));
    EXPECT_NE(why.find("upvalue count"), std::string::npos) << why;
    // The last three counts of the stripped main function: line info, locals, upvalue names.
    auto names = stripped;
    names.resize(names.size() - 4);
    for (uint8_t b : {2, 0, 0, 0}) names.push_back(b);
    names.push_back(0);  // two empty names for one upvalue
    names.push_back(0);
    EXPECT_FALSE(ConvertLuaChunk(names.data(), names.size(), 8, out, why));
    EXPECT_NE(why.find("upvalue names"), std::string::npos) << why;
    auto lines = stripped;
    lines.resize(lines.size() - 12);
    for (uint8_t b : {1, 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}) lines.push_back(b);
    EXPECT_FALSE(ConvertLuaChunk(lines.data(), lines.size(), 8, out, why));
    EXPECT_NE(why.find("line info"), std::string::npos) << why;

    // A missing string (size 0) where Lua's loader follows the pointer: a string constant
    // (it crashed the loader) and a local's name (an error naming the local would).
    struct Missing {
        const char* source;
        std::vector<uint8_t> string;  // its size byte and bytes, as dumped
        bool strip;
    } missing[] = {{"return 'a'", {0x04, 0x02, 'a'}, true}, {"local x = 1 return x", {0x02, 'x'}, false}};
    for (const Missing& m : missing) {
        auto chunk = Dump(m.source, m.strip);
        const auto at = std::search(chunk.rbegin(), chunk.rend(), m.string.rbegin(), m.string.rend());
        ASSERT_NE(at, chunk.rend()) << m.source;
        // Keep a constant's tag; the size byte becomes 0 and the bytes go.
        const size_t size = static_cast<size_t>(at.base() - chunk.begin()) - m.string.size() + (m.string[0] == 0x04 ? 1 : 0);
        chunk[size] = 0;
        chunk.erase(chunk.begin() + static_cast<std::ptrdiff_t>(size) + 1, at.base());
        EXPECT_FALSE(ConvertLuaChunk(chunk.data(), chunk.size(), 8, out, why)) << m.source;
        EXPECT_NE(why.find("without its string"), std::string::npos) << why;
    }

    auto trailing = narrow;
    trailing.push_back(0);
    EXPECT_FALSE(ConvertLuaChunk(trailing.data(), trailing.size(), 8, out, why));
}
