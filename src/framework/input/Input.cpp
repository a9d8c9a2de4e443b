/*
 * Turns the keyboard and pads into per-player button words each frame. InitInput sets dead zones,
 * default bindings, the pad count and each pad's layout masks. PollInput reads each pad once into
 * kit bits, adding trigger bits and a direction from the stick or hat. It maps those bits through
 * each player's pad map and layout into game-button bits, ORs in bound keys, and splits the result
 * against last frame's word. Only players whose m_PadNo names a found pad, or whose keyboard flag
 * is set, get any input.
 */
#include "framework/input/Input.h"

#include <algorithm>
#include <cstring>

#include "framework/util/Angle.h"
#include "platform/KitInput.h"

stInputState g_Input[kInputPlayers];
int g_PadCount = 0;
uint32_t g_PadLayouts[kMaxPads][kPadLayoutSize];
uint32_t g_RawPadFlags[kMaxPads + 1];
uint8_t g_KeyStates[256];
uint8_t g_LastKeyStates[256];
uint8_t g_NewKeys[256];
int g_NewKeyCount = 0;

namespace {

// Each player's game-button word this frame and last frame; bit j is game button j.
uint32_t g_RawWords[kInputPlayers];
uint32_t g_PrevRawWords[kInputPlayers];

// Kit button number by layout index 0..15 (0 = none); indexes 16..19 are none everywhere.
constexpr int kXInputLayout[16] = {2, 1, 3, 4, 8, 7, 0, 5, 6, 11, 12, 9, 10, 0, 0, 0};
constexpr int kSonyPadLayout[16] = {3, 2, 1, 4, 10, 9, 14, 5, 6, 7, 8, 11, 12, 13, 15, 16};
constexpr int kOtherPadLayout[16] = {1, 2, 3, 7, 6, 8, 13, 5, 4, 9, 10, 11, 12, 14, 15, 16};
// The two hex halves are packed low then high, as compared with identity.product[0].
constexpr uint32_t kSonyPadId = 0x054Cu | (0x05C4u << 16);

// Maps each game button to a layout index. The four directions point at indexes 16..19, which
// every layout leaves without a button, so directions come only from the direction bits. Buttons
// 4..15 take indexes 0..12 with 6 skipped, and 16..19 are unbound.
constexpr int kDefaultPadMap[kKeyBindings] = {16, 17, 18, 19, 0, 1, 2, 3, 4, 5, 7, 8,
                                              9, 10, 11, 12, 255, 255, 255, 255};
// Up, down, left, right (the arrow keys), Z, X, C, Escape.
constexpr int kDefaultKeys[8] = {200, 208, 203, 205, 44, 45, 46, 1};

// A trigger reading at or above this counts as a pressed button.
constexpr int kTriggerThreshold = 30;

// The player's pad index when it names a pad found at start-up, else -1.
int PlayerPad(int player) {
    const int pad = g_KeyMap[player].m_PadNo;
    return (pad >= 0 && pad < g_PadCount) ? pad : -1;
}

// An index outside 0..19 gives no mask rather than reading past the row.
uint32_t LayoutMask(int pad, int layoutIndex) {
    if (layoutIndex < 0 || layoutIndex >= kPadLayoutSize) return 0;
    return g_PadLayouts[pad][layoutIndex];
}

// x and y of a hat at the given degrees clockwise from up (0..359), up positive.
void HatDirection(unsigned degrees, float& x, float& y) {
    // An exact 0 or 180 leaves x at 0, and an exact 90 or 270 leaves y at 0. For example, 45 gives
    // x 1 and y 1, and 90 gives x 1 and y 0.
    x = (degrees >= 1 && degrees <= 179) ? 1.0f : (degrees >= 181 ? -1.0f : 0.0f);
    if (degrees <= 89 || degrees >= 271) y = 1.0f;
    else if (degrees >= 91 && degrees <= 269) y = -1.0f;
    else y = 0.0f;
}

uint32_t ReadPadFlags(int pad) {
    // Kit pad numbers start at 1, so pad index m is kit pad m + 1.
    uint32_t flags = ReadPadBits(pad + 1);

    float x = 0.0f, y = 0.0f;
    int stickX = 0, stickY = 0;
    const bool stickRead = ReadPadStick(pad + 1, &stickX, &stickY) == 0;
    if (stickRead) {
        // The kit's y grows downwards; up is positive here.
        x = static_cast<float>(stickX) / 1000.0f;
        // For example, a reading of 500 becomes 0.5.
        y = -static_cast<float>(stickY) / 1000.0f;
    }

    stXInputState xinput;
    if (ReadPadXInputState(pad + 1, &xinput) == 0) {
        if (xinput.leftTrigger >= kTriggerThreshold) flags |= PAD_LEFT_TRIGGER;
        if (xinput.rightTrigger >= kTriggerThreshold) flags |= PAD_RIGHT_TRIGGER;
    }

    stPadRawState raw;
    const bool rawRead = ReadPadRawState(pad + 1, &raw) == 0;
    // pov counts hundredths of a degree, and values of 36000 or more are ignored. A valid hat
    // replaces the stick's x and y.
    if (rawRead && raw.pov[0] / 100 < 360) HatDirection(raw.pov[0] / 100, x, y);

    // The threshold is a radius of 1/3. For example, (0.3, 0.2) gives 0.13, which is at least
    // 0.111, so it yields a direction. A hat always sets one axis to ±1.
    if ((stickRead || rawRead) && x * x + y * y >= 1.0f / 9.0f) flags |= AngleDirectionBits(GetAngleF(x, y));
    return flags;
}

}  // namespace

// Eight sectors, each about 0x2000 wide, are centred on multiples of 0x2000: 0 is right, 0x4000
// up, 0x8000 left and 0xC000 down. Boundaries go to the pure direction, so 0x3000 is UP while
// 0x2FFF is RIGHT|UP.
uint32_t AngleDirectionBits(int a) {
    if (a <= 0x1000 || a > 0xF000) return PAD_RIGHT;
    if (a < 0x3000) return PAD_RIGHT | PAD_UP;
    if (a <= 0x5000) return PAD_UP;
    if (a < 0x7000) return PAD_UP | PAD_LEFT;
    if (a <= 0x9000) return PAD_LEFT;
    if (a < 0xB000) return PAD_LEFT | PAD_DOWN;
    if (a <= 0xD000) return PAD_DOWN;
    return PAD_DOWN | PAD_RIGHT;
}

void SetDefaultPadLayouts() {
    std::memset(g_PadLayouts, 0, sizeof g_PadLayouts);
    for (int p = 0; p < g_PadCount; ++p) {
        const int* layout = kOtherPadLayout;
        stXInputState xinput;
        stPadIdentity identity;
        if (ReadPadXInputState(p + 1, &xinput) == 0) {
            layout = kXInputLayout;
        } else if (ReadPadIdentity(p, &identity) == 0 && identity.product[0] == kSonyPadId) {
            layout = kSonyPadLayout;
        }
        // Kit button n sits in bit n + 3. For example, XInput index 0 (kit button 2) gets mask 1
        // << 5, and a zero entry gets no mask.
        for (int n = 0; n < 16; ++n) g_PadLayouts[p][n] = layout[n] ? 1u << (layout[n] + 3) : 0u;
    }
}

void InitInput() {
    // Kit pad numbers 1..kMaxPads are used here.
    for (int pad = 1; pad <= kMaxPads; ++pad) SetPadDeadZone(pad, 1.0 / 3.0);

    // Pad numbers and keyboard flags are left alone: reading the key map sets them.
    for (auto& map : g_KeyMap) {
        std::copy(std::begin(kDefaultPadMap), std::end(kDefaultPadMap), map.m_PadMap);
        std::fill(std::begin(map.m_KeyCodes), std::end(map.m_KeyCodes), 0);
    }
    // Only player 1 gets default keys, and they cover game buttons 0..7 only.
    std::copy(std::begin(kDefaultKeys), std::end(kDefaultKeys), g_KeyMap[0].m_KeyCodes);

    // The clamp keeps pad indexes inside g_PadLayouts and g_RawPadFlags.
    g_PadCount = std::clamp(CountPads(), 0, kMaxPads);
    SetDefaultPadLayouts();
}

void ResetInput() {
    std::fill(std::begin(g_Input), std::end(g_Input), stInputState{});
    std::fill(std::begin(g_KeyMap), std::end(g_KeyMap), stKeyMap{});
    g_PadCount = 0;
    for (auto& layout : g_PadLayouts) std::fill(std::begin(layout), std::end(layout), 0u);
    std::fill(std::begin(g_RawPadFlags), std::end(g_RawPadFlags), 0u);
    std::fill(std::begin(g_KeyStates), std::end(g_KeyStates), 0);
    std::fill(std::begin(g_LastKeyStates), std::end(g_LastKeyStates), 0);
    std::fill(std::begin(g_NewKeys), std::end(g_NewKeys), 0);
    g_NewKeyCount = 0;
    std::fill(std::begin(g_RawWords), std::end(g_RawWords), 0u);
    std::fill(std::begin(g_PrevRawWords), std::end(g_PrevRawWords), 0u);
}

bool TestPadButton(uint32_t flags, int player, int button) {
    static constexpr uint32_t kDirectionBit[4] = {PAD_UP, PAD_DOWN, PAD_LEFT, PAD_RIGHT};
    if (player < 0 || player >= kInputPlayers || button < 0 || button >= kKeyBindings) return false;
    // Directions come from the given flags' direction bits before the pad map is consulted.
    if (button < 4 && (flags & kDirectionBit[button])) return true;
    const int entry = g_KeyMap[player].m_PadMap[button];
    if (entry == kPadUnbound) return false;
    const int pad = PlayerPad(player);
    // A player without a found pad gets no mapped buttons, whatever flags are passed in.
    if (pad < 0) return false;
    const uint32_t mask = LayoutMask(pad, entry);
    return mask != 0 && (flags & mask) != 0;
}

bool IsPadButtonDown(int player, int layoutIndex) {
    if (player < 0 || player >= kInputPlayers) return false;
    const int pad = PlayerPad(player);
    if (pad < 0) return false;
    const uint32_t mask = LayoutMask(pad, layoutIndex);
    return mask != 0 && (g_RawPadFlags[pad] & mask) != 0;
}

void PollInput() {
    // Keys are read first; their bits are merged only after every pad has been read.
    ReadAllKeys(g_KeyStates);

    std::copy(std::begin(g_RawWords), std::end(g_RawWords), g_PrevRawWords);
    std::fill(std::begin(g_RawWords), std::end(g_RawWords), 0u);

    // Each pad is read once, and its bits are shared by every player bound to it.
    for (int m = 0; m < g_PadCount; ++m) {
        const uint32_t flags = ReadPadFlags(m);
        for (int i = 0; i < kInputPlayers; ++i) {
            if (g_KeyMap[i].m_PadNo != m) continue;
            for (int j = 0; j < kKeyBindings; ++j) {
                if (TestPadButton(flags, i, j)) g_RawWords[i] |= 1u << j;
            }
            if (flags & PAD_UP) g_RawWords[i] |= 1u << BTN_UP;
            if (flags & PAD_DOWN) g_RawWords[i] |= 1u << BTN_DOWN;
            if (flags & PAD_RIGHT) g_RawWords[i] |= 1u << BTN_RIGHT;
            if (flags & PAD_LEFT) g_RawWords[i] |= 1u << BTN_LEFT;
        }
        g_RawPadFlags[m] = flags;
    }

    constexpr uint32_t kLeft = 1u << BTN_LEFT, kRight = 1u << BTN_RIGHT;
    constexpr uint32_t kUp = 1u << BTN_UP, kDown = 1u << BTN_DOWN;
    for (int i = 0; i < kInputPlayers; ++i) {
        uint32_t& cur = g_RawWords[i];
        const uint32_t prev = g_PrevRawWords[i];
        if (g_KeyMap[i].m_Keyboard) {
            for (int j = 0; j < kKeyBindings; ++j) {
                const int code = g_KeyMap[i].m_KeyCodes[j];
                // Codes outside the table (only a damaged key map has them) bind nothing.
                if (code > 0 && code < 256 && g_KeyStates[code]) cur |= 1u << j;
            }
        }
        // The direction held first wins; opposite presses in the same frame give RIGHT or UP.
        if ((cur & kLeft) && (cur & kRight)) cur &= (prev & kLeft) ? ~kRight : ~kLeft;
        // For example, if DOWN was held last frame and UP is added now, UP is cleared and DOWN
        // stays.
        if ((cur & kUp) && (cur & kDown)) cur &= (prev & kDown) ? ~kUp : ~kDown;

        // For each bit, exactly one of the four words is set.
        g_Input[i].m_Idle = ~cur & ~prev;
        g_Input[i].m_Pressed = cur & ~prev;
        g_Input[i].m_Held = cur & prev;
        g_Input[i].m_Released = ~cur & prev;
    }

    // The extra entry is zeroed every frame, so reading it gives no buttons.
    g_RawPadFlags[kMaxPads] = 0;

    g_NewKeyCount = 0;
    for (int code = 0; code < 256; ++code) {
        // The codes come out in ascending order. At most 256 codes can be found, so the list
        // cannot overflow.
        if (g_KeyStates[code] && !g_LastKeyStates[code]) g_NewKeys[g_NewKeyCount++] = static_cast<uint8_t>(code);
    }
    // This copy comes after the scan, so the next frame compares against this frame's keys.
    std::memcpy(g_LastKeyStates, g_KeyStates, sizeof g_KeyStates);
}
