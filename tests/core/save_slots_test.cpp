// The slot operations: Load, Save, ResetSlot, CopySlot, AddMoney and the per-stage cells.
#include <gtest/gtest.h>

#include <ctime>
#include <memory>

#include "core/App.h"
#include "core/FrameLoop.h"
#include "core/SaveCodec.h"
#include "core/SaveData.h"
#include "core/SaveHooks.h"
#include "frontend/StageSelect.h"
#include "game/GameHooks.h"
#include "platform/common/Utf.h"
#include "player/Player.h"
#include "support/SaveBuilder.h"
#include "support/TempDir.h"

namespace save_slots_test {

using namespace testsupport;

class SaveSlots : public ::testing::Test {
protected:
    // g_SaveFolder points at a fresh save folder in this fixture's temp directory, so Save and
    // Load read and write only this test's files.
    void SetUp() override {
        InstallGameHooks();
        std::filesystem::create_directory(m_Dir.Path() / "save");
        g_SaveFolder = kit::FromUtf8((m_Dir.Path() / "save").string()) + u"\\";
    }

    void WriteSave(const std::string& bytes) { m_Dir.WriteFile("save/save.dat", bytes); }
    bool HasFile(const std::string& name) const { return m_Dir.Exists("save/" + name); }
    // Decodes whatever Save last wrote to this fixture's save.dat.
    std::unique_ptr<cSaveData> ReadBack() const { return DecodedSaveData(m_Dir.ReadFile("save/save.dat")); }

    TempDir m_Dir;
};

// g_SaveData as a fresh copy with slot 1 played a little.
std::unique_ptr<cSaveData> PlayedSlot1() {
    // Only slot 1 is filled, and its world is non-zero, which Load treats as a used slot (see the
    // empty-slot test below); slots 0 and 2 keep cSaveData's defaults.
    auto d = std::make_unique<cSaveData>();
    d->m_World[1] = 3;
    d->m_Stage[1] = 4;
    d->m_MapCursor[1] = 2;
    d->m_PlayerX[1] = 120.5f;
    d->m_PlayerY[1] = -8.0f;
    d->m_MapPosX[1] = 7;
    d->m_MapPosY[1] = 9;
    d->m_Level[1] = 6;
    d->m_Exp[1] = 345;
    d->m_Attack[1] = 17.5f;
    d->m_MaxHp[1] = 8;
    d->m_NextExp[1] = 400;
    d->m_Money[1] = 1234;
    d->m_Lives[1] = 12;
    return d;
}

// With no file, Load resets only the current slot (2) to new-game values, sets g_WorldNo to 0,
// leaves g_Player as it was, and creates no file.
TEST_F(SaveSlots, LoadWithoutAFileResetsTheCurrentSlotAndWritesNothing) {
    g_SaveData.m_Slot = 2;
    g_SaveData.m_Lives[2] = 3;
    g_SaveData.m_StageBest[2][4][5] = 100;
    g_SaveData.m_Level[2] = 9;
    g_SaveData.m_Lives[0] = 5;
    g_WorldNo = 4;
    g_Player.m_Level = 7;
    g_SaveData.Load();
    EXPECT_EQ(g_SaveData.m_Lives[2], 999);
    EXPECT_EQ(g_SaveData.m_Level[2], 1);
    EXPECT_EQ(g_SaveData.m_Attack[2], 10.0f);
    EXPECT_EQ(g_SaveData.m_NextExp[2], 10u);
    EXPECT_EQ(g_SaveData.m_MapPosX[2], 2);
    EXPECT_EQ(g_SaveData.m_MapPosY[2], 4);
    EXPECT_EQ(g_SaveData.m_StageBest[2][4][5], STAGE_BEST_NONE);
    EXPECT_EQ(g_SaveData.m_Lives[0], 5);  // other slots untouched
    EXPECT_EQ(g_WorldNo, 0);
    EXPECT_EQ(g_Player.m_Level, 7);  // the play state is not restored
    EXPECT_FALSE(HasFile("save.dat"));
}

// Each slot field lands in its play-state counterpart: m_MapCursor goes to
// g_StageSelect.m_WorldMapNo, m_PlayerX and m_PlayerY go to g_Player.m_PrevX and m_PrevY, and
// m_Money goes to m_CurrentMoney.
TEST_F(SaveSlots, LoadRestoresTheCurrentSlotIntoThePlayState) {
    WriteSave(EncodeSaveData(*PlayedSlot1()));
    g_SaveData.m_Slot = 1;
    g_SaveData.Load();
    EXPECT_EQ(g_WorldNo, 3);
    EXPECT_EQ(g_StageNo, 4);
    EXPECT_EQ(g_StageSelect.m_WorldMapNo, 2);
    EXPECT_EQ(g_StageSelect.m_MapPosX, 7);
    EXPECT_EQ(g_StageSelect.m_MapPosY, 9);
    EXPECT_EQ(g_Player.m_PrevX, 120.5f);
    EXPECT_EQ(g_Player.m_PrevY, -8.0f);
    EXPECT_EQ(g_Player.m_Level, 6);
    EXPECT_EQ(g_Player.m_Exp, 345u);
    EXPECT_EQ(g_Player.m_Attack, 17.5f);
    EXPECT_EQ(g_Player.m_MaxHp, 8);
    EXPECT_EQ(g_Player.m_NextExp, 400u);
    EXPECT_EQ(g_SaveData.m_CurrentMoney, 1234);
    EXPECT_EQ(g_SaveData.m_Lives[1], 12);
}

// World 0 marks the slot as unused: Load resets it (stage 6 becomes 0, level 6 becomes 1) and then
// restores that reset state, while m_Progress keeps its 9.
TEST_F(SaveSlots, LoadOfAnEmptySlotResetsItThenRestoresWorldZero) {
    auto d = PlayedSlot1();
    d->m_World[1] = 0;
    d->m_Stage[1] = 6;
    d->m_Level[1] = 6;
    d->m_Progress[1] = 9;
    WriteSave(EncodeSaveData(*d));
    g_SaveData.m_Slot = 1;
    g_SaveData.Load();
    EXPECT_EQ(g_SaveData.m_Stage[1], 0);
    EXPECT_EQ(g_SaveData.m_Level[1], 1);
    EXPECT_EQ(g_SaveData.m_Progress[1], 9);  // not part of the reset
    EXPECT_EQ(g_WorldNo, 0);
    EXPECT_EQ(g_StageNo, 0);
    EXPECT_EQ(g_Player.m_Level, 1);
    EXPECT_EQ(g_StageSelect.m_MapPosX, 2);
    EXPECT_EQ(g_StageSelect.m_ReturnPoint.x, 100.0f);
}

// For each unusable file, the slot keeps its level and lives and the player keeps level 44, yet
// g_WorldNo and g_StageNo still end at 0; the file is left byte for byte.
TEST_F(SaveSlots, LoadOfAnUnusableFileChangesNothingAndResetsNothing) {
    const std::string good = EncodeSaveData(*PlayedSlot1());
    const struct {
        const char* name;
        std::string bytes;
    } cases[] = {
        {"foreign version", SaveFileBuilder::From(*PlayedSlot1()).Version(20180830).Bytes()},
        {"empty", ""},
        {"first object a string", mp::Str("hello") + good},
        {"truncated", good.substr(0, good.size() - 10)},
        {"unsigned given -1", SaveFileBuilder::From(*PlayedSlot1()).Set(33, mp::IntArray({-1})).Bytes()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSave(c.bytes);
        // g_SaveData is global, so each case starts from a fresh record rather than from what the
        // previous case left behind.
        g_SaveData = cSaveData();
        g_SaveData.m_Slot = 1;
        g_SaveData.m_World[1] = 0;  // a reset would show on Level and Lives
        g_SaveData.m_Level[1] = 5;
        g_SaveData.m_Lives[1] = 3;
        g_WorldNo = 7;
        g_StageNo = 7;
        g_Player.m_Level = 44;
        g_SaveData.Load();
        EXPECT_EQ(g_SaveData.m_Level[1], 5);
        EXPECT_EQ(g_SaveData.m_Lives[1], 3);
        EXPECT_EQ(g_WorldNo, 0);
        EXPECT_EQ(g_StageNo, 0);
        EXPECT_EQ(g_Player.m_Level, 44);
        EXPECT_TRUE(m_Dir.ReadFile("save/save.dat") == c.bytes);
    }
}

TEST_F(SaveSlots, SaveTakesThePlayStateIntoTheSlotAndWritesAllThreeFiles) {
    g_GameMode = GAME_MODE_STAGE;
    g_SaveData.m_Slot = 2;
    g_SaveData.m_CurrentMoney = 777;
    g_WorldNo = 5;
    g_StageNo = 3;
    g_StageSelect.m_WorldMapNo = 4;
    g_StageSelect.m_MapPosX = 11;
    g_StageSelect.m_MapPosY = 12;
    g_Player.m_PrevX = 1.25f;
    g_Player.m_PrevY = 2.5f;
    g_Player.m_MaxHp = 6;
    g_Player.m_Level = 8;
    g_Player.m_Exp = 90;
    g_Player.m_Attack = 12.5f;
    g_Player.m_NextExp = 100;
    // The two times bracket Save, so the date check passes whichever side of midnight Save read
    // the clock.
    const std::time_t before = std::time(nullptr);
    g_SaveData.Save();
    const std::time_t after = std::time(nullptr);

    ASSERT_TRUE(HasFile("save.dat"));
    EXPECT_TRUE(HasFile("globalsave.dat"));
    EXPECT_TRUE(HasFile("resultsave2.dat"));
    auto d = ReadBack();
    EXPECT_EQ(d->m_Money[2], 777);
    EXPECT_EQ(d->m_World[2], 5);
    EXPECT_EQ(d->m_Stage[2], 3);
    EXPECT_EQ(d->m_MapCursor[2], 4);
    EXPECT_EQ(d->m_MapPosX[2], 11);
    EXPECT_EQ(d->m_MapPosY[2], 12);
    EXPECT_EQ(d->m_PlayerX[2], 1.25f);
    EXPECT_EQ(d->m_PlayerY[2], 2.5f);
    EXPECT_EQ(d->m_MaxHp[2], 6);
    EXPECT_EQ(d->m_Level[2], 8);
    EXPECT_EQ(d->m_Exp[2], 90u);
    EXPECT_EQ(d->m_Attack[2], 12.5f);
    EXPECT_EQ(d->m_NextExp[2], 100u);
    EXPECT_EQ(d->m_Level[0], 1);  // other slots as they were
    // The local date, whichever side of midnight the save fell on.
    bool dateMatches = false;
    // Example: with before at 23:59:59 on the 31st and after at 00:00:00 on the 1st, a stored date
    // matching either day is accepted.
    for (std::time_t t : {before, after}) {
        std::tm local{};
        localtime_r(&t, &local);
        dateMatches = dateMatches || (d->m_SlotValues[2][0] == local.tm_year + 1900 &&
                                      d->m_SlotValues[2][1] == local.tm_mon + 1 && d->m_SlotValues[2][2] == local.tm_mday);
    }
    EXPECT_TRUE(dateMatches) << d->m_SlotValues[2][0] << "-" << d->m_SlotValues[2][1] << "-" << d->m_SlotValues[2][2];
}

// On the title, Save keeps the slot's own world 2 and stage 1 instead of the play state's 9 and 9,
// but it still takes the player's level and the current money.
TEST_F(SaveSlots, SaveOnTheTitleKeepsTheSlotsWorldAndStage) {
    g_GameMode = GAME_MODE_TITLE;
    g_SaveData.m_Slot = 0;
    g_SaveData.m_World[0] = 2;
    g_SaveData.m_Stage[0] = 1;
    g_WorldNo = 9;
    g_StageNo = 9;
    g_Player.m_Level = 4;
    g_SaveData.m_CurrentMoney = 50;
    g_SaveData.Save();
    auto d = ReadBack();
    EXPECT_EQ(d->m_World[0], 2);
    EXPECT_EQ(d->m_Stage[0], 1);
    EXPECT_EQ(d->m_Level[0], 4);
    EXPECT_EQ(d->m_Money[0], 50);
    EXPECT_GE(d->m_SlotValues[0][0], 2024);
}

TEST_F(SaveSlots, SaveThenLoadGivesTheSameRecord) {
    g_GameMode = GAME_MODE_STAGE;
    g_SaveData.m_Slot = 1;
    g_WorldNo = 2;
    g_StageNo = 8;
    g_SaveData.m_Value30 = -9;
    g_SaveData.m_RoadOpened[1][3][29][99] = 1;
    g_SaveData.m_Fragments[0][19][9][2] = 1;
    g_SaveData.m_MagicRates[5][1] = 1.5f;
    g_SaveData.Save();
    const std::string first = m_Dir.ReadFile("save/save.dat");

    // Starting again from a fresh record shows that every value comes back from the file,
    // including the multi-dimensional tables.
    g_SaveData = cSaveData();
    g_SaveData.m_Slot = 1;
    g_SaveData.Load();
    EXPECT_EQ(g_SaveData.m_Value30, -9);
    EXPECT_EQ(g_SaveData.m_RoadOpened[1][3][29][99], 1);
    EXPECT_EQ(g_SaveData.m_Fragments[0][19][9][2], 1);
    EXPECT_EQ(g_SaveData.m_MagicRates[5][1], 1.5f);
    EXPECT_EQ(g_SaveData.m_StageBest[1][0][0], STAGE_BEST_NONE);
    EXPECT_EQ(g_WorldNo, 2);
    EXPECT_EQ(g_StageNo, 8);
    // A record that re-encodes byte-identical to the first save means the Save-then-Load round
    // trip lost nothing.
    EXPECT_TRUE(EncodeSaveData(g_SaveData) == first);
}

// ResetSlot acts only on m_Slot (1) and also resets the stage-select return point to (100, 300).
TEST(SaveSlotOps, ResetSlotGivesNewGameValuesAndKeepsTheRest) {
    InstallGameHooks();
    auto d = std::make_unique<cSaveData>();
    d->m_Slot = 1;
    for (int s = 0; s < 3; ++s) {
        d->m_World[s] = 4;
        d->m_Lives[s] = 3;
        d->m_StageClears[s][19][9] = 2;
        d->m_StageBest[s][0][0] = 5;
        d->m_RoadOpened[s][9][29][99] = 1;
        d->m_Fragments[s][1][1][1] = 1;
        d->m_SlotValues[s][21] = 3;
        d->m_ShopBought[s][99] = 2;
        // m_MagicRates takes the slot as its second index, unlike the other per-slot tables, which
        // take it first.
        d->m_MagicRates[3][s] = 2.0f;
        d->m_MoneyEarned[s] = 10;
        d->m_MoneySpent[s] = 11;
        d->m_Value17[s] = 12;
        d->m_PlayerX[s] = 13.0f;
        d->m_Progress[s] = 14;
    }
    d->m_Value30 = 15;
    d->m_CurrentMoney = 500;
    d->ResetSlot();
    EXPECT_EQ(d->m_World[1], 0);
    EXPECT_EQ(d->m_Lives[1], 999);
    EXPECT_EQ(d->m_StageClears[1][19][9], 0);
    EXPECT_EQ(d->m_StageBest[1][0][0], STAGE_BEST_NONE);
    EXPECT_EQ(d->m_RoadOpened[1][9][29][99], 0);
    EXPECT_EQ(d->m_Fragments[1][1][1][1], 0);
    EXPECT_EQ(d->m_SlotValues[1][21], 0);
    EXPECT_EQ(d->m_ShopBought[1][99], 0);
    EXPECT_EQ(d->m_MagicRates[3][1], 1.0f);
    EXPECT_EQ(d->m_CurrentMoney, 0);
    EXPECT_EQ(g_StageSelect.m_ReturnPoint.x, 100.0f);
    EXPECT_EQ(g_StageSelect.m_ReturnPoint.y, 300.0f);
    // Left as they are.
    EXPECT_EQ(d->m_MoneyEarned[1], 10);
    EXPECT_EQ(d->m_MoneySpent[1], 11);
    EXPECT_EQ(d->m_Value17[1], 12);
    EXPECT_EQ(d->m_PlayerX[1], 13.0f);
    EXPECT_EQ(d->m_Progress[1], 14);
    // m_Value30 is not per slot, and the reset leaves it as it was.
    EXPECT_EQ(d->m_Value30, 15);
    // Other slots untouched.
    EXPECT_EQ(d->m_Lives[0], 3);
    EXPECT_EQ(d->m_RoadOpened[2][9][29][99], 1);
}

// CopySlot(0, 1) copies progress, money and tables, but keeps the destination's level, attack,
// experience and money earned; it then saves, so g_SaveFolder is pointed at a temp directory
// first.
TEST(SaveSlotOps, CopySlotCopiesTheSlotDataButNotTheHeroinesStats) {
    TempDir dir;
    g_SaveFolder = kit::FromUtf8(dir.Path().string()) + u"/";
    g_GameMode = GAME_MODE_TITLE;
    g_SaveData.m_Slot = 2;
    auto& d = g_SaveData;
    d.m_World[0] = 3;
    d.m_Lives[0] = 7;
    d.m_Money[0] = 300;
    d.m_StageTries[0][5][5] = 4;
    d.m_StageBest[0][5][5] = 1000;
    d.m_Fragments[0][2][3][1] = 1;
    d.m_RoadOpened[0][1][2][3] = 1;
    d.m_MagicRates[2][0] = 1.75f;
    d.m_Level[0] = 9;
    d.m_Attack[0] = 30.0f;
    d.m_Exp[0] = 999;
    d.m_MoneyEarned[0] = 5000;
    d.m_Level[1] = 2;
    d.m_Attack[1] = 11.0f;
    d.m_Exp[1] = 3;
    d.m_MoneyEarned[1] = 40;
    d.CopySlot(0, 1);
    EXPECT_EQ(d.m_World[1], 3);
    EXPECT_EQ(d.m_Lives[1], 7);
    EXPECT_EQ(d.m_Money[1], 300);
    EXPECT_EQ(d.m_StageTries[1][5][5], 4);
    EXPECT_EQ(d.m_StageBest[1][5][5], 1000);
    EXPECT_EQ(d.m_Fragments[1][2][3][1], 1);
    EXPECT_EQ(d.m_RoadOpened[1][1][2][3], 1);
    EXPECT_EQ(d.m_MagicRates[2][1], 1.75f);
    EXPECT_EQ(d.m_Level[1], 2);
    EXPECT_EQ(d.m_Attack[1], 11.0f);
    EXPECT_EQ(d.m_Exp[1], 3u);
    EXPECT_EQ(d.m_MoneyEarned[1], 40);
    // Then it saved.
    EXPECT_TRUE(dir.Exists("save.dat"));
    EXPECT_TRUE(dir.Exists("globalsave.dat"));
    EXPECT_TRUE(dir.Exists("resultsave2.dat"));
}

TEST(SaveSlotOps, CopyingOntoTheCurrentSlotKeepsTheCopy) {
    TempDir dir;
    g_SaveFolder = kit::FromUtf8(dir.Path().string()) + u"/";
    g_GameMode = GAME_MODE_TITLE;
    // The hooks are swapped for recording ones and put back at the end, so later tests see the
    // real capture and restore.
    const stSaveHooks saved = g_SaveHooks;
    // The play state as the game would take it: money, maximum HP and map place of the
    // slot last played.
    g_SaveHooks.m_Capture = [](cSaveData& data, int slot) {
        data.m_MaxHp[slot] = 5;
        data.m_MapPosX[slot] = 1;
    };
    // The play state as the game restores it: which slot it was taken from, and its HP.
    static int s_RestoredSlot, s_RestoredMaxHp;
    s_RestoredSlot = s_RestoredMaxHp = -1;
    g_SaveHooks.m_Restore = [](const cSaveData& data, int slot) {
        s_RestoredSlot = slot;
        s_RestoredMaxHp = data.m_MaxHp[slot];
    };
    auto& d = g_SaveData;
    d.m_CurrentMoney = 10;
    d.m_Money[0] = 300;
    d.m_MaxHp[0] = 40;
    d.m_MapPosX[0] = 7;
    d.m_MapPosX[2] = 0;
    // Copying elsewhere takes the play state into the current slot first, and leaves the play
    // state as it is.
    d.m_Slot = 2;
    // The current slot is 2, so Capture fills slot 2 first (money 10, map x 1), and Restore is
    // never called.
    d.CopySlot(0, 1);
    EXPECT_EQ(d.m_Money[2], 10);
    EXPECT_EQ(d.m_MapPosX[2], 1);
    EXPECT_EQ(d.m_CurrentMoney, 10);
    EXPECT_EQ(s_RestoredSlot, -1);
    // Onto the current slot, the play state is then the copy's, so later saves keep it.
    d.m_Slot = 1;
    // Copying onto the current slot restores slot 1 from the copy: max HP 40 and money 300 become
    // the play state.
    d.CopySlot(0, 1);
    EXPECT_EQ(s_RestoredSlot, 1);
    EXPECT_EQ(s_RestoredMaxHp, 40);
    EXPECT_EQ(d.m_CurrentMoney, 300);
    EXPECT_EQ(d.m_MaxHp[1], 40);
    EXPECT_EQ(d.m_MapPosX[1], 7);
    g_SaveHooks = saved;
}

// Only positive amounts add to m_MoneyEarned of the current slot. Example: 99950 + 100 = 100050,
// which is capped at 99999 with 100 earned; -2147483647 - 10 wraps to 2147483639 and is then
// capped, with nothing earned.
TEST(SaveSlotOps, AddMoneyCountsGainsAndCapsAt99999) {
    const struct {
        int start, amount, money, earned;
    } cases[] = {
        {99950, 100, 99999, 100},
        {200, -500, -300, 0},
        {0, 99999, 99999, 99999},
        {5, 0, 5, 0},
        {-2147483647, -10, 2147483639, 0},  // wraps as 32-bit arithmetic did, then capped
    };
    for (const auto& c : cases) {
        cSaveData d;
        d.m_Slot = 1;
        d.m_CurrentMoney = c.start;
        d.AddMoney(c.amount);
        // The cap is applied to the table's raw sum, so rows can list the uncapped result.
        EXPECT_EQ(d.m_CurrentMoney, c.money > MONEY_CAP ? MONEY_CAP : c.money) << c.start << " + " << c.amount;
        EXPECT_EQ(d.m_MoneyEarned[1], c.earned);
        EXPECT_EQ(d.m_MoneyEarned[0], 0);
    }
}

// Slots -1, 3 and 1000 lie outside the three slots; after every operation, only m_Slot and
// m_CurrentMoney may differ, so those two are copied back before the encodings are compared.
TEST(SaveSlotOps, AnOutOfRangeSlotTouchesNoSlotData) {
    TempDir dir;
    g_SaveFolder = kit::FromUtf8(dir.Path().string()) + u"/";
    auto before = std::make_unique<cSaveData>(g_SaveData);
    for (int slot : {-1, 3, 1000}) {
        g_SaveData.m_Slot = slot;
        g_SaveData.ResetSlot();
        g_SaveData.AddMoney(10);
        g_SaveData.CopySlot(slot, 0);
        g_SaveData.Save();
        g_SaveData.Load();
    }
    g_SaveData.m_Slot = before->m_Slot;
    g_SaveData.m_CurrentMoney = before->m_CurrentMoney;
    EXPECT_TRUE(EncodeSaveData(g_SaveData) == EncodeSaveData(*before));
}

// Every inside case fits a flat index of world*10 + stage over 20 rows of 10. Example: world 1,
// stage 25 gives 35, which is row 3, column 5; world 2, stage -5 gives 15, which is row 1, column
// 5.
TEST(SaveStageCells, TablesAreOneRunOf200Cells) {
    int table[SAVE_WORLDS][SAVE_STAGES] = {};
    int fragments[SAVE_WORLDS][SAVE_STAGES][3] = {};
    const struct {
        int world, stage, row, column;
    } inside[] = {{0, 0, 0, 0}, {1, 25, 3, 5}, {19, 9, 19, 9}, {2, -5, 1, 5}, {0, 199, 19, 9}};
    for (const auto& c : inside) {
        WriteStageCell(table, c.world, c.stage, 42);
        EXPECT_EQ(table[c.row][c.column], 42) << c.world << "/" << c.stage;
        EXPECT_EQ(ReadStageCell(table, c.world, c.stage), 42);
        EXPECT_EQ(FragmentCell(fragments, c.world, c.stage, 2), &fragments[c.row][c.column][2]);
        table[c.row][c.column] = 0;
    }
    const struct {
        int world, stage;
    } outside[] = {{0, -1}, {20, 0}, {19, 10}, {-1, 9}, {2147483647, 2147483647}, {-2147483647 - 1, 0}};
    for (const auto& c : outside) {
        EXPECT_EQ(StageCell(table, c.world, c.stage), nullptr);
        EXPECT_EQ(ReadStageCell(table, c.world, c.stage), 0);
        // Writes outside the table are dropped, which the all-zero check after the loop confirms.
        WriteStageCell(table, c.world, c.stage, 1);
        EXPECT_EQ(FragmentCell(fragments, c.world, c.stage, 0), nullptr);
    }
    for (auto& row : table)
        for (int v : row) EXPECT_EQ(v, 0);
    // A fragment's third index must also be within 0 to 2.
    EXPECT_EQ(FragmentCell(fragments, 0, 0, 3), nullptr);
    EXPECT_EQ(FragmentCell(fragments, 0, 0, -1), nullptr);
}

}  // namespace save_slots_test
