// The compile-cost scan: each kind of chunk whose compile grows with the square of what it
// holds is refused just over its limit and compiled just under it, what only looks like one
// (in strings and comments) is not counted, and real scripts stay far from every limit.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "adv/ScriptCompileCost.h"
#include "support/CostlyChunks.h"

namespace {

using L = stCompileLimits;

using testsupport::Numbered;
using testsupport::Repeat;
using testsupport::SameSample;

// Whether Lua compiles the chunk (a just-under chunk must be one it takes).
bool Compiles(const std::string& chunk) {
    lua_State* state = luaL_newstate();
    const bool ok = luaL_loadbufferx(state, chunk.data(), chunk.size(), "=chunk", "t") == LUA_OK;
    if (!ok) ADD_FAILURE() << lua_tostring(state, -1);
    lua_close(state);
    return ok;
}

struct stKind {
    const char* m_Name;
    std::function<std::string(size_t)> m_Chunk;
    // The most the scan takes, and words of its refusal of one more.
    size_t m_Most;
    const char* m_Refusal;
};

}  // namespace

TEST(CompileCost, EachCostlyKindIsRefusedJustOverItsLimit) {
    const std::string locals198 = [] {
        std::string s = "local a0";
        for (int i = 1; i < 198; ++i) s += ",a" + std::to_string(i);
        return s + "\n";
    }();
    // In the main function with 198 locals, each name's lookup may walk 198 locals, _ENV and
    // the function's block.
    const size_t namesWithin = static_cast<size_t>(L::kMostLookupSteps / 200);
    const stKind kinds[] = {
        {"gotos to one label", [](size_t n) { return "do " + Repeat("goto e ", n) + "::e:: end"; }, L::kMostJumps,
         "goto and break statements"},
        {"breaks of one loop", [](size_t n) { return "while true do " + Repeat("break ", n) + "end"; }, L::kMostJumps,
         "goto and break statements"},
        {"labels",
         [](size_t n) {
             std::string s = "do ";
             for (size_t i = 0; i < n; ++i) s += "::l" + std::to_string(i) + ":: x = 1 ";
             return s + "end";
         },
         L::kMostLabels, "labels"},
        // A chain of n walks 0 + 1 + ... + n-1 jumps; of n elseifs 1 + 2 + ... + n.
        {"an 'and' chain", [](size_t n) { return "local a x = a" + Repeat(" and a", n); }, 4096, "'and', 'or'"},
        {"an 'or' chain", [](size_t n) { return "local a x = a" + Repeat(" or a", n); }, 4096, "'and', 'or'"},
        {"an elseif chain", [](size_t n) { return "local a if a then" + Repeat(" elseif a then", n) + " end"; }, 4095,
         "'elseif'"},
        {"names among many locals",
         [&](size_t n) { return locals198 + Repeat("x = x ", n / 2) + (n % 2 ? "x = 1" : ""); }, namesWithin,
         "locals and nested functions"},
        // The numbers of each family share their hash chain at every size of the table.
        {"integers alike in their low 32 bits", [](size_t n) { return Numbered("0x%llx00000000,", n, "t = {", "}"); },
         3345, "numbers that Lua would hash alike"},
        {"floats alike in their upper bits", [](size_t n) { return Numbered("0x1.00000000%05llxp0,", n, "t = {", "}"); },
         3345, "numbers that Lua would hash alike"},
        {"products the compiler folds", [](size_t n) { return Numbered("4294967296 * %llu,", n, "t = {", "}"); },
         1672, "numbers that Lua would hash alike"},
        {"long strings alike in their sampled bytes",
         [](size_t n) {
             std::string s = "t = {";
             for (size_t i = 0; i < n; ++i) s += "'" + SameSample(i, 41) + "',";
             return s + "}";
         },
         1672, "strings or names that Lua would hash alike"},
        {"names of 32 bytes alike in their sampled bytes",
         [](size_t n) {
             std::string s;
             for (size_t i = 0; i < n; ++i) s += SameSample(i, 32) + " = 1\n";
             return s;
         },
         1672, "strings or names that Lua would hash alike"},
        {"different numbers", [](size_t n) { return Numbered("%llu,", n, "t = {", "}"); }, L::kMostNumbers,
         "different numbers"},
    };
    for (const stKind& kind : kinds) {
        SCOPED_TRACE(kind.m_Name);
        const std::string within = kind.m_Chunk(kind.m_Most);
        EXPECT_EQ(CheckCompileCost(within.data(), within.size()), "");
        EXPECT_TRUE(Compiles(within));
        const std::string over = kind.m_Chunk(kind.m_Most + 1);
        const std::string why = CheckCompileCost(over.data(), over.size());
        EXPECT_NE(why.find(kind.m_Refusal), std::string::npos) << why;
    }
}

// What looks like a costly chunk inside strings, long strings and comments is text: the
// scan reads Lua's lexical rules as Lua does.
TEST(CompileCost, StringsAndCommentsHoldNoStatements) {
    const std::string gotos = Repeat("goto e ", L::kMostJumps + 1);
    const std::string quoted[] = {
        "x = '" + gotos + "'",
        "x = \"" + gotos + "\\\"\"",
        "x = [[" + gotos + "]]",
        "x = [==[ ]] ]=] " + gotos + "]==]",
        "-- " + gotos + "\nx = 1",
        "--[[" + gotos + "]] x = 1",
        "--[=[ ]] " + gotos + "]=] x = 1",
        "x = 'a\\z   \n  " + gotos + "'",
        "x = 'a\\\n" + gotos + "'",
    };
    for (const std::string& chunk : quoted) {
        SCOPED_TRACE(chunk.substr(0, 30));
        EXPECT_EQ(CheckCompileCost(chunk.data(), chunk.size()), "");
        EXPECT_TRUE(Compiles(chunk));
    }
    // and what a string closes early is code again
    const std::string early = "x = 'a' " + gotos + " ::e::";
    EXPECT_NE(CheckCompileCost(early.data(), early.size()), "");
    // A string's value is what Lua makes of its escapes: these spell strings alike in their
    // sampled bytes only once decoded.
    std::string escaped = "t = {";
    for (size_t i = 0; i < 1700; ++i) {
        std::string s = SameSample(i, 41), spelled;
        for (char c : s) {
            char e[8];
            std::snprintf(e, sizeof e, "\\x%02x", static_cast<unsigned char>(c));
            spelled += e;
        }
        escaped += "'" + spelled + "',";
    }
    escaped += "}";
    EXPECT_NE(CheckCompileCost(escaped.data(), escaped.size()).find("hash alike"), std::string::npos);
}

// A chain's jump lists outlive the parentheses around its parts, and end where the
// expression does: the same 'and's split by commas or statements cost nothing more.
TEST(CompileCost, ChainsAreFollowedThroughExpressions) {
    const std::string part = "(a and a)";
    const std::string joined = "local a x = " + part + Repeat(" and " + part, 2999);
    EXPECT_NE(CheckCompileCost(joined.data(), joined.size()).find("'and', 'or'"), std::string::npos);
    const std::string listed = "local a t = {" + part + Repeat(", " + part, 2999) + "}";
    EXPECT_EQ(CheckCompileCost(listed.data(), listed.size()), "");
    const std::string statements = "local a " + Repeat("x = " + part + " ", 3000);
    EXPECT_EQ(CheckCompileCost(statements.data(), statements.size()), "");
    const std::string inFunctions = "local a x = " + part + Repeat(" and function() return " + part + " end", 2999);
    EXPECT_EQ(CheckCompileCost(inFunctions.data(), inFunctions.size()), "");
    EXPECT_TRUE(Compiles(joined));
}

// The demo's scripts, and a script of thousands of lines such as a game's talk holds, with
// many numbers, messages, functions and chains, are far from every limit: ten times over
// still passes.
TEST(CompileCost, RealScriptsPassWithRoomToSpare) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(KALISO_DEMO_TALK_SCRIPTS)) {
        if (entry.path().extension() != ".lua") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        const std::string s = text.str();
        EXPECT_EQ(CheckCompileCost(s.data(), s.size()), "") << entry.path();
    }
    std::string scene = "local adv = g_ADVObject\nlocal a, b, c, d, e = 1, 2, 3, 4, 5\n";
    for (int scene_ = 0; scene_ < 30; ++scene_) {
        scene += "function scene" + std::to_string(scene_) + "(who, flag)\n  local x, y = 0.5, 120\n";
        for (int line = 0; line < 100; ++line) {
            const std::string n = std::to_string(scene_ * 100 + line);
            scene += "  adv:messageWithVoice(who, \"\xE3\x81\x93\xE3\x82\x93\xE3\x81\xAB\xE3\x81\xA1\xE3\x81\xAF line " + n +
                     " of a long enough message\", " + n + ", " + n + ".25)\n";
            if (line % 10 == 0)
                scene += "  if flag == " + n + " and who ~= nil or x > 1 then adv:wait(60 * 2) elseif flag == 2 then "
                         "adv:wait(30) else for i = 1, 3 do x = x + i * 0.5 end end\n";
        }
        scene += "end\n";
    }
    const std::string tenfold = Repeat(scene, 10);
    EXPECT_EQ(CheckCompileCost(tenfold.data(), tenfold.size()), "");
}
