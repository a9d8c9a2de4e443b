// The parts of the talk scripts' libraries that stand apart from ScriptLibraries.cpp; each
// replaces globals of the base library, so OpenScriptLibraries opens them after it.
#pragma once

#include <lua.hpp>

// pcall and xpcall that cannot catch the stop of a spent budget or of the clock
// (ScriptProtectedCalls.cpp).
void OpenScriptProtectedCalls(lua_State* L);
// setmetatable, getmetatable and rawset without weak tables and finalizers
// (ScriptMetatables.cpp).
void OpenScriptMetatables(lua_State* L);
