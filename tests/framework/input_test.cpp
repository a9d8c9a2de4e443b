/*
 * Checks input polling through the headless kit. headless::Reset clears the scripted input,
 * SetPadCount and InitInput pick each pad's layout and the default key map, and each test writes
 * key and pad state into the current input frame and calls PollInput. Results are read from the
 * per-player words in g_Input (idle, pressed, held, released), the new-key list, g_RawPadFlags and
 * the pad query helpers. A pad's kind (xinput, vendorProduct) must be set before InitInput,
 * because layouts are chosen there, while key map edits made after it take effect on the next
 * poll.
 */
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "framework/input/Input.h"
#include "platform/headless/HeadlessKit.h"

namespace {

// Game-button masks built from BTN_* indexes; these differ from the raw PAD_* bits that pad
// scripts and g_RawPadFlags use.
constexpr uint32_t kUp = 1u << BTN_UP, kDown = 1u << BTN_DOWN, kLeft = 1u << BTN_LEFT, kRight = 1u << BTN_RIGHT;
constexpr uint32_t kDirections = kUp | kDown | kLeft | kRight;
// The same key codes that InitInput puts in player 1's default key map in the first test.
constexpr int kKeyUp = 200, kKeyDown = 208, kKeyLeft = 203, kKeyRight = 205, kKeyZ = 44, kKeyX = 45;

// Kit pad bit of kit button n.
constexpr uint32_t Button(int n) { return 1u << (n + 3); }

// SetUp resets the headless kit, so each test starts with no pads, no keys down and no scripted
// frames.
class InputTest : public ::testing::Test {
protected:
    void SetUp() override { headless::Reset(); }

    // The pad count must be set before InitInput, because InitInput reads the pads to fill
    // g_PadLayouts and g_PadCount.
    void Start(int pads) {
        headless::SetPadCount(pads);
        InitInput();
    }
    // Reading the key map always gives player 1 the keyboard.
    void StartWithKeyboard(int pads = 0) {
        Start(pads);
        // InitInput leaves the flag at 0, so without this no key would give player 1 a button.
        g_KeyMap[0].m_Keyboard = 1;
    }

    // The frame state PollInput reads; anything written here stays until overwritten, so pad
    // settings carry over between polls.
    headless::stInputFrame& In() { return headless::CurrentInput(); }
    headless::stPadScript& Pad(int i) { return In().pads[i]; }

    // Every key is cleared first, so a key left out of the list reads as released in this frame.
    void Frame(std::initializer_list<int> keys) {
        for (auto& k : In().keys) k = 0;
        for (int k : keys) In().keys[k] = 1;
        PollInput();
    }
    // Polls with keys and pads exactly as the last frame left them, which turns a press into a
    // hold on the second call.
    void Frame() { PollInput(); }

    // Bits down this frame for player p.
    static uint32_t Down(int p = 0) { return g_Input[p].m_Pressed | g_Input[p].m_Held; }
};

// Every player gets the same pad map, and only player 1 gets key codes. The eight listed codes
// fill the first eight slots and the rest of the array is zero. All players start on pad 0 with
// the keyboard flag clear.
TEST_F(InputTest, InitInputSetsProvisionalBindings) {
    Start(0);
    const int padMap[20] = {16, 17, 18, 19, 0, 1, 2, 3, 4, 5, 7, 8, 9, 10, 11, 12, 255, 255, 255, 255};
    const int keys[20] = {200, 208, 203, 205, 44, 45, 46, 1};
    for (int p = 0; p < 4; ++p) {
        for (int j = 0; j < 20; ++j) {
            EXPECT_EQ(g_KeyMap[p].m_PadMap[j], padMap[j]) << p << "/" << j;
            EXPECT_EQ(g_KeyMap[p].m_KeyCodes[j], p == 0 ? keys[j] : 0) << p << "/" << j;
        }
        EXPECT_EQ(g_KeyMap[p].m_PadNo, 0);
        EXPECT_EQ(g_KeyMap[p].m_Keyboard, 0);
    }
}

// Until the key map is read the keyboard flag is clear, so keys give no buttons (only the
// new-key list sees them).
TEST_F(InputTest, KeyboardIsIgnoredUntilTheFlagIsSet) {
    Start(0);
    Frame({kKeyZ});
    EXPECT_EQ(Down(), 0u);
    // The key still reaches the new-key list even though it gives no button.
    ASSERT_EQ(g_NewKeyCount, 1);
    EXPECT_EQ(g_NewKeys[0], kKeyZ);
}

// Each Step is one frame: whether Z is down and the expected DECIDE bit in each word. A press
// lasting one frame goes idle, pressed, released, idle and never reaches held.
TEST_F(InputTest, OneFramePressIsPressedOnceAndReleasedOnce) {
    StartWithKeyboard();
    const uint32_t decide = 1u << BTN_DECIDE;
    struct Step { bool down; uint32_t idle, pressed, held, released; };
    const Step steps[] = {
        {false, decide, 0, 0, 0},
        {true, 0, decide, 0, 0},
        {false, 0, 0, 0, decide},
        {false, decide, 0, 0, 0},
    };
    for (const Step& s : steps) {
        if (s.down) Frame({kKeyZ}); else Frame({});
        EXPECT_EQ(g_Input[0].m_Idle & decide, s.idle);
        EXPECT_EQ(g_Input[0].m_Pressed & decide, s.pressed);
        EXPECT_EQ(g_Input[0].m_Held & decide, s.held);
        EXPECT_EQ(g_Input[0].m_Released & decide, s.released);
    }
}

// Z is absent, so only CANCEL changes. On the second frame it has moved from pressed to held. The
// last two checks show that the four words together cover all 32 bits and that idle never overlaps
// the others.
TEST_F(InputTest, HeldFromTheSecondFrameAndWordsPartitionEveryBit) {
    StartWithKeyboard();
    Frame({kKeyX});
    Frame({kKeyX});
    EXPECT_EQ(g_Input[0].m_Held, 1u << BTN_CANCEL);
    EXPECT_EQ(g_Input[0].m_Pressed, 0u);
    const stInputState& s = g_Input[0];
    EXPECT_EQ(s.m_Idle | s.m_Pressed | s.m_Held | s.m_Released, 0xFFFFFFFFu);
    EXPECT_EQ(s.m_Idle & (s.m_Pressed | s.m_Held | s.m_Released), 0u);
}

// The direction held in an earlier frame wins over its opposite. When both arrive in the same
// frame, right beats left and up beats down. In "left let go", right shows once left is released.
TEST_F(InputTest, OppositeDirectionsKeepTheOneHeldFirst) {
    struct Case {
        const char* name;
        std::vector<std::vector<int>> frames;
        uint32_t down;  // directions down in the last frame
    };
    const Case cases[] = {
        {"left then right", {{kKeyLeft}, {kKeyLeft, kKeyRight}}, kLeft},
        {"left then right, held", {{kKeyLeft}, {kKeyLeft, kKeyRight}, {kKeyLeft, kKeyRight}}, kLeft},
        {"left let go", {{kKeyLeft}, {kKeyLeft, kKeyRight}, {kKeyRight}}, kRight},
        {"right then left", {{kKeyRight}, {kKeyRight, kKeyLeft}}, kRight},
        {"same frame", {{kKeyLeft, kKeyRight}}, kRight},
        {"down then up", {{kKeyDown}, {kKeyDown, kKeyUp}}, kDown},
        {"up then down", {{kKeyUp}, {kKeyUp, kKeyDown}}, kUp},
        {"same frame vertical", {{kKeyUp, kKeyDown}}, kUp},
        {"all four at once", {{kKeyUp, kKeyDown, kKeyLeft, kKeyRight}}, kUp | kRight},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The reset drops the direction history of the previous case, so each case starts with
        // nothing held.
        headless::Reset();
        StartWithKeyboard();
        for (const auto& keys : c.frames) {
            for (auto& k : In().keys) k = 0;
            for (int k : keys) In().keys[k] = 1;
            PollInput();
        }
        EXPECT_EQ(Down() & kDirections, c.down);
    }
}

// Keys are listed in ascending code order (44, 45, 200) whatever order they are given in, and only
// on the frame they go down. In the third frame Z is still held, so only key 1 is new.
TEST_F(InputTest, NewKeysAreListedAscendingOncePerPress) {
    Start(0);
    Frame({kKeyX, kKeyZ, kKeyUp});
    ASSERT_EQ(g_NewKeyCount, 3);
    EXPECT_EQ(g_NewKeys[0], kKeyZ);
    EXPECT_EQ(g_NewKeys[1], kKeyX);
    EXPECT_EQ(g_NewKeys[2], kKeyUp);
    Frame({kKeyX, kKeyZ, kKeyUp});
    EXPECT_EQ(g_NewKeyCount, 0);
    Frame({kKeyZ, 1});
    ASSERT_EQ(g_NewKeyCount, 1);
    EXPECT_EQ(g_NewKeys[0], 1);
}

// Stick in the kit's units (y down); the direction buttons it gives.
struct StickCase {
    // Stick axes in kit units with y growing downward, so y = -340 means up.
    int x, y;
    uint32_t directions;
};

// Along an axis, 300 stays in the dead zone and 340 leaves it. Equal components give both
// directions at 1000 but only the horizontal one at 700. The low nibble of the raw flags maps up
// to 8, down to 1, left to 2 and right to 4, so left and up give 0xA.
TEST_F(InputTest, StickDeadZoneAndSectors) {
    const StickCase cases[] = {
        {300, 0, 0},                 // inside the dead zone
        {340, 0, kRight},
        {-340, 0, kLeft},
        {0, -340, kUp},
        {0, 340, kDown},
        {200, -200, 0},              // 0.08 from the centre
        {1000, -1000, kRight | kUp},
        {700, -700, kRight},         // equal components give the horizontal direction
        {500, -1000, kUp},
        {-1000, -1000, kLeft | kUp},
        {-1000, 1000, kLeft | kDown},
        {1000, 1000, kRight | kDown},
        {-700, 700, kLeft},
        {300, 1000, kDown},
    };
    for (const StickCase& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.x << "," << c.y);
        headless::Reset();
        Start(1);
        Pad(0).stickX = c.x;
        Pad(0).stickY = c.y;
        Frame();
        EXPECT_EQ(Down() & kDirections, c.directions);
        EXPECT_EQ(g_RawPadFlags[0] & 0xFu,
                  (c.directions & kUp ? 8u : 0u) | (c.directions & kDown ? 1u : 0u) |
                      (c.directions & kLeft ? 2u : 0u) | (c.directions & kRight ? 4u : 0u));
    }
}

// With hasStick false the stick values are ignored, even at full deflection.
TEST_F(InputTest, PadWithoutStickGivesNoDirection) {
    Start(1);
    Pad(0).hasStick = false;
    Pad(0).stickX = 1000;
    Frame();
    EXPECT_EQ(Down(), 0u);
}

// Angles grow from right (0) through up (0x4000); 0x10000 reads like 0, a full turn. Up covers
// 0x3000 to 0x5000 with both ends included, and left and down span the same way. Right covers
// 0xF001 round to 0x1000, because 0xF000 is still down-right.
TEST(AngleDirectionBits, SectorBoundaries) {
    struct Case { int angle; uint32_t bits; };
    const Case cases[] = {
        {0, PAD_RIGHT},          {0x1000, PAD_RIGHT},          {0x1001, PAD_RIGHT | PAD_UP},
        {0x2FFF, PAD_RIGHT | PAD_UP}, {0x3000, PAD_UP},        {0x4000, PAD_UP},
        {0x5000, PAD_UP},        {0x5001, PAD_UP | PAD_LEFT},  {0x6FFF, PAD_UP | PAD_LEFT},
        {0x7000, PAD_LEFT},      {0x9000, PAD_LEFT},           {0x9001, PAD_LEFT | PAD_DOWN},
        {0xAFFF, PAD_LEFT | PAD_DOWN}, {0xB000, PAD_DOWN},     {0xD000, PAD_DOWN},
        {0xD001, PAD_DOWN | PAD_RIGHT}, {0xF000, PAD_DOWN | PAD_RIGHT}, {0xF001, PAD_RIGHT},
        {0x10000, PAD_RIGHT},
    };
    for (const Case& c : cases) EXPECT_EQ(AngleDirectionBits(c.angle), c.bits) << std::hex << c.angle;
}

// The hat is read in hundredths of a degree, clockwise from up: 9000 is right and 4500 is right
// plus up. Any value below 36000 replaces the stick's directions. Both 36000 and 0xFFFFFFFF count
// as no hat, so the stick's direction is used.
TEST_F(InputTest, HatReplacesTheStick) {
    struct Case { unsigned pov; int stickX; uint32_t directions; };
    const Case cases[] = {
        {0, 0, kUp},
        {4500, -1000, kRight | kUp},  // whatever the stick says
        {9000, 0, kRight},
        {13500, 0, kRight | kDown},
        {18000, 0, kDown},
        {22500, 0, kLeft | kDown},
        {27000, 1000, kLeft},
        {31500, 0, kLeft | kUp},
        {35999, 0, kLeft | kUp},      // 359 degrees
        {36000, 340, kRight},         // not a hat value: the stick stays
        {0xFFFFFFFFu, -340, kLeft},   // centred hat: the stick stays
        {0xFFFFFFFFu, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pov);
        headless::Reset();
        Start(1);
        Pad(0).hasRaw = true;
        Pad(0).pov = c.pov;
        Pad(0).stickX = c.stickX;
        Frame();
        EXPECT_EQ(Down() & kDirections, c.directions);
    }
}

// A pad with a hat and no stick still reads its directions.
TEST_F(InputTest, HatWithoutStick) {
    Start(1);
    Pad(0).hasStick = false;
    Pad(0).hasRaw = true;
    Pad(0).pov = 18000;
    Frame();
    EXPECT_EQ(Down() & kDirections, kDown);
}

// The trigger bit needs a value of 30 or more, so 29 gives nothing. xinput is set before Start
// because Start calls InitInput, which picks the layout.
TEST_F(InputTest, XInputTriggersCountFromThirty) {
    struct Case { uint8_t left, right; uint32_t bits; };
    const Case cases[] = {
        {29, 0, 0},
        {30, 0, PAD_LEFT_TRIGGER},
        {0, 29, 0},
        {0, 30, PAD_RIGHT_TRIGGER},
        {255, 255, PAD_LEFT_TRIGGER | PAD_RIGHT_TRIGGER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << int(c.left) << "/" << int(c.right));
        headless::Reset();
        Pad(0).xinput = true;  // before the layouts are chosen
        Start(1);
        Pad(0).leftTrigger = c.left;
        Pad(0).rightTrigger = c.right;
        Frame();
        EXPECT_EQ(g_RawPadFlags[0] & (PAD_LEFT_TRIGGER | PAD_RIGHT_TRIGGER), c.bits);
        // Layout indexes 9 and 10 of an XInput pad are the triggers; the default map binds
        // them to game buttons 12 and 13.
        EXPECT_EQ(IsPadButtonDown(0, 9), (c.bits & PAD_LEFT_TRIGGER) != 0);
        EXPECT_EQ(IsPadButtonDown(0, 10), (c.bits & PAD_RIGHT_TRIGGER) != 0);
        // Game buttons 12 and 13 are compared with the trigger flags shifted down by 14, so the
        // left trigger pairs with button 12 and the right with 13.
        EXPECT_EQ(Down() >> 12 & 3u, c.bits >> 14);
    }
}

// An XInput pad gets one table. A non-XInput pad whose vendorProduct equals 0x05C4054C exactly
// gets a second. Any other value, including a matching low half or swapped halves, gets the
// generic table. Entry n holds Button of the listed kit button, so XInput entry 0 is 1 << 5, and 0
// means no button. Entries 16 to 19 stay zero for every kind.
TEST_F(InputTest, PadLayoutChosenByKind) {
    struct Case {
        const char* name;
        bool xinput;
        uint32_t vendorProduct;
        int kitButtons[16];
    };
    const Case cases[] = {
        {"XInput", true, 0x05C4054Cu, {2, 1, 3, 4, 8, 7, 0, 5, 6, 11, 12, 9, 10, 0, 0, 0}},
        {"0x054C:0x05C4", false, 0x05C4054Cu, {3, 2, 1, 4, 10, 9, 14, 5, 6, 7, 8, 11, 12, 13, 15, 16}},
        {"same vendor, other product", false, 0x0268054Cu, {1, 2, 3, 7, 6, 8, 13, 5, 4, 9, 10, 11, 12, 14, 15, 16}},
        {"product and vendor swapped", false, 0x054C05C4u, {1, 2, 3, 7, 6, 8, 13, 5, 4, 9, 10, 11, 12, 14, 15, 16}},
        {"other", false, 0x12345678u, {1, 2, 3, 7, 6, 8, 13, 5, 4, 9, 10, 11, 12, 14, 15, 16}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        headless::Reset();
        headless::SetPadCount(1);
        Pad(0).xinput = c.xinput;
        Pad(0).vendorProduct = c.vendorProduct;
        InitInput();
        for (int n = 0; n < 16; ++n) {
            EXPECT_EQ(g_PadLayouts[0][n], c.kitButtons[n] ? Button(c.kitButtons[n]) : 0u) << n;
        }
        for (int n = 16; n < 20; ++n) EXPECT_EQ(g_PadLayouts[0][n], 0u) << n;
    }
}

// Each pad's first entry matches its own kind: XInput, the matched id and generic. Slot 3 lies
// beyond the three pads and stays zero.
TEST_F(InputTest, EveryPadKeepsItsOwnLayout) {
    headless::SetPadCount(3);
    Pad(0).xinput = true;
    Pad(1).vendorProduct = 0x05C4054Cu;
    Pad(2).vendorProduct = 1;
    InitInput();
    EXPECT_EQ(g_PadCount, 3);
    EXPECT_EQ(g_PadLayouts[0][0], Button(2));
    EXPECT_EQ(g_PadLayouts[1][0], Button(3));
    EXPECT_EQ(g_PadLayouts[2][0], Button(1));
    EXPECT_EQ(g_PadLayouts[3][0], 0u);
}

// On the generic layout, kit button 1 sits at index 0, which the default map binds to DECIDE. In
// the second frame the pad is unchanged, so DECIDE is held while the new CANCEL binding to the
// same index is pressed, and Down covers both.
TEST_F(InputTest, PadButtonsGoThroughTheBindings) {
    Start(1);  // another DirectInput pad: layout 0 is kit button 1, layout 1 kit button 2
    Pad(0).bits = Button(1);
    Frame();
    EXPECT_EQ(g_Input[0].m_Pressed, 1u << BTN_DECIDE);  // game button 4 -> layout 0
    EXPECT_TRUE(IsPadButtonDown(0, 0));
    EXPECT_FALSE(IsPadButtonDown(0, 1));

    g_KeyMap[0].m_PadMap[BTN_CANCEL] = 0;  // a second binding of the same layout button
    Frame();
    EXPECT_EQ(Down(), (1u << BTN_DECIDE) | (1u << BTN_CANCEL));

    g_KeyMap[0].m_PadMap[BTN_DECIDE] = kPadUnbound;
    g_KeyMap[0].m_PadMap[BTN_CANCEL] = 40;  // out of range: binds nothing
    Frame();
    EXPECT_EQ(Down(), 0u);
}

// Raw direction bits bypass the layout. TestPadButton is true for direction j only when that
// direction's bit is set, and false for a mask holding just the other three.
TEST_F(InputTest, PadDirectionBitsAreDirectionButtons) {
    Start(1);
    Pad(0).bits = PAD_UP | PAD_LEFT;
    Frame();
    EXPECT_EQ(Down() & kDirections, kUp | kLeft);
    for (int j = 0; j < 4; ++j) {
        const uint32_t bit[4] = {PAD_UP, PAD_DOWN, PAD_LEFT, PAD_RIGHT};
        EXPECT_TRUE(TestPadButton(bit[j], 0, j)) << j;
        EXPECT_FALSE(TestPadButton(~bit[j] & 0xFu, 0, j)) << j;
    }
}

// Player 3's pad number is -1 and player 4's equals the pad count. Both read nothing, even though
// pad 0 holds a pressed button.
TEST_F(InputTest, PlayersWithoutAUsablePadGetNoPadBits) {
    Start(2);
    Pad(0).bits = Button(1);
    Pad(1).bits = Button(2);
    g_KeyMap[0].m_PadNo = 0;
    g_KeyMap[1].m_PadNo = 1;
    g_KeyMap[2].m_PadNo = -1;
    g_KeyMap[3].m_PadNo = 2;  // beyond the pads found
    Frame();
    EXPECT_EQ(Down(0), 1u << BTN_DECIDE);
    EXPECT_EQ(Down(1), 1u << BTN_CANCEL);
    EXPECT_EQ(Down(2), 0u);
    EXPECT_EQ(Down(3), 0u);
    EXPECT_FALSE(TestPadButton(Button(1), 2, BTN_DECIDE));
    EXPECT_FALSE(TestPadButton(Button(1), 3, BTN_DECIDE));
    EXPECT_EQ(g_RawPadFlags[4], 0u);
}

// 0x0FFFFFF0 sets bits 4 to 27, which are kit buttons 1 to 24 under Button. Index 6 of the XInput
// layout is zero, so nothing there is down.
TEST_F(InputTest, IsPadButtonDownRefusals) {
    Pad(0).xinput = true;
    Start(1);
    Pad(0).bits = 0x0FFFFFF0u;  // every kit button
    Frame();
    struct Case { int player, padNo, layoutIndex; bool down; };
    const Case cases[] = {
        {0, 0, 0, true},
        {0, 0, 6, false},   // no button at that index of an XInput pad
        {0, 0, 16, false},  // directions have no layout button
        {0, 0, 20, false},
        {0, -1, 0, false},
        {0, 1, 0, false},   // beyond the pads found
        {4, 0, 0, false},
        {-1, 0, 0, false},
    };
    for (const Case& c : cases) {
        // Each case sets its own pad number first, and the guard keeps player indexes 4 and -1
        // from writing outside g_KeyMap. Cases run in order, so a pad number set for player 0
        // persists into the later cases.
        if (c.player >= 0 && c.player < 4) g_KeyMap[c.player].m_PadNo = static_cast<int8_t>(c.padNo);
        EXPECT_EQ(IsPadButtonDown(c.player, c.layoutIndex), c.down)
            << c.player << " pad " << c.padNo << " index " << c.layoutIndex;
    }
}

// The keyboard's DECIDE from Z and the pad's CANCEL from kit button 2 land in the same pressed
// word. Player 2's key codes are all zero, so setting its keyboard flag gives it nothing.
TEST_F(InputTest, KeyboardAndPadCombine) {
    StartWithKeyboard(1);
    Pad(0).bits = Button(2);  // layout 1 -> CANCEL
    Frame({kKeyZ});
    EXPECT_EQ(g_Input[0].m_Pressed, (1u << BTN_DECIDE) | (1u << BTN_CANCEL));
    // Another player's keyboard flag uses that player's own (empty) key codes.
    g_KeyMap[1].m_Keyboard = 1;
    g_KeyMap[1].m_PadNo = -1;
    Frame({kKeyZ});
    EXPECT_EQ(Down(1), 0u);
    // A damaged key code binds nothing.
    g_KeyMap[0].m_KeyCodes[BTN_MENU] = 300;
    g_KeyMap[0].m_KeyCodes[BTN_WALK] = -3;
    Frame({kKeyZ});
    EXPECT_EQ(Down(0) & ((1u << BTN_MENU) | (1u << BTN_WALK)), 0u);
}

}  // namespace
