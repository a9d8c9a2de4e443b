/*
 * Builds MessagePack test data from MsgValue trees: PackInto walks a tree depth first into a
 * msgpack packer, and Pack returns the packed bytes as a string. StageRoot, StageMap and
 * StageObject lay out the stage file's records as nested lists in their fixed element order, and
 * PlayableStageFile combines them into one small stage. StageFileFolder writes such bytes as loose
 * stage files under a temporary folder whose root it mounts.
 */
#include "support/StageBuilder.h"

#include <filesystem>

#include "core/SaveMsgpack.h"

namespace testsupport {

namespace {

void PackInto(msgpack::packer<msgpack::sbuffer>& p, const MsgValue& v) {
    // Strings and byte strings share the s field, and booleans are kept in u as 0 or 1.
    switch (v.kind) {
    case MsgValue::Nil: p.pack_nil(); break;
    case MsgValue::Bool: v.u ? p.pack_true() : p.pack_false(); break;
    case MsgValue::Int: p.pack_int64(v.i); break;
    case MsgValue::UInt: p.pack_uint64(v.u); break;
    case MsgValue::Float32: PackFloat32(p, static_cast<float>(v.f)); break;
    case MsgValue::Float64: p.pack_double(v.f); break;
    case MsgValue::Str:
        p.pack_str(static_cast<uint32_t>(v.s.size()));
        p.pack_str_body(v.s.data(), static_cast<uint32_t>(v.s.size()));
        break;
    case MsgValue::Bin:
        p.pack_bin(static_cast<uint32_t>(v.s.size()));
        p.pack_bin_body(v.s.data(), static_cast<uint32_t>(v.s.size()));
        break;
    case MsgValue::Array:
        p.pack_array(static_cast<uint32_t>(v.items.size()));
        for (const MsgValue& item : v.items) PackInto(p, item);
        break;
    case MsgValue::Map:
        // A map's items alternate key and value, so the header count is half the items: Pairs({k1,
        // v1, k2, v2}) packs as a map of 2 followed by the four values in order.
        p.pack_map(static_cast<uint32_t>(v.items.size() / 2));
        for (const MsgValue& item : v.items) PackInto(p, item);
        break;
    }
}

}  // namespace

std::string Pack(const MsgValue& value) {
    msgpack::sbuffer buffer;
    msgpack::packer<msgpack::sbuffer> p(buffer);
    PackInto(p, value);
    return std::string(buffer.data(), buffer.size());
}

MsgValue StageRoot(std::vector<MsgValue> maps) {
    return MsgValue::List(
        {MsgValue::List(std::move(maps)), MsgValue::Of(0), MsgValue::Text(""), MsgValue::Text(""), MsgValue::Of(0)});
}

MsgValue StageMap(int width, int height, const std::vector<int>& chips, std::vector<MsgValue> objects, int music,
                  int background, int chipSet, int layer) {
    std::vector<MsgValue> chipList;
    // Each chip id becomes its own one-element list, so chips {3, 7} pack as [[3], [7]].
    for (int id : chips) chipList.push_back(MsgValue::List({MsgValue::Of(id)}));
    return MsgValue::List({MsgValue::Text("map"), MsgValue::Of(music), MsgValue::Of(background), MsgValue::Of(height),
                           MsgValue::Of(layer), MsgValue::List(std::move(chipList)), MsgValue::Of(0),
                           MsgValue::Text(""), MsgValue::List(std::move(objects)), MsgValue::Of(0),
                           MsgValue::Of(chipSet), MsgValue::Of(0), MsgValue::Of(width)});
}

MsgValue StageObject(const ObjectRecord& o) {
    // The id goes fourth and column and row go last; the four float fields go through F32 and pack
    // as 32-bit floats, while every int goes through Of and packs as an unsigned integer, or as a
    // signed one when negative.
    return MsgValue::List({MsgValue::Of(o.p0), MsgValue::Of(o.p1), MsgValue::Of(o.p2), MsgValue::Of(o.id),
                           MsgValue::Of(o.p4), MsgValue::Of(o.p5), MsgValue::Of(o.p6), MsgValue::Of(o.p7),
                           MsgValue::Of(o.p8), MsgValue::F32(o.p9), MsgValue::F32(o.p10), MsgValue::F32(o.p11),
                           MsgValue::F32(o.p12), MsgValue::Of(o.p13), MsgValue::Of(o.p14), MsgValue::Of(o.p15),
                           MsgValue::Of(o.col), MsgValue::Of(o.row)});
}

std::string PlayableStageFile() {
    ObjectRecord start;
    start.id = 300, start.col = 1, start.row = 2;
    ObjectRecord point;
    point.id = 225, point.col = 5, point.row = 2, point.p11 = 1;  // branch 1: no route starts from it
    constexpr int kNoPictures = 9999;
    // 4000 x 1000 px, as wide and high as the scene's tests make their stages.
    return Pack(StageRoot({StageMap(100, 25, {}, {StageObject(start), StageObject(point)}, 1, kNoPictures, kNoPictures)}));
}

// m_Root is built from m_Dir's path in the initializer list, which works because m_Dir is declared
// before m_Root and so is made first.
StageFileFolder::StageFileFolder() : m_Root(m_Dir.Path()) {
    std::filesystem::create_directories(m_Dir.Path() / "data" / "stage");
    m_Root.MountDefaultSlots();
}

void StageFileFolder::Put(int world, int stage, const std::string& bytes) {
    // World 2, stage 3 gives data/stage/2_3.dsm; a second Put for the same pair replaces the file.
    m_Dir.WriteFile("data/stage/" + std::to_string(world) + "_" + std::to_string(stage) + ".dsm", bytes);
}

void StageFileFolder::PutPlayable(std::initializer_list<std::pair<int, int>> stages) {
    for (const auto& [world, stage] : stages) Put(world, stage, PlayableStageFile());
}

}  // namespace testsupport
