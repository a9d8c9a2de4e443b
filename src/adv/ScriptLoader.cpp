#include "adv/ScriptLoader.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include "adv/CharaRegistry.h"
#include "adv/ScriptChunk32.h"
#include "framework/file/ArchiveFileList.h"
#include "framework/file/Mount.h"
#include "framework/file/SyncReadFile.h"
#include "framework/util/TextCode.h"
#include "platform/KitSystem.h"

int g_ScriptReportSink = SCRIPT_REPORT_STDOUT;

namespace {

constexpr size_t kMaxScriptBytes = size_t{64} << 20;

bool ReadAll(Dorvik::File::IReadFile& file, std::vector<uint8_t>& out) {
    const int64_t size = file.GetSize();
    if (size < 0 || static_cast<uint64_t>(size) > kMaxScriptBytes) return false;
    out.resize(static_cast<size_t>(size));
    out.resize(file.Read(out.data(), static_cast<uint32_t>(out.size())));
    return true;
}

// The precompiled twin from the game's archives only: a loose ".bin" beside the game is
// never loaded, since bytecode can do what no source can.
bool ReadArchivedTwin(const std::string& path, std::vector<uint8_t>& out) {
    const size_t slash = path.find_last_of("/\\");
    const size_t dot = path.rfind('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return false;
    const std::u16string key = ToWideString((path.substr(0, dot) + ".bin").c_str());
    for (const stMount& mount : g_Mounts) {
        if (!mount.m_Archive) continue;
        if (auto reader = mount.m_Archive->OpenEntry(key, 0, 1, 0)) return ReadAll(*reader, out);
    }
    return false;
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
    return lua_load(L, ReadBlock, &reader, chunkName, mode);
}

int LoadBody(lua_State* L, const char* path, const char* chunkName) {
    const std::string p(path);
    if (!IsSafeTalkPath(p)) {
        lua_pushfstring(L, "Error: cannot open %s: the path leaves the data folders", path);
        return LUA_ERRFILE;
    }
    std::vector<uint8_t> bytes;
    if (ReadArchivedTwin(p, bytes)) {
        if (IsLuaChunk(bytes.data(), bytes.size())) {
            std::vector<uint8_t> converted;
            std::string why;
            if (!ConvertLuaChunk(bytes.data(), bytes.size(), sizeof(size_t), converted, why)) {
                lua_pushfstring(L, "Error: %s: %s", path, why.c_str());
                return LUA_ERRFILE;
            }
            return Load(L, converted.data(), converted.size(), chunkName, "b");
        }
        return Load(L, bytes.data(), bytes.size(), chunkName, "t");
    }
    Dorvik::File::SyncReadFile file(ToWideString(path));
    if (!file.IsOpen()) {
        lua_pushfstring(L, "Error: cannot %s %s: %s", "fopen", path, std::strerror(ENOENT));
        return LUA_ERRFILE;
    }
    if (!ReadAll(file, bytes) || bytes.size() < 3 || bytes[0] != 0xEF || bytes[1] != 0xBB || bytes[2] != 0xBF) {
        lua_pushfstring(L, "Error: %s is not %s", path, "UTF-8(BOM)");
        return LUA_ERRFILE;
    }
    // Sources are text: a source that holds bytecode is refused by the loader.
    return Load(L, bytes.data() + 3, bytes.size() - 3, chunkName, "t");
}

}  // namespace

int LoadScriptFile(lua_State* L, const char* path) {
    lua_pushfstring(L, "@%s", path);
    const int status = LoadBody(L, path, lua_tostring(L, -1));
    lua_remove(L, -2);
    return status;
}

int LuaEngineLoadfile(lua_State* L) {
    // Mended: a call without a path is an argument error, not a load of no path.
    const char* path = luaL_checkstring(L, 1);
    if (LoadScriptFile(L, path) == LUA_OK) return 1;
    lua_pushnil(L);
    lua_insert(L, -2);
    return 2;
}

void WriteScriptReport(const std::string& text) {
    if (g_ScriptReportSink == SCRIPT_REPORT_STDERR_AND_LOG) {
        std::fprintf(stderr, "%s\n", text.c_str());
        std::fflush(stderr);
        const size_t end = text.find('\n');
        KitLogError("talk script: " + text.substr(0, end));
    } else {
        std::fprintf(stdout, "%s\n", text.c_str());
        std::fflush(stdout);
    }
}

void PrintLuaError(lua_State* L) {
    std::string text = "ERROR: ";
    if (lua_type(L, -1) == LUA_TSTRING || lua_type(L, -1) == LUA_TNUMBER)
        text += lua_tostring(L, -1);
    else
        text += std::string("(error object is a ") + luaL_typename(L, -1) + " value)";
    text += "\n\nBacktrace:\n";
    lua_Debug ar;
    for (int level = 1; lua_getstack(L, level, &ar); ++level) {
        lua_getinfo(L, "Sln", &ar);
        text += "#" + std::to_string(level) + " ";
        if (ar.name)
            text += std::string("<") + ar.namewhat + "> \"" + ar.name + "\"";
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
    lua_pop(L, 1);
    lua_pushlstring(L, text.data(), text.size());
    WriteScriptReport(text);
}
