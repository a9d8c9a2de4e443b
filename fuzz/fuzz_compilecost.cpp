// The compile-cost scan against Lua's own compiler, on arbitrary bytes: where the scan stops
// short of the end without refusing the chunk, it met what stops Lua's compiler, so Lua must
// refuse the chunk too (a scan that stopped where Lua goes on would let what follows compile
// uncounted); and the scan's own work stays within some steps per byte it read, whatever the
// bytes are.
#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "adv/ScriptCompileCost.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    const stCompileCost cost = ScanCompileCost(text, size);
    if (cost.m_Work > 16 * cost.m_BytesRead + 4096) {
        std::fprintf(stderr, "the scan worked %llu steps on %zu bytes\n", static_cast<unsigned long long>(cost.m_Work),
                     cost.m_BytesRead);
        std::abort();
    }
    if (cost.m_ReadToTheEnd || cost.m_TooCostly) return 0;
    lua_State* L = luaL_newstate();
    if (!L) return 0;
    const int status = luaL_loadbufferx(L, text, size, "=input", "t");
    lua_close(L);
    if (status == LUA_OK) {
        std::fprintf(stderr, "the scan stopped at byte %zu of a chunk Lua compiles\n", cost.m_BytesRead);
        std::abort();
    }
    return 0;
}
