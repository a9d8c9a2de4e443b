// Stage files: how each element becomes a record field, and which files are refused whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <fstream>

#include "framework/file/ReadFile.h"
#include "stagecore/StageInfo.h"
#include "support/PackBuilder.h"
#include "support/StageBuilder.h"
#include "support/TempDir.h"

using testsupport::MsgValue;
using testsupport::ObjectRecord;
using testsupport::Pack;
using testsupport::StageMap;
using testsupport::StageObject;
using testsupport::StageRoot;

namespace {

bool LoadBytes(CStageInfo& info, const std::string& bytes) { return info.LoadFromMemory(bytes.data(), bytes.size()); }

MsgValue WithElement(MsgValue record, size_t k, MsgValue value) {
    record.items.at(k) = std::move(value);
    return record;
}

}  // namespace

TEST(StageInfoTest, NewStageIsEmpty) {
    CStageInfo info;
    EXPECT_TRUE(info.m_Model.m_Maps.empty());
    EXPECT_EQ(info.m_Model.m_Value1, 0);
    EXPECT_TRUE(info.m_Model.m_Text3.empty());
    EXPECT_EQ(info.FindMainMap(), nullptr);
}

TEST(StageInfoTest, ElementsLandInTheirFields) {
    ObjectRecord o;
    o.id = 225, o.col = 16, o.row = 17, o.p0 = 100, o.p1 = 101, o.p2 = 102, o.p4 = 104, o.p5 = 105, o.p6 = 106,
    o.p7 = 107, o.p8 = 108, o.p9 = 9.5f, o.p10 = 2.9f, o.p11 = -11.25f, o.p12 = 12.0f, o.p13 = 113, o.p14 = 114,
    o.p15 = -115;
    MsgValue map = StageMap(3, 2, {1, 2, 3, 4, 5, 6}, {StageObject(o)}, 7, 30, 11, 0);
    map.items[0] = MsgValue::Text("forest");
    map.items[6] = MsgValue::Of(66);
    map.items[7] = MsgValue::Text("seven");
    map.items[9] = MsgValue::Of(-99);
    map.items[11] = MsgValue::Of(111);
    MsgValue root = StageRoot({map});
    root.items[1] = MsgValue::Of(-1);
    root.items[2] = MsgValue::Text("two");
    root.items[3] = MsgValue::Text("three");
    root.items[4] = MsgValue::Of(4);

    CStageInfo info;
    ASSERT_TRUE(LoadBytes(info, Pack(root)));
    const CStageModel& s = info.m_Model;
    EXPECT_EQ(s.m_Value1, -1);
    EXPECT_EQ(s.m_Text2, "two");
    EXPECT_EQ(s.m_Text3, "three");
    EXPECT_EQ(s.m_Value4, 4);
    ASSERT_EQ(s.m_Maps.size(), 1u);
    const CMapModel& m = s.m_Maps[0];
    EXPECT_EQ(m.m_Name, "forest");
    EXPECT_EQ(m.m_Bgm, 7);
    EXPECT_EQ(m.m_Background, 30);
    EXPECT_EQ(m.m_Height, 2);
    EXPECT_EQ(m.m_Layer, 0);
    EXPECT_EQ(m.m_Value6, 66);
    EXPECT_EQ(m.m_Text7, "seven");
    EXPECT_EQ(m.m_Value9, -99);
    EXPECT_EQ(m.m_ChipSet, 11);
    EXPECT_EQ(m.m_Value11, 111);
    EXPECT_EQ(m.m_Width, 3);
    ASSERT_EQ(m.m_Chips.size(), 6u);
    EXPECT_EQ(m.m_Chips[5].m_Id, 6);
    ASSERT_EQ(m.m_Objects.size(), 1u);
    const CObjectChip& c = m.m_Objects[0];
    EXPECT_EQ(c.m_Id, 225);
    EXPECT_EQ(c.m_Col, 16);
    EXPECT_EQ(c.m_Row, 17);
    EXPECT_EQ(c.m_Param0, 100);
    EXPECT_EQ(c.m_Param1, 101);
    EXPECT_EQ(c.m_Param2, 102);
    EXPECT_EQ(c.m_Param4, 104);
    EXPECT_EQ(c.m_Param5, 105);
    EXPECT_EQ(c.m_Param6, 106);
    EXPECT_EQ(c.m_Param7, 107);
    EXPECT_EQ(c.m_Param8, 108);
    EXPECT_FLOAT_EQ(c.m_Param9, 9.5f);
    EXPECT_FLOAT_EQ(c.m_Param10, 2.9f);  // held as read; the loader truncates it
    EXPECT_FLOAT_EQ(c.m_Param11, -11.25f);
    EXPECT_FLOAT_EQ(c.m_Param12, 12.0f);
    EXPECT_EQ(c.m_Param13, 113);
    EXPECT_EQ(c.m_Param14, 114);
    EXPECT_EQ(c.m_Param15, -115);
    EXPECT_EQ(info.FindMainMap(), &m);
}

TEST(StageInfoTest, ShortRecordsKeepDefaultsAndExtraElementsAreIgnored) {
    // A 5-element map: name, music, background, height, layer.
    MsgValue shortMap = MsgValue::List({MsgValue::Text("hub"), MsgValue::Of(5), MsgValue::Of(20), MsgValue::Of(9),
                                        MsgValue::Of(0)});
    CStageInfo info;
    ASSERT_TRUE(LoadBytes(info, Pack(StageRoot({shortMap}))));
    const CMapModel& m = info.m_Model.m_Maps[0];
    EXPECT_EQ(m.m_Name, "hub");
    EXPECT_EQ(m.m_Bgm, 5);
    EXPECT_EQ(m.m_Background, 20);
    EXPECT_EQ(m.m_Height, 9);
    EXPECT_EQ(m.m_Width, 0);
    EXPECT_TRUE(m.m_Chips.empty());
    EXPECT_TRUE(m.m_Objects.empty());

    // Tiles: an empty array is no tile, extra elements are not read; a short object and a
    // record with elements past its last.
    MsgValue map = StageMap(2, 1, {});
    map.items[5] = MsgValue::List({MsgValue::List({}), MsgValue::List({MsgValue::Of(7), MsgValue::Text("x"), MsgValue{}})});
    map.items[8] = MsgValue::List({MsgValue::List({MsgValue::Of(1), MsgValue::Of(2), MsgValue::Of(3), MsgValue::Of(40)})});
    map.items.push_back(MsgValue::Text("beyond the last element"));
    MsgValue root = StageRoot({map});
    root.items.push_back(MsgValue{});
    ASSERT_TRUE(LoadBytes(info, Pack(root)));
    const CMapModel& t = info.m_Model.m_Maps[0];
    ASSERT_EQ(t.m_Chips.size(), 2u);
    EXPECT_EQ(t.m_Chips[0].m_Id, 0);
    EXPECT_EQ(t.m_Chips[1].m_Id, 7);
    ASSERT_EQ(t.m_Objects.size(), 1u);
    EXPECT_EQ(t.m_Objects[0].m_Id, 40);
    EXPECT_EQ(t.m_Objects[0].m_Param2, 3);
    EXPECT_EQ(t.m_Objects[0].m_Col, 0);
    EXPECT_EQ(t.m_Objects[0].m_Param9, 0.0f);
}

TEST(StageInfoTest, NumbersAcceptIntegersAndBothFloatSizes) {
    const std::pair<MsgValue, float> cases[] = {
        {MsgValue::Of(3), 3.0f},
        {MsgValue::Of(-4), -4.0f},
        {MsgValue::F32(2.9f), 2.9f},
        {MsgValue::F64(0.1), 0.1f},
        {MsgValue::Of(5000000000LL), 5e9f},  // a number is any integer, not only an int
    };
    for (const auto& [value, want] : cases) {
        MsgValue object = StageObject({});
        object.items[9] = value;
        CStageInfo info;
        ASSERT_TRUE(LoadBytes(info, Pack(StageRoot({StageMap(1, 1, {0}, {object})}))));
        EXPECT_FLOAT_EQ(info.m_Model.m_Maps[0].m_Objects[0].m_Param9, want);
    }
}

TEST(StageInfoTest, IntegersAtTheEdgesOfTheIntRange) {
    const std::pair<int64_t, bool> cases[] = {
        {2147483647LL, true}, {-2147483648LL, true}, {2147483648LL, false}, {3000000000LL, false},
        {-2147483649LL, false},
    };
    for (const auto& [value, accepted] : cases) {
        CStageInfo info;
        MsgValue map = WithElement(StageMap(1, 1, {0}), 1, MsgValue::Of(value));
        EXPECT_EQ(LoadBytes(info, Pack(StageRoot({map}))), accepted) << value;
        if (accepted) {
            EXPECT_EQ(info.m_Model.m_Maps[0].m_Bgm, value);
        }
    }
}

// Everything that is not a valid stage file fails the load whole and leaves the model empty.
TEST(StageInfoTest, MalformedFilesAreRefusedWhole) {
    const MsgValue good = StageRoot({StageMap(2, 1, {1, 2}, {StageObject({})})});
    const std::string goodBytes = Pack(good);
    const MsgValue mapKey = MsgValue::Pairs({MsgValue::Of(1), MsgValue::Of(2)});
    auto inMap = [&](size_t k, MsgValue v) {
        MsgValue root = good;
        root.items[0].items[0].items[k] = std::move(v);
        return Pack(root);
    };
    auto inObject = [&](size_t k, MsgValue v) {
        MsgValue root = good;
        root.items[0].items[0].items[8].items[0].items[k] = std::move(v);
        return Pack(root);
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"cut in the middle", goodBytes.substr(0, goodBytes.size() / 2)},
        {"cut by one byte", goodBytes.substr(0, goodBytes.size() - 1)},
        {"a root that is no array", Pack(MsgValue::Of(1))},
        {"maps that are no array", Pack(WithElement(good, 0, MsgValue::Of(0)))},
        {"nil for the music", inMap(1, MsgValue{})},
        {"a string for the height", inMap(3, MsgValue::Text("9"))},
        {"a map for the width", inMap(12, mapKey)},
        {"a float for the layer", inMap(4, MsgValue::F32(0.0f))},
        {"a boolean for the chip set", inMap(10, MsgValue::Boolean(true))},
        {"a number for the name", inMap(0, MsgValue::Of(1))},
        {"a bin for the name", inMap(0, MsgValue::Bytes("n"))},
        {"a tile that is no array", inMap(5, MsgValue::List({MsgValue::Of(1)}))},
        {"a string as a tile id", inMap(5, MsgValue::List({MsgValue::List({MsgValue::Text("1")})}))},
        {"an object that is no array", inMap(8, MsgValue::List({MsgValue::Of(1)}))},
        {"nil for a float parameter", inObject(10, MsgValue{})},
        {"a string for a float parameter", inObject(9, MsgValue::Text("1.5"))},
        {"a float for the type id", inObject(3, MsgValue::F32(1.0f))},
        {"a bin for the root's text 2", Pack(WithElement(good, 2, MsgValue::Bytes("b")))},
        {"no map at all", Pack(StageRoot({}))},
        {"no map of layer 0", Pack(StageRoot({StageMap(2, 1, {1, 2}, {}, 1, 20, 0, 1)}))},
        {"a width whose pixels overflow", inMap(12, MsgValue::Of(INT_MAX / 40 + 1))},
        {"a height whose pixels overflow", inMap(3, MsgValue::Of(INT_MAX / 40 + 1))},
        {"a negative width", inMap(12, MsgValue::Of(-1))},
    };
    for (const Case& c : cases) {
        CStageInfo info;
        ASSERT_TRUE(LoadBytes(info, goodBytes));
        EXPECT_FALSE(LoadBytes(info, c.bytes)) << c.what;
        EXPECT_TRUE(info.m_Model.m_Maps.empty()) << c.what;
        EXPECT_EQ(info.FindMainMap(), nullptr) << c.what;
    }
}

TEST(StageInfoTest, AcceptedEdgesOfTheFormat) {
    CStageInfo info;
    // A bin is allowed in root element 3.
    MsgValue root = StageRoot({StageMap(1, 1, {0})});
    root.items[3] = MsgValue::Bytes(std::string("\x82\xa0\0", 3));
    ASSERT_TRUE(LoadBytes(info, Pack(root)));
    EXPECT_EQ(info.m_Model.m_Text3, std::string("\x82\xa0\0", 3));
    // The largest size whose pixels fit.
    ASSERT_TRUE(LoadBytes(info, Pack(StageRoot({StageMap(INT_MAX / 40, INT_MAX / 40, {})}))));
    // The main map is the first of layer 0, not the first map.
    ASSERT_TRUE(LoadBytes(info, Pack(StageRoot({StageMap(1, 1, {1}, {}, 1, 20, 0, 2), StageMap(2, 1, {3, 4}),
                                                StageMap(3, 1, {5, 6, 7})}))));
    ASSERT_NE(info.FindMainMap(), nullptr);
    EXPECT_EQ(info.FindMainMap()->m_Width, 2);
}

TEST(StageInfoTest, LoadReadsThroughTheMounts) {
    testsupport::TempDir dir;
    testsupport::FileRoot root(dir.Path());
    const std::string archived = Pack(StageRoot({StageMap(4, 1, {1, 1, 1, 1})}));
    const std::string loose = Pack(StageRoot({StageMap(5, 1, {2, 2, 2, 2, 2})}));
    testsupport::PackBuilder().Add("stage/1_1.dsm", archived).Add("stage/1_2.dsm", archived).WriteTo(dir.Path() / "data.bin");
    std::filesystem::create_directories(dir.Path() / "data_ps4" / "stage");
    std::ofstream(dir.Path() / "data_ps4" / "stage" / "1_2.dsm", std::ios::binary) << loose;
    root.MountDefaultSlots();

    CStageInfo info;
    ASSERT_TRUE(info.Load(u"stage/1_1.dsm"));
    EXPECT_EQ(info.FindMainMap()->m_Width, 4);
    ASSERT_TRUE(info.Load(u"stage/1_2.dsm"));  // the loose file overrides the archive
    EXPECT_EQ(info.FindMainMap()->m_Width, 5);
    EXPECT_FALSE(info.Load(u"stage/9_9.dsm"));
    EXPECT_TRUE(info.m_Model.m_Maps.empty());
}

// A reader that reports more bytes than it delivers (a file cut while it was read).
class cShortReader : public Dorvik::File::IReadFile {
public:
    explicit cShortReader(std::string bytes, int64_t claimed) : m_Bytes(std::move(bytes)), m_Claimed(claimed) {}
    uint32_t Read(void* buffer, uint32_t n) override {
        const uint32_t count = std::min<uint32_t>(n, static_cast<uint32_t>(m_Bytes.size()));
        std::memcpy(buffer, m_Bytes.data(), count);
        return count;
    }
    bool Seek(int64_t, int) override { return true; }
    int64_t GetSize() override { return m_Claimed; }
    bool IsOpen() const override { return true; }
    int64_t Tell() override { return 0; }
    const char16_t* GetFileName() const override { return u"stage/1_1.dsm"; }
    bool IsEOF() const override { return false; }

private:
    std::string m_Bytes;
    int64_t m_Claimed;
};

TEST(StageInfoTest, AShortReadFailsTheLoad) {
    // The whole file followed by zeros would unpack, so only the count tells the cut.
    const std::string bytes = Pack(StageRoot({StageMap(4, 1, {1, 1, 1, 1})}));
    CStageInfo info;
    cShortReader whole(bytes, static_cast<int64_t>(bytes.size()));
    ASSERT_TRUE(info.LoadFromReader(whole));
    cShortReader cut(bytes, static_cast<int64_t>(bytes.size()) + 8);
    EXPECT_FALSE(info.LoadFromReader(cut));
    EXPECT_TRUE(info.m_Model.m_Maps.empty());
}
