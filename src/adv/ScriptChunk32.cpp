/*
 * Checks the header of a precompiled Lua 5.3 chunk, then walks its function tree field by field
 * and copies each one to the output. The only changes are the header's size_t width byte and the
 * size field of each long string, which is moved from the source width to the target width.
 * ConvertLuaChunk validates the header and layout and copies the fixed-size header. It then hands
 * the rest to a Walker, whose Function recurses over nested functions. All of Walker's helpers
 * share one read position and one output vector, so fields must be read in the chunk's exact
 * order. On any failure the first reason is reported and the output is cleared.
 */
#include "adv/ScriptChunk32.h"

#include <cstring>

namespace {

constexpr uint8_t kSignature[] = {0x1B, 'L', 'u', 'a'};
constexpr uint8_t kData[] = {0x19, 0x93, '\r', '\n', 0x1A, '\n'};
constexpr int kMaxDepth = 200;  // nested functions; deeper is refused rather than recursed
// Constant tags of a 5.3 chunk.
enum { TAG_NIL = 0, TAG_BOOLEAN = 1, TAG_FLOAT = 3, TAG_INTEGER = 19, TAG_SHORT_STRING = 4, TAG_LONG_STRING = 20 };

// Reads from m_Data at m_Pos and appends to m_Out as it goes. m_From and m_To are the source and
// target widths of a long string's size field, and m_MainUpvalues keeps the main function's
// upvalue count for the check after the walk.
struct Walker {
    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Pos = 0;
    size_t m_From;
    size_t m_To;
    std::vector<uint8_t>& m_Out;
    std::string m_Error;
    uint32_t m_MainUpvalues = 0;

    bool Fail(const char* why) {
        // Keeps only the first reason, so a later Fail cannot overwrite the cause.
        if (m_Error.empty()) m_Error = why;
        return false;
    }
    bool Copy(size_t n) {
        // Compares n with the bytes left instead of computing m_Pos + n, so that sum cannot
        // overflow; m_Pos never passes m_Size.
        if (n > m_Size - m_Pos) return Fail("truncated chunk");
        m_Out.insert(m_Out.end(), m_Data + m_Pos, m_Data + m_Pos + n);
        m_Pos += n;
        return true;
    }
    bool Byte(uint8_t& b) {
        if (m_Pos >= m_Size) return Fail("truncated chunk");
        b = m_Data[m_Pos++];
        m_Out.push_back(b);
        return true;
    }
    // An int count (4 bytes, little-endian), checked against what each item needs at least.
    bool Count(uint32_t& n, size_t minItemSize) {
        if (4 > m_Size - m_Pos) return Fail("truncated chunk");
        std::memcpy(&n, m_Data + m_Pos, 4);
        if (static_cast<int32_t>(n) < 0) return Fail("negative count");
        // Refuses a count that cannot fit in the remaining bytes before any loop or copy runs that
        // many times. With 30 bytes left after the count and 4-byte items, any count above 7
        // fails.
        if (minItemSize && n > (m_Size - m_Pos - 4) / minItemSize) return Fail("count past the end of the chunk");
        return Copy(4);
    }
    // A size of 0 is a missing string, which Lua's loader keeps as a null pointer: allowed for
    // a source or an upvalue name (Lua checks those), refused where Lua would follow it (a
    // constant is dereferenced as it loads, a local's name when an error names it).
    bool String(bool required = false) {
        uint8_t head = 0;
        if (!Byte(head)) return false;
        uint64_t size = head;
        // A long string's size follows in m_From little-endian bytes. It is written back as 0xFF
        // and m_To bytes, so widening from 4 to 8 adds four zero high bytes.
        if (head == 0xFF) {
            m_Out.pop_back();
            if (m_From > m_Size - m_Pos) return Fail("truncated chunk");
            size = 0;
            for (size_t i = 0; i < m_From; ++i) size |= static_cast<uint64_t>(m_Data[m_Pos + i]) << (8 * i);
            m_Pos += m_From;
            if (m_To == 4 && size > 0xFFFFFFFFu) return Fail("string too long for the target layout");
            m_Out.push_back(0xFF);
            for (size_t i = 0; i < m_To; ++i) m_Out.push_back(static_cast<uint8_t>(size >> (8 * i)));
        }
        if (size == 0) return required ? Fail("a constant or local name without its string") : true;
        // The stored size counts a trailing zero that the chunk does not hold, so a size of 6
        // copies 5 bytes.
        return Copy(static_cast<size_t>(size - 1));
    }
    bool Function(int depth) {
        if (depth > kMaxDepth) return Fail("functions nested too deeply");
        uint8_t b = 0;
        uint32_t n = 0;
        if (!String() || !Copy(4 + 4) || !Byte(b) || !Byte(b) || !Byte(b)) return false;  // lines, params, vararg, stack
        // Instructions are 4 bytes each, as the header check requires, so each code item needs at
        // least 4 bytes.
        if (!Count(n, 4) || !Copy(size_t{n} * 4)) return false;                            // code
        const uint32_t code = n;
        if (!Count(n, 1)) return false;                                                    // constants
        for (uint32_t i = 0; i < n; ++i) {
            uint8_t tag = 0;
            if (!Byte(tag)) return false;
            switch (tag) {
                case TAG_NIL: break;
                case TAG_BOOLEAN: if (!Byte(b)) return false; break;
                case TAG_FLOAT:
                case TAG_INTEGER: if (!Copy(8)) return false; break;
                case TAG_SHORT_STRING:
                case TAG_LONG_STRING: if (!String(true)) return false; break;
                default: return Fail("unknown constant type");
            }
        }
        if (!Count(n, 2) || !Copy(size_t{n} * 2)) return false;  // upvalues
        const uint32_t upvalues = n;
        // Only the outermost function, at depth 0, sets this; it is compared with the header's
        // upvalue byte after the walk.
        if (depth == 0) m_MainUpvalues = n;
        if (!Count(n, 1)) return false;  // nested functions
        for (uint32_t i = 0; i < n; ++i)
            if (!Function(depth + 1)) return false;
        if (!Count(n, 4) || !Copy(size_t{n} * 4)) return false;  // line info
        // Lua's loader trusts these: more upvalue names than upvalues are written past the
        // end of the upvalue array, and line info is read by instruction index.
        if (n != 0 && n != code) return Fail("line info does not match the code");
        if (!Count(n, 1)) return false;                          // locals
        for (uint32_t i = 0; i < n; ++i)
            if (!String(true) || !Copy(8)) return false;
        if (!Count(n, 1)) return false;  // upvalue names
        if (n > upvalues) return Fail("more upvalue names than upvalues");
        for (uint32_t i = 0; i < n; ++i)
            if (!String()) return false;
        return true;
    }
};

}  // namespace

bool IsLuaChunk(const uint8_t* data, size_t size) {
    return size >= sizeof kSignature && std::memcmp(data, kSignature, sizeof kSignature) == 0;
}

bool ConvertLuaChunk(const uint8_t* data, size_t size, size_t toSize, std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    // Signature, version byte, format byte, the six data bytes and the five size bytes read below;
    // data[13] holds the size_t width.
    constexpr size_t kHeader = 4 + 1 + 1 + 6 + 5;
    if (!IsLuaChunk(data, size)) return error = "not a precompiled Lua chunk", false;
    if (size < kHeader + 16 + 1) return error = "truncated chunk header", false;
    if (data[4] != 0x53 || data[5] != 0) return error = "not a Lua 5.3 chunk", false;
    if (std::memcmp(data + 6, kData, sizeof kData) != 0) return error = "corrupted chunk header", false;
    const uint8_t intSize = data[12], sizeTSize = data[13], instrSize = data[14], integerSize = data[15],
                  numberSize = data[16];
    if (intSize != 4 || instrSize != 4 || integerSize != 8 || numberSize != 8 || (sizeTSize != 4 && sizeTSize != 8))
        return error = "chunk of a foreign layout", false;
    int64_t checkInt = 0;
    double checkNum = 0;
    std::memcpy(&checkInt, data + kHeader, 8);
    std::memcpy(&checkNum, data + kHeader + 8, 8);
    if (checkInt != 0x5678 || checkNum != 370.5) return error = "chunk of a foreign byte order or number format", false;
    if (toSize != 4 && toSize != 8) return error = "unsupported target layout", false;

    Walker w{data, size, 0, sizeTSize, toSize, out, {}};
    // This copy cannot fail, because the size check above covers these bytes. Only the size_t
    // width byte is then rewritten to the target.
    w.Copy(kHeader + 16 + 1);  // header, check values, upvalue count
    out[13] = static_cast<uint8_t>(toSize);
    if (!w.Function(0)) {
        error = w.m_Error;
        out.clear();
        return false;
    }
    if (w.m_MainUpvalues != data[kHeader + 16]) {
        error = "the chunk's upvalue count does not match its main function";
        out.clear();
        return false;
    }
    // The walk must end exactly at the chunk's end; trailing bytes are refused rather than
    // dropped.
    if (w.m_Pos != size) {
        error = "bytes after the chunk";
        out.clear();
        return false;
    }
    return true;
}
