// globalsave.dat, resultsave2.dat and Achievement.bin.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/App.h"
#include "core/SaveCodec.h"
#include "core/SaveData.h"
#include "frontend/Title.h"
#include "game/GameHooks.h"
#include "platform/common/Utf.h"
#include "support/SaveBuilder.h"
#include "support/TempDir.h"

namespace save_global_test {

using namespace testsupport;

// Each test gets a fresh temporary folder as the save folder, so files written or planted by one
// test never reach another.
class GlobalSave : public ::testing::Test {
protected:
    void SetUp() override {
        // The game hooks are installed before any read, as the read moves the title screen's slot
        // cursor.
        InstallGameHooks();
        g_SaveFolder = kit::FromUtf8(m_Dir.Path().string()) + u"/";
    }
    // Writes raw bytes as globalsave.dat, so a test can plant a crafted or damaged file instead of
    // one written by the game.
    void WriteGlobal(const std::string& bytes) { m_Dir.WriteFile("globalsave.dat", bytes); }

    TempDir m_Dir;
};

// Every field set here differs from the static defaults checked below (volumes 65, 65, 80, screen
// mode 0), so a read that takes the file shows in each one.
stGlobalSave Stored() {
    stGlobalSave g;
    g.m_SeVolume = 10;
    g.m_BgmVolume = 20;
    g.m_VoiceVolume = 30;
    g.m_ScreenMode = 3;
    g.m_TotalPlaySeconds = 3599999;
    g.m_AchievementFlags[28] = 1;
    g.m_EnjoyMode = 1;
    g.m_LastSlotTable[0][0] = 2;
    return g;
}

// Comparing addresses proves each global name is the same object as the record's field, not a
// copy: writing either one changes the other.
TEST(GlobalSaveNames, TheGlobalNamesAreTheFieldsOfTheOneRecord) {
    EXPECT_EQ(&g_TotalPlaySeconds, &g_GlobalSave.m_TotalPlaySeconds);
    EXPECT_EQ(&g_SeVolume, &g_GlobalSave.m_SeVolume);
    EXPECT_EQ(&g_BgmVolume, &g_GlobalSave.m_BgmVolume);
    EXPECT_EQ(&g_VoiceVolume, &g_GlobalSave.m_VoiceVolume);
    EXPECT_EQ(&g_EnjoyMode, &g_GlobalSave.m_EnjoyMode);
    EXPECT_EQ(&g_ScreenMode, &g_GlobalSave.m_ScreenMode);
    EXPECT_EQ(&g_WalkButtonMode, &g_GlobalSave.m_WalkButtonMode);
    EXPECT_EQ(&g_StageStartCount, &g_GlobalSave.m_StageStartCount);
    EXPECT_EQ(&g_AchievementFlags[49], &g_GlobalSave.m_AchievementFlags[49]);
    EXPECT_EQ(&g_LastSlotTable[0][0], &g_GlobalSave.m_LastSlotTable[0][0]);
    // The static defaults.
    EXPECT_EQ(g_SeVolume, 65);
    EXPECT_EQ(g_BgmVolume, 65);
    EXPECT_EQ(g_VoiceVolume, 80);
    EXPECT_EQ(g_ScreenMode, 0);
}

// The cursor is set from the last-slot table as it stands before the file is read: the first read
// moves it to 1 (set just below), and the second to 2, the value the first read brought in.
TEST_F(GlobalSave, ReadTakesTheFileAndPutsTheCursorOnThePreviousLastSlot) {
    WriteGlobal(EncodeGlobalSave(Stored()));
    g_LastSlotTable[0][0] = 1;
    g_TitleScreen.m_SlotCursor = 0;
    EXPECT_TRUE(ReadGlobalSave());
    EXPECT_EQ(g_TitleScreen.m_SlotCursor, 1);  // the value held before this read
    EXPECT_EQ(g_SeVolume, 10);
    EXPECT_EQ(g_BgmVolume, 20);
    EXPECT_EQ(g_VoiceVolume, 30);
    EXPECT_EQ(g_ScreenMode, 3);
    EXPECT_EQ(g_TotalPlaySeconds, 3599999);
    EXPECT_EQ(g_AchievementFlags[28], 1);
    EXPECT_EQ(g_EnjoyMode, 1);
    // The second read at start-up puts the cursor on the slot last played.
    EXPECT_TRUE(ReadGlobalSave());
    EXPECT_EQ(g_TitleScreen.m_SlotCursor, 2);
}

// KeepElements(12) keeps elements 0 to 11, so the flags table (element 12) and everything after it
// are absent: flag 3, set to 1 beforehand, reads back as 0.
TEST_F(GlobalSave, MissingTrailingElementsTakeTheirDefaults) {
    WriteGlobal(SaveFileBuilder::From(Stored()).KeepElements(12).Bytes());
    g_AchievementFlags[3] = 1;
    g_EnjoyMode = 1;
    g_GlobalSave.m_ReservedTableA[0] = 5;  // element 10 is in the file: read as 0
    EXPECT_TRUE(ReadGlobalSave());
    EXPECT_EQ(g_AchievementFlags[3], 0);
    EXPECT_EQ(g_AchievementFlags[28], 0);
    EXPECT_EQ(g_EnjoyMode, 0);
    EXPECT_EQ(g_GlobalSave.m_ReservedTableA[0], 0);
    EXPECT_EQ(g_ScreenMode, 3);

    // A shorter inner table keeps the defaults of the rest, not earlier values either.
    WriteGlobal(SaveFileBuilder::From(Stored()).Set(12, mp::IntArray({0, 1})).Bytes());
    g_AchievementFlags[28] = 1;
    EXPECT_TRUE(ReadGlobalSave());
    EXPECT_EQ(g_AchievementFlags[1], 1);
    EXPECT_EQ(g_AchievementFlags[28], 0);
}

// The read is all-or-nothing: in every case the volume stays 55, the screen mode keeps its default
// 0 and the cursor stays 0.
TEST_F(GlobalSave, AnUnusableFileChangesNothingNotEvenTheCursor) {
    const std::string good = EncodeGlobalSave(Stored());
    const struct {
        const char* name;
        std::string bytes;
        bool present;
    } cases[] = {
        {"missing", "", false},
        {"empty", "", true},
        {"foreign version", SaveFileBuilder::From(Stored()).Version(1).Bytes(), true},
        {"string first", mp::Str("x") + good, true},
        {"cut off", good.substr(0, good.size() - 1), true},
        {"volume a float", SaveFileBuilder::From(Stored()).Set(0, mp::Float32(10.0f)).Bytes(), true},
        {"flags too long", SaveFileBuilder::From(Stored()).Set(12, mp::Repeat(mp::Int(0), 51)).Bytes(), true},
        {"screen mode 2^31", SaveFileBuilder::From(Stored()).Set(5, mp::Uint(2147483648u)).Bytes(), true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file is removed first, so the missing case really has no file and no case sees bytes
        // left by the one before it.
        std::filesystem::remove(m_Dir.Path() / "globalsave.dat");
        if (c.present) WriteGlobal(c.bytes);
        // The record is reset and then given known values, so any change the read makes would
        // show.
        g_GlobalSave = stGlobalSave();
        g_LastSlotTable[0][0] = 2;
        g_SeVolume = 55;
        g_TitleScreen.m_SlotCursor = 0;
        EXPECT_FALSE(ReadGlobalSave());
        EXPECT_EQ(g_SeVolume, 55);
        EXPECT_EQ(g_ScreenMode, 0);
        EXPECT_EQ(g_TitleScreen.m_SlotCursor, 0);
    }
}

// The current slot (2) is copied into the last-slot table before encoding, so it lands both in the
// file and in memory.
TEST_F(GlobalSave, WriteStoresTheCurrentSlotAsTheLastPlayed) {
    g_SaveData.m_Slot = 2;
    g_BgmVolume = 35;
    WriteGlobalSave();
    stGlobalSave back;
    const std::string bytes = m_Dir.ReadFile("globalsave.dat");
    ASSERT_EQ(DecodeGlobalSave(bytes.data(), bytes.size(), back), eSaveDecode::Ok);
    EXPECT_EQ(back.m_LastSlotTable[0][0], 2);
    EXPECT_EQ(back.m_BgmVolume, 35);
    EXPECT_EQ(g_LastSlotTable[0][0], 2);
}

// The whole file must match an encoding of a record holding only this one count.
TEST_F(GlobalSave, ResultSaveHoldsThisRunsStageStarts) {
    g_ResultSave.m_StageStarts[2][3] = 4;
    WriteResultSave();
    const std::string bytes = m_Dir.ReadFile("resultsave2.dat");
    stResultSave expected;
    expected.m_StageStarts[2][3] = 4;
    EXPECT_TRUE(bytes == EncodeResultSave(expected));
    EXPECT_EQ(bytes.substr(bytes.size() - 1), "\xA0");  // the empty text
}

// With the mark clear nothing is written; with it set, the ids listed as 7, 3 are stored as a
// two-element MessagePack array in ascending order, 3 then 7.
TEST_F(GlobalSave, AchievementFileIsWrittenOnlyWhenMarked) {
    g_AchievementIdSet = {7, 3};
    g_AchievementFileDirty = 0;
    WriteAchievementFile();
    EXPECT_FALSE(m_Dir.Exists("Achievement.bin"));
    g_AchievementFileDirty = 1;
    WriteAchievementFile();
    EXPECT_EQ(m_Dir.ReadFile("Achievement.bin"), std::string("\x92\x03\x07"));
}

}  // namespace save_global_test
