// The sprite-set slot ids and what fills each slot.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>

#include "platform/common/Utf.h"
#include "sprites/SpriteSheetTables.h"
#include "sprites/SpriteSlotLoad.h"

namespace {

std::string Text(const char16_t* s) { return s ? kit::ToUtf8(s) : std::string("(none)"); }

// Both ends are included, so Range(12, 16) holds the five ids 12 through 16. If a is greater than
// b, the set is empty.
std::set<int> Range(int a, int b) {
    std::set<int> s;
    for (int i = a; i <= b; ++i) s.insert(i);
    return s;
}

TEST(SpriteSlots, NamedSlotsAreExactlyThoseSomethingLoads) {
    std::set<int> never = {1, 4, 6, 20, 21, 42, 43, 45, 47, 51, 65};
    for (auto r : {Range(12, 16), Range(25, 28), Range(30, 32), Range(37, 39), Range(54, 61), Range(258, 262)}) {
        never.insert(r.begin(), r.end());
    }
    std::set<int> named;
    std::set<std::string> names;
    for (const stSpriteSlotLoad& load : SpriteSlotLoads()) {
        EXPECT_GE(load.m_Slot, 0);
        EXPECT_LE(load.m_Slot, 265);
        named.insert(load.m_Slot);
        names.insert(load.m_Name);
        // This runs once per entry. For the doubled slots 224 and 225 it passes only if both
        // entries of a slot carry the same name, whichever entry the lookup returns.
        EXPECT_EQ(FindSpriteSlotLoad(load.m_Slot)->m_Name, std::string(load.m_Name));
    }
    // The list has 229 entries, yet both sets hold 227. The two extra entries therefore repeat a
    // slot and a name that are already counted.
    EXPECT_EQ(named.size(), 227u);
    EXPECT_EQ(names.size(), 227u);
    EXPECT_EQ(SPRITE_SET_NAMED_COUNT, 227);
    std::set<int> all = named;
    all.insert(never.begin(), never.end());
    EXPECT_EQ(all, Range(0, 265));
    // A never-loaded slot, or an id just outside 0..265, must give null from the lookup rather
    // than some neighbouring entry.
    for (int slot : never) EXPECT_EQ(FindSpriteSlotLoad(slot), nullptr) << slot;
    EXPECT_EQ(FindSpriteSlotLoad(266), nullptr);
    EXPECT_EQ(FindSpriteSlotLoad(-1), nullptr);
    // 224 and 225 are loaded by two loaders: two entries each.
    EXPECT_EQ(SpriteSlotLoads().size(), 229u);
}

// Each case pins a slot's id constant, name, loader, image or sheet, and its smooth, blend-kind
// and at-once numbers. In every case at least one of image and sheet is nullptr, and slots 11 and
// 23 have neither.
TEST(SpriteSlots, RepresentativeSlots) {
    struct Case {
        int slot;
        int id;
        const char* name;
        eSpriteSlotLoader loader;
        const char* image;
        const stSpriteSheetDef* sheet;
        int smooth, blend, atOnce;
    } cases[] = {
        {0, SPR_LOADING, "SPR_LOADING", SLOT_LOADER_GAME_INIT, "img/system/loading.png", nullptr, 0, 1, 1},
        {24, SPR_WIPE, "SPR_WIPE", SLOT_LOADER_GAME_INIT, "img/system/wipe.png", nullptr, 0, 1, 1},
        {53, SPR_ADD_EFFECT, "SPR_ADD_EFFECT", SLOT_LOADER_GAME_INIT, "img/addeffect.png", nullptr, 1, 2, 1},
        {29, SPR_PLAYER, "SPR_PLAYER", SLOT_LOADER_TITLE_RESOURCES, "img/dot/kaliso.png", nullptr, 0, 6, 0},
        {83, SPR_DOT_83, "SPR_DOT_83", SLOT_LOADER_TITLE_RESOURCES, nullptr, &SHEET_DOT_83, 1, 7, 0},
        {242, SPR_EXTRA_7, "SPR_EXTRA_7", SLOT_LOADER_TITLE_RESOURCES, nullptr, &SHEET_EXTRA_7, 1, 6, 0},
        {251, SPR_CUTIN_09, "SPR_CUTIN_09", SLOT_LOADER_EXTRAS_IMAGES, "talk/bg/cutin09.png", nullptr, 0, 1, 1},
        {257, SPR_STAND_COELA, "SPR_STAND_COELA", SLOT_LOADER_EXTRAS_IMAGES,
         "img/system/special_stand/stand_coela.png", nullptr, 0, 1, 1},
        {44, SPR_STAGESELECT_BG, "SPR_STAGESELECT_BG", SLOT_LOADER_WORLD_MAP_RESOURCES,
         "img/stageselect/stageselect_bg01.png", nullptr, 1, 1, 0},
        {209, SPR_STAGESELECT_SHOP, "SPR_STAGESELECT_SHOP", SLOT_LOADER_WORLD_MAP_RESOURCES, nullptr,
         &SHEET_STAGESELECT_SHOP, 0, 6, 0},
        {265, SPR_SHOP_3, "SPR_SHOP_3", SLOT_LOADER_WORLD_MAP_RESOURCES, nullptr, &SHEET_SHOP_3, 1, 6, 0},
        {22, SPR_MAPCHIP, "SPR_MAPCHIP", SLOT_LOADER_STAGE_RESOURCES, "img/dot/mapchip.png", nullptr, 0, 1, 0},
        {41, SPR_MAGIC, "SPR_MAGIC", SLOT_LOADER_STAGE_RESOURCES, "img/system/magic.png", nullptr, 1, 6, 0},
        {52, SPR_ADD_EFFECT_2, "SPR_ADD_EFFECT_2", SLOT_LOADER_STAGE_RESOURCES, "img/addeffect.png", nullptr, 1, 2, 0},
        {76, SPR_DOT_75_B7, "SPR_DOT_75_B7", SLOT_LOADER_STAGE_RESOURCES, nullptr, &SHEET_DOT_75, 1, 7, 0},
        {161, SPR_ICE_GIMMICK, "SPR_ICE_GIMMICK", SLOT_LOADER_STAGE_RESOURCES, nullptr, &SHEET_ICE_BLOCK, 0, 6, 0},
        {175, SPR_STAFF_ROLL, "SPR_STAFF_ROLL", SLOT_LOADER_STAGE_RESOURCES, nullptr, &SHEET_STAFF_ROLL, 0, 6, 0},
        {235, SPR_SYS_235, "SPR_SYS_235", SLOT_LOADER_STAGE_RESOURCES, nullptr, &SHEET_SYS_235, 1, 6, 0},
        {182, SPR_MARIN_7, "SPR_MARIN_7", SLOT_LOADER_MARIN_SET, nullptr, &SHEET_MARIN_7, 0, 6, 0},
        {189, SPR_AQUA_7, "SPR_AQUA_7", SLOT_LOADER_AQUA_SET, nullptr, &SHEET_AQUA_7, 0, 6, 0},
        {174, SPR_SCENARIO_EVENT, "SPR_SCENARIO_EVENT", SLOT_LOADER_LAMDAE_SET, nullptr, &SHEET_SCENARIO_EVENT, 0, 6, 0},
        {207, SPR_COELA_9, "SPR_COELA_9", SLOT_LOADER_COELA_SET, nullptr, &SHEET_COELA_9, 0, 6, 0},
        {11, SPR_STAGE_BG, "SPR_STAGE_BG", SLOT_LOADER_SET_STAGE_BACKGROUND, nullptr, nullptr, 0, 6, 0},
        {19, SPR_BG_EFFECT, "SPR_BG_EFFECT", SLOT_LOADER_SET_STAGE_BACKGROUND, "img/bg/bg_effect_01.png", nullptr, 1, 2, 0},
        {23, SPR_CHIPSET, "SPR_CHIPSET", SLOT_LOADER_SELECT_CHIP_SET, nullptr, nullptr, 0, 1, 0},
    };
    for (const Case& c : cases) {
        // The id constant must equal the slot number itself, so SPR_WIPE is 24.
        EXPECT_EQ(c.id, c.slot) << c.name;
        const stSpriteSlotLoad* load = FindSpriteSlotLoad(c.slot);
        // If a slot has no entry, ASSERT ends the whole test rather than just this case. That
        // keeps the dereferences below from touching null.
        ASSERT_NE(load, nullptr) << c.name;
        EXPECT_STREQ(load->m_Name, c.name);
        EXPECT_EQ(load->m_Loader, c.loader) << c.name;
        // Both sides go through the "(none)" form, so a null image compares equal to an expected
        // nullptr.
        EXPECT_EQ(Text(load->m_Image), c.image ? c.image : "(none)") << c.name;
        EXPECT_EQ(load->m_Sheet, c.sheet) << c.name;
        EXPECT_EQ(load->m_Smooth, c.smooth) << c.name;
        EXPECT_EQ(load->m_BlendKind, c.blend) << c.name;
        EXPECT_EQ(load->m_AtOnce, c.atOnce) << c.name;
    }
}

// The at-once flag must be 1 exactly for the game-init and extras-image loaders and 0 for every
// other entry. The per-loader counts below add up to 85 entries. The stage-resources,
// stage-background and chip-set loaders are not counted here.
TEST(SpriteSlots, OnlyStartUpAndTheExtrasScreenLoadAtOnce) {
    std::map<int, int> counts;
    for (const stSpriteSlotLoad& load : SpriteSlotLoads()) {
        bool atOnceLoader = load.m_Loader == SLOT_LOADER_GAME_INIT || load.m_Loader == SLOT_LOADER_EXTRAS_IMAGES;
        EXPECT_EQ(load.m_AtOnce, atOnceLoader ? 1 : 0) << load.m_Name;
        // std::map::operator[] starts a missing loader at 0, so a loader with no entries reads 0
        // in the checks below instead of failing a lookup.
        ++counts[load.m_Loader];
    }
    EXPECT_EQ(counts[SLOT_LOADER_GAME_INIT], 3);
    EXPECT_EQ(counts[SLOT_LOADER_TITLE_RESOURCES], 18);
    EXPECT_EQ(counts[SLOT_LOADER_EXTRAS_IMAGES], 15);
    EXPECT_EQ(counts[SLOT_LOADER_WORLD_MAP_RESOURCES], 14);
    EXPECT_EQ(counts[SLOT_LOADER_MARIN_SET], 7);
    EXPECT_EQ(counts[SLOT_LOADER_AQUA_SET], 7);
    EXPECT_EQ(counts[SLOT_LOADER_LAMDAE_SET], 12);
    EXPECT_EQ(counts[SLOT_LOADER_COELA_SET], 9);
}

TEST(SpriteSlots, ParameterPatterns) {
    // Image-file slots whose numbers differ from the default, keyed by slot, as a pair of (smooth,
    // blend kind). Any other image slot gets {-1, 1}: its smooth is not checked and its blend kind
    // must be 1. For example, slot 41 must be smooth 1 with blend 6, while slot 22 is checked only
    // for blend 1.
    const std::map<int, std::pair<int, int>> oddImages = {
        {29, {0, 6}}, {33, {0, 6}}, {34, {0, 6}}, {41, {1, 6}}, {49, {1, 6}},
        {19, {1, 2}}, {52, {1, 2}}, {53, {1, 2}}};
    for (const stSpriteSlotLoad& load : SpriteSlotLoads()) {
        // Sheet entries must have blend kind 6 or 7 and no image. Entries with neither a sheet nor
        // an image, such as slots 11 and 23, fall through both branches unchecked.
        if (load.m_Sheet) {
            EXPECT_TRUE(load.m_BlendKind == 6 || load.m_BlendKind == 7) << load.m_Name;
            EXPECT_EQ(load.m_Image, nullptr);
        } else if (load.m_Image) {
            auto odd = oddImages.find(load.m_Slot);
            auto expected = odd == oddImages.end() ? std::pair<int, int>{-1, 1} : odd->second;
            if (expected.first >= 0) {
                EXPECT_EQ(load.m_Smooth, expected.first) << load.m_Name;
            }
            EXPECT_EQ(load.m_BlendKind, expected.second) << load.m_Name;
        }
    }
}

TEST(SpriteSlots, TablesLoadedIntoTwoSlotsAndTheSecondLoadNames) {
    std::map<std::string, std::set<int>> slotsOf;
    for (const stSpriteSlotLoad& load : SpriteSlotLoads()) {
        // Slots are grouped by the sheet's name string. Only sheets placed in more than one slot
        // survive the filter below, and exactly these four sheets with these slot pairs may do so.
        if (load.m_Sheet) slotsOf[load.m_Sheet->name].insert(load.m_Slot);
    }
    std::map<std::string, std::set<int>> twice;
    for (auto& [name, slots] : slotsOf) {
        if (slots.size() > 1) twice[name] = slots;
    }
    EXPECT_EQ(twice, (std::map<std::string, std::set<int>>{{"SHEET_ICE_BLOCK", {63, 161}},
                                                           {"SHEET_DOT_75", {75, 76}},
                                                           {"SHEET_DOT_77", {77, 78}},
                                                           {"SHEET_LAST_STAGE", {172, 173}}}));
    // A _B6/_B7 name is the second load of its table, with the other table blend kind.
    struct Pair { int first, second; } pairs[] = {{SPR_DOT_75, SPR_DOT_75_B7}, {SPR_DOT_77, SPR_DOT_77_B6},
                                                 {SPR_LAST_STAGE, SPR_LAST_STAGE_B7}};
    // Each pair must share a sheet, and its blend kinds must sum to 13. Since sheet blend kinds
    // are only 6 or 7, one slot must be 6 and the other 7.
    for (auto p : pairs) {
        const stSpriteSlotLoad* a = FindSpriteSlotLoad(p.first);
        const stSpriteSlotLoad* b = FindSpriteSlotLoad(p.second);
        EXPECT_EQ(a->m_Sheet, b->m_Sheet);
        EXPECT_EQ(a->m_BlendKind + b->m_BlendKind, 13) << b->m_Name;
        // The name's last character, taken as a digit, must equal its blend kind. For example,
        // SPR_DOT_75_B7 ends in '7' and so must have blend 7, which leaves SPR_DOT_75 at 6.
        EXPECT_EQ(std::string(b->m_Name).back() - '0', b->m_BlendKind);
    }
    // The two water slots must load the same image path. Comparing through Text also lets two null
    // images match.
    EXPECT_EQ(Text(FindSpriteSlotLoad(SPR_WATER)->m_Image), Text(FindSpriteSlotLoad(SPR_WATER_2)->m_Image));
}

TEST(SpriteSlots, SlotsFilledByTheStageListAndAgainByTheLamdaeSet) {
    // Entries are collected in list order. So the stage-resources entry must come before the
    // Lamdae-set entry, and the second load must reuse the first one's sheet, smooth and blend
    // kind.
    for (int slot : {SPR_SYS_224, SPR_SYS_225}) {
        std::vector<const stSpriteSlotLoad*> loads;
        for (const stSpriteSlotLoad& load : SpriteSlotLoads()) {
            if (load.m_Slot == slot) loads.push_back(&load);
        }
        ASSERT_EQ(loads.size(), 2u);
        EXPECT_EQ(loads[0]->m_Loader, SLOT_LOADER_STAGE_RESOURCES);
        EXPECT_EQ(loads[1]->m_Loader, SLOT_LOADER_LAMDAE_SET);
        EXPECT_EQ(loads[0]->m_Sheet, loads[1]->m_Sheet);
        EXPECT_EQ(loads[0]->m_Smooth, loads[1]->m_Smooth);
        EXPECT_EQ(loads[0]->m_BlendKind, loads[1]->m_BlendKind);
    }
}

TEST(SpriteSlots, StageBackgroundSources) {
    // There are 16 sheet-backed ids, and ids 0 and 10 share SHEET_BG01. Every one of them must
    // have no image, smooth 0 and blend 6.
    struct Case { int id; const stSpriteSheetDef* sheet; } cases[] = {
        {0, &SHEET_BG01},  {10, &SHEET_BG01},  {20, &SHEET_BG02},  {30, &SHEET_BG03},   {31, &SHEET_BG03_2},
        {40, &SHEET_BG04}, {41, &SHEET_BG04_2}, {42, &SHEET_BG04_3}, {43, &SHEET_BG04_4}, {50, &SHEET_BG05},
        {60, &SHEET_BG06}, {61, &SHEET_BG06_2}, {100, &SHEET_BG10}, {110, &SHEET_BG11}, {120, &SHEET_BG12},
        {150, &SHEET_BG15}};
    for (const Case& c : cases) {
        const stStageBackgroundSource* s = FindStageBackgroundSource(c.id);
        ASSERT_NE(s, nullptr) << c.id;
        EXPECT_EQ(s->m_Sheet, c.sheet) << c.id;
        EXPECT_EQ(s->m_Image, nullptr);
        EXPECT_EQ(s->m_Smooth, 0);
        EXPECT_EQ(s->m_BlendKind, 6);
    }
    // Id 70 is the only file-backed source here. It draws from an image with smooth 1, but keeps
    // blend 6 like the sheets.
    const stStageBackgroundSource* file = FindStageBackgroundSource(70);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->m_Sheet, nullptr);
    EXPECT_EQ(Text(file->m_Image), "img/bg/BG_07_b.png");
    EXPECT_EQ(file->m_Smooth, 1);
    EXPECT_EQ(file->m_BlendKind, 6);
    // Ids between the listed ones, past the last one, and below 0 must all have no source. The
    // size check then equals the 16 sheet ids plus id 70.
    for (int empty : {11, 80, 90, 1, 151, -1}) EXPECT_EQ(FindStageBackgroundSource(empty), nullptr) << empty;
    EXPECT_EQ(StageBackgroundSources().size(), 17u);
}

TEST(SpriteSlots, EveryTableIsLoadedSomewhereExceptTheSpares) {
    std::set<const stSpriteSheetDef*> used;
    // Sheets reachable from either table count as used. Background sources are included, so a
    // sheet used only as a stage background is not taken for unused.
    for (const stSpriteSlotLoad& load : SpriteSlotLoads()) used.insert(load.m_Sheet);
    for (const stStageBackgroundSource& s : StageBackgroundSources()) used.insert(s.m_Sheet);
    int spares = 0;
    for (const stSpriteSheetDef* t : AllSpriteSheetDefs()) {
        bool spare = std::string(t->name).starts_with("SHEET_SPARE_");
        // The bool adds 1 for each spare and 0 otherwise.
        spares += spare;
        // Set count is 0 or 1. For a spare, "not 1" means it must be unused. For any other sheet,
        // "not 0" means it must be used somewhere.
        EXPECT_NE(used.count(t), spare ? 1u : 0u) << t->name;
    }
    EXPECT_EQ(spares, 21);
}

}  // namespace
