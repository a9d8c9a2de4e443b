// Precompiled chunks from arbitrary bytes: the 32-bit chunk converter, then Lua's loader on
// what it accepts (loaded, never run).
#include <lua.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "adv/ScriptChunk32.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::vector<uint8_t> native, narrow, back;
    std::string why;
    if (!ConvertLuaChunk(data, size, sizeof(size_t), native, why)) return 0;
    // What converts converts back, to the same bytes.
    if (!ConvertLuaChunk(native.data(), native.size(), 4, narrow, why)) {
        if (why.find("too long") == std::string::npos) std::abort();
    } else if (!ConvertLuaChunk(narrow.data(), narrow.size(), sizeof(size_t), back, why) || back != native) {
        std::abort();
    }
    lua_State* L = luaL_newstate();
    luaL_loadbufferx(L, reinterpret_cast<const char*>(native.data()), native.size(), "=fuzz", "b");
    lua_close(L);
    return 0;
}
