#include "core/SaveCodec.h"

#include <cstring>
#include <exception>
#include <memory>
#include <tuple>

#include "core/SaveData.h"
#include "core/SaveMsgpack.h"

namespace {

// Encoding starts in a buffer of this size and grows as needed.
constexpr size_t ENCODE_CAPACITY = 8192;
// Deepest nesting of a valid file: the body, then up to four dimensions.
constexpr size_t MAX_DEPTH = 8;

// One field of a record, converted and packed by the rules of the save files:
// - An array may be shorter than the field (the rest keeps its values) but not longer.
//   msgpack-c's own C-array conversion does the same, but reads through the null element
//   pointer of an empty array, so arrays are walked here.
// - Numbers go through msgpack-c's conversions, which reject wrong kinds and integers out of
//   the field's range, and give floats from float 32, float 64 and integers.
// - A float is always written as float 32 (0xCA and four bytes, big-endian): msgpack-c's
//   pack_float writes a whole value such as 10.0 as an integer, which the format forbids.
template <class T>
struct Field {
    T& value;
};

template <class T>
void ConvertValue(const msgpack::object& o, T& value) {
    o.convert(value);
}

template <class T, size_t N>
void ConvertValue(const msgpack::object& o, T (&value)[N]) {
    if (o.type != msgpack::type::ARRAY || o.via.array.size > N) throw msgpack::type_error();
    for (uint32_t i = 0; i < o.via.array.size; ++i) ConvertValue(o.via.array.ptr[i], value[i]);
}

template <class Stream, class T>
void PackValue(msgpack::packer<Stream>& o, const T& value) {
    o.pack(value);
}

template <class Stream>
void PackValue(msgpack::packer<Stream>& o, const float& value) {
    PackFloat32(o, value);
}

template <class Stream, class T, size_t N>
void PackValue(msgpack::packer<Stream>& o, const T (&value)[N]) {
    o.pack_array(static_cast<uint32_t>(N));
    for (const auto& v : value) PackValue(o, v);
}

}  // namespace

namespace msgpack {
MSGPACK_API_VERSION_NAMESPACE(MSGPACK_DEFAULT_API_NS) {
namespace adaptor {

template <class T>
struct convert<Field<T>> {
    const msgpack::object& operator()(const msgpack::object& o, Field<T>& field) const {
        ConvertValue(o, field.value);
        return o;
    }
};

template <class T>
struct pack<Field<T>> {
    template <class Stream>
    msgpack::packer<Stream>& operator()(msgpack::packer<Stream>& o, const Field<T>& field) const {
        PackValue(o, field.value);
        return o;
    }
};

}  // namespace adaptor
}  // MSGPACK_API_VERSION_NAMESPACE
}  // namespace msgpack

namespace {

// Hands the fields to `use` as one msgpack-c define_array, which packs every field and, when
// reading, converts element i only when the body has more than i elements.
template <class Use, class... T>
decltype(auto) UseFields(Use&& use, T&... values) {
    std::tuple<Field<T>...> fields{Field<T>{values}...};
    return std::apply([&](auto&... f) { return use(msgpack::type::make_define_array(f...)); }, fields);
}

// The fields of each record in file order; one list serves reading and writing. `Record` may
// be const for writing.
template <class Record, class Use>
decltype(auto) WithSaveDataFields(Record& d, Use&& use) {
    return UseFields(use,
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
    return UseFields(use,
        g.m_SeVolume, g.m_BgmVolume, g.m_VoiceVolume, g.m_StageStartCount, g.m_TotalPlaySeconds,  // 0..4
        g.m_ScreenMode, g.m_WalkButtonMode, g.m_LastSlotTable, g.m_ReservedB, g.m_ReservedA,       // 5..9
        g.m_ReservedTableA, g.m_ReservedTableB, g.m_AchievementFlags, g.m_EnjoyMode);              // 10..13
}

template <class Record, class Use>
decltype(auto) WithResultSaveFields(Record& r, Use&& use) {
    return UseFields(use, r.m_StageStarts, r.m_Reserved, r.m_Text);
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

bool UnpackNext(const char* data, size_t size, size_t& offset, msgpack::object_handle& out) {
    return UnpackBounded(data, size, offset, out, MAX_DEPTH);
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
