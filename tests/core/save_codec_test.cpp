// The save files' bytes: golden encodings, the round trip and the decoding rules.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>

#include "core/SaveCodec.h"
#include "core/SaveData.h"
#include "core/SaveMsgpack.h"
#include "support/SaveBuilder.h"

namespace save_codec_test {

using namespace testsupport;

// Renders bytes as upper-case hex pairs separated by single spaces, for example "\x93\x05" becomes
// "93 05". Byte comparisons then fail with a readable diff.
std::string Hex(const std::string& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

// Builds a byte string from a list of values, each one truncated to a char.
std::string Bytes(std::initializer_list<int> values) {
    std::string out;
    for (int v : values) out += static_cast<char>(v);
    return out;
}

std::unique_ptr<cSaveData> NewSave() { return std::make_unique<cSaveData>(); }

// Walks an object tree and counts float 64 values.
int CountDoubles(const msgpack::object& o) {
    if (o.type == msgpack::type::FLOAT64) return 1;
    int n = 0;
    if (o.type == msgpack::type::ARRAY)
        for (uint32_t i = 0; i < o.via.array.size; ++i) n += CountDoubles(o.via.array.ptr[i]);
    return n;
}

TEST(SaveEncoding, FilesStartWithTheVersionAsUint32ThenTheBodyArray) {
    const std::string version = Bytes({0xCE, 0x01, 0x33, 0xEF, 0x5D});
    const std::string save = EncodeSaveData(*NewSave());
    const std::string global = EncodeGlobalSave(stGlobalSave());
    const std::string result = EncodeResultSave(stResultSave());
    // Each file's version is encoded as a uint 32 (marker CE). The body follows: the save record
    // uses an array 16 header because 37 elements exceed the 15 a fixarray holds, while the global
    // and result files fit in a fixarray.
    EXPECT_EQ(Hex(save.substr(0, 8)), Hex(version + Bytes({0xDC, 0x00, 37})));  // array 16: 37 elements
    EXPECT_EQ(Hex(global.substr(0, 6)), Hex(version + Bytes({0x9E})));           // fixarray: 14 elements
    EXPECT_EQ(Hex(result.substr(0, 6)), Hex(version + Bytes({0x93})));           // fixarray: 3 elements
}

TEST(SaveEncoding, ElementsUseShortestFormsAndFloat32) {
    auto d = NewSave();
    d->m_World[0] = 5;             // positive fixint
    d->m_World[1] = 200;           // uint 8
    d->m_World[2] = 40000;         // uint 16
    d->m_Stage[0] = -1;            // negative fixint
    d->m_Stage[1] = -33;           // int 8
    d->m_Stage[2] = -2147483647 - 1;  // int 32
    d->m_PlaySeconds[0] = -200;    // int 16
    d->m_PlaySeconds[1] = 3599999; // uint 32
    d->m_PlaySeconds[2] = 127;
    d->m_Exp[0] = 4000000000u;     // unsigned, uint 32
    d->m_Exp[1] = 128;
    d->m_Exp[2] = 0;
    d->m_Value30 = -40000;         // a bare scalar, int 32
    d->m_PlayerX[0] = 1.5f;
    d->m_PlayerX[1] = -0.25f;
    d->m_PlayerX[2] = 3.0f;        // whole values stay float 32
    // From encodes the record and splits the body into its elements by index. As the checks below
    // show, World is element 0, Stage 1, PlaySeconds 2, PlayerX 18, Value30 30 and Exp 33.
    const auto file = SaveFileBuilder::From(*d);
    EXPECT_EQ(Hex(file.Element(0)), "93 05 CC C8 CD 9C 40");
    EXPECT_EQ(Hex(file.Element(1)), "93 FF D0 DF D2 80 00 00 00");
    EXPECT_EQ(Hex(file.Element(2)), "93 D1 FF 38 CE 00 36 EE 7F 7F");
    EXPECT_EQ(Hex(file.Element(33)), "93 CE EE 6B 28 00 CC 80 00");
    EXPECT_EQ(Hex(file.Element(30)), "D2 FF FF 63 C0");
    EXPECT_EQ(Hex(file.Element(18)), "93 CA 3F C0 00 00 CA BE 80 00 00 CA 40 40 00 00");
    // Defaults: attack 10.0 and the magic rates 1.0 as float 32, the records as uint 32.
    EXPECT_EQ(Hex(file.Element(34)), "93 CA 41 20 00 00 CA 41 20 00 00 CA 41 20 00 00");
    EXPECT_EQ(Hex(file.Element(23)), "93 CA 3F 80 00 00 CA 3F 80 00 00 CA 3F 80 00 00");
    EXPECT_EQ(Hex(file.Element(5).substr(0, 10)), "93 DC 00 14 9A CE 00 0F 42 3F");
    // Nested shapes: [3][10][30][100] has array 16 headers only where more than 15 entries.
    EXPECT_EQ(Hex(file.Element(8).substr(0, 6)), "93 9A DC 00 1E DC");
}

TEST(SaveEncoding, NoFloat64AnywhereAndTheDefaultSaveIsAbout100KB) {
    const std::string save = EncodeSaveData(*NewSave());
    EXPECT_GT(save.size(), 95000u);
    EXPECT_LT(save.size(), 110000u);
    for (const std::string& file : {save, EncodeGlobalSave(stGlobalSave()), EncodeResultSave(stResultSave())}) {
        size_t offset = 0;
        // The first unpack consumes the version and the second the body. An offset equal to the
        // file size proves nothing follows the body, and a zero count proves every float was
        // written as float 32.
        msgpack::unpack(file.data(), file.size(), offset);
        const auto body = msgpack::unpack(file.data(), file.size(), offset);
        EXPECT_EQ(offset, file.size());
        EXPECT_EQ(CountDoubles(body.get()), 0);
    }
}

TEST(SaveEncoding, GlobalAndResultSaveFieldOrder) {
    stGlobalSave g;
    g.m_StageStartCount = 7;
    g.m_TotalPlaySeconds = 9;
    g.m_ReservedA = 11;
    g.m_ReservedB = 12;
    g.m_EnjoyMode = 1;
    g.m_LastSlotTable[0][0] = 2;
    const auto file = SaveFileBuilder::From(g);
    // The global save's field order as the checks show it: SE volume 0, BGM 1, voice 2, stage
    // starts 3, total seconds 4, the 10×100 last-slot table 7, ReservedB 8, ReservedA 9, a
    // 50-entry table 12 and enjoy mode 13. ReservedB comes before ReservedA.
    ASSERT_EQ(file.ElementCount(), 14u);
    EXPECT_EQ(Hex(file.Element(0)), "41");  // SE volume 65
    EXPECT_EQ(Hex(file.Element(2)), "50");  // voice volume 80
    EXPECT_EQ(Hex(file.Element(3)), "07");
    EXPECT_EQ(Hex(file.Element(4)), "09");
    EXPECT_EQ(Hex(file.Element(7).substr(0, 5)), "9A DC 00 64 02");
    EXPECT_EQ(Hex(file.Element(8)), "0C");
    EXPECT_EQ(Hex(file.Element(9)), "0B");
    EXPECT_EQ(Hex(file.Element(12).substr(0, 3)), "DC 00 32");
    EXPECT_EQ(Hex(file.Element(13)), "01");

    stResultSave r;
    r.m_StageStarts[1][2] = 3;
    const auto result = SaveFileBuilder::From(r);
    ASSERT_EQ(result.ElementCount(), 3u);
    // Element 0 of the result file is 20 rows of 10. After the 3-byte array 16 header, row 0 takes
    // 11 bytes (9A and ten zeros), so entry [1][2] is the fourth byte of row 1. Element 2 is an
    // empty string.
    EXPECT_EQ(Hex(result.Element(0).substr(0, 3 + 11 + 4)),
              "DC 00 14 9A 00 00 00 00 00 00 00 00 00 00 9A 00 00 03");
    EXPECT_EQ(Hex(result.Element(2)), "A0");
}

TEST(SaveEncoding, AchievementFileIsABareArrayOfAscendingIds) {
    EXPECT_EQ(Hex(EncodeAchievementIds({})), "90");
    // The ids are written sorted: {300, -1, 5} comes out as -1, 5, 300, and an empty set is an
    // empty fixarray.
    EXPECT_EQ(Hex(EncodeAchievementIds({300, -1, 5})), "93 FF 05 CD 01 2C");
}

TEST(SaveEncoding, RoundTripKeepsEveryField) {
    auto d = NewSave();
    uint32_t x = 12345;
    // A fixed-seed generator fills the fields with varied values, so every run encodes the same
    // bytes and any failure reproduces.
    auto next = [&] { return x = x * 1103515245u + 12345u; };
    for (int s = 0; s < 3; ++s) {
        for (auto& w : d->m_StageTries[s])
            for (auto& v : w) v = static_cast<int>(next());
        for (auto& m : d->m_RoadOpened[s])
            for (auto& p : m)
                for (auto& v : p) v = static_cast<int>(next() % 3);
        for (auto& w : d->m_Fragments[s])
            for (auto& st : w)
                for (auto& v : st) v = static_cast<int>(next() % 2);
        d->m_Exp[s] = next();
        d->m_NextExp[s] = next();
        // Dividing by 7 gives floats with no short decimal form, so the exact equality check below
        // proves no precision is lost.
        d->m_Attack[s] = static_cast<float>(static_cast<int>(next() % 1000)) / 7.0f;
        d->m_PlayerX[s] = -123.75f;
        for (auto& rates : d->m_MagicRates) rates[s] = 1.0f + s * 0.1f;
        d->m_SlotValues[s][99] = -static_cast<int>(next() % 100000);
    }
    d->m_Value30 = -77;
    const std::string bytes = EncodeSaveData(*d);

    auto back = NewSave();
    ASSERT_EQ(DecodeSaveData(bytes.data(), bytes.size(), *back), eSaveDecode::Ok);
    // Re-encoding the decoded record must give identical bytes, which covers every field at once.
    // The single checks after it include STAGE_BEST_NONE, a default that no field set here
    // changes.
    EXPECT_TRUE(EncodeSaveData(*back) == bytes);
    EXPECT_EQ(back->m_Value30, -77);
    EXPECT_EQ(back->m_StageBest[2][19][9], STAGE_BEST_NONE);
    EXPECT_EQ(std::memcmp(back->m_RoadOpened, d->m_RoadOpened, sizeof d->m_RoadOpened), 0);
    EXPECT_EQ(back->m_Attack[1], d->m_Attack[1]);

    stGlobalSave g;
    g.m_AchievementFlags[49] = 1;
    g.m_ReservedTableB[29] = -5;
    g.m_LastSlotTable[9][99] = 4;
    const std::string gbytes = EncodeGlobalSave(g);
    stGlobalSave gback;
    ASSERT_EQ(DecodeGlobalSave(gbytes.data(), gbytes.size(), gback), eSaveDecode::Ok);
    EXPECT_TRUE(EncodeGlobalSave(gback) == gbytes);
}

// ---- Decoding rules --------------------------------------------------------------------------

// A record with a marker in every field that the cases below touch.
std::unique_ptr<cSaveData> Marked() {
    auto d = NewSave();
    for (int s = 0; s < 3; ++s) {
        d->m_World[s] = 10 + s;
        d->m_Lives[s] = 20 + s;
        d->m_Exp[s] = 30 + s;
        d->m_Progress[s] = 40 + s;
        d->m_Attack[s] = 50.0f + s;
        d->m_MoneySpent[s] = 60 + s;
    }
    d->m_Value30 = 70;
    return d;
}

// A file that decodes to a record distinct from Marked() in every such field.
SaveFileBuilder Fresh() { return SaveFileBuilder::From(*NewSave()); }

struct MalformedCase {
    const char* name;
    std::string bytes;
};

TEST(SaveDecoding, MissingElementsKeepTheirValues) {
    auto d = Marked();
    // KeepElements(30) writes only elements 0 to 29. Fields stored in element 30 onwards, such as
    // Value30, Exp and Attack, keep their markers, and a body with no elements at all leaves the
    // record unchanged.
    const std::string bytes = Fresh().KeepElements(30).Bytes();
    ASSERT_EQ(DecodeSaveData(bytes.data(), bytes.size(), *d), eSaveDecode::Ok);
    EXPECT_EQ(d->m_World[1], 0);    // element 0 read
    EXPECT_EQ(d->m_Lives[2], 999);  // element 15 read
    EXPECT_EQ(d->m_Value30, 70);    // element 30 onwards kept
    EXPECT_EQ(d->m_MoneySpent[0], 60);
    EXPECT_EQ(d->m_Exp[2], 32u);
    EXPECT_EQ(d->m_Attack[0], 50.0f);
    EXPECT_EQ(d->m_Progress[1], 41);

    auto e = Marked();
    const std::string empty = SaveFileBuilder().Bytes();
    ASSERT_EQ(DecodeSaveData(empty.data(), empty.size(), *e), eSaveDecode::Ok);
    EXPECT_EQ(e->m_World[0], 10);
}

TEST(SaveDecoding, ShorterInnerArraysKeepTheRestLongerOnesAreMalformed) {
    auto d = Marked();
    // Element 0 with two entries sets slots 0 and 1 only. Element 5 nested as [[[7]]] sets
    // StageBest[0][0][0] alone, and every entry not reached keeps its value.
    std::string bytes = Fresh().Set(0, mp::IntArray({1, 2})).Set(5, mp::Array({mp::Array({mp::IntArray({7})})})).Bytes();
    ASSERT_EQ(DecodeSaveData(bytes.data(), bytes.size(), *d), eSaveDecode::Ok);
    EXPECT_EQ(d->m_World[0], 1);
    EXPECT_EQ(d->m_World[1], 2);
    EXPECT_EQ(d->m_World[2], 12);  // slot 2 keeps its value
    EXPECT_EQ(d->m_StageBest[0][0][0], 7);
    EXPECT_EQ(d->m_StageBest[0][0][1], STAGE_BEST_NONE);
    EXPECT_EQ(d->m_StageBest[1][0][0], STAGE_BEST_NONE);

    // Empty arrays at every level are shorter arrays too (msgpack-c's own C-array conversion
    // crashed on them).
    auto e = Marked();
    // An empty array at any nesting depth sets nothing: World[0] keeps its marker 10, and Lives
    // still decodes from element 15 of the fresh file.
    bytes = Fresh().Set(0, mp::IntArray({})).Set(3, mp::Array({mp::Array({})})).Set(8, mp::Array({mp::Array({mp::Array({mp::IntArray({})})})})).Bytes();
    ASSERT_EQ(DecodeSaveData(bytes.data(), bytes.size(), *e), eSaveDecode::Ok);
    EXPECT_EQ(e->m_World[0], 10);
    EXPECT_EQ(e->m_Lives[0], 999);
}

TEST(SaveDecoding, NumbersConvertWithinTheirRanges) {
    auto d = Marked();
    // Int fields accept the whole int 32 range and unsigned fields values up to 4294967295. Float
    // fields take integers and float 64, and the scalar element 30 takes a uint.
    const std::string bytes = Fresh()
                                  .Set(15, mp::Array({mp::Int(-2147483647 - 1), mp::Uint(2147483647), mp::Int(-5)}))
                                  .Set(33, mp::Array({mp::Uint(4294967295u), mp::Int(0), mp::Uint(7)}))
                                  .Set(34, mp::Array({mp::Int(3), mp::Float64(2.5), mp::Int(-4)}))
                                  .Set(30, mp::Uint(5))
                                  .Bytes();
    ASSERT_EQ(DecodeSaveData(bytes.data(), bytes.size(), *d), eSaveDecode::Ok);
    EXPECT_EQ(d->m_Lives[0], -2147483647 - 1);
    EXPECT_EQ(d->m_Lives[1], 2147483647);
    EXPECT_EQ(d->m_Lives[2], -5);
    EXPECT_EQ(d->m_Exp[0], 4294967295u);
    EXPECT_EQ(d->m_Attack[0], 3.0f);  // an integer reads as a float
    EXPECT_EQ(d->m_Attack[1], 2.5f);  // and so does a float 64
    EXPECT_EQ(d->m_Attack[2], -4.0f);
    EXPECT_EQ(d->m_Value30, 5);

    // Whatever form a number was written in, only its value counts: a non-negative int 8
    // suits an unsigned field, a uint 64 an int field.
    auto e = Marked();
    const std::string forms = Fresh()
                                  .Set(33, mp::Array({Bytes({0xD0, 0x05}), Bytes({0xD3, 0, 0, 0, 0, 0, 0, 0, 7})}))
                                  .Set(15, mp::Array({Bytes({0xCF, 0, 0, 0, 0, 0x7F, 0xFF, 0xFF, 0xFF})}))
                                  .Bytes();
    ASSERT_EQ(DecodeSaveData(forms.data(), forms.size(), *e), eSaveDecode::Ok);
    EXPECT_EQ(e->m_Exp[0], 5u);
    EXPECT_EQ(e->m_Exp[1], 7u);
    EXPECT_EQ(e->m_Lives[0], 2147483647);
}

TEST(SaveDecoding, MalformedFilesChangeNothing) {
    const std::string good = Fresh().Bytes();
    // Every case below must yield Malformed. The cases cover truncation, a version that is not a
    // non-negative integer, a body that is not an array, wrong shapes, wrong types, values out of
    // range, length headers far larger than the file, and the byte 0xC1 even after the known
    // fields.
    const std::string version = mp::Uint(SAVE_VERSION);
    const std::vector<MalformedCase> cases = {
        {"empty file", ""},
        {"version only", version},
        {"cut-off version", good.substr(0, 3)},
        {"cut-off body", good.substr(0, good.size() / 2)},
        {"body one byte short", good.substr(0, good.size() - 1)},
        {"first object a string", Fresh().VersionBytes(mp::Str("20180829")).Bytes()},
        {"negative version", Fresh().VersionBytes(mp::Int(-1)).Bytes()},
        {"float version", Fresh().VersionBytes(mp::Float32(20180829.0f)).Bytes()},
        {"body not an array", version + mp::Int(1)},
        {"body a map", version + Bytes({0x81, 0x01, 0x02})},
        {"per-slot field with four entries", Fresh().Set(15, mp::IntArray({1, 2, 3, 4})).Bytes()},
        {"scalar where an array belongs", Fresh().Set(15, mp::Int(1)).Bytes()},
        {"array where a scalar belongs", Fresh().Set(30, mp::IntArray({1})).Bytes()},
        {"string in an int field", Fresh().Set(0, mp::Array({mp::Str("1")})).Bytes()},
        {"nil in an int field", Fresh().Set(0, mp::Array({mp::Nil()})).Bytes()},
        {"float in an int field", Fresh().Set(0, mp::Array({mp::Float32(1.0f)})).Bytes()},
        {"string in a float field", Fresh().Set(34, mp::Array({mp::Str("1")})).Bytes()},
        {"int 3000000000", Fresh().Set(15, mp::Array({mp::Uint(3000000000u)})).Bytes()},
        {"int below -2^31", Fresh().Set(15, mp::Array({mp::Int(-2147483649LL)})).Bytes()},
        {"unsigned -1", Fresh().Set(33, mp::Array({mp::Int(-1)})).Bytes()},
        {"unsigned 2^32", Fresh().Set(35, mp::Array({mp::Uint(4294967296ull)})).Bytes()},
        {"inner row too long", Fresh().Set(3, mp::Array({mp::Array({mp::Repeat(mp::Int(0), 11)})})).Bytes()},
        {"deepest level not numbers",
         Fresh().Set(13, mp::Array({mp::Array({mp::Array({mp::Array({mp::IntArray({})})})})})).Bytes()},
        {"forged huge array header", version + Bytes({0xDD, 0xFF, 0xFF, 0xFF, 0xFF, 0x00})},
        {"forged huge inner array", version + Bytes({0x91, 0xDD, 0x7F, 0xFF, 0xFF, 0xFF})},
        {"forged huge string", version + Bytes({0x91, 0xDB, 0xFF, 0xFF, 0xFF, 0xFF, 0x41})},
        {"forged huge array after the fields", Fresh().Append(Bytes({0xDD, 0xFF, 0xFF, 0xFF, 0xFF, 0x00})).Bytes()},
        {"byte 0xC1 after the fields", Fresh().Append(Bytes({0xC1})).Bytes()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto d = Marked();
        // The record is captured as its encoding, so a change to any field, not only the marked
        // ones, shows up as a byte difference.
        const std::string before = EncodeSaveData(*d);
        const eSaveDecode result = DecodeSaveData(c.bytes.data(), c.bytes.size(), *d);
        EXPECT_EQ(result, eSaveDecode::Malformed);
        EXPECT_TRUE(EncodeSaveData(*d) == before);
    }
}

TEST(SaveDecoding, ALateFaultLeavesEarlierElementsUntouched) {
    // Elements 0..35 are good; the last one breaks: nothing may be taken over.
    auto d = Marked();
    const std::string bytes = Fresh().Set(36, mp::Str("x")).Bytes();
    // Elements 0 and 15 were valid, yet the markers survive. Values are taken over only when the
    // whole body passes.
    EXPECT_EQ(DecodeSaveData(bytes.data(), bytes.size(), *d), eSaveDecode::Malformed);
    EXPECT_EQ(d->m_World[0], 10);
    EXPECT_EQ(d->m_Lives[0], 20);
}

TEST(SaveDecoding, EveryCutOfAValidFileIsMalformed) {
    const std::string good = SaveFileBuilder::From(stGlobalSave()).Bytes();
    // Every prefix shorter than the whole file, from 0 bytes up to one byte short, must be
    // refused. The volume must keep its primed 3 each time, and ASSERT stops at the first failing
    // length.
    for (size_t n = 0; n < good.size(); ++n) {
        stGlobalSave g;
        g.m_SeVolume = 3;
        ASSERT_EQ(DecodeGlobalSave(good.data(), n, g), eSaveDecode::Malformed) << n;
        ASSERT_EQ(g.m_SeVolume, 3);
    }
}

TEST(SaveDecoding, ForeignVersionsAreNotUsed) {
    for (uint64_t version : {0ull, 20180828ull, 20180830ull, 0xFFFFFFFFFFFFFFFFull}) {
        auto d = Marked();
        const std::string bytes = Fresh().Version(version).Bytes();
        // Version 0, the values on either side of the expected one, and the largest uint 64 are
        // all refused as foreign, and the record keeps its marker.
        EXPECT_EQ(DecodeSaveData(bytes.data(), bytes.size(), *d), eSaveDecode::ForeignVersion) << version;
        EXPECT_EQ(d->m_World[0], 10);
    }
    // Only the version matters: a foreign file needs no body at all.
    const std::string bare = mp::Uint(1);
    stGlobalSave g;
    // A lone version with no body gives ForeignVersion rather than Malformed, so the version is
    // judged before any body is looked for.
    EXPECT_EQ(DecodeGlobalSave(bare.data(), bare.size(), g), eSaveDecode::ForeignVersion);
}

TEST(SaveDecoding, ExtraElementsAndTrailingBytesAreIgnored) {
    auto d = Marked();
    // A string and a nil appended after the known elements, plus loose bytes after the body, are
    // skipped. The fresh values then replace the markers.
    const std::string bytes = Fresh().Append(mp::Str("later field")).Append(mp::Nil()).Trailing("junk").Bytes();
    ASSERT_EQ(DecodeSaveData(bytes.data(), bytes.size(), *d), eSaveDecode::Ok);
    EXPECT_EQ(d->m_World[0], 0);
    EXPECT_EQ(d->m_Value30, 0);
}

TEST(SaveDecoding, GlobalSaveRulesFollowTheSameElementOrder) {
    stGlobalSave g;
    // Raw element encodings in order: three volumes, stage starts, total seconds, screen mode,
    // walk-button mode and a one-entry last-slot table. Elements 8 to 13 are absent, so those
    // fields keep their values.
    const std::string bytes = SaveFileBuilder(std::vector<std::string>{mp::Int(5), mp::Int(10), mp::Int(15), mp::Int(1),
                                                                       mp::Int(2), mp::Int(3), mp::Int(1),
                                                                       mp::Array({mp::IntArray({2})})})
                                  .Bytes();
    ASSERT_EQ(DecodeGlobalSave(bytes.data(), bytes.size(), g), eSaveDecode::Ok);
    EXPECT_EQ(g.m_SeVolume, 5);
    EXPECT_EQ(g.m_BgmVolume, 10);
    EXPECT_EQ(g.m_VoiceVolume, 15);
    EXPECT_EQ(g.m_StageStartCount, 1);
    EXPECT_EQ(g.m_TotalPlaySeconds, 2);
    EXPECT_EQ(g.m_ScreenMode, 3);
    EXPECT_EQ(g.m_WalkButtonMode, 1);
    EXPECT_EQ(g.m_LastSlotTable[0][0], 2);

    // 51 entries in element 12, whose table holds 50, are refused. The values from the previous
    // decode, such as SE volume 5, stay in place.
    const std::string tooLong = SaveFileBuilder::From(stGlobalSave()).Set(12, mp::Repeat(mp::Int(1), 51)).Bytes();
    EXPECT_EQ(DecodeGlobalSave(tooLong.data(), tooLong.size(), g), eSaveDecode::Malformed);
    EXPECT_EQ(g.m_SeVolume, 5);
}

TEST(SaveDecoding, ElementsAfterTheFieldsAreSkippedHoweverDeep) {
    std::string deep = mp::Int(1);
    // Builds 40 levels of nested arrays, each pairing the level below with a string. Appended
    // after the fields together with a one-entry map, it is still skipped.
    for (int i = 0; i < 40; ++i) deep = mp::Array({deep, mp::Str("x")});
    auto d = Marked();
    const std::string bytes = Fresh().Append(deep).Append(Bytes({0x81, 0xA1, 0x6B, 0xC0})).Bytes();  // and a map
    ASSERT_EQ(DecodeSaveData(bytes.data(), bytes.size(), *d), eSaveDecode::Ok);
    EXPECT_EQ(d->m_World[0], 0);
}

TEST(SaveDecoding, ARefusalSaysWhichElementBrokeWhichRule) {
    const std::string good = Fresh().Bytes();
    struct Case {
        std::string bytes;
        eSaveDecode result;
        std::string why;
    };
    const Case cases[] = {
        {"", eSaveDecode::Malformed, "the file is empty"},
        {Fresh().VersionBytes(mp::Str("20180829")).Bytes(), eSaveDecode::Malformed,
         "the version is a string, not a non-negative integer"},
        {Fresh().Version(20190101).Bytes(), eSaveDecode::ForeignVersion, "version 20190101, not 20180829"},
        {good.substr(0, 3), eSaveDecode::Malformed, "the version: the file is cut short (3 bytes)"},
        {mp::Uint(SAVE_VERSION) + Bytes({0x81, 0x01, 0x02}), eSaveDecode::Malformed, "the body is a map, not an array"},
        {good.substr(0, 6000), eSaveDecode::Malformed, "element 8 [0][0][2][16]: the file is cut short (6000 bytes)"},
        {Fresh().Set(15, mp::Str("999")).Bytes(), eSaveDecode::Malformed, "element 15: a string where an array belongs"},
        {Fresh().Set(15, mp::IntArray({1, 2, 3, 4})).Bytes(), eSaveDecode::Malformed,
         "element 15: an array of 4 entries where at most 3 fit"},
        {Fresh().Set(8, mp::Array({mp::Array({}), mp::Array({mp::Array({mp::Array({mp::Int(0), mp::Str("x")})})})})).Bytes(),
         eSaveDecode::Malformed, "element 8 [1][0][0][1]: a string where an integer belongs"},
        {Fresh().Set(33, mp::Array({mp::Int(-1)})).Bytes(), eSaveDecode::Malformed,
         "element 33 [0]: -1 is out of range for an unsigned field"},
        {Fresh().Set(0, mp::Array({mp::Uint(3000000000u)})).Bytes(), eSaveDecode::Malformed,
         "element 0 [0]: 3000000000 is out of range for an int field"},
        {Fresh().Set(34, mp::Array({mp::Nil()})).Bytes(), eSaveDecode::Malformed, "element 34 [0]: nil where a number belongs"},
        {Fresh().Set(30, mp::Float32(1.0f)).Bytes(), eSaveDecode::Malformed, "element 30: a float 32 where an integer belongs"},
        {Fresh().Append(mp::Nil()).Append(Bytes({0xC1})).Bytes(), eSaveDecode::Malformed,
         "element 38: byte 0xC1 at offset " + std::to_string(good.size() + 1) + " is no MessagePack"},
    };
    for (const auto& c : cases) {
        auto d = Marked();
        std::string why;
        // The why text names the element, then the bracketed path to a nested entry, then the rule
        // broken. It is filled for ForeignVersion as well as Malformed.
        EXPECT_EQ(DecodeSaveData(c.bytes.data(), c.bytes.size(), *d, &why), c.result) << c.why;
        EXPECT_EQ(why, c.why);
    }
}

TEST(SaveDecoding, AnEmptyArray16IsAShorterArrayInTheGlobalSaveToo) {
    // Found by fuzzing while msgpack-c's own array conversion was used: it read through the
    // null element pointer of an empty array. The fuzz seed holds the same bytes.
    const std::string version = mp::Uint(SAVE_VERSION);
    // After the version comes a 14-element fixarray. Elements 0 to 9 are small integers, with
    // element 7 being [[1]], and element 10 is an array 16 with zero entries.
    const std::string head = version + Bytes({0x9E, 0x41, 0x41, 0x50, 0x00, 0x00, 0x03, 0x00, 0x91, 0x91, 0x01, 0x00, 0x00,
                                              0xDC, 0x00, 0x00});
    stGlobalSave g;
    g.m_ReservedTableA[0] = 9;
    std::string why;
    // Appending an integer as element 11 breaks the body. The 1 in element 7 is not taken over,
    // and LastSlotTable[0][0] stays 0.
    const std::string crashed = head + Bytes({0x00});  // then an integer where a table belongs
    EXPECT_EQ(DecodeGlobalSave(crashed.data(), crashed.size(), g, &why), eSaveDecode::Malformed);
    EXPECT_EQ(why, "element 11: an integer where an array belongs");
    EXPECT_EQ(g.m_LastSlotTable[0][0], 0);

    std::string whole = head;
    // Changing the header to an 11-element fixarray makes the empty table the last element.
    // ReservedTableA keeps its 9, while element 7 sets LastSlotTable[0][0] to 1 and element 5 sets
    // the screen mode to 3.
    whole[version.size()] = static_cast<char>(0x9B);  // the body ends after the empty table
    ASSERT_EQ(DecodeGlobalSave(whole.data(), whole.size(), g), eSaveDecode::Ok);
    EXPECT_EQ(g.m_ReservedTableA[0], 9);
    EXPECT_EQ(g.m_LastSlotTable[0][0], 1);
    EXPECT_EQ(g.m_ScreenMode, 3);
}

}  // namespace save_codec_test
