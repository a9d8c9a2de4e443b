// Writing the save files safely: a failed write never costs the old file, and a save folder
// that cannot be written stops nothing.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/App.h"
#include "core/SaveCodec.h"
#include "core/SaveData.h"
#include "core/SaveFile.h"
#include "platform/common/Utf.h"
#include "support/TempDir.h"

using namespace testsupport;

namespace {

class SaveFileWrite : public ::testing::Test {
protected:
    void SetUp() override { g_SaveFolder = kit::FromUtf8(m_Dir.Path().string()) + u"\\"; }
    void TearDown() override { SetSaveWriteFailAfter(-1); }

    // Files in the folder other than the ones named: leftovers of a failed write.
    std::vector<std::string> OtherFiles(std::initializer_list<std::string> known) const {
        std::vector<std::string> others;
        for (const auto& entry : std::filesystem::directory_iterator(m_Dir.Path())) {
            const std::string name = entry.path().filename().string();
            bool isKnown = false;
            for (const auto& k : known) isKnown = isKnown || k == name;
            if (!isKnown) others.push_back(name);
        }
        return others;
    }

    TempDir m_Dir;
};

}  // namespace

TEST_F(SaveFileWrite, ReplaceWritesTheNewBytesAndLeavesNoTemporary) {
    const std::string path = (m_Dir.Path() / "a.dat").string();
    m_Dir.WriteFile("a.dat", "old contents");
    ASSERT_TRUE(ReplaceSaveFile(path, std::string(200000, 'x')));
    EXPECT_EQ(m_Dir.ReadFile("a.dat"), std::string(200000, 'x'));
    ASSERT_TRUE(ReplaceSaveFile(path, ""));
    EXPECT_EQ(m_Dir.ReadFile("a.dat"), "");
    EXPECT_TRUE(OtherFiles({"a.dat"}).empty());
}

TEST_F(SaveFileWrite, AWriteFailingHalfWayKeepsTheOldFile) {
    const std::string path = (m_Dir.Path() / "a.dat").string();
    m_Dir.WriteFile("a.dat", "old contents");
    for (long long failAt : {0LL, 1LL, 65536LL, 150000LL}) {
        SetSaveWriteFailAfter(failAt);
        EXPECT_FALSE(ReplaceSaveFile(path, std::string(200000, 'x'))) << failAt;
        EXPECT_EQ(m_Dir.ReadFile("a.dat"), "old contents");
        EXPECT_TRUE(OtherFiles({"a.dat"}).empty());
    }
}

TEST_F(SaveFileWrite, AFailedSaveKeepsEveryOldFile) {
    g_SaveData.m_World[0] = 1;
    g_SaveData.m_Lives[0] = 5;
    g_SaveData.Save();
    const std::string save = m_Dir.ReadFile("save.dat");
    const std::string global = m_Dir.ReadFile("globalsave.dat");
    const std::string result = m_Dir.ReadFile("resultsave2.dat");
    ASSERT_GT(save.size(), 90000u);

    g_SaveData.m_Lives[0] = 6;
    g_SeVolume = 5;
    g_ResultSave.m_StageStarts[0][0] = 1;
    SetSaveWriteFailAfter(100);
    g_SaveData.Save();
    EXPECT_TRUE(m_Dir.ReadFile("save.dat") == save);
    EXPECT_TRUE(m_Dir.ReadFile("globalsave.dat") == global);
    EXPECT_TRUE(m_Dir.ReadFile("resultsave2.dat") == result);
    EXPECT_TRUE(OtherFiles({"save.dat", "globalsave.dat", "resultsave2.dat"}).empty());

    // The old save still loads.
    g_SaveData = cSaveData();
    SetSaveWriteFailAfter(-1);
    g_SaveData.Load();
    EXPECT_EQ(g_SaveData.m_Lives[0], 5);
}

TEST_F(SaveFileWrite, AFileThatCannotBeReplacedIsSkippedAndTheOthersAreWritten) {
    // A folder in the way of save.dat: the rename over it fails (permissions would not stop
    // a test running as root).
    std::filesystem::create_directory(m_Dir.Path() / "save.dat");
    g_SaveData.Save();
    EXPECT_TRUE(std::filesystem::is_directory(m_Dir.Path() / "save.dat"));
    EXPECT_TRUE(m_Dir.Exists("globalsave.dat"));
    EXPECT_TRUE(m_Dir.Exists("resultsave2.dat"));
    EXPECT_TRUE(OtherFiles({"save.dat", "globalsave.dat", "resultsave2.dat"}).empty());

    // Reading it is an unreadable file, not a missing one: nothing is reset.
    g_SaveData.m_Slot = 0;
    g_SaveData.m_Level[0] = 3;
    g_SaveData.m_World[0] = 0;
    g_SaveData.Load();
    EXPECT_EQ(g_SaveData.m_Level[0], 3);
}

TEST_F(SaveFileWrite, AnUnwritableSaveFolderStopsNothing) {
    // The save folder's place is taken by a file: nothing can be created inside it.
    m_Dir.WriteFile("save", "not a folder");
    g_SaveFolder = kit::FromUtf8((m_Dir.Path() / "save").string()) + u"\\";
    g_AchievementIdSet = {1};
    g_AchievementFileDirty = 1;
    g_SaveData.Save();
    g_SaveData.CopySlot(0, 1);
    WriteGlobalSave();
    WriteAchievementFile();
    EXPECT_FALSE(ReadGlobalSave());
    g_SaveData.m_Slot = 1;
    g_SaveData.Load();  // cannot be opened: a new game in the slot
    EXPECT_EQ(g_SaveData.m_Lives[1], 999);
    EXPECT_EQ(m_Dir.ReadFile("save"), "not a folder");
}

TEST_F(SaveFileWrite, ReadingSeesWhatWasThere) {
    std::string bytes = "stale";
    EXPECT_EQ(ReadSaveFile((m_Dir.Path() / "missing").string(), bytes), eSaveRead::CannotOpen);
    EXPECT_TRUE(bytes.empty());
    m_Dir.WriteFile("b.dat", std::string("\0\x01\xFF", 3));
    EXPECT_EQ(ReadSaveFile((m_Dir.Path() / "b.dat").string(), bytes), eSaveRead::Ok);
    EXPECT_EQ(bytes, std::string("\0\x01\xFF", 3));
    EXPECT_EQ(ReadSaveFile(m_Dir.Path().string(), bytes), eSaveRead::ReadError);
}

TEST_F(SaveFileWrite, SaveFolderNamesAreMatchedWithoutRegardToCase) {
    // A save folder written as the game builds it, with '\' and a different case.
    std::filesystem::create_directory(m_Dir.Path() / "Save");
    g_SaveFolder = kit::FromUtf8(m_Dir.Path().string()) + u"\\save\\";
    g_SaveData.Save();
    EXPECT_TRUE(m_Dir.Exists("Save/save.dat"));
    EXPECT_TRUE(m_Dir.Exists("Save/globalsave.dat"));
}
