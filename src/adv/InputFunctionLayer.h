// The talk scenes' own input: 13 actions, each down while any of its keyboard keys, pad
// buttons or followed actions is down, polled once a frame into press, hold, release and
// key-repeat bits.
#pragma once

#include <cstdint>
#include <vector>

struct stKeyMap;

// The talk actions by number.
enum eTalkAction {
    TALK_UP = 0,
    TALK_DOWN = 1,
    TALK_RIGHT = 2,
    TALK_LEFT = 3,
    TALK_DECIDE = 4,
    TALK_CANCEL = 5,
    TALK_HIDE = 6,
    TALK_FAST = 7,    // fast-forward
    TALK_SKIP = 8,    // skip the scene
    TALK_UNUSED = 9,  // nothing binds or reads it
    TALK_AUTO = 10,
    TALK_BACKLOG = 11,
    TALK_RELOAD = 12,  // reload the scripts; nothing binds it
    TALK_ACTIONS = 13
};

// Bit numbers of an action's state byte.
enum eTalkInputBit {
    TALK_BIT_IDLE = 0,      // up now and last frame
    TALK_BIT_PRESSED = 1,   // down now, up last frame
    TALK_BIT_HELD = 2,      // down now and last frame
    TALK_BIT_RELEASED = 3,  // up now, down last frame
    TALK_BIT_DOWN = 4,
    TALK_BIT_UP = 5,
    TALK_BIT_REPEAT = 6  // the first frame of a press, or a repeat tick
};

class InputFunctionLayer {
public:
    struct stActionState {
        uint8_t m_Bits = 0;
        uint8_t m_Down = 0;
        uint8_t m_LastDown = 0;
        uint8_t m_Hold = 0;
        uint8_t m_Delay = 30;
        uint8_t m_Interval = 10;
    };

    InputFunctionLayer() = default;
    virtual ~InputFunctionLayer() = default;

    // Out-of-range actions are ignored by every operation.
    virtual void AddPadButton(int action, int button);
    virtual void AddKey(int action, int scanCode);
    // The action is also down whenever the other action's own keys, buttons or pad
    // direction are.
    virtual void AddAlias(int action, int otherAction);
    virtual void ClearPadButtons();
    virtual void ClearKeys();
    virtual void ClearAliases();
    // Actions 4 to 12 first, then the four directions.
    virtual void Update();
    virtual uint8_t GetState(int action) const;
    virtual bool Check(int action, int bit) const;
    // An interval below 1 is taken as 1.
    virtual void SetRepeat(int action, int delay, int interval);
    // Takes every action's present state as the last frame's: a key that is already down (the
    // press that started a scene) then counts as held, not as a new press; its repeat ticks
    // count from the next poll, as a press there would.
    void Settle();

    const stActionState& State(int action) const { return m_States[action]; }

private:
    bool IsDown(int action, bool followAliases) const;
    static bool Valid(int action) { return action >= 0 && action < TALK_ACTIONS; }

    stActionState m_States[TALK_ACTIONS];
    std::vector<int> m_PadButtons[TALK_ACTIONS];
    std::vector<int> m_Keys[TALK_ACTIONS];
    std::vector<int> m_Aliases[TALK_ACTIONS];
};

// Clears every list and binds the talk actions from a player's key and pad bindings as they
// stand now, plus the fixed keys (Ctrl, I, Escape, Space).
void BindTalkActions(InputFunctionLayer& input, const stKeyMap& keys);
