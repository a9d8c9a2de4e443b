// The standard library as talk scripts get it: every function whose work in C grows with a
// length or a text the script chooses is the engine's own, or wraps the library's with a
// charge for that work, so that the budget and the clock stop it where they run out (see
// ScriptLimits.h).
//
// The table functions keep the behaviour scripts know from Lua 5.3: they read and write
// through `__index` and `__newindex`, take the length from `__len`, accept what the
// library accepts and refuse it with the library's messages. They differ in one way only:
// table.sort is a heap sort, so equal elements may end in another order (Lua's own sort
// does not keep that order either).
#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstring>
#include <string>

#include "adv/ScriptCompileCost.h"
#include "adv/ScriptLibraryParts.h"
#include "adv/ScriptLimits.h"
#include "adv/ScriptLoader.h"

namespace {

// Units of touching one element of a plain table: a read or write, as an instruction does.
constexpr int64_t kElementUnits = 1;
// Units of touching one through a metatable, or of calling an order function: each may run
// a C function, which the count hook never sees, for the time of some dozen instructions.
constexpr int64_t kCallUnits = 16;

// Charges work done for the script; stops it (raising in it) when that spends its budget.
void ChargeOrStop(lua_State* L, ScriptLimits* limits, int64_t units) {
    // Level 1: the script line that called the library function.
    if (limits && limits->Charge(units)) RaiseTooLong(L, 1);
}

// What a walk over a table argument charges, and where it stops.
class Walk {
public:
    // Units per element for the value at `index` (the table walked).
    Walk(lua_State* L, int index) : L(L), m_Limits(ScriptLimits::Of(L)), m_Units(kElementUnits) {
        if (lua_getmetatable(L, index)) {
            lua_pop(L, 1);
            m_Units = kCallUnits;
        }
    }
    // Takes the dearer rate of a second table (a move between two).
    void Also(int index) {
        Walk other(L, index);
        if (other.m_Units > m_Units) m_Units = other.m_Units;
    }
    // Elements touched (a read or a write each).
    void Step(int64_t accesses = 1) const { ChargeOrStop(L, m_Limits, accesses * m_Units); }
    void Charge(int64_t units) const { ChargeOrStop(L, m_Limits, units); }

private:
    lua_State* L;
    ScriptLimits* m_Limits;
    int64_t m_Units;
};

enum eTableUse { TABLE_READ = 1, TABLE_WRITE = 2, TABLE_LENGTH = 4 };

// Whether the metatable on top of the stack has `field`; leaves the stack as it was.
bool HasMetafield(lua_State* L, const char* field) {
    const bool has = lua_getfield(L, -1, field) != LUA_TNIL;
    lua_pop(L, 1);
    return has;
}

// Argument `arg` is a table, or a value whose metatable offers every use asked for.
void CheckTable(lua_State* L, int arg, int uses) {
    if (lua_type(L, arg) == LUA_TTABLE) return;
    bool fits = false;
    if (lua_getmetatable(L, arg)) {
        fits = (!(uses & TABLE_READ) || HasMetafield(L, "__index")) &&
               (!(uses & TABLE_WRITE) || HasMetafield(L, "__newindex")) &&
               (!(uses & TABLE_LENGTH) || HasMetafield(L, "__len"));
        lua_pop(L, 1);
    }
    if (!fits) luaL_checktype(L, arg, LUA_TTABLE);
}

// The length of a checked table argument, `__len` and all.
lua_Integer LengthOf(lua_State* L, int arg, int uses) {
    CheckTable(L, arg, uses | TABLE_LENGTH);
    return luaL_len(L, arg);
}

int TableInsert(lua_State* L) {
    // The first free position; wraps as the library's does for a length of maxinteger.
    const lua_Integer end =
        static_cast<lua_Integer>(static_cast<lua_Unsigned>(LengthOf(L, 1, TABLE_READ | TABLE_WRITE)) + 1u);
    const Walk walk(L, 1);
    lua_Integer pos;
    switch (lua_gettop(L)) {
    case 2:
        pos = end;
        break;
    case 3:
        pos = luaL_checkinteger(L, 2);
        luaL_argcheck(L, static_cast<lua_Unsigned>(pos) - 1u < static_cast<lua_Unsigned>(end), 2,
                      "position out of bounds");
        for (lua_Integer i = end; i > pos; --i) {
            walk.Step(2);
            lua_geti(L, 1, i - 1);
            lua_seti(L, 1, i);
        }
        break;
    default:
        return luaL_error(L, "wrong number of arguments to 'insert'");
    }
    walk.Step();
    lua_seti(L, 1, pos);  // the value, on top
    return 0;
}

int TableRemove(lua_State* L) {
    const lua_Integer size = LengthOf(L, 1, TABLE_READ | TABLE_WRITE);
    lua_Integer pos = luaL_optinteger(L, 2, size);
    if (pos != size)
        // Argument 1, as the library's own says.
        luaL_argcheck(L, static_cast<lua_Unsigned>(pos) - 1u <= static_cast<lua_Unsigned>(size), 1,
                      "position out of bounds");
    const Walk walk(L, 1);
    walk.Step();
    lua_geti(L, 1, pos);  // the result
    for (; pos < size; ++pos) {
        walk.Step(2);
        lua_geti(L, 1, pos + 1);
        lua_seti(L, 1, pos);
    }
    walk.Step();
    lua_pushnil(L);
    lua_seti(L, 1, pos);
    return 1;
}

// table.move(a1, f, e, t [, a2]): a2[t..] = a1[f..e], overlapping ranges copied so that no
// element is overwritten before it has been read.
int TableMove(lua_State* L) {
    const lua_Integer first = luaL_checkinteger(L, 2);
    const lua_Integer last = luaL_checkinteger(L, 3);
    const lua_Integer to = luaL_checkinteger(L, 4);
    const int destination = lua_isnoneornil(L, 5) ? 1 : 5;
    CheckTable(L, 1, TABLE_READ);
    CheckTable(L, destination, TABLE_WRITE);
    if (last >= first) {
        luaL_argcheck(L, first > 0 || last < LUA_MAXINTEGER + first, 3, "too many elements to move");
        const lua_Integer n = last - first;
        luaL_argcheck(L, to <= LUA_MAXINTEGER - n, 4, "destination wrap around");
        Walk walk(L, 1);
        walk.Also(destination);
        const bool forward = to > last || to <= first || (destination != 1 && !lua_rawequal(L, 1, destination));
        for (lua_Integer k = 0; k <= n; ++k) {
            const lua_Integer i = forward ? k : n - k;
            walk.Step(2);
            lua_geti(L, 1, first + i);
            lua_seti(L, destination, to + i);
        }
    }
    lua_pushvalue(L, destination);
    return 1;
}

void AddField(lua_State* L, luaL_Buffer* buffer, lua_Integer i) {
    lua_geti(L, 1, i);
    if (!lua_isstring(L, -1))
        luaL_error(L, "invalid value (%s) at index %I in table for 'concat'", luaL_typename(L, -1), i);
    luaL_addvalue(buffer);
}

int TableConcat(lua_State* L) {
    lua_Integer last = LengthOf(L, 1, TABLE_READ);
    size_t separatorLength = 0;
    const char* separator = luaL_optlstring(L, 2, "", &separatorLength);
    lua_Integer i = luaL_optinteger(L, 3, 1);
    last = luaL_optinteger(L, 4, last);
    const Walk walk(L, 1);
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    for (; i < last; ++i) {
        walk.Step();
        AddField(L, &buffer, i);
        luaL_addlstring(&buffer, separator, separatorLength);
    }
    if (i == last) {
        walk.Step();
        AddField(L, &buffer, i);
    }
    luaL_pushresult(&buffer);
    return 1;
}

int TableUnpack(lua_State* L) {
    lua_Integer i = luaL_optinteger(L, 2, 1);
    const lua_Integer last = lua_isnoneornil(L, 3) ? luaL_len(L, 1) : luaL_checkinteger(L, 3);
    if (i > last) return 0;
    const lua_Unsigned span = static_cast<lua_Unsigned>(last) - static_cast<lua_Unsigned>(i);
    if (span >= static_cast<lua_Unsigned>(INT_MAX) || !lua_checkstack(L, static_cast<int>(span + 1)))
        return luaL_error(L, "too many results to unpack");
    const Walk walk(L, 1);
    for (; i < last; ++i) {
        walk.Step();
        lua_geti(L, 1, i);
    }
    walk.Step();
    lua_geti(L, 1, last);
    return static_cast<int>(span + 1);
}

// A heap sort over the list at stack index 1 with the order function (if any) at 2: its
// work is n log n comparisons whatever the order of the elements or the order function's
// answers, and it needs no stack beyond a few slots.
class HeapSort {
public:
    HeapSort(lua_State* L, bool byFunction) : L(L), m_Walk(L, 1), m_ByFunction(byFunction) {}

    void Run(lua_Integer n) {
        for (lua_Integer root = n / 2; root >= 1; --root) SiftDown(root, n);
        for (lua_Integer end = n; end > 1; --end) {
            // The largest goes to the end; the old last element sinks from the root.
            Get(1);
            Get(end);
            Set(1);
            Set(end);
            SiftDown(1, end - 1);
        }
    }

private:
    void Get(lua_Integer i) {
        m_Walk.Step();
        lua_geti(L, 1, i);
    }
    // Stores the value on top (popping it).
    void Set(lua_Integer i) {
        m_Walk.Step();
        lua_seti(L, 1, i);
    }
    // Whether the value at stack index a orders before the one at b.
    bool Less(int a, int b) {
        if (!m_ByFunction) {
            m_Walk.Step();
            return lua_compare(L, a, b, LUA_OPLT) != 0;
        }
        m_Walk.Charge(kCallUnits);
        lua_pushvalue(L, 2);
        lua_pushvalue(L, a - 1);
        lua_pushvalue(L, b - 2);
        lua_call(L, 2, 1);
        const bool less = lua_toboolean(L, -1) != 0;
        lua_pop(L, 1);
        return less;
    }
    // Moves the element at root down the heap of elements 1..end until both its children
    // order before it. The moving value stays on the stack and is stored once, at its place.
    void SiftDown(lua_Integer root, lua_Integer end) {
        Get(root);  // v
        for (lua_Integer child = 2 * root; child <= end; child = 2 * root) {
            Get(child);  // v c
            if (child < end) {
                Get(child + 1);  // v c c2
                if (Less(-2, -1)) {
                    lua_replace(L, -2);
                    ++child;
                } else {
                    lua_pop(L, 1);
                }
            }
            if (!Less(-2, -1)) {  // v < c
                lua_pop(L, 1);
                break;
            }
            Set(root);  // the child moves up
            root = child;
        }
        Set(root);
    }

    lua_State* L;
    Walk m_Walk;
    bool m_ByFunction;
};

int TableSort(lua_State* L) {
    const lua_Integer n = LengthOf(L, 1, TABLE_READ | TABLE_WRITE);
    if (n > 1) {
        luaL_argcheck(L, n < INT_MAX, 1, "array too big");
        const bool byFunction = !lua_isnoneornil(L, 2);
        if (byFunction) luaL_checktype(L, 2, LUA_TFUNCTION);
        lua_settop(L, 2);
        HeapSort(L, byFunction).Run(n);
    }
    return 0;
}

// Calls the library's function (upvalue 1) with the arguments as they stand.
int CallLibraryFunction(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, LUA_MULTRET);
    return lua_gettop(L);
}

// collectgarbage: a full collection (or a step, which may finish one) walks the whole heap,
// and is charged for it first. The collector always runs, at a sane pace: the script state
// lives for the session, so a setting would outlast the scene that made it. Both of its
// settings are held to Lua's usual range (a pause of 100 collects again at once, 400 waits for
// the heap to grow fourfold; a step multiplier of 100 works as fast as the script allocates,
// 400 four times as fast). The library's own function is upvalue 1; the arguments are
// checked here, so that an error names the function the script called.
constexpr lua_Integer kLeastCollectorSetting = 100;
constexpr lua_Integer kMostCollectorSetting = 400;

int ChargedCollectGarbage(lua_State* L) {
    static const char* const kOptions[] = {"stop",     "restart",    "collect",   "count", "step",
                                           "setpause", "setstepmul", "isrunning", nullptr};
    const char* option = kOptions[luaL_checkoption(L, 1, "collect", kOptions)];
    const lua_Integer argument = luaL_optinteger(L, 2, 0);
    if (std::strcmp(option, "stop") == 0) {
        // What the library answers for it.
        lua_pushinteger(L, 0);
        return 1;
    }
    if (std::strcmp(option, "setpause") == 0 || std::strcmp(option, "setstepmul") == 0) {
        lua_settop(L, 1);
        lua_pushinteger(L, std::clamp(argument, kLeastCollectorSetting, kMostCollectorSetting));
    }
    if (std::strcmp(option, "collect") == 0 || std::strcmp(option, "step") == 0) {
        ScriptLimits* limits = ScriptLimits::Of(L);
        ChargeOrStop(L, limits, limits ? static_cast<int64_t>(limits->Used()) / ScriptLimits::kBytesPerUnit + 1 : 1);
    }
    return CallLibraryFunction(L);
}

// Charges reading a text of `length` bytes.
void ChargeText(lua_State* L, size_t length) {
    ChargeOrStop(L, ScriptLimits::Of(L), static_cast<int64_t>(length / ScriptLimits::kBytesPerUnit) + 1);
}

// tonumber: the library's, charged for the text it reads. Its argument checks come first, in
// its order, so that an error names "tonumber".
int ChargedToNumber(lua_State* L) {
    if (lua_isnoneornil(L, 2)) {
        luaL_checkany(L, 1);
    } else {
        const lua_Integer base = luaL_checkinteger(L, 2);
        luaL_checktype(L, 1, LUA_TSTRING);
        luaL_argcheck(L, 2 <= base && base <= 36, 2, "base out of range");
    }
    if (lua_type(L, 1) == LUA_TSTRING) ChargeText(L, lua_rawlen(L, 1));
    return CallLibraryFunction(L);
}

// The reader load calls: the script's reader (upvalue 1), charged for every piece it hands
// over, which the compiler then walks.
int ChargedReader(lua_State* L) {
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_call(L, 0, 1);
    if (lua_isnil(L, -1)) return 1;
    size_t length = 0;
    if (!lua_isstring(L, -1)) {
        // The library's message, where the script called load (above it: the library's
        // load and ChargedLoad).
        luaL_where(L, 3);
        lua_pushliteral(L, "reader function must return a string");
        lua_concat(L, 2);
        return lua_error(L);
    }
    lua_tolstring(L, -1, &length);
    ChargeText(L, length);
    return 1;
}

// The most text load gathers from a reader: as much as the largest load of a string the cap
// allows (bench_script_steps, "load of 16 MB of statements").
constexpr size_t kMostGathered = ScriptLimits::kMemoryCap / 4;

// Calls the charged reader (argument 1) until it hands over nothing, and leaves what it
// handed over joined into one string; a nil in place of it when that would pass
// kMostGathered.
int GatherPieces(lua_State* L) {
    luaL_Buffer buffer;
    luaL_buffinit(L, &buffer);
    size_t total = 0;
    for (;;) {
        lua_pushvalue(L, 1);
        lua_call(L, 0, 1);
        const size_t length = lua_isnil(L, -1) ? 0 : lua_rawlen(L, -1);
        if (length == 0) {
            lua_pop(L, 1);
            break;
        }
        total += length;
        if (total > kMostGathered) {
            lua_pushnil(L);
            return 1;
        }
        luaL_addvalue(&buffer);
    }
    luaL_pushresult(&buffer);
    return 1;
}

// load: text only, whatever mode the script asks for (a precompiled chunk can do what no
// source can), charged for the text it compiles, and refused when compiling it would take
// too long (CheckCompileCost); the stop its reader meets goes on. The arguments are checked
// here, so that an error names "load" rather than the library's function it calls.
int ChargedLoad(lua_State* L) {
    if (!lua_isstring(L, 1)) luaL_checktype(L, 1, LUA_TFUNCTION);
    if (!lua_isnoneornil(L, 2)) luaL_checkstring(L, 2);
    if (lua_gettop(L) < 3) lua_settop(L, 3);
    ScriptLimits* limits = ScriptLimits::Of(L);
    if (lua_type(L, 1) == LUA_TFUNCTION) {
        // Mended: Lua's load compiled each piece as its reader handed it over, so no check
        // could see the chunk before the compiler had walked it; the pieces are gathered first.
        lua_pushcfunction(L, GatherPieces);
        lua_pushvalue(L, 1);
        lua_pushcclosure(L, ChargedReader, 1);
        if (lua_pcall(L, 1, 1, 0) != LUA_OK) {
            // What the reader raised (the stop too) is caught, as Lua's load catches it.
            if (limits && limits->StopInForce()) return PassOnStop(L);
            lua_pushnil(L);
            lua_insert(L, -2);
            return 2;
        }
        if (lua_isnil(L, -1)) {
            lua_pushfstring(L, "the chunk is too large (a chunk may hold at most %d MB)",
                            static_cast<int>(kMostGathered >> 20));
            return 2;
        }
        lua_replace(L, 1);
        if (lua_isnil(L, 2)) {
            lua_pushliteral(L, "=(load)");
            lua_replace(L, 2);
        }
    } else {
        ChargeText(L, lua_rawlen(L, 1));
    }
    size_t length = 0;
    const char* text = lua_tolstring(L, 1, &length);
    // A chunk refused is a chunk that does not load, as one that does not compile: nil and why.
    if (const std::string why = CheckCompileCost(text, length); !why.empty()) {
        lua_pushnil(L);
        lua_pushfstring(L, "the chunk %s", why.c_str());
        return 2;
    }
    lua_pushliteral(L, "t");
    lua_replace(L, 3);
    const int results = CallLibraryFunction(L);
    // Lua's load catches what the compiler raises (running out of memory) and answers it as
    // a failure to load: the stop goes on as it is, as through pcall.
    if (limits && limits->StopInForce()) return PassOnStop(L);
    return results;
}

// Writes script output where script reports go: the replay tool's standard output is its
// record.
void WriteScriptOutput(const char* text, size_t length) {
    if (g_ScriptReportSink == SCRIPT_REPORT_STDERR_AND_LOG) {
        std::fwrite(text, 1, length, stderr);
    } else {
        std::fwrite(text, 1, length, stdout);
        std::fflush(stdout);
    }
}

// print: one line as Lua's own makes it, charged per byte; a line longer than a text the
// engine takes is refused, and what a scene prints beyond its allowance is dropped.
int Print(lua_State* L) {
    constexpr size_t kMost = ScriptLimits::kMaxEngineText;
    ScriptLimits* limits = ScriptLimits::Of(L);
    char line[kMost + 1];
    size_t length = 0;
    const int n = lua_gettop(L);
    for (int i = 1; i <= n; ++i) {
        ChargeOrStop(L, limits, kElementUnits);
        size_t piece = 0;
        const char* text = luaL_tolstring(L, i, &piece);
        const size_t separator = i > 1 ? 1 : 0;
        if (piece + separator > kMost - length)
            return luaL_error(L, "print: argument %d takes the line past %d bytes; %s", i, static_cast<int>(kMost),
                              ScriptLimits::kEngineTextRule);
        if (separator) line[length++] = '\t';
        std::memcpy(line + length, text, piece);
        length += piece;
        lua_pop(L, 1);
        ChargeText(L, piece);
    }
    line[length++] = '\n';
    switch (limits ? limits->TakePrintAllowance(length) : ScriptLimits::PRINT_WRITE) {
    case ScriptLimits::PRINT_WRITE:
        WriteScriptOutput(line, length);
        break;
    case ScriptLimits::PRINT_DROP_AND_SAY_SO: {
        char note[200];
        const int noteLength =
            std::snprintf(note, sizeof note, "print: the scene has printed all it may (%d KB); the rest is dropped\n",
                          static_cast<int>(ScriptLimits::kPrintAllowance >> 10));
        WriteScriptOutput(note, static_cast<size_t>(noteLength));
        break;
    }
    case ScriptLimits::PRINT_DROP: break;
    }
    return 0;
}

void SetFunction(lua_State* L, const char* name, lua_CFunction f) {
    lua_pushcfunction(L, f);
    lua_setfield(L, -2, name);
}

}  // namespace

void OpenScriptLibraries(lua_State* L) {
    luaL_requiref(L, "_G", luaopen_base, 1);
    luaL_requiref(L, LUA_MATHLIBNAME, luaopen_math, 1);
    luaL_requiref(L, LUA_TABLIBNAME, luaopen_table, 1);
    lua_pop(L, 3);
    if (GetEngineGlobal(L, LUA_TABLIBNAME) == LUA_TTABLE) {
        SetFunction(L, "insert", TableInsert);
        SetFunction(L, "remove", TableRemove);
        SetFunction(L, "move", TableMove);
        SetFunction(L, "concat", TableConcat);
        SetFunction(L, "unpack", TableUnpack);
        SetFunction(L, "sort", TableSort);
    }
    lua_pop(L, 1);
    lua_pushglobaltable(L);
    // Each wraps the library's function, its upvalue.
    const struct {
        const char* m_Name;
        lua_CFunction m_Wrapper;
    } wrapped[] = {{"collectgarbage", ChargedCollectGarbage}, {"tonumber", ChargedToNumber}, {"load", ChargedLoad}};
    for (const auto& w : wrapped) {
        if (lua_getfield(L, -1, w.m_Name) == LUA_TFUNCTION) {
            lua_pushcclosure(L, w.m_Wrapper, 1);
            lua_setfield(L, -2, w.m_Name);
        } else {
            lua_pop(L, 1);
        }
    }
    SetFunction(L, "print", Print);
    lua_pop(L, 1);
    OpenScriptProtectedCalls(L);
    OpenScriptMetatables(L);
}
