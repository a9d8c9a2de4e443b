// The keyboard table by kit key code, and pads as XInput or DirectInput pads (virtual SDL
// pads stand in for real ones).
#include <cmath>
#include <map>
#include <set>
#include <string>

#include "WindowedTest.h"

namespace {

// Kit key codes of representative keys by SDL's key names.
TEST(SdlKeyTable, RepresentativeKeysHaveTheirKitCodes) {
    const std::pair<const char*, int> cases[] = {
        {"Escape", 1}, {"1", 2}, {"9", 10}, {"0", 11}, {"-", 12}, {"=", 13}, {"Backspace", 14}, {"Tab", 15},
        {"Q", 16}, {"P", 25}, {"[", 26}, {"]", 27}, {"Return", 28}, {"Left Ctrl", 29}, {"A", 30}, {"L", 38},
        {";", 39}, {"'", 40}, {"`", 41}, {"Left Shift", 42}, {"\\", 43}, {"Z", 44}, {"X", 45}, {"C", 46},
        {"M", 50}, {",", 51}, {".", 52}, {"/", 53}, {"Right Shift", 54}, {"Keypad *", 55}, {"Left Alt", 56},
        {"Space", 57}, {"CapsLock", 58}, {"F1", 59}, {"F10", 68}, {"Numlock", 69}, {"ScrollLock", 70},
        {"Keypad 7", 71}, {"Keypad -", 74}, {"Keypad 5", 76}, {"Keypad +", 78}, {"Keypad 0", 82},
        {"Keypad .", 83}, {"F11", 87}, {"F12", 88}, {"Keypad Enter", 156}, {"Right Ctrl", 157},
        {"Keypad /", 181}, {"PrintScreen", 183}, {"Right Alt", 184}, {"Pause", 197}, {"Home", 199},
        {"Up", 200}, {"PageUp", 201}, {"Left", 203}, {"Right", 205}, {"End", 207}, {"Down", 208},
        {"PageDown", 209}, {"Insert", 210}, {"Delete", 211}, {"Left GUI", 219}, {"Right GUI", 220},
    };
    for (const auto& [name, code] : cases) EXPECT_EQ(KitKeyCodeOfScancodeName(name), code) << name;
    // The Application key (SDL's scan code 101) by the name SDL gives it now: "Application",
    // or "Menu" once its X11 driver has started in the process.
    EXPECT_EQ(KitKeyCodeOfScancodeName(GetScancodeName(101).c_str()), 221) << GetScancodeName(101);
    // Keys a PC keyboard's scan codes have no kit code for.
    EXPECT_EQ(KitKeyCodeOfScancodeName("F20"), 0);
    EXPECT_EQ(KitKeyCodeOfScancodeName("Keypad Hexadecimal"), 0);
}

// Each kit code belongs to one physical key; the ISO key beside Return shares the US
// backslash's scan code on purpose.
TEST(SdlKeyTable, NoTwoKeysShareACodeExceptTheSamePhysicalKey) {
    std::map<int, std::set<std::string>> byCode;
    std::set<int> scancodes;
    for (const auto& [scancode, code] : GetKeyTable()) {
        EXPECT_TRUE(scancodes.insert(scancode).second) << "scancode listed twice: " << GetScancodeName(scancode);
        EXPECT_GT(code, 0);
        EXPECT_LT(code, 256);
        byCode[code].insert(GetScancodeName(scancode));
    }
    for (const auto& [code, names] : byCode) {
        if (code == 0x2B) {
            EXPECT_EQ(names, (std::set<std::string>{"\\", "#"}));
        } else {
            EXPECT_EQ(names.size(), 1u) << "kit code " << code << " is shared by " << *names.begin() << " and "
                                        << *names.rbegin();
        }
    }
    EXPECT_GE(byCode.size(), 104u);  // every key of a full PC keyboard and then some
}

using KitKeyboard = WindowedTest;

TEST_F(KitKeyboard, KeyEventsFillTheTableByKitCode) {
    Start();
    uint8_t keys[256];
    ASSERT_EQ(PumpMessages(), 0);
    ASSERT_EQ(ReadAllKeys(keys), 0);
    for (int i = 0; i < 256; ++i) ASSERT_EQ(keys[i], 0) << i;

    ASSERT_EQ(PushTestKeyEvent("Left", 1), 0);
    ASSERT_EQ(PushTestKeyEvent("Z", 1), 0);
    ASSERT_EQ(PumpMessages(), 0);
    ReadAllKeys(keys);
    EXPECT_NE(keys[203], 0);
    EXPECT_NE(keys[44], 0);
    int down = 0;
    for (int i = 0; i < 256; ++i) down += keys[i] != 0;
    EXPECT_EQ(down, 2);

    ASSERT_EQ(PushTestKeyEvent("Left", 0), 0);
    PumpMessages();
    ReadAllKeys(keys);
    EXPECT_EQ(keys[203], 0);
    EXPECT_NE(keys[44], 0);
}

TEST_F(KitKeyboard, TableStartsEmptyAfterARestart) {
    Start();
    PushTestKeyEvent("Space", 1);
    PumpMessages();
    ShutdownKit();
    Start();
    uint8_t keys[256];
    ReadAllKeys(keys);
    EXPECT_EQ(keys[57], 0);
}

// The kit button numbers of an XInput-like pad, as the game's default bindings see them.
TEST(SdlPadButtons, ControllerButtonsFollowTheXInputLayout) {
    const std::pair<const char*, int> cases[] = {
        {"a", 2}, {"b", 1}, {"x", 3}, {"y", 4}, {"back", 5}, {"start", 6}, {"leftshoulder", 7},
        {"rightshoulder", 8}, {"leftstick", 9}, {"rightstick", 10}, {"guide", 0}, {"dpup", 0}, {"dpdown", 0},
    };
    std::set<int> used;
    for (const auto& [name, kit] : cases) {
        const int button = ControllerButtonOfName(name);
        ASSERT_GE(button, 0) << name;
        EXPECT_EQ(KitButtonOfControllerButtonIndex(button), kit) << name;
        if (kit) {
            EXPECT_TRUE(used.insert(kit).second) << name;
        }
    }
}

class KitPads : public WindowedTest {
protected:
    void SetUp() override {
        WindowedTest::SetUp();
        // As the game does: pads keep reporting while the window is not in front (it never
        // is under a bare X server).
        SetRunWhileInactive(1);
    }
    static int Button(const char* name) { return ControllerButtonOfName(name); }
};

TEST_F(KitPads, NoPadsGiveCountZeroAndNeutralReads) {
    Start();
    EXPECT_EQ(CountPads(), 0);
    int x = 5, y = 5;
    EXPECT_EQ(ReadPadBits(1), 0u);
    EXPECT_EQ(ReadPadStick(1, &x, &y), -1);
    stXInputState xs;
    EXPECT_EQ(ReadPadXInputState(1, &xs), -1);
    stPadIdentity id;
    EXPECT_EQ(ReadPadIdentity(0, &id), -1);
}

TEST_F(KitPads, AtMostFourPadsAreCounted) {
    for (int i = 0; i < 5; ++i) ASSERT_GE(AttachTestPad(false, 0x1234, 0x5678, 2, 4, 1), 0);
    Start();
    EXPECT_EQ(CountPads(), 4);
    EXPECT_EQ(ReadPadBits(5), 0u);
    stPadRawState raw;
    EXPECT_EQ(ReadPadRawState(4, &raw), 0);
    EXPECT_EQ(ReadPadRawState(5, &raw), -1);
    EXPECT_EQ(ReadPadRawState(0, &raw), -1);
}

TEST_F(KitPads, GameControllerAnswersAsAnXInputPad) {
    ASSERT_GE(AttachTestPad(true, 0x045E, 0x028E, 6, 21, 0), 0);
    Start();
    ASSERT_EQ(CountPads(), 1);
    stPadIdentity id;
    EXPECT_EQ(ReadPadIdentity(0, &id), -1);
    stPadRawState raw;
    EXPECT_EQ(ReadPadRawState(1, &raw), -1);

    SetTestPadButton(1, Button("a"), true);
    SetTestPadButton(1, Button("start"), true);
    SetTestPadButton(1, Button("dpup"), true);
    SetTestPadButton(1, Button("dpleft"), true);
    SetTestPadAxis(1, 0, 32767);    // left stick right
    SetTestPadAxis(1, 1, -32768);   // and up
    SetTestPadAxis(1, 4, 32767);    // left trigger fully in
    SetTestPadAxis(1, 5, 0);        // right trigger half in (a virtual trigger spans the full axis)
    ASSERT_EQ(PumpMessages(), 0);

    // Up (bit 3), left (bit 1), A = kit 2 (bit 5), Start = kit 6 (bit 9); triggers are not bits.
    EXPECT_EQ(ReadPadBits(1), (1u << 3) | (1u << 1) | (1u << 5) | (1u << 9));
    int x = 0, y = 0;
    ASSERT_EQ(ReadPadStick(1, &x, &y), 0);
    EXPECT_EQ(x, 1000);
    EXPECT_EQ(y, -1000);  // y grows downwards
    stXInputState xs;
    ASSERT_EQ(ReadPadXInputState(1, &xs), 0);
    EXPECT_EQ(xs.leftTrigger, 255);
    EXPECT_EQ(xs.rightTrigger, 127);
    EXPECT_EQ(xs.thumbLX, 32767);
    EXPECT_EQ(xs.thumbLY, 32767);  // XInput's y grows upwards
    EXPECT_EQ(xs.buttons[0], 1);   // d-pad up
    EXPECT_EQ(xs.buttons[2], 1);   // d-pad left
    EXPECT_EQ(xs.buttons[4], 1);   // start
    EXPECT_EQ(xs.buttons[12], 1);  // A
    EXPECT_EQ(xs.buttons[13], 0);  // B
}

TEST_F(KitPads, EveryControllerButtonSetsItsKitBit) {
    ASSERT_GE(AttachTestPad(true, 0x045E, 0x028E, 6, 21, 0), 0);
    Start();
    for (const char* name : {"a", "b", "x", "y", "back", "start", "leftstick", "rightstick", "leftshoulder", "rightshoulder"}) {
        const int b = Button(name);
        SetTestPadButton(1, b, true);
        PumpMessages();
        EXPECT_EQ(ReadPadBits(1), 1u << (KitButtonOfControllerButtonIndex(b) + 3)) << name;
        SetTestPadButton(1, b, false);
        PumpMessages();
        EXPECT_EQ(ReadPadBits(1), 0u) << name;
    }
    const std::pair<const char*, uint32_t> dpad[] = {{"dpdown", 1}, {"dpleft", 2}, {"dpright", 4}, {"dpup", 8}};
    for (const auto& [name, bit] : dpad) {
        SetTestPadButton(1, Button(name), true);
        PumpMessages();
        EXPECT_EQ(ReadPadBits(1), bit) << name;
        SetTestPadButton(1, Button(name), false);
    }
}

TEST_F(KitPads, JoystickAnswersAsADirectInputPad) {
    ASSERT_GE(AttachTestPad(false, 0x054C, 0x05C4, 4, 26, 1), 0);
    Start();
    ASSERT_EQ(CountPads(), 1);
    stXInputState xs;
    EXPECT_EQ(ReadPadXInputState(1, &xs), -1);
    stPadIdentity id;
    ASSERT_EQ(ReadPadIdentity(0, &id), 0);
    EXPECT_EQ(id.product[0], 0x05C4054Cu);
    EXPECT_EQ(std::u16string(id.name), u"test joystick");

    stPadRawState raw;
    ASSERT_EQ(ReadPadRawState(1, &raw), 0);
    EXPECT_EQ(raw.pov[0], 0xFFFFFFFFu);  // centred
    EXPECT_EQ(raw.pov[1], 0xFFFFFFFFu);  // no second hat

    SetTestPadHat(1, 0, 1 | 2);  // up and right
    SetTestPadButton(1, 0, true);
    SetTestPadButton(1, 23, true);
    SetTestPadButton(1, 25, true);  // beyond kit button 24: no bit
    SetTestPadAxis(1, 0, -32768);
    SetTestPadAxis(1, 1, 32767);
    PumpMessages();
    EXPECT_EQ(ReadPadBits(1), 8u | 4u | (1u << 4) | (1u << 27));
    ASSERT_EQ(ReadPadRawState(1, &raw), 0);
    EXPECT_EQ(raw.pov[0], 4500u);
    EXPECT_EQ(raw.buttons[0], 0x80);
    EXPECT_EQ(raw.buttons[1], 0);
    EXPECT_EQ(raw.buttons[25], 0x80);
    EXPECT_EQ(raw.x, -1000);
    EXPECT_EQ(raw.y, 1000);
    int x = 0, y = 0;
    ASSERT_EQ(ReadPadStick(1, &x, &y), 0);
    EXPECT_EQ(x, -1000);
    EXPECT_EQ(y, 1000);
}

TEST_F(KitPads, HatDirectionsGivePovInHundredthsOfDegrees) {
    ASSERT_GE(AttachTestPad(false, 0x1234, 0x5678, 2, 4, 1), 0);
    Start();
    const std::pair<int, unsigned> cases[] = {{1, 0},     {1 | 2, 4500},  {2, 9000},  {2 | 4, 13500},
                                              {4, 18000}, {4 | 8, 22500}, {8, 27000}, {8 | 1, 31500}};
    for (const auto& [dirs, pov] : cases) {
        SetTestPadHat(1, 0, dirs);
        PumpMessages();
        stPadRawState raw;
        ASSERT_EQ(ReadPadRawState(1, &raw), 0);
        EXPECT_EQ(raw.pov[0], pov) << dirs;
    }
}

TEST_F(KitPads, StickInsideTheDeadZoneReadsCentred) {
    ASSERT_GE(AttachTestPad(true, 0x045E, 0x028E, 6, 21, 0), 0);
    Start();
    ASSERT_EQ(SetPadDeadZone(1, 1.0 / 3.0), 0);
    int x = 0, y = 0;
    SetTestPadAxis(1, 0, static_cast<int>(0.3 * 32767));
    PumpMessages();
    ASSERT_EQ(ReadPadStick(1, &x, &y), 0);
    EXPECT_EQ(x, 0);
    SetTestPadAxis(1, 0, static_cast<int>(0.34 * 32767));
    PumpMessages();
    ASSERT_EQ(ReadPadStick(1, &x, &y), 0);
    EXPECT_NEAR(x, 340, 1);
    EXPECT_EQ(SetPadDeadZone(1, -0.5), -1);
    EXPECT_EQ(SetPadDeadZone(5, 0.1), -1);
}

}  // namespace
