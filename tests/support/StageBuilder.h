// Stage-file fixtures: any MessagePack value, built as a tree and packed, and the records of a
// stage file (root, map, object) with every element at hand, so a test can put a wrong type,
// a cut or an extra element exactly where it wants.
#pragma once

#include <cstdint>
#include <string>
#include <initializer_list>
#include <utility>
#include <vector>

#include "support/PackBuilder.h"
#include "support/TempDir.h"

namespace testsupport {

struct MsgValue {
    enum eKind { Nil, Bool, Int, UInt, Float32, Float64, Str, Bin, Array, Map } kind = Nil;
    int64_t i = 0;
    uint64_t u = 0;
    double f = 0.0;
    std::string s;
    std::vector<MsgValue> items;  // an array's elements; a map's keys and values in turn

    static MsgValue Of(int64_t v) {
        MsgValue m;
        if (v < 0) {
            m.kind = Int, m.i = v;
        } else {
            m.kind = UInt, m.u = static_cast<uint64_t>(v);
        }
        return m;
    }
    static MsgValue Boolean(bool v) { return Make(Bool, [&](MsgValue& m) { m.u = v; }); }
    static MsgValue F32(float v) { return Make(Float32, [&](MsgValue& m) { m.f = v; }); }
    static MsgValue F64(double v) { return Make(Float64, [&](MsgValue& m) { m.f = v; }); }
    static MsgValue Text(std::string v) { return Make(Str, [&](MsgValue& m) { m.s = std::move(v); }); }
    static MsgValue Bytes(std::string v) { return Make(Bin, [&](MsgValue& m) { m.s = std::move(v); }); }
    static MsgValue List(std::vector<MsgValue> v) { return Make(Array, [&](MsgValue& m) { m.items = std::move(v); }); }
    // Keys and values in turn.
    static MsgValue Pairs(std::vector<MsgValue> v) { return Make(Map, [&](MsgValue& m) { m.items = std::move(v); }); }

private:
    template <class Fill>
    static MsgValue Make(eKind kind, Fill fill) {
        MsgValue m;
        m.kind = kind;
        fill(m);
        return m;
    }
};

std::string Pack(const MsgValue& value);

// [maps, 0, "", "", 0].
MsgValue StageRoot(std::vector<MsgValue> maps);
// A 13-element map: name, music, background, height, layer, chips (one [id] each), 0, "",
// objects, 0, chip set, 0, width.
MsgValue StageMap(int width, int height, const std::vector<int>& chips, std::vector<MsgValue> objects = {},
                  int music = 1, int background = 20, int chipSet = 0, int layer = 0);
// An 18-element object; map parameters 9-12 as float 32.
struct ObjectRecord {
    int id = 1, col = 0, row = 0;
    int p0 = 0, p1 = 0, p2 = 0, p4 = 0, p5 = 0, p6 = 0, p7 = 0, p8 = 0;
    float p9 = 0, p10 = 0, p11 = 0, p12 = 0;
    int p13 = 0, p14 = 0, p15 = 0;
};
MsgValue StageObject(const ObjectRecord& o);

// A small stage file that can be played: the heroine's start and one object that does nothing
// (a scroll point off every route), no tiles, and a background and chip set with no pictures to
// load.
std::string PlayableStageFile();

// A program folder of loose stage files ("data/stage/W_S.dsm"), mounted for the stage loader
// and made the working folder while it lives.
class StageFileFolder {
public:
    StageFileFolder();
    void Put(int world, int stage, const std::string& bytes);
    // PlayableStageFile for each (world, stage).
    void PutPlayable(std::initializer_list<std::pair<int, int>> stages);

private:
    TempDir m_Dir;
    FileRoot m_Root;
};

}  // namespace testsupport
