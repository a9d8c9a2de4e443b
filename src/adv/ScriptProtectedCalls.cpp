// pcall and xpcall as talk scripts get them: Lua's own, except that the stop of a spent
// budget or of the clock is not theirs to catch. Lua's would catch it and go on with the
// script, and xpcall would run the script's message handler for it, from inside the count
// hook, where Lua has turned hooks off and no budget could stop the handler again. Here, while
// the stop is in force, both raise it again at once (a call made then raises it before it
// starts) and no message handler runs for it, so the stop unwinds the whole stretch, through
// any number of nested calls, without running script code. Ordinary errors give what Lua's
// give: false and the error, through the message handler for xpcall. Both may yield across
// the call, as Lua's do, so a scene may wait inside one.
//
// They nest at most kMostNested deep on one thread. Lua's own nest without end inside a
// coroutine (a scene's thread): each error they catch there is recovered by lua_resume, which
// lets the script go on at a shallower C depth, and walks the whole call stack at every
// recovery. A tree of pcalls then grows hundreds of thousands deep, and unwinding it, one
// recovery per level, costs the square of that (minutes), however at once each level passes
// the stop on. On the main state Lua's C stack holds them to some hundred already.
#include <cstdint>
#include "adv/ScriptLibraryParts.h"
#include "adv/ScriptLimits.h"

namespace {

constexpr intptr_t kMostNested = 200;
// Units of an error caught: raising it, unwinding to the call and (in a scene's thread)
// lua_resume's recovery, which walks the call stack, cost the time of some hundreds of
// instructions that the count hook never sees. A script that raises and catches errors without
// end then stops on its budget, not on the clock.
constexpr int64_t kCaughtErrorUnits = 500;

// The protected calls open on the thread, kept in the thread's extra space (a new thread
// starts with the main thread's count, which is 0 whenever the engine makes one: no script
// runs then).
intptr_t& Nested(lua_State* L) {
    static_assert(LUA_EXTRASPACE >= sizeof(intptr_t), "a thread's extra space holds the count");
    return *static_cast<intptr_t*>(lua_getextraspace(L));
}

// Counts the call about to be made; refuses one past the limit, with an ordinary error.
void EnterProtectedCall(lua_State* L) {
    if (Nested(L) >= kMostNested)
        luaL_error(L, "protected calls (pcall, xpcall) may nest at most %d deep", static_cast<int>(kMostNested));
    ++Nested(L);
}

bool StopInForce(lua_State* L) {
    const ScriptLimits* limits = ScriptLimits::Of(L);
    return limits && limits->StopInForce();
}

// Where the call was made while the stop is in force: the stop, at the caller's line.
void RefuseWhileStopped(lua_State* L) {
    if (StopInForce(L)) RaiseTooLong(L, 1);
}

// The end of both calls, on their return and after a yield inside them. `extra` is the number
// of stack slots below the results (the true first result among them).
int FinishProtectedCall(lua_State* L, int status, lua_KContext extra) {
    --Nested(L);
    if (status != LUA_OK && status != LUA_YIELD) {
        ScriptLimits* limits = ScriptLimits::Of(L);
        if (limits && limits->StopInForce()) return PassOnStop(L);
        if (limits && limits->Charge(kCaughtErrorUnits)) return RaiseTooLong(L, 1);
        lua_pushboolean(L, 0);
        lua_pushvalue(L, -2);
        return 2;
    }
    return lua_gettop(L) - static_cast<int>(extra);
}

int ProtectedCall(lua_State* L) {
    luaL_checkany(L, 1);
    RefuseWhileStopped(L);
    lua_pushboolean(L, 1);
    lua_insert(L, 1);
    EnterProtectedCall(L);
    const int status = lua_pcallk(L, lua_gettop(L) - 2, LUA_MULTRET, 0, 0, FinishProtectedCall);
    return FinishProtectedCall(L, status, 0);
}

// The message handler xpcall gives Lua: the script's own (upvalue 1), but not for the stop,
// which goes on as it is.
int HandleMessage(lua_State* L) {
    if (StopInForce(L)) return 1;
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    return 1;
}

int ProtectedCallWithHandler(lua_State* L) {
    const int n = lua_gettop(L);
    luaL_checktype(L, 2, LUA_TFUNCTION);
    RefuseWhileStopped(L);
    lua_pushvalue(L, 2);
    lua_pushcclosure(L, HandleMessage, 1);
    lua_replace(L, 2);
    // f, handler, args... -> f, handler, true, f, args...
    lua_pushboolean(L, 1);
    lua_pushvalue(L, 1);
    lua_rotate(L, 3, 2);
    EnterProtectedCall(L);
    const int status = lua_pcallk(L, n - 2, LUA_MULTRET, 2, 2, FinishProtectedCall);
    return FinishProtectedCall(L, status, 2);
}

}  // namespace

void OpenScriptProtectedCalls(lua_State* L) {
    // Lua leaves a new state's extra space as it found it; threads made later copy it.
    Nested(L) = 0;
    lua_pushcfunction(L, ProtectedCall);
    SetEngineGlobal(L, "pcall");
    lua_pushcfunction(L, ProtectedCallWithHandler);
    SetEngineGlobal(L, "xpcall");
}
