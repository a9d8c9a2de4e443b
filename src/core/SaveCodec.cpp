#include "core/SaveCodec.h"

#include <climits>
#include <cstdint>
#include <cstring>
#include <exception>

#include "core/SaveData.h"
#include "core/SaveMsgpack.h"

namespace {

// Encoding starts in a buffer of this size and grows as needed.
constexpr size_t ENCODE_CAPACITY = 8192;

// The fields of each record in file order; one list serves reading and writing. `Record` may
// be const for writing.
template <class Record, class Use>
decltype(auto) WithSaveDataFields(Record& d, Use&& use) {
    return use(
        d.m_World, d.m_Stage, d.m_PlaySeconds, d.m_NodeOpened, d.m_StageTries, d.m_StageBest,  // 0..5
        d.m_StageClears, d.m_StageClearsB, d.m_RoadOpened, d.m_SlotValues, d.m_WorldReached,  // 6..10
        d.m_Money, d.m_MoneyEarned, d.m_Fragments, d.m_ShopBought, d.m_Lives, d.m_MaxHp,      // 11..16
        d.m_Value17, d.m_PlayerX, d.m_PlayerY, d.m_MapPosX, d.m_MapPosY, d.m_MapCursor,       // 17..22
        d.m_MagicRates[0], d.m_MagicRates[1], d.m_MagicRates[2], d.m_MagicRates[3],            // 23..26
        d.m_MagicRates[4], d.m_MagicRates[5], d.m_Misses, d.m_Value30, d.m_MoneySpent,         // 27..31
        d.m_Level, d.m_Exp, d.m_Attack, d.m_NextExp, d.m_Progress);                            // 32..36
}

template <class Record, class Use>
decltype(auto) WithGlobalSaveFields(Record& g, Use&& use) {
    return use(
        g.m_SeVolume, g.m_BgmVolume, g.m_VoiceVolume, g.m_StageStartCount, g.m_TotalPlaySeconds,  // 0..4
        g.m_ScreenMode, g.m_WalkButtonMode, g.m_LastSlotTable, g.m_ReservedB, g.m_ReservedA,       // 5..9
        g.m_ReservedTableA, g.m_ReservedTableB, g.m_AchievementFlags, g.m_EnjoyMode);              // 10..13
}

template <class Record, class Use>
decltype(auto) WithResultSaveFields(Record& r, Use&& use) {
    return use(r.m_StageStarts, r.m_Reserved, r.m_Text);
}

// ---- Writing --------------------------------------------------------------------------------

template <class Stream, class T>
void PackValue(msgpack::packer<Stream>& o, const T& value) {
    o.pack(value);
}

// A float is always written as float 32 (0xCA and four bytes, big-endian): msgpack-c's
// pack_float writes a whole value such as 10.0 as an integer, which the format forbids.
template <class Stream>
void PackValue(msgpack::packer<Stream>& o, const float& value) {
    PackFloat32(o, value);
}

template <class Stream, class T, size_t N>
void PackValue(msgpack::packer<Stream>& o, const T (&value)[N]) {
    o.pack_array(static_cast<uint32_t>(N));
    for (const auto& v : value) PackValue(o, v);
}

struct EncodeFields {
    template <class... T>
    std::string operator()(const T&... fields) const {
        msgpack::sbuffer buffer(ENCODE_CAPACITY);
        msgpack::packer<msgpack::sbuffer> packer(buffer);
        packer.pack(SAVE_VERSION);
        packer.pack_array(static_cast<uint32_t>(sizeof...(T)));
        (PackValue(packer, fields), ...);
        return std::string(buffer.data(), buffer.size());
    }
};

// ---- Reading --------------------------------------------------------------------------------
// The bytes are read in place, without building MessagePack objects: a save.dat holds about
// 95000 numbers, and an object tree of them (then a scratch copy of the record to convert into)
// made loading sixty times slower than writing.

struct stHead {
    enum eKind { Nil, Bool, Uint, Int, Float32, Float64, Str, Bin, Ext, Array, Map } kind = Nil;
    uint64_t u = 0;      // Uint: any non-negative integer, whichever form it was written in
    int64_t i = 0;       // Int: a negative integer
    float f32 = 0;
    double f64 = 0;
    uint32_t count = 0;  // Array: its elements; Map: its pairs
};

const char* KindName(stHead::eKind kind) {
    switch (kind) {
        case stHead::Nil: return "nil";
        case stHead::Bool: return "a boolean";
        case stHead::Uint:
        case stHead::Int: return "an integer";
        case stHead::Float32: return "a float 32";
        case stHead::Float64: return "a float 64";
        case stHead::Str: return "a string";
        case stHead::Bin: return "a binary";
        case stHead::Ext: return "an extension";
        case stHead::Array: return "an array";
        case stHead::Map: return "a map";
    }
    return "?";
}

class Reader {
public:
    Reader(const uint8_t* data, size_t size, size_t offset = 0) : m_Data(data), m_Size(size), m_Pos(offset) {}

    size_t Offset() const { return m_Pos; }
    const std::string& Error() const { return m_Error; }

    // The common case of the save files, taken without the full decoding: almost every
    // number is a small non-negative integer in one byte.
    bool NextFixint(uint32_t& v) {
        if (m_Pos < m_Size && m_Data[m_Pos] <= 0x7F) {
            v = m_Data[m_Pos++];
            return true;
        }
        return false;
    }

    // The next value's head; the payload of a string, binary or extension is passed over.
    bool Next(stHead& h) {
        if (m_Pos >= m_Size) return CutShort();
        const size_t at = m_Pos;
        const uint8_t b = m_Data[m_Pos++];
        if (b <= 0x7F) return Set(h, stHead::Uint, b);
        if (b >= 0xE0) return SetSigned(h, static_cast<int8_t>(b));
        if (b <= 0x8F) return SetCount(h, stHead::Map, b & 0x0F);
        if (b <= 0x9F) return SetCount(h, stHead::Array, b & 0x0F);
        if (b <= 0xBF) return SkipPayload(h, stHead::Str, b & 0x1F);
        uint64_t v = 0;
        switch (b) {
            case 0xC0: return Set(h, stHead::Nil, 0);
            case 0xC2:
            case 0xC3: return Set(h, stHead::Bool, b & 1);
            case 0xC4: return Be(1, v) && SkipPayload(h, stHead::Bin, v);
            case 0xC5: return Be(2, v) && SkipPayload(h, stHead::Bin, v);
            case 0xC6: return Be(4, v) && SkipPayload(h, stHead::Bin, v);
            case 0xC7: return Be(1, v) && SkipPayload(h, stHead::Ext, v + 1);
            case 0xC8: return Be(2, v) && SkipPayload(h, stHead::Ext, v + 1);
            case 0xC9: return Be(4, v) && SkipPayload(h, stHead::Ext, v + 1);
            case 0xCA: {
                if (!Be(4, v)) return false;
                const uint32_t bits = static_cast<uint32_t>(v);
                h.kind = stHead::Float32;
                std::memcpy(&h.f32, &bits, sizeof bits);
                return true;
            }
            case 0xCB: {
                if (!Be(8, v)) return false;
                h.kind = stHead::Float64;
                std::memcpy(&h.f64, &v, sizeof v);
                return true;
            }
            case 0xCC: return Be(1, v) && Set(h, stHead::Uint, v);
            case 0xCD: return Be(2, v) && Set(h, stHead::Uint, v);
            case 0xCE: return Be(4, v) && Set(h, stHead::Uint, v);
            case 0xCF: return Be(8, v) && Set(h, stHead::Uint, v);
            case 0xD0: return Be(1, v) && SetSigned(h, static_cast<int8_t>(v));
            case 0xD1: return Be(2, v) && SetSigned(h, static_cast<int16_t>(v));
            case 0xD2: return Be(4, v) && SetSigned(h, static_cast<int32_t>(v));
            case 0xD3: return Be(8, v) && SetSigned(h, static_cast<int64_t>(v));
            case 0xD4: return SkipPayload(h, stHead::Ext, 2);
            case 0xD5: return SkipPayload(h, stHead::Ext, 3);
            case 0xD6: return SkipPayload(h, stHead::Ext, 5);
            case 0xD7: return SkipPayload(h, stHead::Ext, 9);
            case 0xD8: return SkipPayload(h, stHead::Ext, 17);
            case 0xD9: return Be(1, v) && SkipPayload(h, stHead::Str, v);
            case 0xDA: return Be(2, v) && SkipPayload(h, stHead::Str, v);
            case 0xDB: return Be(4, v) && SkipPayload(h, stHead::Str, v);
            case 0xDC: return Be(2, v) && SetCount(h, stHead::Array, v);
            case 0xDD: return Be(4, v) && SetCount(h, stHead::Array, v);
            case 0xDE: return Be(2, v) && SetCount(h, stHead::Map, v);
            case 0xDF: return Be(4, v) && SetCount(h, stHead::Map, v);
            default: break;  // 0xC1 is never used
        }
        m_Error = "byte 0xC1 at offset " + std::to_string(at) + " is no MessagePack";
        return false;
    }

    // Passes over one whole value, however deeply nested. Every value takes at least one byte,
    // so a forged count runs out of bytes rather than of time.
    bool Skip() {
        uint64_t pending = 1;
        while (pending > 0) {
            stHead h;
            if (!Next(h)) return false;
            --pending;
            if (h.kind == stHead::Array) pending += h.count;
            if (h.kind == stHead::Map) pending += 2ull * h.count;
        }
        return true;
    }

private:
    bool CutShort() {
        m_Error = "the file is cut short (" + std::to_string(m_Size) + " bytes)";
        return false;
    }
    bool Be(size_t n, uint64_t& v) {
        if (m_Size - m_Pos < n) return CutShort();
        v = 0;
        for (size_t k = 0; k < n; ++k) v = v << 8 | m_Data[m_Pos++];
        return true;
    }
    static bool Set(stHead& h, stHead::eKind kind, uint64_t v) {
        h.kind = kind;
        h.u = v;
        return true;
    }
    static bool SetSigned(stHead& h, int64_t v) {
        if (v >= 0) return Set(h, stHead::Uint, static_cast<uint64_t>(v));
        h.kind = stHead::Int;
        h.i = v;
        return true;
    }
    static bool SetCount(stHead& h, stHead::eKind kind, uint64_t count) {
        h.kind = kind;
        h.count = static_cast<uint32_t>(count);
        return true;
    }
    bool SkipPayload(stHead& h, stHead::eKind kind, uint64_t length) {
        if (m_Size - m_Pos < length) return CutShort();
        m_Pos += static_cast<size_t>(length);
        h.kind = kind;
        return true;
    }

    const uint8_t* m_Data;
    size_t m_Size;
    size_t m_Pos;
    std::string m_Error;
};

// Converts the body's elements into the fields by the rules of the save files:
// - An array may be shorter than the field (the rest keeps its values) but not longer.
// - int fields take integers from -2^31 to 2^31-1, unsigned fields from 0 to 2^32-1, float
//   fields float 32, float 64 and integers; nothing else.
// The checking pass (Apply false) writes nothing, so a file found malformed half-way through
// changes nothing; the applying pass runs only over a checked body.
template <bool Apply>
class FieldPass {
public:
    FieldPass(Reader& reader, std::string* why) : m_Reader(reader), m_Why(why) {}

    template <class T>
    bool Element(int element, T& value) {
        At(element);
        return Value(value);
    }
    // Names the element that later messages are about.
    void At(int element) {
        m_Element = element;
        m_Depth = 0;
    }
    bool Fail(const std::string& rule) {
        if (m_Why) {
            std::string where = "element " + std::to_string(m_Element);
            if (m_Depth > 0) where += ' ';
            for (int d = 0; d < m_Depth; ++d) where += "[" + std::to_string(m_Path[d]) + "]";
            *m_Why = where + ": " + rule;
        }
        return false;
    }
    bool ReaderFailed() { return Fail(m_Reader.Error()); }

private:
    bool Head(stHead& h) { return m_Reader.Next(h) || ReaderFailed(); }
    bool WrongKind(const stHead& h, const char* wanted) {
        return Fail(std::string(KindName(h.kind)) + " where " + wanted + " belongs");
    }
    bool OutOfRange(const stHead& h, const char* field) {
        const std::string value = h.kind == stHead::Uint ? std::to_string(h.u) : std::to_string(h.i);
        return Fail(value + " is out of range for " + field);
    }

    bool Value(int& v) {
        uint32_t small;
        if (m_Reader.NextFixint(small)) {
            if constexpr (Apply) v = static_cast<int>(small);
            return true;
        }
        stHead h;
        if (!Head(h)) return false;
        if (h.kind == stHead::Uint) {
            if (h.u > static_cast<uint64_t>(INT_MAX)) return OutOfRange(h, "an int field");
            if constexpr (Apply) v = static_cast<int>(h.u);
            return true;
        }
        if (h.kind == stHead::Int) {
            if (h.i < INT_MIN) return OutOfRange(h, "an int field");
            if constexpr (Apply) v = static_cast<int>(h.i);
            return true;
        }
        return WrongKind(h, "an integer");
    }
    bool Value(unsigned& v) {
        uint32_t small;
        if (m_Reader.NextFixint(small)) {
            if constexpr (Apply) v = small;
            return true;
        }
        stHead h;
        if (!Head(h)) return false;
        if (h.kind == stHead::Uint) {
            if (h.u > UINT_MAX) return OutOfRange(h, "an unsigned field");
            if constexpr (Apply) v = static_cast<unsigned>(h.u);
            return true;
        }
        if (h.kind == stHead::Int) return OutOfRange(h, "an unsigned field");
        return WrongKind(h, "an integer");
    }
    bool Value(float& v) {
        stHead h;
        if (!Head(h)) return false;
        float f;
        switch (h.kind) {
            case stHead::Float32: f = h.f32; break;
            case stHead::Float64: f = static_cast<float>(h.f64); break;
            case stHead::Uint: f = static_cast<float>(h.u); break;
            case stHead::Int: f = static_cast<float>(h.i); break;
            default: return WrongKind(h, "a number");
        }
        if constexpr (Apply) v = f;
        return true;
    }
    template <class T, size_t N>
    bool Value(T (&v)[N]) {
        stHead h;
        if (!Head(h)) return false;
        if (h.kind != stHead::Array) return WrongKind(h, "an array");
        if (h.count > N)
            return Fail("an array of " + std::to_string(h.count) + " entries where at most " + std::to_string(N) +
                        " fit");
        for (uint32_t i = 0; i < h.count; ++i) {
            m_Path[m_Depth++] = static_cast<int>(i);
            if (!Value(v[i])) return false;
            --m_Depth;
        }
        return true;
    }

    Reader& m_Reader;
    std::string* m_Why;
    int m_Element = 0;
    int m_Path[8] = {};
    int m_Depth = 0;
};

// Runs one pass over the body's elements (the reader stands after the body's head).
template <bool Apply, class Record, class WithFields>
bool RunPass(Reader& reader, uint32_t count, Record& record, std::string* why, WithFields withFields) {
    FieldPass<Apply> pass(reader, why);
    return withFields(record, [&](auto&... fields) {
        constexpr uint32_t fieldCount = sizeof...(fields);
        int element = 0;
        // Element i is converted only when the body has more than i elements.
        auto next = [&](auto& field) {
            const int e = element++;
            return static_cast<uint32_t>(e) >= count || pass.Element(e, field);
        };
        if (!(next(fields) && ...)) return false;
        if constexpr (!Apply) {
            // Elements beyond the last field are not used, but they must be whole.
            for (uint32_t e = fieldCount; e < count; ++e) {
                pass.At(static_cast<int>(e));
                if (!reader.Skip()) return pass.ReaderFailed();
            }
        }
        return true;
    });
}

template <class Record, class WithFields>
eSaveDecode Decode(const char* data, size_t size, Record& record, std::string* why, WithFields withFields) {
    auto malformed = [&](const std::string& text) {
        if (why) *why = text;
        return eSaveDecode::Malformed;
    };
    if (!data || size == 0) return malformed("the file is empty");
    const auto* bytes = reinterpret_cast<const uint8_t*>(data);
    Reader reader(bytes, size);
    stHead version;
    if (!reader.Next(version)) return malformed("the version: " + reader.Error());
    if (version.kind != stHead::Uint)
        return malformed(std::string("the version is ") + KindName(version.kind) + ", not a non-negative integer");
    if (version.u != SAVE_VERSION) {
        if (why) *why = "version " + std::to_string(version.u) + ", not " + std::to_string(SAVE_VERSION);
        return eSaveDecode::ForeignVersion;
    }
    // Bytes after the body are not looked at.
    stHead body;
    if (!reader.Next(body)) return malformed("the body: " + reader.Error());
    if (body.kind != stHead::Array) return malformed(std::string("the body is ") + KindName(body.kind) + ", not an array");
    const size_t elementsAt = reader.Offset();
    if (!RunPass<false>(reader, body.count, record, why, withFields)) return eSaveDecode::Malformed;
    Reader again(bytes, size, elementsAt);
    RunPass<true>(again, body.count, record, nullptr, withFields);
    return eSaveDecode::Ok;
}

}  // namespace

eSaveDecode DecodeSaveData(const char* data, size_t size, cSaveData& record, std::string* why) {
    return Decode(data, size, record, why, [](cSaveData& d, auto&& use) { return WithSaveDataFields(d, use); });
}

eSaveDecode DecodeGlobalSave(const char* data, size_t size, stGlobalSave& record, std::string* why) {
    return Decode(data, size, record, why, [](stGlobalSave& g, auto&& use) { return WithGlobalSaveFields(g, use); });
}

std::string EncodeSaveData(const cSaveData& record) { return WithSaveDataFields(record, EncodeFields()); }

std::string EncodeGlobalSave(const stGlobalSave& record) { return WithGlobalSaveFields(record, EncodeFields()); }

std::string EncodeResultSave(const stResultSave& record) { return WithResultSaveFields(record, EncodeFields()); }

std::string EncodeAchievementIds(const std::set<int>& ids) {
    msgpack::sbuffer buffer(ENCODE_CAPACITY);
    msgpack::packer<msgpack::sbuffer> packer(buffer);
    packer.pack_array(static_cast<uint32_t>(ids.size()));
    for (int id : ids) packer.pack_int(id);
    return std::string(buffer.data(), buffer.size());
}

bool UnpackBounded(const char* data, size_t size, size_t& offset, msgpack::object_handle& out, size_t maxDepth) {
    if (offset > size) return false;
    const size_t left = size - offset;
    const size_t bound = left > 0xFFFFFFFFu ? 0xFFFFFFFFu : left;
    msgpack::unpack_limit limit(bound, bound / 2, bound, bound, bound, maxDepth);
    try {
        out = msgpack::unpack(data, size, offset, nullptr, nullptr, limit);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}
