// Metatables as talk scripts get them: Lua's own, without weak tables and finalizers.
//
// Lua 5.3 settles a weak-keyed table in one atomic step of the collector, one key per sweep
// over it, so a chain of keys laid against the sweep's order costs the square of its length
// in a step that no hook or flag can interrupt (a 100,000-key chain: half a minute). The
// collector reads a table's weak mode from the `__mode` field of its metatable at every
// collection, so refusing it where setmetatable sees it is not enough: a script could set it
// later, by assignment or rawset. So every table a script makes a metatable is guarded:
// - setmetatable refuses a metatable with `__mode` (or `__gc`: Lua runs finalizers with every
//   hook off, where no budget could stop them);
// - the table itself gets a metatable of the engine's, its guard, whose `__newindex` refuses
//   a new `__mode` (an assignment to a field that is nil always reaches `__newindex`, and a
//   guarded table never holds `__mode`), and rawset refuses it on a guarded table.
// A guarded table's own metatable, as the script sees it (getmetatable, setmetatable), is kept
// in the guard: every metamethod of the guard looks up the script's metatable when it runs and
// does what Lua would do with it, or without it. Scripts never see a guard, and the tables
// they use as metatables behave as Lua's do, but that error messages of a missing metamethod
// on a guarded table do not name the variable.
#include <cstdlib>
#include <cstring>

#include "adv/ScriptLibraryParts.h"
#include "adv/ScriptLimits.h"

namespace {

// The key under which a guard holds the script's metatable of the table it guards (false for
// none); its address is unique, and no script can make a light userdata of its own.
const char kViewKey = 'v';
// The registry key of the guard's fields, copied into each new guard.
const char kGuardFieldsKey = 'g';

constexpr const char* kWeakModeRule = "a weak mode (__mode) is not allowed in talk scripts";
constexpr const char* kFinalizerRule = "a finalizer (__gc) is not allowed in talk scripts";

enum eEventKind {
    EVENT_INDEX,
    EVENT_NEWINDEX,
    EVENT_CALL,
    EVENT_LEN,
    EVENT_EQ,
    EVENT_LT,
    EVENT_LE,
    EVENT_ARITHMETIC,
    EVENT_BITWISE,
    EVENT_CONCAT,
    EVENT_TOSTRING,
    EVENT_PAIRS,
    EVENT_IPAIRS,
};

const struct {
    const char* m_Name;
    eEventKind m_Kind;
} kEvents[] = {
    {"__index", EVENT_INDEX},       {"__newindex", EVENT_NEWINDEX}, {"__call", EVENT_CALL},
    {"__len", EVENT_LEN},           {"__eq", EVENT_EQ},             {"__lt", EVENT_LT},
    {"__le", EVENT_LE},             {"__add", EVENT_ARITHMETIC},    {"__sub", EVENT_ARITHMETIC},
    {"__mul", EVENT_ARITHMETIC},    {"__div", EVENT_ARITHMETIC},    {"__mod", EVENT_ARITHMETIC},
    {"__pow", EVENT_ARITHMETIC},    {"__idiv", EVENT_ARITHMETIC},   {"__unm", EVENT_ARITHMETIC},
    {"__band", EVENT_BITWISE},      {"__bor", EVENT_BITWISE},       {"__bxor", EVENT_BITWISE},
    {"__shl", EVENT_BITWISE},       {"__shr", EVENT_BITWISE},       {"__bnot", EVENT_BITWISE},
    {"__concat", EVENT_CONCAT},     {"__tostring", EVENT_TOSTRING}, {"__pairs", EVENT_PAIRS},
    {"__ipairs", EVENT_IPAIRS},
};

// Whether the table at `index` holds `field` (not nil), read raw as Lua reads metamethods.
bool RawHas(lua_State* L, int index, const char* field) {
    lua_pushstring(L, field);
    const bool has = lua_rawget(L, index < 0 ? index - 1 : index) != LUA_TNIL;
    lua_pop(L, 1);
    return has;
}

// Pushes the metatable the script sees for the value at `index`, and true; nothing, and false,
// when it has none. A guarded table's is the one its guard keeps; any other value's is its own.
bool PushScriptMetatable(lua_State* L, int index) {
    if (!lua_getmetatable(L, index)) return false;
    if (lua_rawgetp(L, -1, &kViewKey) == LUA_TNIL) {
        lua_pop(L, 1);
        return true;
    }
    lua_remove(L, -2);
    if (lua_istable(L, -1)) return true;
    lua_pop(L, 1);
    return false;
}

// Pushes `event` of the metatable the script sees for the value at `index` (nil when none).
int PushScriptMetafield(lua_State* L, int index, const char* event) {
    index = lua_absindex(L, index);
    if (!PushScriptMetatable(L, index)) {
        lua_pushnil(L);
        return LUA_TNIL;
    }
    lua_pushstring(L, event);
    const int type = lua_rawget(L, -2);
    lua_remove(L, -2);
    return type;
}

bool IsGuarded(lua_State* L, int index) {
    if (!lua_getmetatable(L, index)) return false;
    const bool guarded = lua_rawgetp(L, -1, &kViewKey) != LUA_TNIL;
    lua_pop(L, 2);
    return guarded;
}

bool IsWeakModeKey(lua_State* L, int index) {
    if (lua_type(L, index) != LUA_TSTRING) return false;
    size_t length = 0;
    const char* key = lua_tolstring(L, index, &length);
    return length == 6 && std::memcmp(key, "__mode", 6) == 0;
}

// The name Lua gives a value in its messages: its metatable's `__name`, or its type's.
const char* NameOf(lua_State* L, int index) {
    index = lua_absindex(L, index);
    const char* name = luaL_typename(L, index);
    if (PushScriptMetafield(L, index, "__name") == LUA_TSTRING) name = lua_tostring(L, -1);
    // The string stays reachable from the metatable while the message is made.
    lua_pop(L, 1);
    return name;
}

// The metamethod `event` of the first of two operands that has one, as Lua looks for it.
int PushOperandsMetafield(lua_State* L, int first, int second, const char* event) {
    if (PushScriptMetafield(L, first, event) != LUA_TNIL) return lua_type(L, -1);
    lua_pop(L, 1);
    return PushScriptMetafield(L, second, event);
}

// Calls the function on top with the arguments at 1..top-1 in their place, as Lua would have
// called it in the guard's stead.
int CallInPlace(lua_State* L, int results) {
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, results);
    return lua_gettop(L);
}

[[noreturn]] void RaiseOrderError(lua_State* L) {
    const char* first = NameOf(L, 1);
    const char* second = NameOf(L, 2);
    if (std::strcmp(first, second) == 0) luaL_error(L, "attempt to compare two %s values", first);
    luaL_error(L, "attempt to compare %s with %s", first, second);
    std::abort();
}

[[noreturn]] void RaiseOperandError(lua_State* L, eEventKind kind) {
    if (kind == EVENT_CONCAT) {
        luaL_error(L, "attempt to concatenate a %s value", NameOf(L, lua_isstring(L, 1) ? 2 : 1));
    } else if (kind == EVENT_BITWISE && lua_isnumber(L, 1) && lua_isnumber(L, 2)) {
        luaL_error(L, "number has no integer representation");
    }
    const char* what = kind == EVENT_BITWISE ? "perform bitwise operation on" : "perform arithmetic on";
    luaL_error(L, "attempt to %s a %s value", what, NameOf(L, lua_isnumber(L, 1) ? 2 : 1));
    std::abort();
}

// A metamethod of a guard: upvalue 1 is the event's name, 2 its kind, 3 (for pairs and
// ipairs) the iterator Lua's own gives a table without the metamethod. Lua has called it for
// the guarded table (an operand, for the operators), with the arguments it gives any
// metamethod.
int Forward(lua_State* L) {
    const char* event = lua_tostring(L, lua_upvalueindex(1));
    const auto kind = static_cast<eEventKind>(lua_tointeger(L, lua_upvalueindex(2)));
    switch (kind) {
    case EVENT_INDEX: {
        lua_settop(L, 2);
        const int type = PushScriptMetafield(L, 1, event);
        if (type == LUA_TNIL) return 1;
        if (type == LUA_TFUNCTION) return CallInPlace(L, 1);
        lua_pushvalue(L, 2);
        lua_gettable(L, -2);
        return 1;
    }
    case EVENT_NEWINDEX: {
        lua_settop(L, 3);
        if (IsWeakModeKey(L, 2) && !lua_isnil(L, 3)) return luaL_error(L, "%s", kWeakModeRule);
        const int type = PushScriptMetafield(L, 1, event);
        if (type == LUA_TNIL) {
            lua_pop(L, 1);
            lua_rawset(L, 1);
        } else if (type == LUA_TFUNCTION) {
            CallInPlace(L, 0);
        } else {
            lua_pushvalue(L, 2);
            lua_pushvalue(L, 3);
            lua_settable(L, -3);
        }
        return 0;
    }
    case EVENT_CALL:
        if (PushScriptMetafield(L, 1, event) == LUA_TNIL) return luaL_error(L, "attempt to call a %s value", NameOf(L, 1));
        return CallInPlace(L, LUA_MULTRET);
    case EVENT_LEN:
        if (PushScriptMetafield(L, 1, event) == LUA_TNIL) {
            lua_pushinteger(L, static_cast<lua_Integer>(lua_rawlen(L, 1)));
            return 1;
        }
        return CallInPlace(L, 1);
    case EVENT_EQ:
        lua_settop(L, 2);
        if (PushOperandsMetafield(L, 1, 2, event) == LUA_TNIL) {
            lua_pushboolean(L, 0);
            return 1;
        }
        return CallInPlace(L, 1);
    case EVENT_LT:
        lua_settop(L, 2);
        if (PushOperandsMetafield(L, 1, 2, event) == LUA_TNIL) RaiseOrderError(L);
        return CallInPlace(L, 1);
    case EVENT_LE:
        lua_settop(L, 2);
        if (PushOperandsMetafield(L, 1, 2, event) != LUA_TNIL) return CallInPlace(L, 1);
        lua_pop(L, 1);
        // Lua's own fallback: a <= b as not (b < a).
        if (PushOperandsMetafield(L, 2, 1, "__lt") == LUA_TNIL) RaiseOrderError(L);
        lua_pushvalue(L, 2);
        lua_pushvalue(L, 1);
        lua_call(L, 2, 1);
        lua_pushboolean(L, !lua_toboolean(L, -1));
        return 1;
    case EVENT_ARITHMETIC:
    case EVENT_BITWISE:
    case EVENT_CONCAT:
        lua_settop(L, 2);
        if (PushOperandsMetafield(L, 1, 2, event) == LUA_TNIL) RaiseOperandError(L, kind);
        return CallInPlace(L, 1);
    case EVENT_TOSTRING:
        lua_settop(L, 1);
        if (PushScriptMetafield(L, 1, event) != LUA_TNIL) return CallInPlace(L, 1);
        lua_pop(L, 1);
        lua_pushfstring(L, "%s: %p", NameOf(L, 1), lua_topointer(L, 1));
        return 1;
    case EVENT_PAIRS:
    case EVENT_IPAIRS:
        lua_settop(L, 1);
        if (PushScriptMetafield(L, 1, event) != LUA_TNIL) return CallInPlace(L, 3);
        lua_pop(L, 1);
        lua_pushvalue(L, lua_upvalueindex(3));
        lua_pushvalue(L, 1);
        if (kind == EVENT_PAIRS)
            lua_pushnil(L);
        else
            lua_pushinteger(L, 0);
        return 3;
    }
    return 0;
}

// Makes the table at `index` guarded, unless it is: its metatable so far (if any) is kept as
// the one the script sees.
void Guard(lua_State* L, int index) {
    index = lua_absindex(L, index);
    if (lua_getmetatable(L, index)) {
        if (lua_rawgetp(L, -1, &kViewKey) != LUA_TNIL) {
            lua_pop(L, 2);
            return;
        }
        lua_pop(L, 1);
    } else {
        lua_pushboolean(L, 0);
    }
    lua_rawgetp(L, LUA_REGISTRYINDEX, &kGuardFieldsKey);
    lua_createtable(L, 0, static_cast<int>(sizeof kEvents / sizeof kEvents[0]) + 1);
    lua_pushnil(L);
    while (lua_next(L, -3)) {
        lua_pushvalue(L, -2);
        lua_insert(L, -2);
        lua_rawset(L, -4);
    }
    lua_remove(L, -2);
    lua_insert(L, -2);
    lua_rawsetp(L, -2, &kViewKey);
    lua_setmetatable(L, index);
}

int SetMetatable(lua_State* L) {
    const int type = lua_type(L, 2);
    luaL_checktype(L, 1, LUA_TTABLE);
    luaL_argcheck(L, type == LUA_TNIL || type == LUA_TTABLE, 2, "nil or table expected");
    if (type == LUA_TTABLE) {
        if (RawHas(L, 2, "__gc")) return luaL_argerror(L, 2, kFinalizerRule);
        if (RawHas(L, 2, "__mode")) return luaL_argerror(L, 2, kWeakModeRule);
    }
    if (PushScriptMetafield(L, 1, "__metatable") != LUA_TNIL) return luaL_error(L, "cannot change a protected metatable");
    lua_settop(L, 2);
    if (type == LUA_TTABLE) Guard(L, 2);
    // Guarding the metatable guards the table when they are one.
    if (IsGuarded(L, 1)) {
        lua_getmetatable(L, 1);
        if (type == LUA_TTABLE)
            lua_pushvalue(L, 2);
        else
            lua_pushboolean(L, 0);
        lua_rawsetp(L, -2, &kViewKey);
        lua_pop(L, 1);
    } else {
        lua_setmetatable(L, 1);
    }
    lua_settop(L, 1);
    return 1;
}

int GetMetatable(lua_State* L) {
    luaL_checkany(L, 1);
    if (!PushScriptMetatable(L, 1)) {
        lua_pushnil(L);
        return 1;
    }
    lua_pushliteral(L, "__metatable");
    if (lua_rawget(L, -2) == LUA_TNIL) lua_pop(L, 1);
    return 1;
}

int RawSet(lua_State* L) {
    luaL_checktype(L, 1, LUA_TTABLE);
    luaL_checkany(L, 2);
    luaL_checkany(L, 3);
    if (IsWeakModeKey(L, 2) && !lua_isnil(L, 3) && IsGuarded(L, 1)) return luaL_error(L, "%s", kWeakModeRule);
    lua_settop(L, 3);
    lua_rawset(L, 1);
    return 1;
}

// Pushes the first result of calling the global `name` with an empty table (or, should it be
// no function, the global).
void PushIterator(lua_State* L, const char* name) {
    if (GetEngineGlobal(L, name) == LUA_TFUNCTION) {
        lua_newtable(L);
        lua_call(L, 1, 1);
    }
}

}  // namespace

void OpenScriptMetatables(lua_State* L) {
    // Before the script can change them: Lua's own iterators for a table without __pairs or
    // __ipairs.
    PushIterator(L, "pairs");
    const int next = lua_gettop(L);
    PushIterator(L, "ipairs");
    const int ipairsStep = lua_gettop(L);
    lua_createtable(L, 0, static_cast<int>(sizeof kEvents / sizeof kEvents[0]));
    for (const auto& e : kEvents) {
        lua_pushstring(L, e.m_Name);
        lua_pushinteger(L, e.m_Kind);
        int upvalues = 2;
        if (e.m_Kind == EVENT_PAIRS || e.m_Kind == EVENT_IPAIRS) {
            lua_pushvalue(L, e.m_Kind == EVENT_PAIRS ? next : ipairsStep);
            upvalues = 3;
        }
        lua_pushcclosure(L, Forward, upvalues);
        lua_setfield(L, -2, e.m_Name);
    }
    lua_rawsetp(L, LUA_REGISTRYINDEX, &kGuardFieldsKey);
    lua_settop(L, next - 1);
    lua_register(L, "setmetatable", SetMetatable);
    lua_register(L, "getmetatable", GetMetatable);
    lua_register(L, "rawset", RawSet);
}
