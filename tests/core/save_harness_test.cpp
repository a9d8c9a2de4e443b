// The save files in the running game: read at start-up, written at shutdown.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/SaveCodec.h"
#include "core/SaveData.h"
#include "framework/draw/SpriteSet.h"
#include "frontend/Title.h"
#include "platform/KitSystem.h"
#include "platform/headless/HeadlessKit.h"
#include "support/GameHarness.h"
#include "support/SaveBuilder.h"
#include "support/Text.h"

namespace save_harness_test {

using namespace testsupport;

// A directory or any other non-regular entry at the path counts as absent, so these checks hold
// only for real files.
bool FileExists(const std::string& path) { return std::filesystem::is_regular_file(path); }

using testsupport::CountOf;

// Uses EXPECT rather than ASSERT, so a decode that is not Ok is reported while the caller still
// gets g and checks its fields.
stGlobalSave Decoded(const std::string& bytes) {
    stGlobalSave g;
    EXPECT_EQ(DecodeGlobalSave(bytes.data(), bytes.size(), g), eSaveDecode::Ok);
    return g;
}

// One frame and then shutdown is enough for the three files to appear, even though no save existed
// beforehand; slot 0's 999 lives match what ResetSlot gives a new slot.
TEST(SaveInGame, ClosingOnTheFirstFrameWritesTheThreeSaveFiles) {
    GameHarness h;
    h.Run(1);
    EXPECT_TRUE(FileExists(h.SavePath("globalsave.dat")));
    EXPECT_TRUE(FileExists(h.SavePath("save.dat")));
    EXPECT_TRUE(FileExists(h.SavePath("resultsave2.dat")));
    EXPECT_FALSE(FileExists(h.SavePath("Achievement.bin")));  // nothing marks it

    auto d = std::make_unique<cSaveData>();
    const std::string save = h.Folder().ReadFile("save/save.dat");
    ASSERT_EQ(DecodeSaveData(save.data(), save.size(), *d), eSaveDecode::Ok);
    EXPECT_EQ(d->m_Lives[0], 999);
    EXPECT_GT(d->m_SlotValues[0][0], 2000);  // the date of this save
}

// Screen mode 3 is traced to a 1024×576 window here, so the stored options must already be applied
// when the kit settings are read.
TEST(SaveInGame, StoredOptionsAreReadBeforeTheWindowIsChosen) {
    GameHarness h;
    stGlobalSave stored;
    stored.m_ScreenMode = 3;
    stored.m_SeVolume = 40;
    stored.m_LastSlotTable[0][0] = 2;
    // Written before Run, so start-up finds it where the game looks for it.
    h.Folder().WriteFile("save/globalsave.dat", EncodeGlobalSave(stored));
    h.Run(1);
    EXPECT_EQ(GetKitSettings().width, 1024);
    EXPECT_EQ(GetKitSettings().height, 576);
    EXPECT_EQ(GetKitSettings().windowed, 1);
    // Read twice at start-up: the title's cursor stands on the slot last played.
    EXPECT_EQ(g_TitleScreen.m_SlotCursor, 2);
    // And the options go back out at shutdown.
    const stGlobalSave written = Decoded(h.Folder().ReadFile("save/globalsave.dat"));
    // Shutdown writes back the values read at start-up and not a default record.
    EXPECT_EQ(written.m_ScreenMode, 3);
    EXPECT_EQ(written.m_SeVolume, 40);
}

TEST(SaveInGame, TheSlotIsLoadedAtStartAndWrittenBackAtShutdown) {
    GameHarness h;
    auto d = std::make_unique<cSaveData>();
    d->m_World[0] = 2;
    d->m_Lives[0] = 42;
    d->m_Level[0] = 5;
    d->m_Attack[0] = 22.5f;
    d->m_Money[0] = 300;
    h.Folder().WriteFile("save/save.dat", EncodeSaveData(*d));
    h.Run(3);
    auto back = std::make_unique<cSaveData>();
    const std::string save = h.Folder().ReadFile("save/save.dat");
    ASSERT_EQ(DecodeSaveData(save.data(), save.size(), *back), eSaveDecode::Ok);
    EXPECT_EQ(back->m_World[0], 2);
    EXPECT_EQ(back->m_Lives[0], 42);
    EXPECT_EQ(back->m_Level[0], 5);
    EXPECT_EQ(back->m_Attack[0], 22.5f);
    EXPECT_EQ(back->m_Money[0], 300);
}

// Both files are refused at start-up, yet Run still returns 0.
TEST(SaveInGame, ACorruptSaveDoesNotStopTheGame) {
    GameHarness h;
    const std::string corrupt = SaveFileBuilder::From(cSaveData()).Set(15, mp::Str("999")).Bytes();
    h.Folder().WriteFile("save/save.dat", corrupt);
    h.Folder().WriteFile("save/globalsave.dat", "\xCE\x01\x33");
    EXPECT_EQ(h.Run(2), 0);
    // The game ran on, and shutdown saved what it held in memory.
    EXPECT_TRUE(FileExists(h.SavePath("save.dat")));
    // Both requested frames ran, so the refusals did not cut the run short.
    EXPECT_EQ(headless::PumpedFrames(), 2);
}

// A refused file seen by a new player: each case runs the whole game once (its own test, so
// fresh globals).
struct RefusedSaveCase {
    // name becomes the test's suffix, file is the name under save/, bytes are the exact planted
    // contents, and why must appear in the log exactly once.
    const char* name;
    const char* file;
    std::string bytes;
    const char* why;
};

// Makes gtest print only the case name when it reports a failure, and not the raw bytes.
void PrintTo(const RefusedSaveCase& c, std::ostream* os) { *os << c.name; }

class RefusedSaveInGame : public ::testing::TestWithParam<RefusedSaveCase> {};

TEST_P(RefusedSaveInGame, IsKeptAsideWithALogLineNeverOverwritten) {
    const RefusedSaveCase& c = GetParam();
    GameHarness h;
    h.Folder().WriteFile(std::string("save/") + c.file, c.bytes);
    EXPECT_EQ(h.Run(2), 0);
    std::vector<std::string> aside;
    // rfind at position 0 is a prefix test, so only names that begin with the file name followed
    // by ".bad-" count as set-aside copies.
    for (const auto& entry : std::filesystem::directory_iterator(h.Folder() / "save")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(std::string(c.file) + ".bad-", 0) == 0) aside.push_back(name);
    }
    // Exactly one set-aside copy, holding byte for byte what was planted, so the refused file is
    // moved and never rewritten.
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(h.Folder().ReadFile("save/" + aside[0]) == c.bytes);
    const std::string log = h.Folder().ReadFile("save/Log.txt");
    // Once, globalsave.dat's refusal included: start-up reads it before the log opens, and again after.
    EXPECT_EQ(CountOf(log, c.why), 1u) << log;
    // The log line must carry the set-aside copy's exact generated name.
    EXPECT_NE(log.find(std::string(c.file) + " was moved aside as " + aside[0]), std::string::npos) << log;
    // What shutdown wrote in its place is a good file.
    const std::string written = h.Folder().ReadFile(std::string("save/") + c.file);
    auto record = std::make_unique<cSaveData>();
    stGlobalSave global;
    // The decoder is picked by file name: save.dat is checked as slot data, and any other case as
    // a global save.
    EXPECT_EQ(std::string(c.file) == "save.dat" ? DecodeSaveData(written.data(), written.size(), *record)
                                                : DecodeGlobalSave(written.data(), written.size(), global),
              eSaveDecode::Ok);
}

// The lambda names each instance after its case, for example DamagedSave, which gives readable
// test names.
INSTANTIATE_TEST_SUITE_P(
    SaveInGame, RefusedSaveInGame,
    ::testing::Values(
        RefusedSaveCase{"DamagedSave", "save.dat", SaveFileBuilder::From(cSaveData()).Set(32, mp::Str("5")).Bytes(),
                        "save.dat is not used (element 32: a string where an array belongs)"},
        RefusedSaveCase{"CutShortSave", "save.dat", EncodeSaveData(cSaveData()).substr(0, 70000),
                        "save.dat is not used (element 8 "},
        RefusedSaveCase{"NewerSave", "save.dat", SaveFileBuilder::From(cSaveData()).Version(20200101).Bytes(),
                        "save.dat is not used (version 20200101, not 20180829)"},
        RefusedSaveCase{"CutShortGlobalSave", "globalsave.dat", "\xCE\x01\x33",
                        "globalsave.dat is not used (the version: the file is cut short (3 bytes))"},
        RefusedSaveCase{"NewerGlobalSave", "globalsave.dat",
                        SaveFileBuilder::From(stGlobalSave()).Version(20200101).Bytes(),
                        "globalsave.dat is not used (version 20200101, not 20180829)"}),
    [](const ::testing::TestParamInfo<RefusedSaveCase>& info) { return std::string(info.param.name); });

// The start-up failure is switched on before Run, and with it none of the four files is written,
// not even at shutdown.
TEST(SaveInGame, AFailedKitStartWritesNothing) {
    GameHarness h;
    headless::SetStartupFails(true);
    h.Run(1);
    EXPECT_FALSE(FileExists(h.SavePath("globalsave.dat")));
    EXPECT_FALSE(FileExists(h.SavePath("save.dat")));
    EXPECT_FALSE(FileExists(h.SavePath("resultsave2.dat")));
    EXPECT_FALSE(FileExists(h.SavePath("Achievement.bin")));
}

}  // namespace save_harness_test
