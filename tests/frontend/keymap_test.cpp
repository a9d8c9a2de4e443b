// Player 1's bindings and KeyMap.ini.
#include <gtest/gtest.h>

#include <string>

#include "core/App.h"
#include "framework/input/Input.h"
#include "framework/input/KeyMap.h"
#include "frontend/KeyMap.h"
#include "platform/common/Utf.h"
#include "platform/os/Profile.h"
#include "support/TempDir.h"

namespace {

// Each test gets a fresh temporary save folder and one connected pad, so only pad 0 is valid.
class KeyMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        g_SaveFolder = kit::FromUtf8(dir.Path().string()) + u"\\";
        g_PadCount = 1;
    }
    // Cases give only key lines; the [PLAYER1] header is added here.
    void WriteIni(const std::string& body) { dir.WriteFile("KeyMap.ini", "[PLAYER1]\r\n" + body); }
    testsupport::TempDir dir;
};

// Player 1's first 12 slots hold defaults. The other 8 are unbound: 255 on the pad, 0 on the
// keyboard. Players 2 to 4 have no pad and no keyboard.
void ExpectDefaults() {
    // The four directions have no default pad button (255).
    const int pad[12] = {255, 255, 255, 255, 0, 1, 0, 1, 2, 8, 7, 4};
    const int key[12] = {200, 208, 203, 205, 44, 45, 44, 45, 46, 31, 32, 1};
    const auto& k = g_KeyMap[0];
    EXPECT_EQ(k.m_PadNo, 0);
    EXPECT_EQ(k.m_Keyboard, 1);
    for (int j = 0; j < 20; ++j) {
        EXPECT_EQ(k.m_PadMap[j], j < 12 ? pad[j] : 255) << j;
        EXPECT_EQ(k.m_KeyCodes[j], j < 12 ? key[j] : 0) << j;
    }
    for (int p = 1; p < 4; ++p) {
        EXPECT_EQ(g_KeyMap[p].m_PadNo, -1);
        EXPECT_EQ(g_KeyMap[p].m_Keyboard, 0);
    }
}

// The first read finds no file at all. Both a missing and an empty file read successfully into the
// defaults.
TEST_F(KeyMapTest, MissingOrEmptyFileGivesTheDefaults) {
    EXPECT_TRUE(ReadKeyMap());
    ExpectDefaults();
    dir.WriteFile("KeyMap.ini", "");
    EXPECT_TRUE(ReadKeyMap());
    ExpectDefaults();
}

// One line per file, so untouched slots show their defaults. Pad values are valid from 0 to 19 or
// as 255, key codes from 0 to 255. Key names match without regard to case, and surrounding blanks
// are skipped.
TEST_F(KeyMapTest, ValuesOutOfRangeKeepTheDefaultOneKeyAtATime) {
    struct Case {
        const char* line;
        int slot;
        bool pad;
        int expected;
    } cases[] = {
        {"MAGIC=20", 6, true, 0},        // out of range: default
        {"MAGIC=255", 6, true, 255},     // unbinds
        {"MAGIC=19", 6, true, 19},
        {"KEY_UP=256", 0, false, 200},
        {"KEY_UP=-3", 0, false, 200},
        {"KEY_UP=0", 0, false, 0},       // unbinds
        {"KEY_RIGHT=30", 3, false, 30},  // Right is stored after Left
        {"KEY_LEFT=31", 2, false, 31},
        {"MENU=abc", 11, true, 0},       // no number reads as 0
        {"  key_menu = 57 ", 11, false, 57},
    };
    for (const auto& c : cases) {
        WriteIni(std::string(c.line) + "\r\n");
        ReadKeyMap();
        int got = c.pad ? g_KeyMap[0].m_PadMap[c.slot] : g_KeyMap[0].m_KeyCodes[c.slot];
        EXPECT_EQ(got, c.expected) << c.line;
    }
}

// PADNO survives only if it is below g_PadCount. Otherwise, -1 included, it ends as -1.
TEST_F(KeyMapTest, PadNumberMustNameAConnectedPad) {
    struct Case {
        const char* line;
        int pads;
        int expected;
    } cases[] = {{"PADNO=-1", 1, -1}, {"PADNO=1", 1, -1}, {"PADNO=1", 2, 1}, {"PADNO=0", 0, -1}, {"PADNO=3", 4, 3}};
    for (const auto& c : cases) {
        g_PadCount = c.pads;
        WriteIni(std::string(c.line) + "\r\n");
        ReadKeyMap();
        EXPECT_EQ(g_KeyMap[0].m_PadNo, c.expected) << c.line << " with " << c.pads << " pads";
    }
}

// Player 1 always reads back with the keyboard on.
TEST_F(KeyMapTest, KeyboardStaysOnForPlayerOne) {
    WriteIni("KEYBOARD=0\r\n");
    ReadKeyMap();
    EXPECT_EQ(g_KeyMap[0].m_Keyboard, 1);
}

TEST_F(KeyMapTest, WriteThenReadGivesTheSameBindings) {
    ReadKeyMap();
    // Two pads so the PADNO=1 set below is still valid when it is read back.
    g_PadCount = 2;
    auto& k = g_KeyMap[0];
    k.m_PadNo = 1;
    k.m_Keyboard = 0;  // as after a pad capture
    k.m_PadMap[7] = 255;
    k.m_KeyCodes[2] = 75;
    k.m_KeyCodes[3] = 77;
    // A copy is taken because the second read overwrites g_KeyMap[0].
    const stKeyMap written = k;
    ASSERT_TRUE(WriteKeyMap());
    std::string text = dir.ReadFile("KeyMap.ini");
    // The header (11 bytes), "PADNO=1\r\n" (9) and "KEYBOARD=0\r\n" (12) make 32. KEYBOARD is
    // written as stored but read back as 1.
    EXPECT_EQ(text.substr(0, 32), "[PLAYER1]\r\nPADNO=1\r\nKEYBOARD=0\r\n");
    // Key slot 3 (Right) is written before slot 2 (Left).
    EXPECT_NE(text.find("KEY_RIGHT=77\r\nKEY_LEFT=75\r\n"), std::string::npos);
    ReadKeyMap();
    EXPECT_EQ(k.m_PadNo, written.m_PadNo);
    EXPECT_EQ(k.m_Keyboard, 1);
    for (int j = 0; j < 20; ++j) {
        EXPECT_EQ(k.m_PadMap[j], written.m_PadMap[j]) << j;
        EXPECT_EQ(k.m_KeyCodes[j], written.m_KeyCodes[j]) << j;
    }
}

// A player without a pad is written with the signed value -1.
TEST_F(KeyMapTest, NoPadIsWrittenAsMinusOne) {
    ReadKeyMap();
    g_KeyMap[0].m_PadNo = -1;
    ASSERT_TRUE(WriteKeyMap());
    EXPECT_NE(dir.ReadFile("KeyMap.ini").find("PADNO=-1\r\n"), std::string::npos);
}

// A value such as "-12xyz" reads as its leading number, and an empty value reads as 0. A missing
// key, a missing section or an unreadable file gives the default.
TEST(ProfileFile, SectionsKeysAndValues) {
    const std::string text =
        "; comment\r\nKEY=9\r\n[other]\r\nKEY=1\r\n[Player1]\r\n  Key = -12xyz\r\nEMPTY=\r\nKEY=5\r\n";
    EXPECT_EQ(os::GetProfileIntFromText("PLAYER1", "KEY", 77, text), -12);  // the first occurrence counts
    EXPECT_EQ(os::GetProfileIntFromText("PLAYER1", "EMPTY", 77, text), 0);
    EXPECT_EQ(os::GetProfileIntFromText("PLAYER1", "NONE", 77, text), 77);
    EXPECT_EQ(os::GetProfileIntFromText("PLAYER2", "KEY", 77, text), 77);
    EXPECT_EQ(os::GetProfileIntFromText("other", "key", 77, text), 1);
    EXPECT_EQ(os::Profile::Read(u"/nonexistent/KeyMap.ini").GetInt("PLAYER1", "KEY", 42), 42);
}

}  // namespace
