#include "core/SaveCodec.h"

#include <exception>
#include <memory>

#include "core/SaveData.h"
#include "core/SaveMsgpack.h"

namespace {

// Encoding starts in a buffer of this size and grows as needed.
constexpr size_t ENCODE_CAPACITY = 8192;
// Deepest nesting of a valid file: the body, then up to four dimensions.
constexpr size_t MAX_DEPTH = 8;

// The fields of each record in file order. One list serves both directions: msgpack-c's
// define_array packs every field and converts element i only when the array has more than
// i elements; the C-array adaptor accepts shorter arrays and rejects longer ones, and the
// number adaptors reject wrong kinds and out-of-range integers. `Record` may be const for
// packing.
template <class Record>
auto SaveDataFields(Record& d) {
    return msgpack::type::make_define_array(
        d.m_World, d.m_Stage, d.m_PlaySeconds, d.m_NodeOpened, d.m_StageTries, d.m_StageBest,  // 0..5
        d.m_StageClears, d.m_StageClearsB, d.m_RoadOpened, d.m_SlotValues, d.m_WorldReached,  // 6..10
        d.m_Money, d.m_MoneyEarned, d.m_Fragments, d.m_ShopBought, d.m_Lives, d.m_MaxHp,      // 11..16
        d.m_Value17, d.m_PlayerX, d.m_PlayerY, d.m_MapPosX, d.m_MapPosY, d.m_MapCursor,       // 17..22
        d.m_MagicRates[0], d.m_MagicRates[1], d.m_MagicRates[2], d.m_MagicRates[3],            // 23..26
        d.m_MagicRates[4], d.m_MagicRates[5], d.m_Misses, d.m_Value30, d.m_MoneySpent,         // 27..31
        d.m_Level, d.m_Exp, d.m_Attack, d.m_NextExp, d.m_Progress);                            // 32..36
}

template <class Record>
auto GlobalSaveFields(Record& g) {
    return msgpack::type::make_define_array(
        g.m_SeVolume, g.m_BgmVolume, g.m_VoiceVolume, g.m_StageStartCount, g.m_TotalPlaySeconds,  // 0..4
        g.m_ScreenMode, g.m_WalkButtonMode, g.m_LastSlotTable, g.m_ReservedB, g.m_ReservedA,       // 5..9
        g.m_ReservedTableA, g.m_ReservedTableB, g.m_AchievementFlags, g.m_EnjoyMode);              // 10..13
}

template <class Record>
auto ResultSaveFields(Record& r) {
    return msgpack::type::make_define_array(r.m_StageStarts, r.m_Reserved, r.m_Text);
}

template <class Fields>
std::string Encode(const Fields& fields) {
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

template <class Record, class FieldsOf>
eSaveDecode Decode(const char* data, size_t size, Record& record, FieldsOf fieldsOf) {
    msgpack::object_handle body;
    const eSaveDecode result = UnpackFile(data, size, body);
    if (result != eSaveDecode::Ok) return result;
    // A scratch copy takes the conversion, so that a file found malformed half-way through
    // changes nothing.
    auto scratch = std::make_unique<Record>(record);
    try {
        auto fields = fieldsOf(*scratch);
        fields.msgpack_unpack(body.get());
    } catch (const std::exception&) {
        return eSaveDecode::Malformed;
    }
    record = *scratch;
    return eSaveDecode::Ok;
}

}  // namespace

eSaveDecode DecodeSaveData(const char* data, size_t size, cSaveData& record) {
    return Decode(data, size, record, [](cSaveData& d) { return SaveDataFields(d); });
}

eSaveDecode DecodeGlobalSave(const char* data, size_t size, stGlobalSave& record) {
    return Decode(data, size, record, [](stGlobalSave& g) { return GlobalSaveFields(g); });
}

std::string EncodeSaveData(const cSaveData& record) { return Encode(SaveDataFields(record)); }

std::string EncodeGlobalSave(const stGlobalSave& record) { return Encode(GlobalSaveFields(record)); }

std::string EncodeResultSave(const stResultSave& record) { return Encode(ResultSaveFields(record)); }

std::string EncodeAchievementIds(const std::set<int>& ids) {
    msgpack::sbuffer buffer(ENCODE_CAPACITY);
    msgpack::packer<msgpack::sbuffer> packer(buffer);
    packer.pack_array(static_cast<uint32_t>(ids.size()));
    for (int id : ids) packer.pack_int(id);
    return std::string(buffer.data(), buffer.size());
}
