#include "adv/ScriptLoader.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "adv/CharaRegistry.h"
#include "adv/ScriptCompileCost.h"
#include "adv/ScriptChunk32.h"
#include "adv/ScriptLimits.h"
#include "framework/file/ArchiveFileList.h"
#include "framework/file/Mount.h"
#include "framework/file/SyncReadFile.h"
#include "framework/file/WholeReader.h"
#include "framework/util/TextCode.h"
#include "platform/KitSystem.h"

int g_ScriptReportSink = SCRIPT_REPORT_STDOUT_AND_LOG;

namespace {

// A script file whole, within a script's limit (platform/common/WholeFile.h); false when it is
// larger, which the caller says as the script's error. What the size cannot bound, the steps
// whose cost grows with the square of what a chunk holds, the compile-cost scan bounds
// (ScriptCompileCost.h).
bool ReadAll(Dorvik::File::IReadFile& file, const std::string& path, std::vector<uint8_t>& out) {
    std::string refusal;
    return Dorvik::File::ReadWholeFile(file, eWholeFileKind::Script, path, out, &refusal);
}

enum eTwin { TWIN_NONE, TWIN_READ, TWIN_TOO_LARGE };

// The precompiled twin from the game's archives only: a loose ".bin" beside the game is
// never loaded, since bytecode can do what no source can.
eTwin ReadArchivedTwin(const std::string& path, std::vector<uint8_t>& out) {
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return TWIN_NONE;
    const std::u16string key = ToWideString((path.substr(0, dot) + ".bin").c_str());
    for (const stMount& mount : g_Mounts) {
        if (!mount.m_Archive) continue;
        if (auto reader = mount.m_Archive->OpenEntry(key, 0, 1, 0))
            return ReadAll(*reader, path, out) ? TWIN_READ : TWIN_TOO_LARGE;
    }
    return TWIN_NONE;
}

// Mended: a script over the limit was refused as not being UTF-8.
int PushTooLarge(lua_State* L, const char* path) {
    lua_pushfstring(L, "Error: %s is too large (a script may hold at most %d MB)", path,
                    static_cast<int>(kit::WholeFileLimit(eWholeFileKind::Script) >> 20));
    return LUA_ERRFILE;
}

// The cap's refusal of a file: which file, and what the cap holds.
void PushCapRefusal(lua_State* L, const char* path, size_t cap) {
    lua_pushfstring(L, "Error: %s could not be loaded: the script memory cap refused it (a script holds at most %d MB)",
                    path, static_cast<int>(cap >> 20));
}

struct stBlockReader {
    const uint8_t* m_Data;
    size_t m_Left;
};

// Hands the chunk over in blocks of up to 4096 bytes.
const char* ReadBlock(lua_State*, void* data, size_t* size) {
    auto* r = static_cast<stBlockReader*>(data);
    const size_t n = r->m_Left < 4096 ? r->m_Left : 4096;
    *size = n;
    const char* block = reinterpret_cast<const char*>(r->m_Data);
    r->m_Data += n;
    r->m_Left -= n;
    return n ? block : nullptr;
}

int Load(lua_State* L, const uint8_t* data, size_t size, const char* chunkName, const char* mode) {
    stBlockReader reader{data, size};
    // What the chunk compiles to stays in the state: it counts against the cap.
    ScriptCappedOperation capped(L);
    return lua_load(L, ReadBlock, &reader, chunkName, mode);
}

// A source, refused unread by the compiler when compiling it would take too long (a
// precompiled chunk has nothing left to compile).
int LoadSource(lua_State* L, const char* path, const uint8_t* data, size_t size, const char* chunkName) {
    const std::string why = CheckCompileCost(reinterpret_cast<const char*>(data), size);
    if (!why.empty()) {
        lua_pushfstring(L, "Error: %s %s", path, why.c_str());
        return LUA_ERRSYNTAX;
    }
    return Load(L, data, size, chunkName, "t");
}

int LoadBody(lua_State* L, const char* path, const char* chunkName, size_t& compiled) {
    const std::string p(path);
    if (!IsSafeTalkPath(p)) {
        lua_pushfstring(L, "Error: cannot open %s: the path leaves the data folders", path);
        return LUA_ERRFILE;
    }
    std::vector<uint8_t> bytes;
    const eTwin twin = ReadArchivedTwin(p, bytes);
    if (twin == TWIN_TOO_LARGE) return PushTooLarge(L, path);
    if (twin == TWIN_READ) {
        if (IsLuaChunk(bytes.data(), bytes.size())) {
            std::vector<uint8_t> converted;
            std::string why;
            if (!ConvertLuaChunk(bytes.data(), bytes.size(), sizeof(size_t), converted, why)) {
                lua_pushfstring(L, "Error: %s: %s", path, why.c_str());
                return LUA_ERRFILE;
            }
            compiled = converted.size();
            return Load(L, converted.data(), converted.size(), chunkName, "b");
        }
        compiled = bytes.size();
        return LoadSource(L, path, bytes.data(), bytes.size(), chunkName);
    }
    Dorvik::File::SyncReadFile file(ToWideString(path));
    if (!file.IsOpen()) {
        lua_pushfstring(L, "Error: cannot %s %s: %s", "fopen", path, std::strerror(ENOENT));
        return LUA_ERRFILE;
    }
    if (!ReadAll(file, p, bytes)) return PushTooLarge(L, path);
    if (bytes.size() < 3 || bytes[0] != 0xEF || bytes[1] != 0xBB || bytes[2] != 0xBF) {
        lua_pushfstring(L, "Error: %s is not %s", path, "UTF-8(BOM)");
        return LUA_ERRFILE;
    }
    // Sources are text: a source that holds bytecode is refused by the loader.
    compiled = bytes.size() - 3;
    return LoadSource(L, path, bytes.data() + 3, bytes.size() - 3, chunkName);
}

}  // namespace

int LoadScriptFile(lua_State* L, const char* path, size_t* compiled) {
    const ScriptLimits* limits = ScriptLimits::Of(L);
    const uint64_t refusals = limits ? limits->Refusals() : 0;
    lua_pushfstring(L, "@%s", path);
    size_t bytes = 0;
    const int status = LoadBody(L, path, lua_tostring(L, -1), bytes);
    lua_remove(L, -2);
    if (compiled) *compiled = bytes;
    // Mended: a file the cap refused was told as Lua's bare "not enough memory", which named
    // neither the file nor the cap.
    if (status == LUA_ERRMEM && limits && limits->Refusals() != refusals) {
        lua_pop(L, 1);
        PushCapRefusal(L, path, limits->Cap());
    }
    return status;
}

int LuaEngineLoadfile(lua_State* L) {
    // Mended: a call without a path is an argument error, not a load of no path.
    const char* path = luaL_checkstring(L, 1);
    if (ScriptLimits* limits = ScriptLimits::Of(L); limits && limits->Charge(ScriptLimits::kCallCost))
        return RaiseTooLong(L, 1);
    int status;
    size_t compiled = 0;
    {
        ScriptEngineSection section(L);
        status = LoadScriptFile(L, path, &compiled);
    }
    // The text it compiled, charged as load charges it (once compiled: the loader's limit
    // bounds what one call takes).
    if (ScriptLimits* limits = ScriptLimits::Of(L);
        limits && limits->Charge(static_cast<int64_t>(compiled / ScriptLimits::kBytesPerUnit)))
        return RaiseTooLong(L, 1);
    if (status == LUA_OK) return 1;
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

void WriteScriptReport(const std::string& text) {
    std::FILE* out = g_ScriptReportSink == SCRIPT_REPORT_STDERR_AND_LOG ? stderr : stdout;
    std::fprintf(out, "%s\n", text.c_str());
    std::fflush(out);
    // Mended: the game told reports on standard output alone, which a player never sees, and
    // Log.txt held nothing of a scene that failed.
    KitLogError("talk script: " + text.substr(0, text.find('\n')));
}

namespace {

// What one report shows at most.
constexpr int kInnerLevels = 20;
constexpr int kOuterLevels = 10;
constexpr size_t kMaxMessageBytes = 4096;
constexpr size_t kMaxNameBytes = 200;

// Text cut to a length, with a mark that it was cut.
std::string Bounded(const char* text, size_t length, size_t most) {
    if (length <= most) return std::string(text, length);
    return std::string(text, most) + "... (" + std::to_string(length - most) + " more bytes)";
}

// The deepest stack level that exists (0 for none). lua_getstack walks from the top to the
// level asked for, so the levels are found by doubling and halving rather than one by one.
int StackDepth(lua_State* L) {
    lua_Debug ar;
    if (!lua_getstack(L, 1, &ar)) return 0;
    int found = 1, missing = 2;
    while (lua_getstack(L, missing, &ar)) {
        found = missing;
        if (missing > INT_MAX / 2) return found;
        missing *= 2;
    }
    while (missing - found > 1) {
        const int mid = found + (missing - found) / 2;
        if (lua_getstack(L, mid, &ar))
            found = mid;
        else
            missing = mid;
    }
    return found;
}

void AppendLevel(lua_State* L, int level, std::string& text) {
    lua_Debug ar;
    if (!lua_getstack(L, level, &ar)) return;
    lua_getinfo(L, "Sln", &ar);
    text += "#" + std::to_string(level) + " ";
    if (ar.name)
        text += std::string("<") + ar.namewhat + "> \"" + Bounded(ar.name, std::strlen(ar.name), kMaxNameBytes) + "\"";
    else
        text += "--";
    text += " (called";
    if (ar.currentline > 0) text += " at line " + std::to_string(ar.currentline);
    text += " in ";
    if (ar.linedefined > 0)
        text += "function block between line " + std::to_string(ar.linedefined) + ".." +
                std::to_string(ar.lastlinedefined) + " of ";
    text += ar.short_src;
    text += ")\n";
}

}  // namespace

void PrintLuaError(lua_State* L) {
    ScriptEngineSection section(L);
    std::string text = "ERROR: ";
    if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER) {
        size_t length = 0;
        const char* message = lua_tolstring(L, -1, &length);
        text += Bounded(message, length, kMaxMessageBytes);
    } else {
        text += std::string("(error object is a ") + luaL_typename(L, -1) + " value)";
    }
    text += "\n\nBacktrace:\n";
    // Mended: a runaway recursion printed every one of its levels, in time growing with the
    // square of the depth; the innermost and the outermost levels tell where it went wrong.
    const int depth = StackDepth(L);
    const bool cut = depth > kInnerLevels + kOuterLevels;
    for (int level = 1; level <= (cut ? kInnerLevels : depth); ++level) AppendLevel(L, level, text);
    if (cut) {
        const int outer = depth - kOuterLevels + 1;
        text += "... " + std::to_string(outer - kInnerLevels - 1) + " levels left out ...\n";
        for (int level = outer; level <= depth; ++level) AppendLevel(L, level, text);
    }
    lua_pop(L, 1);
    lua_pushlstring(L, text.data(), text.size());
    WriteScriptReport(text);
}
