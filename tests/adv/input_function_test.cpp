/*
 * Checks the talk-scene input layer, which maps player 1's key and pad bindings onto talk actions,
 * by driving it through the headless kit one frame at a time. Each fixture frame writes the kit's
 * keys and pad bits, polls them into the framework, then updates the layer. The layer keeps one
 * state byte per action, with bits for press, hold, release, idle, up, down and repeat. The tests
 * cover hold counting and repeat timing, default and rebound bindings, fixed keys, aliases, and
 * the bounds checks on action and bit indices.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "adv/InputFunctionLayer.h"
#include "framework/input/Input.h"
#include "platform/headless/HeadlessKit.h"

namespace {

constexpr int kKeyUp = 200, kKeyDown = 208, kKeyLeft = 203, kKeyRight = 205;
constexpr int kKeyZ = 44, kKeyX = 45, kKeyC = 46, kKeyF = 33, kKeyS = 31, kKeyEsc = 1;
constexpr int kKeyI = 0x17, kKeyLCtrl = 0x1D, kKeyRCtrl = 0x9D, kKeySpace = 0x39;

// Valid only for bits 0 to 7, since the result is one byte and states are read as uint8_t.
constexpr uint8_t Bit(int b) { return static_cast<uint8_t>(1u << b); }

// The game's default bindings for player 1 (pad layout indices and DirectInput codes).
void DefaultBindings() {
    // Entries 0 to 3 are the arrow keys, whose pad column holds 255 here; entries 4 and 6 share Z
    // and entries 5 and 7 share X, so two bindings can name the same key.
    constexpr int pad[12] = {255, 255, 255, 255, 0, 1, 0, 1, 2, 8, 7, 4};
    constexpr int keys[12] = {kKeyUp, kKeyDown, kKeyLeft, kKeyRight, kKeyZ, kKeyX, kKeyZ, kKeyX, kKeyC, kKeyS, kKeyF, kKeyEsc};
    auto& k = g_KeyMap[0];
    k.m_PadNo = 0;
    k.m_Keyboard = 1;
    // Entries from 12 up to kKeyBindings get kPadUnbound and key code 0, so nothing from an
    // earlier test's bindings survives.
    for (int j = 0; j < kKeyBindings; ++j) {
        k.m_PadMap[j] = j < 12 ? pad[j] : kPadUnbound;
        k.m_KeyCodes[j] = j < 12 ? keys[j] : 0;
    }
}

class TalkInputTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        headless::SetPadCount(1);
        // InitInput runs after the kit is reset and given one pad. DefaultBindings must come
        // before BindTalkActions, which reads g_KeyMap[0] at the moment it is called.
        InitInput();
        DefaultBindings();
        BindTalkActions(input, g_KeyMap[0]);
        // Delay 5 and interval 5 make the fast action repeat on frames 1, 10, 15, 20 and 25 of a
        // hold, as a test below checks.
        input.SetRepeat(TALK_FAST, 5, 5);
    }

    // One frame with exactly these keys down and these pad bits.
    void Frame(std::initializer_list<int> keys, uint32_t padBits = 0) {
        auto& in = headless::CurrentInput();
        // Every key is cleared first, so a key left out of the list reads as released on this
        // frame.
        for (auto& k : in.keys) k = 0;
        for (int k : keys) in.keys[k] = 1;
        in.pads[0].bits = padBits;
        // The poll must come before Update, or the layer would read the previous frame's kit
        // state.
        PollInput();
        input.Update();
    }

    // Kit pad bit of the button that a pad layout index names on pad 0.
    static uint32_t PadButton(int layoutIndex) { return g_PadLayouts[0][layoutIndex]; }

    // The frames (from 1) of `frames` frames holding `key` in which the bit is set.
    std::vector<int> FramesWithBit(int key, int frames, int action, int bit) {
        std::vector<int> hits;
        for (int f = 1; f <= frames; ++f) {
            Frame({key});
            if (input.Check(action, bit)) hits.push_back(f);
        }
        return hits;
    }

    InputFunctionLayer input;
};

TEST_F(TalkInputTest, HeldKeyPressHoldAndRepeatFrames) {
    std::vector<uint8_t> states;
    for (int f = 1; f <= 60; ++f) {
        Frame({kKeyZ});
        states.push_back(input.GetState(TALK_DECIDE));
    }
    const uint8_t downBits = Bit(TALK_BIT_DOWN);
    // The press frame also carries the repeat bit, so a held key acts once at once.
    EXPECT_EQ(states[0], Bit(TALK_BIT_PRESSED) | downBits | Bit(TALK_BIT_REPEAT));
    std::vector<int> repeats;
    for (int f = 2; f <= 60; ++f) {
        const uint8_t s = states[f - 1];
        EXPECT_EQ(s & ~Bit(TALK_BIT_REPEAT), Bit(TALK_BIT_HELD) | downBits) << "frame " << f;
        if (s & Bit(TALK_BIT_REPEAT)) repeats.push_back(f);
    }
    // Under the default delay 30 and interval 10, the repeats after the press come on frames 40,
    // 50 and 60, ten frames apart.
    EXPECT_EQ(repeats, (std::vector<int>{40, 50, 60}));
}

TEST_F(TalkInputTest, FastForwardRepeatsEveryFiveFrames) {
    EXPECT_EQ(FramesWithBit(kKeyLCtrl, 26, TALK_FAST, TALK_BIT_REPEAT), (std::vector<int>{1, 10, 15, 20, 25}));
}

TEST_F(TalkInputTest, ReleaseBitForOneFrameThenIdle) {
    Frame({kKeyZ});
    Frame({kKeyZ});
    Frame({});
    EXPECT_EQ(input.GetState(TALK_DECIDE), Bit(TALK_BIT_RELEASED) | Bit(TALK_BIT_UP));
    Frame({});
    EXPECT_EQ(input.GetState(TALK_DECIDE), Bit(TALK_BIT_IDLE) | Bit(TALK_BIT_UP));
    // A new press after the release starts the hold count again.
    Frame({kKeyZ});
    EXPECT_TRUE(input.Check(TALK_DECIDE, TALK_BIT_PRESSED));
    EXPECT_TRUE(input.Check(TALK_DECIDE, TALK_BIT_REPEAT));
}

// Every action with the keys and pad buttons that drive it under the default bindings, and
// one that must not.
TEST_F(TalkInputTest, DefaultBindingsDriveTheirActions) {
    struct Case {
        std::string what;
        std::vector<int> keys;
        uint32_t pad;
        std::vector<int> down;  // actions down in that frame
    };
    const std::vector<Case> cases = {
        {"Z", {kKeyZ}, 0, {TALK_DECIDE}},
        {"X (Cancel) also hides", {kKeyX}, 0, {TALK_CANCEL, TALK_HIDE}},
        {"I", {kKeyI}, 0, {TALK_HIDE}},
        {"F (Release)", {kKeyF}, 0, {TALK_FAST}},
        {"left Ctrl", {kKeyLCtrl}, 0, {TALK_FAST}},
        {"right Ctrl", {kKeyRCtrl}, 0, {TALK_FAST}},
        {"Escape (Menu)", {kKeyEsc}, 0, {TALK_SKIP}},
        {"S (Change)", {kKeyS}, 0, {TALK_AUTO}},
        {"Space", {kKeySpace}, 0, {TALK_AUTO}},
        {"Up also opens the backlog", {kKeyUp}, 0, {TALK_UP, TALK_BACKLOG}},
        {"Down", {kKeyDown}, 0, {TALK_DOWN}},
        {"Right", {kKeyRight}, 0, {TALK_RIGHT}},
        {"Left", {kKeyLeft}, 0, {TALK_LEFT}},
        {"C (Walk) binds nothing", {kKeyC}, 0, {}},
        {"pad Decide", {}, PadButton(0), {TALK_DECIDE}},
        {"pad Cancel", {}, PadButton(1), {TALK_CANCEL, TALK_HIDE}},
        {"pad Release", {}, PadButton(7), {TALK_FAST}},
        {"pad Menu", {}, PadButton(4), {TALK_SKIP}},
        {"pad Change", {}, PadButton(8), {TALK_AUTO}},
        {"pad up", {}, PAD_UP, {TALK_UP, TALK_BACKLOG}},
        {"pad left", {}, PAD_LEFT, {TALK_LEFT}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Two empty frames take every action through released to idle, so a PRESSED bit on the
        // next frame can come only from this case's input.
        Frame({});
        Frame({});
        // Frame takes an initializer list, so the same steps are written out here to apply the
        // case's vector of keys.
        auto& in = headless::CurrentInput();
        for (auto& k : in.keys) k = 0;
        for (int k : c.keys) in.keys[k] = 1;
        in.pads[0].bits = c.pad;
        PollInput();
        input.Update();
        // Every action is checked, so an action a key should not drive fails as surely as a
        // missing one.
        for (int a = 0; a < TALK_ACTIONS; ++a) {
            const bool expected = std::find(c.down.begin(), c.down.end(), a) != c.down.end();
            EXPECT_EQ(input.Check(a, TALK_BIT_PRESSED), expected) << "action " << a;
        }
    }
}

TEST_F(TalkInputTest, PadDirectionCountsOnlyOnItsFirstFrame) {
    Frame({}, PAD_DOWN);
    EXPECT_TRUE(input.Check(TALK_DOWN, TALK_BIT_PRESSED));
    // On the second frame the pad direction is still held, yet it already reads as released, and
    // as idle on the third.
    Frame({}, PAD_DOWN);
    EXPECT_TRUE(input.Check(TALK_DOWN, TALK_BIT_RELEASED));
    Frame({}, PAD_DOWN);
    EXPECT_TRUE(input.Check(TALK_DOWN, TALK_BIT_IDLE));
    // The keyboard's arrow key stays down while held.
    Frame({kKeyDown});
    Frame({kKeyDown});
    Frame({kKeyDown});
    EXPECT_TRUE(input.Check(TALK_DOWN, TALK_BIT_HELD));
}

TEST_F(TalkInputTest, RebindingTakesEffectAtTheNextPoll) {
    Frame({kKeyZ});
    ASSERT_TRUE(input.Check(TALK_DECIDE, TALK_BIT_DOWN));
    g_KeyMap[0].m_KeyCodes[BTN_DECIDE] = 0x1C;  // Return
    g_KeyMap[0].m_PadMap[BTN_DECIDE] = 3;
    BindTalkActions(input, g_KeyMap[0]);
    Frame({kKeyZ});
    // Z is still held, but with its binding gone the action shows released on this frame.
    EXPECT_TRUE(input.Check(TALK_DECIDE, TALK_BIT_RELEASED));
    Frame({0x1C});
    EXPECT_TRUE(input.Check(TALK_DECIDE, TALK_BIT_PRESSED));
    Frame({}, PadButton(3));
    EXPECT_TRUE(input.Check(TALK_DECIDE, TALK_BIT_DOWN));
    Frame({}, PadButton(0));
    // Pad button 0 no longer drives the decide action once that entry names layout index 3.
    EXPECT_FALSE(input.Check(TALK_DECIDE, TALK_BIT_DOWN));
    // The fixed keys stay whatever the bindings say.
    Frame({kKeyEsc, kKeyI, kKeySpace, kKeyRCtrl});
    for (int a : {TALK_SKIP, TALK_HIDE, TALK_AUTO, TALK_FAST}) EXPECT_TRUE(input.Check(a, TALK_BIT_PRESSED)) << a;
}

TEST_F(TalkInputTest, UnboundEntriesAddNothing) {
    g_KeyMap[0].m_KeyCodes[BTN_CANCEL] = 0;
    g_KeyMap[0].m_PadMap[BTN_CANCEL] = kPadUnbound;
    BindTalkActions(input, g_KeyMap[0]);
    // Key 0 is set down, so this checks that a zero code binds nothing rather than binding key 0.
    // Hide, which Cancel drives under the default bindings, stays up too.
    Frame({0});
    EXPECT_FALSE(input.Check(TALK_CANCEL, TALK_BIT_DOWN));
    EXPECT_FALSE(input.Check(TALK_HIDE, TALK_BIT_DOWN));
}

TEST_F(TalkInputTest, AliasFollowsOneStepWithoutLooping) {
    InputFunctionLayer own;
    own.AddKey(TALK_UNUSED, kKeyC);
    own.AddAlias(TALK_RELOAD, TALK_UNUSED);
    own.AddAlias(TALK_UNUSED, TALK_RELOAD);  // a loop: followed one step only
    own.AddAlias(TALK_RELOAD, 40);           // out of range: ignored
    // This layer is not the fixture's, so the kit's keys are written and polled here rather than
    // through Frame, which updates only the fixture's layer.
    auto& in = headless::CurrentInput();
    in.keys[kKeyC] = 1;
    PollInput();
    own.Update();
    EXPECT_TRUE(own.Check(TALK_RELOAD, TALK_BIT_DOWN));
    EXPECT_TRUE(own.Check(TALK_UNUSED, TALK_BIT_DOWN));
    own.ClearAliases();
    // There is no new poll, so C is still down in the polled input and only the cleared aliases
    // can bring Reload up.
    own.Update();
    EXPECT_FALSE(own.Check(TALK_RELOAD, TALK_BIT_DOWN));
}

TEST_F(TalkInputTest, ZeroIntervalIsTakenAsOneAndLongDelaysNeverWrap) {
    // A zero interval used to divide by zero at the first repeat check.
    input.SetRepeat(TALK_DECIDE, 3, 0);
    EXPECT_EQ(input.State(TALK_DECIDE).m_Interval, 1);
    // With delay 3 and interval 1, every frame after the third of the hold repeats: 4, 5 and 6,
    // besides the press frame 1.
    EXPECT_EQ(FramesWithBit(kKeyZ, 6, TALK_DECIDE, TALK_BIT_REPEAT), (std::vector<int>{1, 4, 5, 6}));
    // With delay 250 and interval 10 no repeat comes; the hold count stops at 255 instead of
    // wrapping to a fresh press.
    Frame({});
    input.SetRepeat(TALK_CANCEL, 250, 10);
    // The first repeat would need a hold of 250 + 10 = 260 frames, past the cap of 255, so in 600
    // frames only the press frame's repeat appears.
    EXPECT_EQ(FramesWithBit(kKeyX, 600, TALK_CANCEL, TALK_BIT_REPEAT), (std::vector<int>{1}));
}

TEST_F(TalkInputTest, OutOfRangeQueriesAnswerNothing) {
    Frame({kKeyZ});
    EXPECT_EQ(input.GetState(-1), 0);
    EXPECT_EQ(input.GetState(TALK_ACTIONS), 0);
    // A state is one byte, so bit 8 and bit -1 are out of range and answer false.
    EXPECT_FALSE(input.Check(TALK_DECIDE, 8));
    EXPECT_FALSE(input.Check(TALK_DECIDE, -1));
    input.AddKey(TALK_ACTIONS, kKeyZ);
    input.AddPadButton(-1, 0);
    input.SetRepeat(99, 1, 1);
    // The out-of-range calls leave the decide action's state from the last frame as it was.
    EXPECT_TRUE(input.Check(TALK_DECIDE, TALK_BIT_DOWN));
}

TEST(TalkInputConstruction, EveryActionStartsIdleWithDelay30Interval10) {
    // A freshly constructed layer outside the fixture, with no bindings, no SetRepeat change and
    // no update yet.
    InputFunctionLayer input;
    for (int a = 0; a < TALK_ACTIONS; ++a) {
        EXPECT_EQ(input.GetState(a), 0) << a;
        EXPECT_EQ(input.State(a).m_Delay, 30) << a;
        EXPECT_EQ(input.State(a).m_Interval, 10) << a;
        EXPECT_EQ(input.State(a).m_Hold, 0) << a;
    }
}

}  // namespace
