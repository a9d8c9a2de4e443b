// The compile-cost scan: scripts of every shape an author writes load at the largest size plain
// Lua compiles in a quarter of a second (or the loader's limit), each shape that makes Lua's
// compiler work hardest is taken while it costs little and refused, naming what it found, once it
// costs seconds; the scan folds constants as Lua does, stops where Lua's compiler stops and never
// before, and its own work grows with the text alone.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>

#include "adv/ScriptCompileCost.h"
#include "adv/ScriptCompileLexer.h"
#include "support/ScriptShapes.h"

namespace {

using testsupport::CostlyShapes;
using testsupport::Numbered;
using testsupport::Repeat;
using testsupport::SameSample;
using testsupport::ScriptShapes;

// Lua's error compiling the chunk, or running it when `run`; empty when it did both.
std::string LuaFailure(const std::string& chunk, bool run) {
    lua_State* state = luaL_newstate();
    luaL_openlibs(state);
    std::string failure;
    if (luaL_loadbufferx(state, chunk.data(), chunk.size(), "=chunk", "t") != LUA_OK ||
        (run && lua_pcall(state, 0, 0, 0) != LUA_OK))
        failure = lua_tostring(state, -1);
    lua_close(state);
    return failure;
}

std::string Check(const std::string& chunk) { return CheckCompileCost(chunk.data(), chunk.size()); }

// The scan of the chunk, whose own work is a few steps per byte it read, whatever the chunk holds.
stCompileCost ScanInProportion(const std::string& chunk) {
    const stCompileCost cost = ScanCompileCost(chunk.data(), chunk.size());
    EXPECT_LE(cost.m_Work, 16 * cost.m_BytesRead + 4096) << cost.m_BytesRead << " bytes read";
    return cost;
}
void ExpectWorkInProportion(const std::string& chunk) { ScanInProportion(chunk); }

}  // namespace

TEST(CompileCost, ScriptsOfEveryShapeLoadAndRun) {
    for (const auto& shape : ScriptShapes()) {
        SCOPED_TRACE(shape.m_Name);
        const std::string chunk = shape.m_Make(shape.m_QuarterSecond);
        const stCompileCost cost = ScanInProportion(chunk);
        EXPECT_TRUE(cost.m_ReadToTheEnd);
        EXPECT_FALSE(cost.m_TooCostly) << Check(chunk);
        EXPECT_EQ(LuaFailure(chunk, true), "");
    }
}

TEST(CompileCost, EachCostlyShapeIsTakenWhileCheapAndRefusedOnceItCostsSeconds) {
    for (const auto& shape : CostlyShapes()) {
        SCOPED_TRACE(shape.m_Name);
        const std::string taken = shape.m_Make(shape.m_Taken);
        EXPECT_FALSE(ScanInProportion(taken).m_TooCostly) << Check(taken);
        EXPECT_EQ(LuaFailure(taken, false), "");
        if (!shape.m_Refused) continue;
        const std::string refused = shape.m_Make(shape.m_Refused);
        EXPECT_TRUE(ScanInProportion(refused).m_TooCostly);
        const std::string why = Check(refused);
        EXPECT_EQ(why.find("would keep Lua's compiler "), 0u) << why;
        EXPECT_NE(why.find(shape.m_Words), std::string::npos) << why;
    }
}

// The reason names the kind of step that costs most, how many of them the chunk makes, the
// time that comes to against the limit, and the rest: all of it when the scan read the whole
// chunk (a figure past the limit never reading as the limit), what it found by where it
// stopped once past the limit.
TEST(CompileCost, ARefusalSaysWhatItFound) {
    const std::string whole = Check("do " + Repeat("goto e ", 30000) + "::e:: end");
    EXPECT_EQ(whole.find("would keep Lua's compiler some "), 0u) << whole;
    EXPECT_NE(whole.find(" s (a chunk may take at most 1.0 s), 1.3 s of it walking jump lists"), std::string::npos) << whole;
    EXPECT_NE(whole.find(": 450045000 jumps passed, and 0.1 s reading the rest of it"), std::string::npos) << whole;

    // The smallest refused of a shape read to its end comes to just past the limit.
    const auto gotos = [](size_t n) { return "do " + Repeat("goto e ", n) + "::e:: end"; };
    size_t taken = 6000, refused = 30000;
    while (refused - taken > 1) {
        const size_t mid = (taken + refused) / 2;
        (Check(gotos(mid)).empty() ? taken : refused) = mid;
    }
    const std::string past = Check(gotos(refused));
    ASSERT_EQ(past.find("would keep Lua's compiler some "), 0u) << past;
    EXPECT_GT(std::strtod(past.c_str() + std::strlen("would keep Lua's compiler some "), nullptr), 1.0) << past;

    const std::string chain = "local a x = a" + Repeat(" and a", 40000);
    const std::string stopped = Check(chain);
    EXPECT_EQ(stopped.find("would keep Lua's compiler past the 1.0 s a chunk may take, by byte "), 0u) << stopped;
    EXPECT_NE(stopped.find(" of " + std::to_string(chain.size()) + ", "), std::string::npos) << stopped;
    EXPECT_NE(stopped.find(" s of it walking jump lists"), std::string::npos) << stopped;
    EXPECT_NE(stopped.find(" s reading the rest of it so far"), std::string::npos) << stopped;

    const std::string names = Check(testsupport::Locals198() + Repeat("x = x ", 3000000));
    EXPECT_NE(names.find(" s of it looking names up among the locals and upvalues"), std::string::npos) << names;
    EXPECT_NE(names.find(" locals and upvalues passed"), std::string::npos) << names;

    // The constants counted are those compared: a chain of 30,000 keys after 300,000 of chains
    // of their own, walked at each of its keys' insertions and the table's growth.
    std::string sizes = "t = {";
    for (int i = 0; i < 300000; ++i) sizes += std::to_string(100000 + i) + ",";
    for (int n = 1; n <= 30000; ++n) sizes += std::to_string(n) + ".5 * 1024 * 1024,";
    const std::string constants = Check(sizes + "}");
    const size_t count = constants.find(" constants compared");
    ASSERT_NE(count, std::string::npos) << constants;
    const size_t from = constants.rfind(": ", count) + 2;
    EXPECT_LE(std::stoull(constants.substr(from, count - from)), 3ull * 30000 * 30000) << constants;
}

// Lua folds arithmetic on constants into the constant it comes to, so the scan works the value
// out as Lua does: products that come to numbers of one hash chain cost what those numbers cost,
// and what Lua leaves unfolded (a division by zero, a float result of zero, bitwise operations
// on floats that are not integral) costs what its parts cost.
TEST(CompileCost, ConstantsAreFoldedAsLuaFoldsThem) {
    const struct {
        const char* m_Format;
        bool m_Refused;
    } cases[] = {
        {"4294967296 * %llu,", true},          // integers of one chain
        {"-(%llu * 4294967296),", true},       // negated
        {"(%llu << 32) ~ 0,", true},           // bitwise
        {"%llu * 4294967296 + 0.0,", true},    // an integral float keyed as the integer
        {"%llu * 2^32,", true},                // a float power
        {"%llu * 4294967296 // 1,", true},     // floor division of integers
        {"%llu // 0,", false},                 // no division by zero is folded
        {"%llu %% 0,", false},
        {"%llu / 0,", false},
        {"%llu.5 | 0,", false},                // a float that is not integral takes no bitwise operation
        {"-0.0 * %llu,", false},               // a result of zero stays unfolded
        {"%llu * 60 + 30,", false},            // numbers that spread
        {"0x1p%llu,", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Format);
        const std::string chunk = Numbered(c.m_Format, 30000);
        const std::string why = Check(chunk);
        if (c.m_Refused)
            EXPECT_NE(why.find("comparing constants that Lua hashes alike"), std::string::npos) << why;
        else
            EXPECT_EQ(why, "");
        EXPECT_EQ(LuaFailure(Numbered(c.m_Format, 100), false), "");
    }
}

// A numeral's value is what Lua reads: an integer where it fits, else the C library's float,
// however the scan comes to it.
TEST(CompileCost, NumeralsAreReadAsLuaReadsThem) {
    std::mt19937_64 random(7);
    std::string buffer;
    for (int i = 0; i < 200000; ++i) {
        std::string numeral = std::to_string(random() % 100000000);
        if (i % 7 == 0)
            numeral = "0." + std::string(random() % 12, '0') + numeral;
        else if (i % 3)
            numeral += "." + std::to_string(random() % 1000000);
        if (i % 5 == 0) numeral += "e" + std::string(i % 2 ? "-" : "") + std::to_string(random() % 40);
        bool isInteger = false;
        int64_t integer = 0;
        double value = 0;
        ASSERT_TRUE(compilescan::ReadNumeral(numeral, buffer, isInteger, integer, value)) << numeral;
        if (isInteger) {
            EXPECT_EQ(std::to_string(integer), numeral);
        } else {
            EXPECT_EQ(value, std::strtod(numeral.c_str(), nullptr)) << numeral;
        }
    }
    bool isInteger = false;
    int64_t integer = 0;
    double value = 0;
    for (const char* malformed : {"1e", "1e+", "1.2.3", "0x", "3f", "1..2"})
        EXPECT_FALSE(compilescan::ReadNumeral(malformed, buffer, isInteger, integer, value)) << malformed;
    ASSERT_TRUE(compilescan::ReadNumeral("9223372036854775808", buffer, isInteger, integer, value));
    EXPECT_FALSE(isInteger);  // past the integers: a float
    ASSERT_TRUE(compilescan::ReadNumeral("0xffffffffffffffff", buffer, isInteger, integer, value));
    EXPECT_TRUE(isInteger);  // hexadecimal wraps around
    EXPECT_EQ(integer, -1);
}

// What looks like a costly chunk inside strings, long strings and comments is text: the scan
// reads Lua's lexical rules as Lua does.
TEST(CompileCost, StringsAndCommentsHoldNoStatements) {
    const std::string gotos = Repeat("goto e ", 30000);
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
        EXPECT_EQ(Check(chunk), "");
        EXPECT_EQ(LuaFailure(chunk, false), "");
    }
    // and what a string closes early is code again
    EXPECT_NE(Check("do x = 'a' " + gotos + " ::e:: end"), "");
    // A string's value is what Lua makes of its escapes: these spell strings alike in their
    // sampled bytes only once decoded.
    std::string escaped = "t = {";
    for (size_t i = 0; i < 30000; ++i) {
        std::string spelled;
        for (char c : SameSample(i, 41)) {
            char e[8];
            std::snprintf(e, sizeof e, "\\x%02x", static_cast<unsigned char>(c));
            spelled += e;
        }
        escaped += "'" + spelled + "',";
    }
    EXPECT_NE(Check(escaped + "}").find("hashes alike"), std::string::npos);
}

// A chain's jump lists outlive the parentheses around its parts and end where the expression
// does: the same 'and's split by commas, statements or functions cost little.
TEST(CompileCost, ChainsAreFollowedThroughExpressions) {
    const std::string part = "(a and a)";
    const std::string joined = "local a x = " + part + Repeat(" and " + part, 20000);
    EXPECT_NE(Check(joined).find("walking jump lists"), std::string::npos);
    for (const std::string& apart : {"local a t = {" + part + Repeat(", " + part, 20000) + "}",
                                     "local a " + Repeat("x = " + part + " ", 20000),
                                     "local a x = " + part + Repeat(" and function() return " + part + " end", 20000)}) {
        EXPECT_EQ(Check(apart), "");
        EXPECT_EQ(LuaFailure(apart, false), "");
    }
}

// Where Lua's compiler stops with an error, the scan stops too: what a chunk holds after an
// error, a nesting too deep or one of Lua's own limits is never compiled, however costly it
// looks. The scan never stops where Lua goes on.
TEST(CompileCost, TheScanStopsWhereLuaStops) {
    const std::string costly = " do " + Repeat("goto e ", 30000) + "::e:: end";
    const std::string locals201 = [] {
        std::string s = "local a0";
        for (int i = 1; i <= 200; ++i) s += ",a" + std::to_string(i);
        return s;
    }();
    const std::string stops[] = {
        "x = " + std::string(1 << 20, '~') + "1" + Repeat("+1", 4200),  // too many C levels
        "x = = 1" + costly,                                                // a syntax error
        "x = 'unfinished" + costly,
        "x = 0x" + costly,                      // a malformed number
        "x = '\\u{110000}'" + costly,           // past Lua 5.3's largest code point
        "::a:: x = 1 ::a::" + costly,           // a label defined twice in a block
        locals201 + costly,                     // more locals than a function may hold
        "do " + Repeat("goto e ", 32767) + "goto e ::e:: end",  // more pending gotos than Lua keeps
        "local function f() return ... end" + costly,            // '...' outside a vararg function
    };
    for (const std::string& chunk : stops) {
        SCOPED_TRACE(chunk.substr(0, 40));
        const stCompileCost cost = ScanCompileCost(chunk.data(), chunk.size());
        EXPECT_FALSE(cost.m_ReadToTheEnd);
        EXPECT_FALSE(cost.m_TooCostly);
        EXPECT_NE(LuaFailure(chunk, false), "");
    }
    // Errors Lua finds only at the end of a function (a goto with no label, a break outside a
    // loop) stop nothing before it: the whole function is compiled first.
    for (const std::string& late : {"goto nowhere" + costly, "break" + costly}) EXPECT_NE(Check(late), "");
}

// The same on chunks of every statement and expression Lua has, made at random: wherever the
// scan stops short of the end (not at the limit), Lua refuses the chunk.
TEST(CompileCost, TheScanStopsShortOnlyOnChunksLuaRefuses) {
    std::mt19937 random(20261216);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    static const char* const kTokens[] = {
        "local", "function", "end", "if", "then", "else", "elseif", "while", "do", "for", "in", "repeat", "until",
        "return", "break", "goto", "::", "=", "==", "~=", "<", "<=", ">", ">=", "+", "-", "*", "/", "//", "%", "^",
        "#", "&", "|", "~", "<<", ">>", "..", "...", "(", ")", "{", "}", "[", "]", ";", ":", ",", ".", "and", "or",
        "not", "nil", "true", "false", "a", "b", "x", "self", "_ENV", "1", "0x10", "1.5e3", "'s'", "[[u]]", "l"};
    int shortStops = 0;
    for (int i = 0; i < 30000; ++i) {
        std::string chunk;
        const int n = 1 + pick(24);
        for (int t = 0; t < n; ++t) chunk += std::string(kTokens[pick(sizeof kTokens / sizeof *kTokens)]) + " ";
        const stCompileCost cost = ScanCompileCost(chunk.data(), chunk.size());
        if (cost.m_ReadToTheEnd) continue;
        ++shortStops;
        ASSERT_NE(LuaFailure(chunk, false), "") << chunk;
    }
    EXPECT_GT(shortStops, 10000);
}

// The scan's own work grows with the text alone, whatever the text holds (the shapes above are
// checked where they are made): on chunks that make the scan's own bookkeeping work hardest,
// pending gotos checked against many labels, blocks inside blocks of labels, upvalues through
// every level, numbers and strings by the million.
TEST(CompileCost, TheScanWorksInProportionToTheText) {
    std::string labels = "do ";
    for (int i = 0; i < 30000; ++i) labels += "::l" + std::to_string(i) + ":: x = 1 ";
    ExpectWorkInProportion(labels + Repeat("do goto q end ", 400000) + "::q:: end");
    std::string blocks = "do ";
    for (int d = 0; d < 150; ++d) blocks += "do ::m" + std::to_string(d) + ":: x = 1 ";
    ExpectWorkInProportion(blocks + Repeat("goto q ", 30000) + Repeat("end ", 150) + "::q:: end");
    std::string upvalues = "local u0", body;
    for (int i = 1; i < 190; ++i) upvalues += ",u" + std::to_string(i);
    for (int i = 0; i < 190; ++i) body += "u" + std::to_string(i) + "=1 ";
    ExpectWorkInProportion(upvalues + "\n" + Repeat(";" + Repeat("(function() ", 60) + body + Repeat("end)() ", 60) + "\n", 300));
    ExpectWorkInProportion(Numbered("v%llu = 1\n", 1000000, "", ""));
    ExpectWorkInProportion(Numbered("%llu.25,", 1000000));
    ExpectWorkInProportion(Numbered("'\\x41\\u{3042}%llu\\z   ',", 500000));
}

// The demo's scripts, and a script of thousands of lines such as a game's talk holds, with many
// numbers, messages, functions and chains, are far from the limit: ten times over still passes.
TEST(CompileCost, RealScriptsPassWithRoomToSpare) {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(KALISO_DEMO_TALK_SCRIPTS)) {
        if (entry.path().extension() != ".lua") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        EXPECT_EQ(Check(text.str()), "") << entry.path();
    }
    const std::string scene = ScriptShapes().back().m_Make(1000);
    EXPECT_EQ(Check(Repeat(scene, 10)), "");
}

// The table of constants is followed as Lua places its keys: a chain costs what its own keys'
// walks cost. A list of 300,000 different IDs after 1,654 sizes written as products that
// fold to multiples of 2^19 (the sizes share one chain; the IDs spread over the table) compiles
// in a fraction of a second, and is taken. (Charging every chain begun the longest chain's
// length, as a bound on keys that move another chain's key, refused it at 1.4 s.)
TEST(CompileCost, AChainCostsWhatItsOwnKeysWalk) {
    std::string list = "t = {";
    for (int n = 1; n <= 1654; ++n) list += std::to_string(n) + ".5 * 1024 * 1024,\n";
    for (int i = 0; i < 300000 - 1654; ++i) list += std::to_string(100000 + i) + ",\n";
    list += "}\n";
    EXPECT_EQ(Check(list), "");
    EXPECT_EQ(LuaFailure(list, true), "");
}

// A key whose main position holds a key of another chain moves that key, walking its chain:
// 15,000 integers aimed at the nodes a chain of 15,000 takes cost half as much again as the
// chain (plain Lua: 1.1 s), and are refused, where the same aimed at free nodes are taken.
TEST(CompileCost, KeysAimedAtAChainsNodesWalkIt) {
    EXPECT_EQ(Check(testsupport::AimedAtAChain(15000, false)), "");
    const std::string why = Check(testsupport::AimedAtAChain(15000));
    EXPECT_NE(why.find("comparing constants that Lua hashes alike"), std::string::npos) << why;
}

// A step of a walk waits on memory when its node lies apart from the one before and the walks
// go over more than the caches hold: the same chain costs several times as much spread among
// many other keys as bunched. Each chain here is taken bunched (plain Lua: 0.3 to 0.6 s) and
// refused spread among 25 times as many strings (plain Lua: 1.5 to 3 s); weighed as if
// bunched, the spread ones were taken.
TEST(CompileCost, AChainSpreadThroughALargeTableCostsMoreThanOneBunched) {
    using testsupport::Spread;
    const struct {
        const char* m_Name;
        std::vector<std::string> m_Items;
    } cases[] = {
        {"integers alike in their low 32 bits", testsupport::IntegersAlike(16000)},
        {"integral floats alike", testsupport::IntegralFloatsAlike(16000)},
        {"strings of 41 bytes alike", testsupport::QuotedAlike(12000, 41)},
        {"strings of 32 bytes alike", testsupport::QuotedAlike(12000, 32)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Name);
        const std::string bunched = Spread(c.m_Items, 0);
        EXPECT_EQ(Check(bunched), "");
        const std::string why = Check(Spread(c.m_Items, 25));
        EXPECT_NE(why.find("comparing constants that Lua hashes alike"), std::string::npos) << why;
    }
}

// What the scan holds grows with the names, strings and numbers a chunk keeps, not with the
// ids of names it only reads; past its budget the chunk is refused, saying so.
TEST(CompileCost, TheScansMemoryIsBounded) {
    // A million names read, then two locals: the locals' records are all the names need.
    const std::string names = Numbered("v%llu,", 1000000, "t = {", "} local a local b\n");
    const stCompileCost cost = ScanCompileCost(names.data(), names.size());
    EXPECT_TRUE(cost.m_ReadToTheEnd);
    EXPECT_LE(cost.m_PeakBytes, 5 * names.size());
    // The same with room for a tenth of what it holds.
    const std::string why = CheckCompileCost(names.data(), names.size(), cost.m_PeakBytes / 10);
    EXPECT_EQ(why.find("would take the compile-cost check more than "), 0u) << why;
    EXPECT_NE(why.find(" MB to follow (its names, strings and numbers), by byte "), std::string::npos) << why;
    EXPECT_EQ(Check(names), "");
}
