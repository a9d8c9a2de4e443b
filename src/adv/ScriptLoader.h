// Reading talk scripts: the loader every script goes through, the engine's "loadfile", and
// the report every Lua failure produces.
#pragma once

#include <lua.hpp>

#include <string>

// Loads the script at a data path as a function on the state's stack (Lua's status; on
// failure the message is on the stack instead). A precompiled twin (the path with ".bin" in
// place of its extension) is taken from the game's archives only; the source must begin with
// the UTF-8 byte-order mark; a file over 8 MB is refused as too large, and a source whose
// compile would take too long (CheckCompileCost) is refused unread. Paths that leave the
// data folders are refused (IsSafeTalkPath). Call it in a ScriptEngineSection: the chunk
// itself is compiled under the state's memory cap, and a file the cap refuses is refused
// naming the file and the cap (LUA_ERRMEM). `compiled`, when given, is set to the bytes handed
// to the compiler.
int LoadScriptFile(lua_State* L, const char* path, size_t* compiled = nullptr);

// The global "loadfile" scripts get: loadfile(path) -> function, or nil and the message;
// charged for the text it compiles, as load is.
int LuaEngineLoadfile(lua_State* L);

// Replaces the message on top of the stack by the full report (message and backtrace) and
// writes it out. A long message is cut, and a deep stack shows its innermost 20 and
// outermost 10 levels with the count of those left out between them.
void PrintLuaError(lua_State* L);

// Where reports go: the standard output stream (the game) or the standard error stream (the
// replay tool, whose standard output is its record), and either way one error line of the kit
// log, the report's first line.
enum eScriptReportSink { SCRIPT_REPORT_STDOUT_AND_LOG = 0, SCRIPT_REPORT_STDERR_AND_LOG = 1 };
extern int g_ScriptReportSink;
// Writes one report or loader message (a line end is added).
void WriteScriptReport(const std::string& text);
