// The compiled sprite-sheet tables: names, images, frame counts and sheet indexes.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <string>

#include "platform/common/Utf.h"
#include "sprites/SpriteSheetTables.h"

namespace {

// Image paths are stored as UTF-16 and converted to UTF-8 here for comparison.
std::string Image(const stSpriteSheetDef& t, int i) { return kit::ToUtf8(t.images[i]); }

// The list size and totals must agree with the SPRITE_SHEET_TABLE_COUNT and
// SPRITE_SHEET_FRAME_COUNT constants. Every frame's sheet must be below its table's image count,
// which is at most 2.
TEST(SpriteSheetTables, TotalsOfTablesFramesAndSheets) {
    auto all = AllSpriteSheetDefs();
    ASSERT_EQ(all.size(), 215u);
    int frames = 0, onSheet0 = 0, onSheet1 = 0;
    for (const stSpriteSheetDef* t : all) {
        EXPECT_GE(t->FrameCount(), 1) << t->name;
        EXPECT_LE(t->FrameCount(), 42) << t->name;
        EXPECT_GE(t->ImageCount(), 1) << t->name;
        EXPECT_LE(t->ImageCount(), 2) << t->name;
        for (const stSpriteFrame& f : t->frames) {
            ++frames;
            (f.sheet == 0 ? onSheet0 : onSheet1) += 1;
            EXPECT_LT(f.sheet, t->ImageCount()) << t->name;
        }
    }
    EXPECT_EQ(frames, 1195);
    EXPECT_EQ(onSheet0, 1174);
    EXPECT_EQ(onSheet1, 21);
    EXPECT_EQ(SPRITE_SHEET_TABLE_COUNT, 215);
    EXPECT_EQ(SPRITE_SHEET_FRAME_COUNT, 1195);
}

TEST(SpriteSheetTables, FramesOnTheSecondSheetAreExactlyTheListedOnes) {
    // These sets add up to 1+1+1+1+1+3+2+5+1+1+2+1+1 = 21, the sheet-1 total above.
    const std::map<std::string, std::set<int>> expected = {
        {"SHEET_BG03", {1}},         {"SHEET_BG03_2", {1}},        {"SHEET_BG06", {1}},
        {"SHEET_BG06_2", {1}},       {"SHEET_BG15", {1}},          {"SHEET_SYS_235", {1, 2, 3}},
        {"SHEET_SYS_231", {1, 3}},   {"SHEET_MAP_NAME", {2, 3, 4, 6, 7}},
        {"SHEET_SHOP_1", {5}},       {"SHEET_STAGESELECT_SHOP", {0}},
        {"SHEET_STAGESELECT_STAGE", {0, 2}}, {"SHEET_SYS_226", {5}}, {"SHEET_SPARE_SYSTEM_2", {2}},
    };
    std::map<std::string, std::set<int>> found;
    for (const stSpriteSheetDef* t : AllSpriteSheetDefs()) {
        for (int i = 0; i < t->FrameCount(); ++i) {
            if (t->frames[i].sheet == 1) found[t->name].insert(i);
        }
    }
    EXPECT_EQ(found, expected);
}

TEST(SpriteSheetTables, ImagePathsAndTheirOrder) {
    const std::regex shape(R"(img/[A-Za-z0-9_]+-[0-9]\.png)");
    std::set<std::string> secondImageOnly;
    for (const stSpriteSheetDef* t : AllSpriteSheetDefs()) {
        for (int i = 0; i < t->ImageCount(); ++i) EXPECT_TRUE(std::regex_match(Image(*t, i), shape)) << t->name;
        if (t->ImageCount() == 2) {
            std::string a = Image(*t, 0), b = Image(*t, 1);
            // Dropping the last six characters ("-0.png") and appending "-1.png" turns
            // img/bg03-0.png into img/bg03-1.png.
            EXPECT_EQ(a.substr(0, a.size() - 6) + "-1.png", b) << t->name;
            EXPECT_EQ(a.substr(a.size() - 6), "-0.png") << t->name;
        } else if (Image(*t, 0) == "img/system-1.png") {
            secondImageOnly.insert(t->name);
        }
    }
    // Their frames are cut from system-1 with sheet index 0: the index is the list position.
    EXPECT_EQ(secondImageOnly,
              (std::set<std::string>{"SHEET_SYS_221", "SHEET_SHOP_2", "SHEET_STAGESELECT_STAGE_2"}));
    // A sheet index is a position in the table's own image list, so frames cut from system-1 still
    // use index 0.
    for (const stSpriteFrame& f : SHEET_SHOP_2.frames) EXPECT_EQ(f.sheet, 0);
}

// Each case checks the name, the frame count, each image path in order, and that lookup by name
// returns this exact table.
TEST(SpriteSheetTables, RepresentativeTables) {
    struct Case {
        const stSpriteSheetDef& table;
        const char* name;
        int frames;
        std::vector<std::string> images;
    } cases[] = {
        {SHEET_TSUTA, "SHEET_TSUTA", 3, {"img/dot-0.png"}},
        {SHEET_LAST_STAGE, "SHEET_LAST_STAGE", 16, {"img/dot-0.png"}},
        {SHEET_GAUGE, "SHEET_GAUGE", 16, {"img/system-0.png"}},
        {SHEET_DIGITS_1, "SHEET_DIGITS_1", 10, {"img/system-0.png"}},
        {SHEET_MAP_NAME, "SHEET_MAP_NAME", 8, {"img/system-0.png", "img/system-1.png"}},
        {SHEET_MAGIC_INFO_1, "SHEET_MAGIC_INFO_1", 42, {"img/system_magicinfo-0.png"}},
        {SHEET_MAGIC_INFO_2, "SHEET_MAGIC_INFO_2", 42, {"img/system_magicinfo-0.png"}},
        {SHEET_STAFF_ROLL, "SHEET_STAFF_ROLL", 28, {"img/staffroll-0.png"}},
        {SHEET_COELA_1, "SHEET_COELA_1", 12, {"img/boss-0.png"}},
        {SHEET_SCENARIO_EVENT, "SHEET_SCENARIO_EVENT", 3, {"img/dot-0.png"}},
        {SHEET_DOT_83, "SHEET_DOT_83", 5, {"img/dot-0.png"}},
        {SHEET_SYSTEM_COMMON, "SHEET_SYSTEM_COMMON", 5, {"img/system-0.png"}},
        {SHEET_EXTRA_5, "SHEET_EXTRA_5", 16, {"img/system_2-0.png"}},
        {SHEET_STAGESELECT_CLOUD, "SHEET_STAGESELECT_CLOUD", 4, {"img/stageselect_cloud-0.png"}},
        {SHEET_SHOP_3, "SHEET_SHOP_3", 4, {"img/system_2-0.png"}},
        {SHEET_BG02, "SHEET_BG02", 2, {"img/bg02-0.png"}},
        {SHEET_BG03_2, "SHEET_BG03_2", 2, {"img/bg03_2-0.png", "img/bg03_2-1.png"}},
        {SHEET_BG04_3, "SHEET_BG04_3", 1, {"img/bg04_3-0.png"}},
        {SHEET_BG12, "SHEET_BG12", 1, {"img/bg12-0.png"}},
        {SHEET_SPARE_C5, "SHEET_SPARE_C5", 6, {"img/boss-0.png"}},
        {SHEET_SPARE_DOT_1, "SHEET_SPARE_DOT_1", 1, {"img/dot-0.png"}},
        {SHEET_SPARE_SYSTEM_2, "SHEET_SPARE_SYSTEM_2", 4, {"img/system_2-0.png", "img/system_2-1.png"}},
    };
    for (const Case& c : cases) {
        EXPECT_STREQ(c.table.name, c.name);
        EXPECT_EQ(c.table.FrameCount(), c.frames) << c.name;
        ASSERT_EQ(c.table.ImageCount(), static_cast<int>(c.images.size())) << c.name;
        for (size_t i = 0; i < c.images.size(); ++i) EXPECT_EQ(Image(c.table, int(i)), c.images[i]) << c.name;
        EXPECT_EQ(FindSpriteSheetDef(c.name), &c.table);
    }
    EXPECT_EQ(FindSpriteSheetDef("SHEET_NOPE"), nullptr);
    // Lookup is case-sensitive: a lowercase name finds nothing.
    EXPECT_EQ(FindSpriteSheetDef("sheet_tsuta"), nullptr);
}

TEST(SpriteSheetTables, InStageObjectGroupIsTheFirst106TablesWith606Frames) {
    auto all = AllSpriteSheetDefs();
    int frames = 0;
    // The first 106 tables in the list each have the single image dot-0; all[105] and all[106] pin
    // the group's last table and the one after it.
    for (int i = 0; i < 106; ++i) {
        EXPECT_EQ(Image(*all[i], 0), "img/dot-0.png") << all[i]->name;
        EXPECT_EQ(all[i]->ImageCount(), 1);
        frames += all[i]->FrameCount();
    }
    EXPECT_EQ(frames, 606);
    EXPECT_EQ(all[0], &SHEET_TSUTA);
    EXPECT_EQ(all[105], &SHEET_LAST_STAGE);
    EXPECT_EQ(all[106], &SHEET_GAUGE);
}

TEST(SpriteSheetTables, NamesAreUniqueAndEveryTableIsFoundByName) {
    std::set<std::string> names;
    for (const stSpriteSheetDef* t : AllSpriteSheetDefs()) {
        EXPECT_TRUE(names.insert(t->name).second) << t->name;
        EXPECT_EQ(FindSpriteSheetDef(t->name), t);
    }
}

// Each frame's address must be new, so no two tables view the same storage. All geometry and
// reserved fields start at zero, so rectangles come only from the frame file.
TEST(SpriteSheetTables, TablesShareNoFramesAndStartWithoutRectangles) {
    // Every table views its own run of frames: no two tables overlap.
    std::set<const stSpriteFrame*> seen;
    for (const stSpriteSheetDef* t : AllSpriteSheetDefs()) {
        for (const stSpriteFrame& f : t->frames) {
            EXPECT_TRUE(seen.insert(&f).second) << t->name;
            EXPECT_EQ(f.x | f.y | f.w | f.h | f.trimX | f.trimY | f.srcW | f.srcH | f.reserved, 0) << t->name;
        }
    }
}

}  // namespace
