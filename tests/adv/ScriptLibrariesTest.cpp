// The standard library as talk scripts get it: the same answers and errors as Lua's own for
// what scripts do with it, a stop, charged to the budget, for a walk over whatever length a
// script chooses, a print whose output is bounded, and a collector that keeps running.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <chrono>
#include <iterator>
#include <string>

#include "adv/ScriptCompileCost.h"
#include "adv/ScriptLimits.h"
#include "support/Deadline.h"

namespace {

namespace script_libraries {

// Runs a chunk; its first result as text, or "error: " and the message.
std::string Run(lua_State* L, const std::string& code) {
    testsupport::cDeadline deadline(testsupport::ScriptExcerpt(code));
    if (luaL_loadbuffer(L, code.data(), code.size(), "=t") != LUA_OK || lua_pcall(L, 0, 1, 0) != LUA_OK) {
        std::string e = "error: " + std::string(lua_tostring(L, -1));
        lua_pop(L, 1);
        return e;
    }
    std::string out = luaL_tolstring(L, -1, nullptr);
    lua_pop(L, 2);
    return out;
}

// A state with the libraries talk scripts have: base, table and math, fitted to the budget.
lua_State* ScriptState(ScriptLimits& limits) {
    lua_State* L = limits.NewState();
    OpenScriptLibraries(L);
    return L;
}

// Joins a list into text, so that a result compares as a whole.
const char kShow[] =
    "local function show(t, n) local s = {} for i = 1, n or #t do s[#s + 1] = tostring(rawget(t, i)) end "
    "return '{' .. table.concat(s, ',') .. '}' end\n";

// Each returns its result or raises; the script state must answer as Lua's own library does.
const char* const kUses[] = {
    // insert and remove at the ends and inside, with the library's range checks
    "local t = {1, 2, 3} table.insert(t, 4) table.insert(t, 1, 0) table.insert(t, 3, 'x') return show(t)",
    "local t = {1, 2, 3} return tostring(table.remove(t)) .. show(t, 3)",
    "local t = {1, 2, 3} return tostring(table.remove(t, 1)) .. show(t, 3)",
    "local t = {} return tostring(table.remove(t)) .. tostring(table.remove(t, 0)) .. show(t, 1)",
    "local t = {1, 2} return tostring(table.remove(t, 3)) .. show(t, 3)",
    "table.insert({1}, 5, 0)",
    "table.insert({1}, 0, 0)",
    "table.insert({1}, 1, 2, 3)",
    "table.insert({1})",
    "table.remove({1, 2}, 7)",
    "table.insert(nil, 1)",
    "table.insert({}, 'a', 1)",
    // move forward, backward over itself, into another table, empty and refused ranges
    "local t = {1, 2, 3, 4, 5} table.move(t, 1, 3, 3) return show(t)",
    "local t = {1, 2, 3, 4, 5} table.move(t, 3, 5, 1) return show(t)",
    "local t = {1, 2, 3} local u = table.move(t, 1, 3, 2, {9}) return show(u) .. show(t)",
    "local t = {1, 2} return show(table.move(t, 2, 1, 5))",
    "table.move({}, math.mininteger, -1, 1)",
    "table.move({}, 1, 2, math.maxinteger)",
    "table.move({}, 1, 2)",
    "table.move(1, 1, 2, 1)",
    // sort: numbers, strings, an order function, an order function that fails, bad arguments
    "local t = {5, 2, 8, 1, 9, 3, 7, 4, 6, 0} table.sort(t) return show(t)",
    "local t = {'pear', 'apple', 'fig', 'kiwi', 'date'} table.sort(t) return show(t)",
    "local t = {} for i = 1, 200 do t[i] = (i * 7919) % 211 end table.sort(t, function(a, b) return a > b end) "
    "return show(t)",
    "local t = {3, 1, 2} table.sort(t, function(a, b) error('no order') end)",
    "table.sort({3, 'a', 1})",
    "table.sort({3, 1}, 5)",
    "table.sort(5)",
    "local t = {1} table.sort(t) table.sort({}) return show(t)",
    // concat with separators and ranges, and the values it refuses
    "return table.concat({1, 'b', 3.5}, '-')",
    "return table.concat({'a', 'b', 'c', 'd'}, ', ', 2, 3)",
    "return table.concat({'a', 'b'}, '', 3) .. '|' .. table.concat({}, 'x')",
    "return table.concat({'a', {}, 'c'})",
    "return table.concat({'a'}, {})",
    // unpack over ranges, holes and refused sizes
    "return select('#', table.unpack({1, 2, 3})) .. ':' .. tostring((table.unpack({1, 2, 3}, 2)))",
    "local a, b, c = table.unpack({1, nil, 3}, 1, 3) return tostring(a) .. tostring(b) .. tostring(c)",
    "return select('#', table.unpack({}, 5, 4))",
    "table.unpack({}, 1, 1e8)",
    "table.unpack({}, math.mininteger, math.maxinteger)",
    // proxies: every function reads and writes through the metamethods and takes __len
    "local store = {10, 20, 30}\n"
    "local p = setmetatable({}, {__index = store, __newindex = store, __len = function() return #store end})\n"
    "table.insert(p, 1, 5) table.remove(p, 2) table.sort(p) table.move(p, 1, 2, 3)\n"
    "return show(store) .. table.concat(p, ',') .. select('#', table.unpack(p))",
    "local p = setmetatable({}, {__len = function() return 'x' end}) table.insert(p, 1)",
    "table.sort(setmetatable({}, {__len = function() return 2^40 end}))",
    // setmetatable and collectgarbage keep their checks, named after themselves
    "setmetatable(1, {})",
    "setmetatable({}, 1)",
    "local t = setmetatable({}, {__metatable = 'locked'}) setmetatable(t, {})",
    "local t = {} return tostring(setmetatable(t, nil) == t) .. tostring(getmetatable(t))",
    "collectgarbage('bogus')",
    "return type(collectgarbage('count'))",
    // tonumber and load keep their answers and checks, named after themselves
    "return tostring(tonumber('0x10')) .. tostring(tonumber('z', 36)) .. tostring(tonumber(' 12 ')) .. "
    "tostring(tonumber('1e1')) .. tostring(tonumber('x')) .. tostring(tonumber(7)) .. tostring(tonumber('7', 8))",
    "tonumber()",
    "tonumber('10', 99)",
    "tonumber(10, 16)",
    "tonumber('10', 'x')",
    "return load('return 1 + 1')()",
    "local parts, i = {'return ', '4', '2'}, 0 return load(function() i = i + 1 return parts[i] end)()",
    "return select(2, load('return +'))",
    "return select(2, load(function() return {} end))",
    "return load('return ...', 'name', 't', {})(5)",
    "load({})",
    "load('x', {})",
};

// What scripts do with pcall and xpcall, and with tables they make metatables (the engine
// guards those): the same as with Lua's own. A call or an operator on a guarded table is
// written so that Lua names no variable in its error (an operand that is a call's result):
// the guard's errors cannot name one.
const char* const kBaseUses[] = {
    // pcall and xpcall: results, errors of any value, arguments passed on, handlers
    "local ok, e = pcall(error, 'boom') return tostring(ok) .. e",
    "return select('#', pcall(error))",
    "local ok, e = pcall(error, {x = 1}) return tostring(ok) .. type(e) .. e.x",
    "return select('#', pcall(function(...) return ... end, 1, nil, 3))",
    "return select(2, pcall(5))",
    "local a, b, c = pcall(pcall, error, 'e') return tostring(a) .. tostring(b) .. c",
    "local ok, v = xpcall(function() error('x') end, function(m) return 'handled ' .. m end) return v",
    "local ok, v = xpcall(function() local t = nil return t.x end, function(m) return m end) return v",
    "return select('#', xpcall(function(...) return ... end, print, 1, 2))",
    "local ok, e = xpcall(error, function(m) error('again') end) return tostring(ok) .. tostring(e)",
    "local ok, e = xpcall(error, function(m) return xpcall(error, function() return 'inner' end) end) "
    "return tostring(ok) .. tostring(e)",
    "pcall()",
    "xpcall(print)",
    "xpcall(print, setmetatable({}, {__call = print}))",
    // inheritance, whichever of the two tables gets its metatable first
    "local Base = {} Base.__index = Base function Base:get() return self.x end\n"
    "local Derived = setmetatable({}, {__index = Base}) Derived.__index = Derived\n"
    "function Derived:twice() return self:get() * 2 end\n"
    "local d = setmetatable({x = 21}, Derived)\n"
    "return d:twice() .. tostring(getmetatable(d) == Derived) .. tostring(getmetatable(Derived).__index == Base) "
    ".. tostring(rawget(Derived, 'get'))",
    "local Base = {} Base.__index = Base function Base:get() return self.x end\n"
    "local Derived = {} Derived.__index = Derived local d = setmetatable({x = 4}, Derived)\n"
    "setmetatable(Derived, {__index = Base}) local e = setmetatable({x = 5}, Derived)\n"
    "return d:get() + e:get() .. tostring(Derived.nothing)",
    // a class table that constructs when called
    "local C = setmetatable({}, {__call = function(cls, v) return setmetatable({v = v}, cls) end})\n"
    "C.__index = C function C:val() return self.v end\n"
    "return C(5):val() + C(6):val()",
    // every operator of a table used as a metatable, through its own metatable
    "local ops = {__add = function(a, b) return 'add' end, __sub = function() return 'sub' end,\n"
    "  __mul = function() return 'mul' end, __div = function() return 'div' end, __mod = function() return 'mod' end,\n"
    "  __pow = function() return 'pow' end, __idiv = function() return 'idiv' end, __unm = function() return 'unm' end,\n"
    "  __band = function() return 'band' end, __bor = function() return 'bor' end, __bxor = function() return 'bxor' end,\n"
    "  __shl = function() return 'shl' end, __shr = function() return 'shr' end, __bnot = function() return 'bnot' end,\n"
    "  __concat = function(a, b) return 'cat' end, __len = function() return 42 end,\n"
    "  __eq = function() return true end, __lt = function(a, b) return a == b end,\n"
    "  __tostring = function() return 'A!' end, __name = 'Named'}\n"
    "local A = setmetatable({}, ops) setmetatable({}, A) local B = setmetatable({}, ops)\n"
    "return (A + 1) .. (1 - A) .. (A * A) .. (A / 2) .. (A % 2) .. (A ^ 2) .. (A // 2) .. (-A) .. (A & 1) .. (A | 1)\n"
    "  .. (A ~ 1) .. (A << 1) .. (A >> 1) .. (~A) .. (A .. 'x') .. ('x' .. A) .. #A .. tostring(A == B)\n"
    "  .. tostring(A < B) .. tostring(A <= B) .. tostring(A > 1 == nil) .. tostring(A)",
    // and without them: Lua's own answers
    "local T = {1, 2, 3, a = 4} setmetatable({}, T) local n, s = 0, 0\n"
    "for k, v in pairs(T) do n = n + 1 end for i, v in ipairs(T) do s = s + v end\n"
    "return #T .. n .. s .. tostring(T == {}) .. tostring(T.nothing) .. tostring(#tostring(T) > 7)",
    "local T = {} setmetatable({}, T) return T < T",
    "local T = {} setmetatable({}, T) return T <= 1",
    "local T = {} setmetatable({}, T) local function t() return T end return t() + 1",
    "local T = {} setmetatable({}, T) local function t() return T end return t() & 1",
    "local T = {} setmetatable({}, T) local function t() return T end return t() .. 'x'",
    "local T = {} setmetatable({}, T) local function t() return T end return t()()",
    // pairs and ipairs through the metatable's own metamethods
    "local T = setmetatable({}, {__pairs = function(t) return function(_, k) if not k then return 1, 'p' end end, t, nil end,\n"
    "  __ipairs = function(t) return function(_, i) if i < 2 then return i + 1, 'i' end end, t, 0 end})\n"
    "setmetatable({}, T) local s = '' for k, v in pairs(T) do s = s .. v end for i, v in ipairs(T) do s = s .. v end return s",
    // index and newindex through a function and a table
    "local store = {} local T = setmetatable({}, {__index = function(t, k) return k .. '!' end, __newindex = store})\n"
    "setmetatable({}, T) T.a = 1 return T.b .. tostring(rawget(T, 'a')) .. store.a",
    "local T = setmetatable({}, {__newindex = function(t, k, v) rawset(t, k, v * 2) end})\n"
    "setmetatable({}, T) T.a = 2 T.a = 5 return T.a",
    // getmetatable and setmetatable of a table used as a metatable, protection and all
    "local T = {} setmetatable({}, T) local M = {} setmetatable(T, M)\n"
    "local first = getmetatable(T) == M setmetatable(T, nil) return tostring(first) .. tostring(getmetatable(T))",
    "local T = setmetatable({}, {__metatable = 'locked'}) setmetatable({}, T) return getmetatable(T)",
    "local T = setmetatable({}, {__metatable = 'locked'}) setmetatable({}, T) setmetatable(T, {})",
    "local T = {} setmetatable({}, T) return rawequal(setmetatable(T, {}), T)",
    "return getmetatable(setmetatable({}, {__metatable = false}))",
    "local t = {} return tostring(setmetatable(t, t) == t) .. tostring(getmetatable(t) == t)",
    "local T = {} setmetatable({}, T) rawset(T, 'x', 1) T.y = 2 return T.x + T.y",
    "rawset(1, 'x', 1)",
    "rawset({}, 'x')",
};

void ExpectAnswersAsLuasOwn(const char* const* uses, size_t count) {
    lua_State* stock = luaL_newstate();
    luaL_openlibs(stock);
    ScriptLimits limits;
    lua_State* L = ScriptState(limits);
    for (size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(uses[i]);
        const std::string code = std::string(kShow) + uses[i];
        const std::string expected = Run(stock, code);
        limits.Arm(L);
        const std::string got = Run(L, code);
        limits.Disarm();
        EXPECT_EQ(got, expected);
    }
    lua_close(L);
    lua_close(stock);
}

}  // namespace script_libraries

TEST(ScriptTableLibrary, AnswersAsLuasOwn) {
    script_libraries::ExpectAnswersAsLuasOwn(script_libraries::kUses, std::size(script_libraries::kUses));
}

TEST(ScriptBaseLibrary, AnswersAsLuasOwn) {
    script_libraries::ExpectAnswersAsLuasOwn(script_libraries::kBaseUses, std::size(script_libraries::kBaseUses));
}

// A weak mode is refused however a script sets it, and never takes: the table below keeps a
// key that nothing else holds through a collection, as a strong table does. Lua settles
// weak-keyed tables in one step of the collector that no budget or clock can stop.
TEST(ScriptBaseLibrary, RefusesWeakTablesHoweverTheModeIsSet) {
    const struct {
        const char* m_Setting;  // a script that tries to make `w` weak through `mt`
        const char* m_Error;
    } kSettings[] = {
        {"w = setmetatable({}, {__mode = 'k'})",
         "t:1: bad argument #2 to 'setmetatable' (a weak mode (__mode) is not allowed in talk scripts)"},
        {"local mt = {} rawset(mt, '__mode', 'kv') w = setmetatable({}, mt)",
         "t:1: bad argument #2 to 'setmetatable' (a weak mode (__mode) is not allowed in talk scripts)"},
        {"local mt = {__mode = 'k'} w = setmetatable(mt, mt)",
         "t:1: bad argument #2 to 'setmetatable' (a weak mode (__mode) is not allowed in talk scripts)"},
        {"local mt = {} w = setmetatable({}, mt) mt.__mode = 'k'",
         "t:1: a weak mode (__mode) is not allowed in talk scripts"},
        {"local mt = {} w = setmetatable({}, mt) mt['__' .. 'mode'] = 'v'",
         "t:1: a weak mode (__mode) is not allowed in talk scripts"},
        {"local mt = {} w = setmetatable({}, mt) rawset(mt, '__mode', 'k')",
         "t:1: a weak mode (__mode) is not allowed in talk scripts"},
        {"local mt = {} w = setmetatable({}, mt) load('local mt = ... mt.__mode = \\'k\\'', '=loaded')(mt)",
         "loaded:1: a weak mode (__mode) is not allowed in talk scripts"},
        // the metatable's own __newindex would store it raw
        {"local mt = setmetatable({}, {__newindex = rawset}) w = setmetatable({}, mt) mt.__mode = 'k'",
         "t:1: a weak mode (__mode) is not allowed in talk scripts"},
        {"local mt = {} w = setmetatable({}, mt) setmetatable(mt, {__newindex = rawset}) mt.__mode = 'k'",
         "t:1: a weak mode (__mode) is not allowed in talk scripts"},
        // a table made a metatable after it became weak
        {"w = {} local mt = {} setmetatable(w, mt) setmetatable({}, w) mt.__mode = 'k'",
         "t:1: a weak mode (__mode) is not allowed in talk scripts"},
        {"w = {} setmetatable(w, w) w.__mode = 'k'", "t:1: a weak mode (__mode) is not allowed in talk scripts"},
    };
    for (const auto& setting : kSettings) {
        SCOPED_TRACE(setting.m_Setting);
        ScriptLimits limits;
        lua_State* L = script_libraries::ScriptState(limits);
        limits.Arm(L);
        EXPECT_EQ(script_libraries::Run(L, setting.m_Setting), std::string("error: ") + setting.m_Error);
        EXPECT_EQ(script_libraries::Run(L, "w = w or {} w[{}] = true collectgarbage() return next(w) ~= nil"), "true");
        limits.Disarm();
        lua_close(L);
    }
}

// A finalizer is refused where Lua's own would take it.
TEST(ScriptTableLibrary, RefusesFinalizers) {
    ScriptLimits limits;
    lua_State* L = script_libraries::ScriptState(limits);
    EXPECT_EQ(script_libraries::Run(L, "setmetatable({}, {__gc = print})"),
              "error: t:1: bad argument #2 to 'setmetatable' (a finalizer (__gc) is not allowed in talk scripts)");
    lua_close(L);
}

// Each walks a length the script chose, far beyond the budget; each must stop on the budget
// (not the clock, which stays far out here), having walked no more than the budget pays for.
// Without the charge they would run to their end and return.
TEST(ScriptTableLibrary, WalksOverAChosenLengthStopOnTheBudget) {
    const std::string proxy =
        "local p = setmetatable({}, {__index = rawlen, __newindex = rawequal, __len = function() return N end})\n";
    struct stCase {
        const char* m_Name;
        std::string m_Code;
    };
    const stCase cases[] = {
        {"move", "table.move({}, 1, 30000000, 1, {})"},
        {"move through metamethods", proxy + "table.move(p, 1, 3000000, 2)"},
        {"insert", proxy + "N = 3000000 table.insert(p, 1, 0)"},
        {"remove", proxy + "N = 3000000 table.remove(p, 1)"},
        {"sort", proxy + "N = 1000000 table.sort(p)"},
        {"sort by a C function", "local t = {} for i = 1, 300000 do t[i] = i end table.sort(t, rawequal)"},
        {"concat", proxy + "N = 3000000 table.concat(p)"},
        {"unpack", proxy + "N = 990000 for i = 1, 10 do table.unpack(p) end"},
        // A megabyte of text read two hundred times in C, a few instructions each time.
        {"tonumber", "local s = ' ' for i = 1, 20 do s = s .. s end for i = 1, 200 do tonumber(s) end"},
        {"tonumber in a base", "local s = 'z' for i = 1, 20 do s = s .. s end for i = 1, 200 do tonumber(s, 36) end"},
        {"load", "local c = '-' for i = 1, 20 do c = c .. c end for i = 1, 200 do load(c) end"},
        // A reader that never ends: load gathers what it hands over before compiling any of
        // it, so the pieces are small enough that the budget, not the memory cap, stops it.
        {"load from a reader", "load(function() return '-' end)"},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.m_Name);
        ScriptLimits limits;
        limits.SetTimeLimit(std::chrono::hours(1));
        lua_State* L = script_libraries::ScriptState(limits);
        limits.Arm(L);
        const std::string got = script_libraries::Run(L, c.m_Code + "\nreturn 'ran to its end'");
        limits.Disarm();
        EXPECT_EQ(got.find("error: t:"), 0u) << got;
        EXPECT_NE(got.find(std::string(": ") + ScriptLimits::kTooLongMessage), std::string::npos) << got;
        EXPECT_EQ(got.find(ScriptLimits::kOverTimeNote), std::string::npos) << got;
        lua_close(L);
    }
}

// load refuses a chunk whose compile would take too long (ScriptCompileCost.h) as it refuses one
// that does not compile, with nil and why, whether the chunk comes whole or piece by piece from a
// reader (whose pieces are gathered and looked at before any is compiled); one within the limit
// loads.
TEST(ScriptLoad, RefusesAChunkTooCostlyToCompile) {
    // The chunk the refused cases build, whole or piece by piece: N gotos to one label, then it.
    std::string over = "goto e";
    for (int i = 1; i < 30000; ++i) over += " goto e";
    over += " ::e:: return 7";
    const std::string refusal = "the chunk " + CheckCompileCost(over.data(), over.size());
    ASSERT_NE(refusal, "the chunk ");
    const struct {
        int m_Gotos;
        const char* m_Code;
    } cases[] = {
        {11000, "local t = {} for i = 1, N do t[i] = 'goto e' end local f, why = load(table.concat(t, ' ') .. "
                "' ::e:: return 7') return f and f() or why"},
        {30000, "local t = {} for i = 1, N do t[i] = 'goto e' end local f, why = load(table.concat(t, ' ') .. "
                "' ::e:: return 7') return f and f() or why"},
        {11000, "local i = 0 local f, why = load(function() i = i + 1 if i == 1 then return 'goto e' end "
                "if i <= N then return ' goto e' end if i == N + 1 then return ' ::e:: return 7' end end) "
                "return f and f() or why"},
        {30000, "local i = 0 local f, why = load(function() i = i + 1 if i == 1 then return 'goto e' end "
                "if i <= N then return ' goto e' end if i == N + 1 then return ' ::e:: return 7' end end) "
                "return f and f() or why"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.m_Code);
        ScriptLimits limits;
        lua_State* L = script_libraries::ScriptState(limits);
        limits.Arm(L);
        const std::string got = script_libraries::Run(L, "local N = " + std::to_string(c.m_Gotos) + " " + c.m_Code);
        limits.Disarm();
        EXPECT_EQ(got, c.m_Gotos <= 11000 ? std::string("7") : refusal);
        lua_close(L);
    }
}

// The collector runs whatever a script asks: "stop" is ignored, and the pause and the step
// multiplier stay where the collector neither collects on every step nor hardly ever. Each
// asks for a setting and answers the one that took (the old value, given back by the next).
TEST(ScriptCollector, AlwaysRunsAtASanePace) {
    struct stCase {
        const char* m_Code;
        const char* m_Answer;
    };
    const stCase cases[] = {
        {"collectgarbage('stop') return collectgarbage('isrunning')", "true"},
        {"collectgarbage('stop') collectgarbage('restart') return collectgarbage('isrunning')", "true"},
        {"collectgarbage('setpause', 0) return collectgarbage('setpause', 200)", "100"},
        {"collectgarbage('setpause') return collectgarbage('setpause', 200)", "100"},
        {"collectgarbage('setpause', 1e9) return collectgarbage('setpause', 200)", "400"},
        {"collectgarbage('setpause', 150) return collectgarbage('setpause', 200)", "150"},
        {"collectgarbage('setstepmul', 1e9) return collectgarbage('setstepmul', 200)", "400"},
        {"collectgarbage('setstepmul', 1) return collectgarbage('setstepmul', 200)", "100"},
        {"return collectgarbage('stop')", "0"},
    };
    ScriptLimits limits;
    lua_State* L = script_libraries::ScriptState(limits);
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.m_Code);
        limits.Arm(L);
        EXPECT_EQ(script_libraries::Run(L, c.m_Code), c.m_Answer);
        limits.Disarm();
    }
    lua_close(L);
}

namespace script_libraries {

// What a chunk printed (on the standard output stream, where the game's script output goes),
// or "error: " and the message when it failed.
std::string Printed(lua_State* L, const std::string& code) {
    testing::internal::CaptureStdout();
    const std::string result = Run(L, code);
    const std::string out = testing::internal::GetCapturedStdout();
    return result.rfind("error: ", 0) == 0 ? result + "|" + out : out;
}

}  // namespace script_libraries

// print writes its line as Lua's own does: each value as tostring makes it, tabs between.
TEST(ScriptPrint, WritesAsLuasOwn) {
    const char* const uses[] = {
        "print(1, 'a', nil, true, 2.5, -0.0, math.maxinteger)",
        "print()",
        "print(setmetatable({}, {__tostring = function() return 'T' end}), 'b')",
        "print('a\\0b', '')",
        "print(setmetatable({}, {__tostring = function() return 5 end}))",
        "print(setmetatable({}, {__tostring = function() error('no text') end}))",
    };
    lua_State* stock = luaL_newstate();
    luaL_openlibs(stock);
    ScriptLimits limits;
    lua_State* L = script_libraries::ScriptState(limits);
    for (const char* use : uses) {
        SCOPED_TRACE(use);
        const std::string expected = script_libraries::Printed(stock, use);
        limits.Arm(L);
        EXPECT_EQ(script_libraries::Printed(L, use), expected);
        limits.Disarm();
    }
    lua_close(L);
    lua_close(stock);
}

// One line holds at most 8 KB, as any text handed to the engine; a longer one is refused
// before anything is written.
TEST(ScriptPrint, RefusesALineOverTheTextLimit) {
    ScriptLimits limits;
    lua_State* L = script_libraries::ScriptState(limits);
    limits.Arm(L);
    EXPECT_EQ(script_libraries::Printed(L, "local t = {} for i = 1, 8192 do t[i] = 'x' end print(table.concat(t))"),
              std::string(8192, 'x') + "\n");
    EXPECT_EQ(script_libraries::Printed(L, "local t = {} for i = 1, 8191 do t[i] = 'x' end "
                                           "print(table.concat(t), 'y')"),
              "error: t:1: print: argument 2 takes the line past 8192 bytes; a text handed to the engine may hold "
              "at most 8192 bytes (8 KB)|");
    EXPECT_EQ(script_libraries::Printed(L, "local t = {} for i = 1, 20000 do t[i] = 'x' end "
                                           "print(table.concat(t))"),
              "error: t:1: print: argument 1 takes the line past 8192 bytes; a text handed to the engine may hold "
              "at most 8192 bytes (8 KB)|");
    limits.Disarm();
    lua_close(L);
}

// What one scene prints is bounded: past its allowance, one line says the rest is dropped,
// and nothing more is written until the next scene.
TEST(ScriptPrint, EachSceneHasAnAllowance) {
    ScriptLimits limits;
    lua_State* L = script_libraries::ScriptState(limits);
    const std::string line = "local t = {} for i = 1, 7999 do t[i] = 'x' end line = table.concat(t)\n";
    const std::string note = "print: the scene has printed all it may (256 KB); the rest is dropped\n";
    limits.Arm(L);
    const std::string out = script_libraries::Printed(L, line + "for i = 1, 100 do print(line) end");
    limits.Disarm();
    const size_t lines = ScriptLimits::kPrintAllowance / 8000;
    ASSERT_EQ(out.size(), lines * 8000 + note.size());
    EXPECT_EQ(out.substr(out.size() - note.size()), note);
    EXPECT_EQ(out.find('\n'), 7999u);
    limits.Arm(L);
    EXPECT_EQ(script_libraries::Printed(L, "print('more')"), "");
    limits.BeginScene();
    EXPECT_EQ(script_libraries::Printed(L, "print('next scene')"), "next scene\n");
    limits.Disarm();
    lua_close(L);
}

// print is charged for the bytes it writes (or drops): a loop of 8 KB lines spends the budget
// in some twenty thousand calls, where its instructions alone would pay for millions.
TEST(ScriptPrint, IsChargedPerByte) {
    ScriptLimits limits;
    limits.SetTimeLimit(std::chrono::hours(1));
    lua_State* L = script_libraries::ScriptState(limits);
    limits.Arm(L);
    const std::string got = script_libraries::Printed(
        L, "local t = {} for i = 1, 8000 do t[i] = 'x' end local s = table.concat(t)\n"
           "n = 0 while true do print(s) n = n + 1 end");
    limits.Disarm();
    EXPECT_EQ(got.rfind(std::string("error: t:2: ") + ScriptLimits::kTooLongMessage + "|", 0), 0u)
        << got.substr(0, 200);
    lua_getglobal(L, "n");
    EXPECT_LT(lua_tointeger(L, -1), 25000);
    lua_pop(L, 1);
    lua_close(L);
}

}  // namespace
