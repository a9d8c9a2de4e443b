// Player 1's bindings and KeyMap.ini.
#include <gtest/gtest.h>

#include <string>

#include "core/App.h"
#include "core/SaveFile.h"
#include "framework/input/Input.h"
#include "framework/input/KeyMap.h"
#include "frontend/KeyMap.h"
#include "platform/KitSystem.h"
#include "platform/common/Utf.h"
#include "platform/os/Profile.h"
#include "support/GameHarness.h"
#include "support/TempDir.h"

namespace {

// Fixture for the file-based tests: each test gets its own temporary folder as the save folder,
// and exactly one connected pad.
class KeyMapTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The UTF-8 path of the temporary folder becomes the UTF-16 save folder, with a trailing
        // backslash before the file name.
        g_SaveFolder = kit::FromUtf8(dir.Path().string()) + u"\\";
        // With one pad, only pad 0 passes the PADNO check, so the default PADNO=0 survives a read.
        g_PadCount = 1;
    }
    // The section header and CRLF are prepended here, so cases give only their key lines.
    void WriteIni(const std::string& body) { dir.WriteFile("KeyMap.ini", "[PLAYER1]\r\n" + body); }
    testsupport::TempDir dir;
};

// Player 1's first 12 slots have set defaults, and the other 8 of the 20 are unbound: 255 in the
// pad map and 0 in the key codes. Players 2 to 4 get no pad (-1) and no keyboard.
void ExpectDefaults() {
    // 255 leaves a slot off the pad. Slots 0 to 3, the directions, have no pad button by default.
    const int pad[12] = {255, 255, 255, 255, 0, 1, 0, 1, 2, 8, 7, 4};
    // Slot 2 holds 203 and slot 3 holds 205, but the written file lists KEY_RIGHT=205 before
    // KEY_LEFT=203.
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

// The first read runs with no KeyMap.ini in the new folder. A missing file and an empty file both
// count as a successful read.
TEST_F(KeyMapTest, MissingOrEmptyFileGivesTheDefaults) {
    EXPECT_TRUE(ReadKeyMap());
    ExpectDefaults();
    dir.WriteFile("KeyMap.ini", "");
    EXPECT_TRUE(ReadKeyMap());
    ExpectDefaults();
}

// Each case rewrites the file with a single line, so every other slot falls back to its default.
// Pad values are accepted from 0 to 19 or as 255, and key codes from 0 to 255.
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
    // The last case shows that key names match without regard to case and that blanks around the
    // name and the value are skipped.
    for (const auto& c : cases) {
        WriteIni(std::string(c.line) + "\r\n");
        ReadKeyMap();
        int got = c.pad ? g_KeyMap[0].m_PadMap[c.slot] : g_KeyMap[0].m_KeyCodes[c.slot];
        EXPECT_EQ(got, c.expected) << c.line;
    }
}

// A PADNO is kept only if it is below g_PadCount. Anything else, including -1 itself, ends as -1.
// With no PADNO line, the default 0 still goes through the check, so zero pads turn it into -1.
TEST_F(KeyMapTest, PadNumberMustNameAConnectedPad) {
    struct Case {
        const char* line;
        int pads;
        int expected;
    } cases[] = {{"PADNO=-1", 1, -1}, {"PADNO=1", 1, -1}, {"PADNO=1", 2, 1},   {"PADNO=0", 0, -1},
                 {"PADNO=3", 4, 3},   {"PADNO=4", 4, -1}, {"PADNO=-2", 4, -1}, {"PADNO=-200", 4, -1},
                 {"PADNO=200", 4, -1}, {"PADNO=-256", 4, -1}, {"", 1, 0}, {"", 0, -1}};
    for (const auto& c : cases) {
        // ReadKeyMap checks PADNO against g_PadCount, so the count has to be set before the read.
        g_PadCount = c.pads;
        WriteIni(std::string(c.line) + "\r\n");
        ReadKeyMap();
        EXPECT_EQ(g_KeyMap[0].m_PadNo, c.expected) << c.line << " with " << c.pads << " pads";
    }
}

// Player 1's KEYBOARD is read back as 1 whatever the file says.
TEST_F(KeyMapTest, KeyboardStaysOnForPlayerOne) {
    WriteIni("KEYBOARD=0\r\n");
    ReadKeyMap();
    EXPECT_EQ(g_KeyMap[0].m_Keyboard, 1);
}

TEST_F(KeyMapTest, WriteThenReadGivesTheSameBindings) {
    ReadKeyMap();
    // Two pads, so the PADNO=1 written below passes the check when it is read back.
    g_PadCount = 2;
    auto& k = g_KeyMap[0];
    k.m_PadNo = 1;
    k.m_Keyboard = 0;  // as after a pad capture
    k.m_PadMap[7] = 255;
    k.m_KeyCodes[2] = 75;
    k.m_KeyCodes[3] = 77;
    // A copy is taken because the second ReadKeyMap overwrites g_KeyMap[0] in place.
    const stKeyMap written = k;
    ASSERT_TRUE(WriteKeyMap());
    std::string text = dir.ReadFile("KeyMap.ini");
    // 32 bytes are the header (11), "PADNO=1\r\n" (9) and "KEYBOARD=0\r\n" (12). KEYBOARD is
    // written as stored, even though reading forces it back to 1.
    EXPECT_EQ(text.substr(0, 32), "[PLAYER1]\r\nPADNO=1\r\nKEYBOARD=0\r\n");
    // Slot 3, Right, is written before slot 2, Left.
    EXPECT_NE(text.find("KEY_RIGHT=77\r\nKEY_LEFT=75\r\n"), std::string::npos);
    ReadKeyMap();
    EXPECT_EQ(k.m_PadNo, written.m_PadNo);
    EXPECT_EQ(k.m_Keyboard, 1);
    for (int j = 0; j < 20; ++j) {
        EXPECT_EQ(k.m_PadMap[j], written.m_PadMap[j]) << j;
        EXPECT_EQ(k.m_KeyCodes[j], written.m_KeyCodes[j]) << j;
    }
}

// 22 keys: PADNO, KEYBOARD, eight pad actions for slots 4 to 11, then twelve KEY_ lines. No pad
// line is written for the directions.
TEST_F(KeyMapTest, TheDefaultFileByteForByte) {
    SetDefaultKeyMap();
    ASSERT_TRUE(WriteKeyMap());
    EXPECT_EQ(dir.ReadFile("KeyMap.ini"),
              "[PLAYER1]\r\nPADNO=0\r\nKEYBOARD=1\r\nDECIDE=0\r\nCANCEL=1\r\nMAGIC=0\r\nJUMP=1\r\nWALK=2\r\n"
              "CHANGE=8\r\nRELEASE=7\r\nMENU=4\r\nKEY_UP=200\r\nKEY_DOWN=208\r\nKEY_RIGHT=205\r\nKEY_LEFT=203\r\n"
              "KEY_DECIDE=44\r\nKEY_CANCEL=45\r\nKEY_MAGIC=44\r\nKEY_JUMP=45\r\nKEY_WALK=46\r\nKEY_CHANGE=31\r\n"
              "KEY_RELEASE=32\r\nKEY_MENU=1\r\n");
}

// The profile's values as ReadKeyMap checks them, without a file: what the fuzz target drives.
TEST(KeyMapProfile, ChecksEveryValueOverTheDefaults) {
    // LF-only line ends are accepted. CHANGE=-1 and KEY_UP=1000 are out of range and keep 8 and
    // 200, while KEY_MENU=255 is in range.
    const os::Profile file("[PLAYER1]\nPADNO=2\nKEYBOARD=0\nWALK=19\nCHANGE=-1\nKEY_MENU=255\nKEY_UP=1000\n");
    // The second argument plays the role of g_PadCount: PADNO=2 passes with 3 pads and becomes -1
    // with 2.
    const stKeyMap k = KeyMapFromProfile(file, 3);
    EXPECT_EQ(k.m_PadNo, 2);
    EXPECT_EQ(k.m_Keyboard, 1);
    EXPECT_EQ(k.m_PadMap[8], 19);
    EXPECT_EQ(k.m_PadMap[9], 8);
    EXPECT_EQ(k.m_KeyCodes[11], 255);
    EXPECT_EQ(k.m_KeyCodes[0], 200);
    EXPECT_EQ(KeyMapFromProfile(file, 2).m_PadNo, -1);
}

// "No pad" is written as the signed value -1, not as an unsigned byte.
TEST_F(KeyMapTest, NoPadIsWrittenAsMinusOne) {
    ReadKeyMap();
    g_KeyMap[0].m_PadNo = -1;
    ASSERT_TRUE(WriteKeyMap());
    EXPECT_NE(dir.ReadFile("KeyMap.ini").find("PADNO=-1\r\n"), std::string::npos);
}

TEST_F(KeyMapTest, AHugeFileIsReadOnlyUpToItsSizeCap) {
    // 30 MB of comment lines after the real keys: start-up once re-read all of it for each of
    // the 22 keys. Keys beyond the cap are not seen, and a line the cap cuts in two is
    // dropped rather than read as a shorter number.
    SetKitLogFolder(g_SaveFolder.c_str());
    // The log goes to the save folder, so the size warning is checked in Log.txt there.
    EnableKitLogFile(1);
    const std::string head = "[PLAYER1]\r\nMAGIC=19\r\n";
    const std::string comment = "; " + std::string(60, '-') + "\r\n";
    std::string text = head;
    while (text.size() + comment.size() < os::Profile::MAX_BYTES - 100) text += comment;
    const std::string cutLine = "\r\nKEY_UP=2";
    // Semicolons pad the text so that it ends exactly at the cap with "KEY_UP=2". With the "55"
    // that follows, the full line would read as the valid KEY_UP=255.
    text += std::string(os::Profile::MAX_BYTES - text.size() - cutLine.size(), ';') + cutLine;
    ASSERT_EQ(text.size(), os::Profile::MAX_BYTES);  // "KEY_UP=2" inside the cap, "55" beyond it
    text += "55\r\n";
    while (text.size() < (30u << 20)) text += comment;
    text += "JUMP=5\r\n";
    dir.WriteFile("KeyMap.ini", text);
    ReadKeyMap();
    EnableKitLogFile(0);
    EXPECT_EQ(g_KeyMap[0].m_PadMap[6], 19);    // MAGIC, at the top
    EXPECT_EQ(g_KeyMap[0].m_KeyCodes[0], 200); // KEY_UP, cut by the cap: its default
    EXPECT_EQ(g_KeyMap[0].m_PadMap[7], 1);     // JUMP, beyond the cap: its default
    EXPECT_NE(dir.ReadFile("Log.txt").find("KeyMap.ini is larger than 1048576 bytes"), std::string::npos);
}

TEST_F(KeyMapTest, AFailedWriteKeepsTheOldFile) {
    ReadKeyMap();
    ASSERT_TRUE(WriteKeyMap());
    const std::string before = dir.ReadFile("KeyMap.ini");
    g_KeyMap[0].m_KeyCodes[0] = 17;
    // -1 below turns the failure off again so later writes behave normally.
    SetSaveWriteFailAfter(40);  // a full disk part-way through
    EXPECT_FALSE(WriteKeyMap());
    SetSaveWriteFailAfter(-1);
    EXPECT_EQ(dir.ReadFile("KeyMap.ini"), before);
    EXPECT_EQ(g_KeyMap[0].m_KeyCodes[0], 17);  // the bindings in memory stay
    // No KeyMap.ini.tmp is left behind after the failed write.
    EXPECT_FALSE(dir.Exists("KeyMap.ini.tmp"));
}

// The whole game runs for three frames with an oversized file in save/. The bindings inside the
// cap still apply: KEY_JUMP is key slot 7 and MENU is pad slot 11.
TEST(KeyMapInGame, A30MbKeyMapStartsLikeANormalOne) {
    testsupport::GameHarness h;
    std::string text = "[PLAYER1]\r\nKEY_JUMP=57\r\nMENU=9\r\n";
    const std::string comment = "; " + std::string(100, '=') + "\r\n";
    while (text.size() < (30u << 20)) text += comment;
    h.Folder().WriteFile("save/KeyMap.ini", text);
    EXPECT_EQ(h.Run(3), 0);
    EXPECT_EQ(headless::PumpedFrames(), 3);
    EXPECT_EQ(g_KeyMap[0].m_KeyCodes[7], 57);
    EXPECT_EQ(g_KeyMap[0].m_PadMap[11], 9);
    EXPECT_EQ(g_KeyMap[0].m_KeyCodes[0], 200);
    EXPECT_NE(h.Folder().ReadFile("save/Log.txt").find("KeyMap.ini is larger than"), std::string::npos);
}

// The "s" literal keeps the embedded zero bytes in the text. "[player1]" matching shows that
// section names are compared without regard to case.
TEST(ProfileFile, RepeatedSectionsZeroBytesAndKeysOutsideASection) {
    using namespace std::string_literals;
    const os::Profile profile(
        "A=1\n[player1]\nA=2\n[PLAYER1\0ignored]\nA=3\nB\0more=4\n[Player1\nC=5\n[  PLAYER1  ]  junk\nD=6\n"s);
    EXPECT_EQ(profile.GetInt("PLAYER1", "A", 77), 2);  // the first section of the name counts first
    EXPECT_EQ(profile.GetInt("PLAYER1", "B", 77), 4);  // names end at a zero byte
    EXPECT_EQ(profile.GetInt("PLAYER1", "C", 77), 5);  // a section without ']' runs to the line's end
    EXPECT_EQ(profile.GetInt("PLAYER1", "D", 77), 6);  // blanks inside the brackets do not count
    EXPECT_EQ(profile.GetInt("", "A", 77), 77);        // keys before any section belong to none
}

// "-12xyz" reads as -12 with the trailing text ignored, and an empty value reads as 0 rather than
// the default. A missing key, a missing section or an unreadable file gives the default.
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
