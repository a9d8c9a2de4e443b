// The table library as talk scripts get it: the same answers and errors as Lua's own for what
// scripts do with it, and a stop, charged to the budget, for a walk over whatever length a
// script chooses.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <chrono>
#include <string>

#include "adv/ScriptLimits.h"

namespace {

namespace script_libraries {

// Runs a chunk; its first result as text, or "error: " and the message.
std::string Run(lua_State* L, const std::string& code) {
    if (luaL_loadbuffer(L, code.data(), code.size(), "=t") != LUA_OK || lua_pcall(L, 0, 1, 0) != LUA_OK) {
        std::string e = "error: " + std::string(lua_tostring(L, -1));
        lua_pop(L, 1);
        return e;
    }
    std::string out = luaL_tolstring(L, -1, nullptr);
    lua_pop(L, 2);
    return out;
}

// A state as the talk host opens it: base, table and math, fitted to the budget.
lua_State* ScriptState(ScriptLimits& limits) {
    lua_State* L = limits.NewState();
    luaL_requiref(L, "_G", luaopen_base, 1);
    luaL_requiref(L, LUA_MATHLIBNAME, luaopen_math, 1);
    luaL_requiref(L, LUA_TABLIBNAME, luaopen_table, 1);
    lua_pop(L, 3);
    LimitScriptLibraries(L);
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
};

}  // namespace script_libraries

TEST(ScriptTableLibrary, AnswersAsLuasOwn) {
    lua_State* stock = luaL_newstate();
    luaL_openlibs(stock);
    ScriptLimits limits;
    lua_State* L = script_libraries::ScriptState(limits);
    for (const char* use : script_libraries::kUses) {
        SCOPED_TRACE(use);
        const std::string code = std::string(script_libraries::kShow) + use;
        const std::string expected = script_libraries::Run(stock, code);
        limits.Arm(L);
        const std::string got = script_libraries::Run(L, code);
        limits.Disarm();
        EXPECT_EQ(got, expected);
    }
    lua_close(L);
    lua_close(stock);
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

}  // namespace
