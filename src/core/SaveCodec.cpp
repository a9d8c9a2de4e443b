#include "core/SaveCodec.h"

#include <cstring>
#include <exception>
#include <memory>

#include "core/SaveData.h"
#include "core/SaveMsgpack.h"

namespace {

// Encoding starts in a buffer of this size and grows as needed.
constexpr size_t ENCODE_CAPACITY = 8192;
// Deepest nesting of a valid file: the body, then up to four dimensions.
constexpr size_t MAX_DEPTH = 8;

// A float field, always written as float 32 (0xCA and four bytes, big-endian). msgpack-c's own
// pack_float writes a whole value such as 10.0 as an integer, which the file format forbids.
// Reading takes what msgpack-c's float conversion takes: float 32, float 64 and integers.
template <class F, size_t N>
struct Float32Array {
    F (&values)[N];
};

template <class F, size_t N>
Float32Array<F, N> AsFloat32(F (&values)[N]) {
    return {values};
}

}  // namespace

namespace msgpack {
MSGPACK_API_VERSION_NAMESPACE(MSGPACK_DEFAULT_API_NS) {
namespace adaptor {

template <size_t N>
struct convert<Float32Array<float, N>> {
    const msgpack::object& operator()(const msgpack::object& o, Float32Array<float, N>& v) const {
        if (o.type != msgpack::type::ARRAY || o.via.array.size > N) throw msgpack::type_error();
        for (uint32_t i = 0; i < o.via.array.size; ++i) o.via.array.ptr[i].convert(v.values[i]);
        return o;
    }
};

template <class F, size_t N>
struct pack<Float32Array<F, N>> {
    template <class Stream>
    msgpack::packer<Stream>& operator()(msgpack::packer<Stream>& o, const Float32Array<F, N>& v) const {
        o.pack_array(static_cast<uint32_t>(N));
        for (float f : v.values) {
            uint32_t bits;
            std::memcpy(&bits, &f, sizeof bits);
            const char bytes[5] = {static_cast<char>(0xCA), static_cast<char>(bits >> 24), static_cast<char>(bits >> 16),
                                   static_cast<char>(bits >> 8), static_cast<char>(bits)};
            o.pack_str_body(bytes, sizeof bytes);  // appends the bytes as they are
        }
        return o;
    }
};

}  // namespace adaptor
}  // MSGPACK_API_VERSION_NAMESPACE
}  // namespace msgpack

namespace {

// The fields of each record in file order, handed to `use` as one msgpack-c define_array. One
// list serves both directions: define_array packs every field and converts element i only when
// the array has more than i elements; the C-array adaptor accepts shorter arrays and rejects
// longer ones, and the number adaptors reject wrong kinds and out-of-range integers. `Record`
// may be const for packing.
template <class Record, class Use>
decltype(auto) WithSaveDataFields(Record& d, Use&& use) {
    auto playerX = AsFloat32(d.m_PlayerX), playerY = AsFloat32(d.m_PlayerY), attack = AsFloat32(d.m_Attack);
    auto rate0 = AsFloat32(d.m_MagicRates[0]), rate1 = AsFloat32(d.m_MagicRates[1]);
    auto rate2 = AsFloat32(d.m_MagicRates[2]), rate3 = AsFloat32(d.m_MagicRates[3]);
    auto rate4 = AsFloat32(d.m_MagicRates[4]), rate5 = AsFloat32(d.m_MagicRates[5]);
    auto fields = msgpack::type::make_define_array(
        d.m_World, d.m_Stage, d.m_PlaySeconds, d.m_NodeOpened, d.m_StageTries, d.m_StageBest,  // 0..5
        d.m_StageClears, d.m_StageClearsB, d.m_RoadOpened, d.m_SlotValues, d.m_WorldReached,  // 6..10
        d.m_Money, d.m_MoneyEarned, d.m_Fragments, d.m_ShopBought, d.m_Lives, d.m_MaxHp,      // 11..16
        d.m_Value17, playerX, playerY, d.m_MapPosX, d.m_MapPosY, d.m_MapCursor,               // 17..22
        rate0, rate1, rate2, rate3, rate4, rate5,                                              // 23..28
        d.m_Misses, d.m_Value30, d.m_MoneySpent, d.m_Level, d.m_Exp, attack, d.m_NextExp,      // 29..35
        d.m_Progress);                                                                         // 36
    return use(fields);
}

template <class Record, class Use>
decltype(auto) WithGlobalSaveFields(Record& g, Use&& use) {
    return use(msgpack::type::make_define_array(
        g.m_SeVolume, g.m_BgmVolume, g.m_VoiceVolume, g.m_StageStartCount, g.m_TotalPlaySeconds,  // 0..4
        g.m_ScreenMode, g.m_WalkButtonMode, g.m_LastSlotTable, g.m_ReservedB, g.m_ReservedA,       // 5..9
        g.m_ReservedTableA, g.m_ReservedTableB, g.m_AchievementFlags, g.m_EnjoyMode));             // 10..13
}

template <class Record, class Use>
decltype(auto) WithResultSaveFields(Record& r, Use&& use) {
    return use(msgpack::type::make_define_array(r.m_StageStarts, r.m_Reserved, r.m_Text));
}

struct EncodeFields {
    template <class Fields>
    std::string operator()(const Fields& fields) const;
};

template <class Fields>
std::string EncodeFields::operator()(const Fields& fields) const {
    msgpack::sbuffer buffer(ENCODE_CAPACITY);
    msgpack::packer<msgpack::sbuffer> packer(buffer);
    packer.pack(SAVE_VERSION);
    fields.msgpack_pack(packer);
    return std::string(buffer.data(), buffer.size());
}

// Unpacks the next object. The limits keep a forged length from making msgpack-c reserve
// memory for elements the bytes cannot hold: every element takes at least one byte.
bool UnpackNext(const char* data, size_t size, size_t& offset, msgpack::object_handle& out) {
    const size_t left = size - offset;
    const size_t bound = left > 0xFFFFFFFFu ? 0xFFFFFFFFu : left;
    msgpack::unpack_limit limit(bound, bound / 2, bound, bound, bound, MAX_DEPTH);
    try {
        out = msgpack::unpack(data, size, offset, nullptr, nullptr, limit);
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// The version object, then the body; `body` is valid when the answer is Ok.
eSaveDecode UnpackFile(const char* data, size_t size, msgpack::object_handle& body) {
    if (!data || size == 0) return eSaveDecode::Malformed;
    size_t offset = 0;
    msgpack::object_handle version;
    if (!UnpackNext(data, size, offset, version)) return eSaveDecode::Malformed;
    if (version.get().type != msgpack::type::POSITIVE_INTEGER) return eSaveDecode::Malformed;
    if (version.get().via.u64 != SAVE_VERSION) return eSaveDecode::ForeignVersion;
    // Bytes after the body are not looked at.
    if (!UnpackNext(data, size, offset, body)) return eSaveDecode::Malformed;
    return eSaveDecode::Ok;
}

template <class Record, class WithFields>
eSaveDecode Decode(const char* data, size_t size, Record& record, WithFields withFields) {
    msgpack::object_handle body;
    const eSaveDecode result = UnpackFile(data, size, body);
    if (result != eSaveDecode::Ok) return result;
    // A scratch copy takes the conversion, so that a file found malformed half-way through
    // changes nothing.
    auto scratch = std::make_unique<Record>(record);
    try {
        withFields(*scratch, [&](auto&& fields) {
            fields.msgpack_unpack(body.get());
            return 0;
        });
    } catch (const std::exception&) {
        return eSaveDecode::Malformed;
    }
    record = *scratch;
    return eSaveDecode::Ok;
}

}  // namespace

eSaveDecode DecodeSaveData(const char* data, size_t size, cSaveData& record) {
    return Decode(data, size, record, [](cSaveData& d, auto&& use) { return WithSaveDataFields(d, use); });
}

eSaveDecode DecodeGlobalSave(const char* data, size_t size, stGlobalSave& record) {
    return Decode(data, size, record, [](stGlobalSave& g, auto&& use) { return WithGlobalSaveFields(g, use); });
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
