/*
 * Maps the thirteen talk actions to keyboard scan codes, pad buttons and other actions, and turns
 * each action's down state into a byte of per-frame bits. BindTalkActions fills the three
 * per-action lists from a key map. Update asks IsDown about every action and derives the edge,
 * hold and repeat bits from the previous frame's flag; GetState and Check read those bits back.
 * Settle reseeds the down flags between polls, and SetRepeat tunes each action's repeat timing.
 */
#include "adv/InputFunctionLayer.h"

#include "framework/input/Input.h"
#include "framework/input/KeyMap.h"

namespace {

// Fixed keys that BindTalkActions adds whatever the key map says; each is below 256, so it passes
// IsDown's range check.
constexpr int kKeyEscape = 0x01;
constexpr int kKeyI = 0x17;
constexpr int kKeyLeftCtrl = 0x1D;
constexpr int kKeySpace = 0x39;
constexpr int kKeyRightCtrl = 0x9D;

// Player 1's game button of each direction action (talk 2 is right, 3 left; the game's
// buttons have left before right).
int DirectionButton(int action) {
    // Every other action gets -1, so IsDown skips the pad-press test for it.
    switch (action) {
        case TALK_UP: return BTN_UP;
        case TALK_DOWN: return BTN_DOWN;
        case TALK_RIGHT: return BTN_RIGHT;
        case TALK_LEFT: return BTN_LEFT;
        default: return -1;
    }
}

}  // namespace

void InputFunctionLayer::AddPadButton(int action, int button) {
    if (Valid(action)) m_PadButtons[action].push_back(button);
}

void InputFunctionLayer::AddKey(int action, int scanCode) {
    if (Valid(action)) m_Keys[action].push_back(scanCode);
}

// The link is stored on `action` only, so otherAction does not become down through this one.
void InputFunctionLayer::AddAlias(int action, int otherAction) {
    if (Valid(action) && Valid(otherAction)) m_Aliases[action].push_back(otherAction);
}

void InputFunctionLayer::ClearPadButtons() {
    for (auto& list : m_PadButtons) list.clear();
}

void InputFunctionLayer::ClearKeys() {
    for (auto& list : m_Keys) list.clear();
}

void InputFunctionLayer::ClearAliases() {
    for (auto& list : m_Aliases) list.clear();
}

bool InputFunctionLayer::IsDown(int action, bool followAliases) const {
    // Expects a valid action, since the lists are indexed directly; Update and Settle meet this by
    // looping over 0 to 12.
    for (int button : m_PadButtons[action]) {
        // Pad buttons are read from pad 0 only.
        if (IsPadButtonDown(0, button)) return true;
    }
    for (int code : m_Keys[action]) {
        // Codes outside 0..255 are skipped, which keeps the g_KeyStates index in range.
        if (code >= 0 && code < 256 && g_KeyStates[code]) return true;
    }
    // A pad direction counts on the frame of its press only; the keyboard's arrow keys come
    // in through the key list while they are held.
    const int direction = DirectionButton(action);
    if (direction >= 0 && (g_Input[0].m_Pressed & (1u << direction))) return true;
    if (followAliases) {
        // One step only: an alias of an alias is not followed, so no binding can loop.
        for (int other : m_Aliases[action]) {
            if (IsDown(other, false)) return true;
        }
    }
    return false;
}

void InputFunctionLayer::Update() {
    // Each action appears once, so every state advances one frame per call; IsDown reads only the
    // bindings and device state, never m_States, so the order changes no result.
    static constexpr int kOrder[TALK_ACTIONS] = {4, 5, 6, 7, 8, 9, 10, 11, 12, 0, 1, 2, 3};
    for (int action : kOrder) {
        stActionState& s = m_States[action];
        // Last frame's flag moves to m_LastDown before polling, so the four edge bits below come
        // from the two flags.
        s.m_LastDown = s.m_Down;
        s.m_Down = IsDown(action, true) ? 1 : 0;
        const bool now = s.m_Down != 0, last = s.m_LastDown != 0;
        uint8_t bits = 0;
        if (!now && !last) bits |= 1u << TALK_BIT_IDLE;
        if (now && !last) bits |= 1u << TALK_BIT_PRESSED;
        if (now && last) bits |= 1u << TALK_BIT_HELD;
        if (!now && last) bits |= 1u << TALK_BIT_RELEASED;
        // Exactly one of DOWN and UP is set, next to exactly one of the four edge bits.
        bits |= 1u << (now ? TALK_BIT_DOWN : TALK_BIT_UP);
        if (now) {
            // Held at 255 rather than wrapping to 0, which would count as a fresh press.
            if (s.m_Hold < 255) ++s.m_Hold;
            // With the default delay 30 and interval 10, the press frame ticks at m_Hold 1, the
            // next tick comes at m_Hold 40 ((40-30)%10 == 0), and resetting to 30 then gives a
            // tick every 10 frames; a delay of 255 gives only the first tick, because m_Hold stops
            // at 255.
            if (s.m_Hold == 1) {
                bits |= 1u << TALK_BIT_REPEAT;
            } else if (s.m_Hold > s.m_Delay && (s.m_Hold - s.m_Delay) % s.m_Interval == 0) {
                bits |= 1u << TALK_BIT_REPEAT;
                s.m_Hold = s.m_Delay;
            }
        } else {
            // A release restarts the count, so the next press gets its first-frame tick.
            s.m_Hold = 0;
        }
        s.m_Bits = bits;
    }
}

uint8_t InputFunctionLayer::GetState(int action) const { return Valid(action) ? m_States[action].m_Bits : 0; }

bool InputFunctionLayer::Check(int action, int bit) const {
    // A bit outside the byte reads as false, and an invalid action reads as 0 through GetState.
    if (bit < 0 || bit > 7) return false;
    return (GetState(action) >> bit) & 1u;
}

void InputFunctionLayer::SetRepeat(int action, int delay, int interval) {
    if (!Valid(action)) return;
    // Both values are cut to 8 bits: a delay of 300 stores 44, and an interval of 256 stores 0,
    // which then becomes 1.
    m_States[action].m_Delay = static_cast<uint8_t>(delay);
    // A zero interval divided by zero at the first repeat check.
    const auto stored = static_cast<uint8_t>(interval);
    m_States[action].m_Interval = stored == 0 ? 1 : stored;
}

void InputFunctionLayer::Settle() {
    for (int action = 0; action < TALK_ACTIONS; ++action) {
        stActionState& s = m_States[action];
        // m_LastDown and m_Bits stay as they were; the next Update moves this m_Down into
        // m_LastDown.
        s.m_Down = IsDown(action, true) ? 1 : 0;
        s.m_Hold = 0;
    }
}

void BindTalkActions(InputFunctionLayer& input, const stKeyMap& keys) {
    // Clearing first lets a changed key map be bound again without stacking duplicate entries.
    input.ClearPadButtons();
    input.ClearKeys();
    input.ClearAliases();
    auto key = [&](int action, int button) {
        const int code = keys.m_KeyCodes[button];
        // A code of 0 or one outside 1..255 means no key, and it is skipped.
        if (code > 0 && code < 256) input.AddKey(action, code);
    };
    auto pad = [&](int action, int button) {
        const int layout = keys.m_PadMap[button];
        if (layout != kPadUnbound) input.AddPadButton(action, layout);
    };
    key(TALK_UP, BTN_UP);
    key(TALK_DOWN, BTN_DOWN);
    key(TALK_RIGHT, BTN_RIGHT);
    key(TALK_LEFT, BTN_LEFT);
    key(TALK_DECIDE, BTN_DECIDE);
    pad(TALK_DECIDE, BTN_DECIDE);
    key(TALK_CANCEL, BTN_CANCEL);
    pad(TALK_CANCEL, BTN_CANCEL);
    key(TALK_FAST, BTN_RELEASE);
    pad(TALK_FAST, BTN_RELEASE);
    input.AddKey(TALK_FAST, kKeyLeftCtrl);
    input.AddKey(TALK_FAST, kKeyRightCtrl);
    // HIDE takes the same cancel key and button as CANCEL, so the two actions go down together
    // from them.
    key(TALK_HIDE, BTN_CANCEL);
    pad(TALK_HIDE, BTN_CANCEL);
    input.AddKey(TALK_HIDE, kKeyI);
    key(TALK_BACKLOG, BTN_UP);
    // BACKLOG has no pad direction of its own (DirectionButton gives -1), so the alias lends it
    // TALK_UP's pad press as well as its key.
    input.AddAlias(TALK_BACKLOG, TALK_UP);
    key(TALK_SKIP, BTN_MENU);
    pad(TALK_SKIP, BTN_MENU);
    input.AddKey(TALK_SKIP, kKeyEscape);
    key(TALK_AUTO, BTN_CHANGE);
    pad(TALK_AUTO, BTN_CHANGE);
    input.AddKey(TALK_AUTO, kKeySpace);
}
