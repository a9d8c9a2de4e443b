// Precompiled Lua 5.3 chunks written by a 32-bit build carry 4-byte size_t fields (the header's
// size and every long string's length); this build's loader reads 8. The converter rewrites
// such a chunk to this build's layout, walking the whole function tree.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// Rewrites a chunk whose size_t fields are fromSize bytes to toSize bytes (4 or 8). A chunk
// already in the target layout comes back unchanged. False, with a reason, for a chunk that
// is not a Lua 5.3 chunk of a supported layout or is malformed or truncated.
bool ConvertLuaChunk(const uint8_t* data, size_t size, size_t toSize, std::vector<uint8_t>& out,
                     std::string& error);

// The chunk signature, "\x1bLua".
bool IsLuaChunk(const uint8_t* data, size_t size);
