#include "stagecore/StageInfo.h"

#include <climits>
#include <cstdint>
#include <memory>

#include "core/SaveMsgpack.h"
#include "framework/file/SyncReadFile.h"
#include "framework/file/WholeReader.h"
#include "platform/common/Utf.h"

namespace {

// Root, maps, a map, its tile or object list, a tile or object: five levels, and room to spare.
constexpr size_t MAX_DEPTH = 8;
constexpr int TILE_PIXELS = 40;

// Every conversion failure ends the whole load.
struct FormatError {};

const msgpack::object_array& AsArray(const msgpack::object& o) {
    if (o.type != msgpack::type::ARRAY) throw FormatError();
    return o.via.array;
}

int AsInt(const msgpack::object& o) {
    if (o.type == msgpack::type::POSITIVE_INTEGER) {
        if (o.via.u64 > static_cast<uint64_t>(INT32_MAX)) throw FormatError();
        return static_cast<int>(o.via.u64);
    }
    if (o.type == msgpack::type::NEGATIVE_INTEGER) {
        if (o.via.i64 < INT32_MIN) throw FormatError();
        return static_cast<int>(o.via.i64);
    }
    throw FormatError();
}

float AsNumber(const msgpack::object& o) {
    switch (o.type) {
    case msgpack::type::FLOAT32:
    case msgpack::type::FLOAT64: return static_cast<float>(o.via.f64);
    case msgpack::type::POSITIVE_INTEGER: return static_cast<float>(o.via.u64);
    case msgpack::type::NEGATIVE_INTEGER: return static_cast<float>(o.via.i64);
    default: throw FormatError();
    }
}

std::string AsString(const msgpack::object& o, bool binAllowed) {
    if (o.type == msgpack::type::STR) return std::string(o.via.str.ptr, o.via.str.size);
    if (binAllowed && o.type == msgpack::type::BIN) return std::string(o.via.bin.ptr, o.via.bin.size);
    throw FormatError();
}

// Element k when the array holds it; a shorter array leaves the field's default.
const msgpack::object* At(const msgpack::object_array& a, uint32_t k) { return k < a.size ? &a.ptr[k] : nullptr; }

template <class Record, class ConvertOne>
void ConvertList(const msgpack::object& o, std::vector<Record>& list, ConvertOne convert) {
    const msgpack::object_array& a = AsArray(o);
    list.assign(a.size, Record());
    for (uint32_t i = 0; i < a.size; ++i) convert(a.ptr[i], list[i]);
}

void ConvertChip(const msgpack::object& o, CMapChip& chip) {
    if (auto* e = At(AsArray(o), 0)) chip.m_Id = AsInt(*e);
}

void ConvertObject(const msgpack::object& o, CObjectChip& c) {
    const msgpack::object_array& a = AsArray(o);
    int* const ints[] = {&c.m_Param0, &c.m_Param1, &c.m_Param2, &c.m_Id,      &c.m_Param4, &c.m_Param5,
                         &c.m_Param6, &c.m_Param7, &c.m_Param8};
    for (uint32_t k = 0; k < 9; ++k)
        if (auto* e = At(a, k)) *ints[k] = AsInt(*e);
    float* const floats[] = {&c.m_Param9, &c.m_Param10, &c.m_Param11, &c.m_Param12};
    for (uint32_t k = 0; k < 4; ++k)
        if (auto* e = At(a, 9 + k)) *floats[k] = AsNumber(*e);
    int* const tail[] = {&c.m_Param13, &c.m_Param14, &c.m_Param15, &c.m_Col, &c.m_Row};
    for (uint32_t k = 0; k < 5; ++k)
        if (auto* e = At(a, 13 + k)) *tail[k] = AsInt(*e);
}

// A map's size in pixels must be a size: width x 40 used to overflow into a wrong map.
void CheckSize(int tiles) {
    if (tiles < 0 || tiles > INT_MAX / TILE_PIXELS) throw FormatError();
}

void ConvertMap(const msgpack::object& o, CMapModel& m) {
    const msgpack::object_array& a = AsArray(o);
    if (auto* e = At(a, 0)) m.m_Name = AsString(*e, false);
    if (auto* e = At(a, 1)) m.m_Bgm = AsInt(*e);
    if (auto* e = At(a, 2)) m.m_Background = AsInt(*e);
    if (auto* e = At(a, 3)) m.m_Height = AsInt(*e);
    if (auto* e = At(a, 4)) m.m_Layer = AsInt(*e);
    if (auto* e = At(a, 5)) ConvertList(*e, m.m_Chips, ConvertChip);
    if (auto* e = At(a, 6)) m.m_Value6 = AsInt(*e);
    if (auto* e = At(a, 7)) m.m_Text7 = AsString(*e, false);
    if (auto* e = At(a, 8)) ConvertList(*e, m.m_Objects, ConvertObject);
    if (auto* e = At(a, 9)) m.m_Value9 = AsInt(*e);
    if (auto* e = At(a, 10)) m.m_ChipSet = AsInt(*e);
    if (auto* e = At(a, 11)) m.m_Value11 = AsInt(*e);
    if (auto* e = At(a, 12)) m.m_Width = AsInt(*e);
    CheckSize(m.m_Width);
    CheckSize(m.m_Height);
}

void ConvertRoot(const msgpack::object& o, CStageModel& s) {
    const msgpack::object_array& a = AsArray(o);
    if (auto* e = At(a, 0)) ConvertList(*e, s.m_Maps, ConvertMap);
    if (auto* e = At(a, 1)) s.m_Value1 = AsInt(*e);
    if (auto* e = At(a, 2)) s.m_Text2 = AsString(*e, false);
    if (auto* e = At(a, 3)) s.m_Text3 = AsString(*e, true);
    if (auto* e = At(a, 4)) s.m_Value4 = AsInt(*e);
}

}  // namespace

bool CStageInfo::Load(const std::u16string& path) {
    Dorvik::File::SyncReadFile file(path);
    return LoadFromReader(file);
}

bool CStageInfo::LoadFromReader(Dorvik::File::IReadFile& file) {
    m_Model = CStageModel();
    auto fail = [this](std::string why) {
        m_Fault = std::move(why);
        return false;
    };
    if (!file.IsValid()) return fail("the file cannot be opened");
    const int64_t size = file.GetSize();
    if (size <= 0) return fail("the file is empty");
    std::vector<uint8_t> bytes;
    std::string refusal;
    if (!Dorvik::File::ReadWholeFile(file, eWholeFileKind::Stage, kit::ToUtf8(file.GetFileName()), bytes, &refusal))
        return fail(refusal);
    // A short read used to go on with a zero-filled tail, which could build a wrong map.
    if (bytes.size() < static_cast<size_t>(size)) return fail("the file was read short");
    return LoadFromMemory(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

bool CStageInfo::LoadFromMemory(const char* data, size_t size) {
    m_Model = CStageModel();
    m_Fault.clear();
    size_t offset = 0;
    msgpack::object_handle root;
    if (!data || !UnpackBounded(data, size, offset, root, MAX_DEPTH)) {
        m_Fault = "the file is cut short or not a stage file";
        return false;
    }
    // Malformed data, a wrong element type or an out-of-range integer fail the load like an
    // unreadable file: the callers know only success, and a half-converted model is no map.
    CStageModel model;
    try {
        ConvertRoot(root.get(), model);
    } catch (const FormatError&) {
        m_Fault = "the file is not a stage file";
        return false;
    }
    m_Model = std::move(model);
    // A file without a main map used to be placed through a null map.
    if (!FindMainMap()) {
        m_Model = CStageModel();
        m_Fault = "the file has no main map";
        return false;
    }
    return true;
}

const CMapModel* CStageInfo::FindMainMap() const {
    for (const CMapModel& map : m_Model.m_Maps)
        if (map.m_Layer == 0) return &map;
    return nullptr;
}
