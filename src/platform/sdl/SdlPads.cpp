// Pads: up to four, fixed at start-up. Pads SDL knows as game controllers answer as XInput
// pads, other joysticks as DirectInput pads.
#include "platform/sdl/SdlPads.h"

#include <algorithm>
#include <cstring>

#include "platform/KitInput.h"
#include "platform/KitSystem.h"
#include "platform/common/Utf.h"
#include "platform/sdl/SdlInternal.h"

namespace {

constexpr int MAX_PADS = 4;

struct Pad {
    SDL_GameController* controller = nullptr;  // set for an XInput-like pad
    SDL_Joystick* joystick = nullptr;          // the pad's joystick (owned by `controller` when set)
    SDL_JoystickID instance = -1;
    double deadZone = 0.0;
};
Pad g_Pads[MAX_PADS];
int g_PadCount = 0;

// The XInput-like pad's buttons in the kit's numbering (A = 2, B = 1, X = 3, Y = 4, Back
// = 5, Start = 6, shoulders 7 and 8, stick clicks 9 and 10), so that through the game's
// XInput layout its default bindings put decide and magic on A, cancel and jump on B, walk
// on X, change on Start, release on Back and the menu on the right shoulder. The triggers
// are kit buttons 11 and 12, read from the XInput state.
constexpr int CONTROLLER_BUTTONS[SDL_CONTROLLER_BUTTON_MAX] = {
    2,   // A
    1,   // B
    3,   // X
    4,   // Y
    5,   // Back
    0,   // Guide
    6,   // Start
    9,   // left stick
    10,  // right stick
    7,   // left shoulder
    8,   // right shoulder
    0, 0, 0, 0,  // d-pad (direction bits)
    0, 0, 0, 0, 0, 0,  // misc, paddles, touchpad
};

const Pad* PadOf(int pad) {
    if (pad < 1 || pad > g_PadCount) return nullptr;
    const Pad* p = &g_Pads[pad - 1];
    return p->joystick ? p : nullptr;
}

// SDL's axis range -32768..32767 as -1000..1000.
int Scale1000(Sint16 v) { return v >= 0 ? v * 1000 / 32767 : v * 1000 / 32768; }

uint32_t DirectionBits(bool up, bool down, bool left, bool right) {
    return (down ? 1u : 0u) | (left ? 2u : 0u) | (right ? 4u : 0u) | (up ? 8u : 0u);
}

unsigned int HatToPov(Uint8 hat) {
    switch (hat) {
        case SDL_HAT_UP: return 0;
        case SDL_HAT_RIGHTUP: return 4500;
        case SDL_HAT_RIGHT: return 9000;
        case SDL_HAT_RIGHTDOWN: return 13500;
        case SDL_HAT_DOWN: return 18000;
        case SDL_HAT_LEFTDOWN: return 22500;
        case SDL_HAT_LEFT: return 27000;
        case SDL_HAT_LEFTUP: return 31500;
        default: return 0xFFFFFFFFu;
    }
}

int Axis(SDL_Joystick* js, int axis) {
    return axis < SDL_JoystickNumAxes(js) ? Scale1000(SDL_JoystickGetAxis(js, axis)) : 0;
}

}  // namespace

namespace sdl_kit {

int KitButtonOfControllerButton(int button) {
    if (button < 0 || button >= SDL_CONTROLLER_BUTTON_MAX) return 0;
    return CONTROLLER_BUTTONS[button];
}

void OpenPads() {
    ClosePads();
    if (!SDL_WasInit(SDL_INIT_JOYSTICK)) return;
    g_PadCount = std::min(SDL_NumJoysticks(), MAX_PADS);
    for (int i = 0; i < g_PadCount; ++i) {
        Pad& p = g_Pads[i];
        if (SDL_IsGameController(i)) {
            p.controller = SDL_GameControllerOpen(i);
            if (p.controller) p.joystick = SDL_GameControllerGetJoystick(p.controller);
        } else {
            p.joystick = SDL_JoystickOpen(i);
        }
        if (!p.joystick) {
            LogSdlError("pad " + std::to_string(i + 1) + " could not be opened");
            continue;
        }
        p.instance = SDL_JoystickInstanceID(p.joystick);
        KitLog("pad " + std::to_string(i + 1) + ": " + (SDL_JoystickName(p.joystick) ? SDL_JoystickName(p.joystick) : "") +
               (p.controller ? " (game controller)" : " (joystick)"));
    }
}

void ClosePads() {
    for (Pad& p : g_Pads) {
        if (p.controller) {
            SDL_GameControllerClose(p.controller);
        } else if (p.joystick) {
            SDL_JoystickClose(p.joystick);
        }
        p = Pad();
    }
    g_PadCount = 0;
}

// A pad that goes away reads as released from then on; the pads are fixed at start-up, so
// one plugged in later is not taken.
void OnPadRemoved(SDL_JoystickID instance) {
    for (int i = 0; i < g_PadCount; ++i) {
        Pad& p = g_Pads[i];
        if (p.joystick && p.instance == instance) {
            const double zone = p.deadZone;
            if (p.controller) {
                SDL_GameControllerClose(p.controller);
            } else {
                SDL_JoystickClose(p.joystick);
            }
            p = Pad();
            p.deadZone = zone;
            KitLog("pad " + std::to_string(i + 1) + " was removed");
        }
    }
}

}  // namespace sdl_kit

int CountPads() { return g_PadCount; }

int SetPadDeadZone(int pad, double zone) {
    if (pad < 1 || pad > MAX_PADS || !(zone >= 0.0 && zone <= 1.0)) return -1;
    g_Pads[pad - 1].deadZone = zone;
    return 0;
}

uint32_t ReadPadBits(int pad) {
    const Pad* p = PadOf(pad);
    if (!p) return 0;
    uint32_t bits = 0;
    if (p->controller) {
        auto down = [p](SDL_GameControllerButton b) { return SDL_GameControllerGetButton(p->controller, b) != 0; };
        bits = DirectionBits(down(SDL_CONTROLLER_BUTTON_DPAD_UP), down(SDL_CONTROLLER_BUTTON_DPAD_DOWN),
                             down(SDL_CONTROLLER_BUTTON_DPAD_LEFT), down(SDL_CONTROLLER_BUTTON_DPAD_RIGHT));
        for (int b = 0; b < SDL_CONTROLLER_BUTTON_MAX; ++b) {
            const int n = CONTROLLER_BUTTONS[b];
            if (n != 0 && down(static_cast<SDL_GameControllerButton>(b))) bits |= 1u << (n + 3);
        }
    } else {
        if (SDL_JoystickNumHats(p->joystick) > 0) {
            const Uint8 hat = SDL_JoystickGetHat(p->joystick, 0);
            bits = DirectionBits(hat & SDL_HAT_UP, hat & SDL_HAT_DOWN, hat & SDL_HAT_LEFT, hat & SDL_HAT_RIGHT);
        }
        const int buttons = std::min(SDL_JoystickNumButtons(p->joystick), 24);
        for (int b = 0; b < buttons; ++b) {
            if (SDL_JoystickGetButton(p->joystick, b)) bits |= 1u << (b + 4);
        }
    }
    return bits;
}

int ReadPadStick(int pad, int* x, int* y) {
    const Pad* p = PadOf(pad);
    if (!p || !x || !y) return -1;
    if (p->controller) {
        *x = Scale1000(SDL_GameControllerGetAxis(p->controller, SDL_CONTROLLER_AXIS_LEFTX));
        *y = Scale1000(SDL_GameControllerGetAxis(p->controller, SDL_CONTROLLER_AXIS_LEFTY));
    } else {
        if (SDL_JoystickNumAxes(p->joystick) < 2) return -1;
        *x = Axis(p->joystick, 0);
        *y = Axis(p->joystick, 1);
    }
    // Inside the dead zone (a circle of the set radius) the stick reads as centred.
    const double fx = *x / 1000.0, fy = *y / 1000.0;
    if (fx * fx + fy * fy < p->deadZone * p->deadZone) *x = *y = 0;
    return 0;
}

int ReadPadXInputState(int pad, stXInputState* state) {
    const Pad* p = PadOf(pad);
    if (!p || !p->controller || !state) return -1;
    std::memset(state, 0, sizeof *state);
    // Button slots in XInput's bit order.
    static constexpr struct { int slot; SDL_GameControllerButton button; } SLOTS[] = {
        {0, SDL_CONTROLLER_BUTTON_DPAD_UP}, {1, SDL_CONTROLLER_BUTTON_DPAD_DOWN},
        {2, SDL_CONTROLLER_BUTTON_DPAD_LEFT}, {3, SDL_CONTROLLER_BUTTON_DPAD_RIGHT},
        {4, SDL_CONTROLLER_BUTTON_START}, {5, SDL_CONTROLLER_BUTTON_BACK},
        {6, SDL_CONTROLLER_BUTTON_LEFTSTICK}, {7, SDL_CONTROLLER_BUTTON_RIGHTSTICK},
        {8, SDL_CONTROLLER_BUTTON_LEFTSHOULDER}, {9, SDL_CONTROLLER_BUTTON_RIGHTSHOULDER},
        {12, SDL_CONTROLLER_BUTTON_A}, {13, SDL_CONTROLLER_BUTTON_B},
        {14, SDL_CONTROLLER_BUTTON_X}, {15, SDL_CONTROLLER_BUTTON_Y},
    };
    for (const auto& s : SLOTS) state->buttons[s.slot] = SDL_GameControllerGetButton(p->controller, s.button) ? 1 : 0;
    auto trigger = [p](SDL_GameControllerAxis a) {
        const int v = std::max<int>(0, SDL_GameControllerGetAxis(p->controller, a));
        return static_cast<uint8_t>(v * 255 / 32767);
    };
    state->leftTrigger = trigger(SDL_CONTROLLER_AXIS_TRIGGERLEFT);
    state->rightTrigger = trigger(SDL_CONTROLLER_AXIS_TRIGGERRIGHT);
    // XInput's stick y grows upwards, SDL's downwards.
    auto up = [](Sint16 v) { return static_cast<int16_t>(v == -32768 ? 32767 : -v); };
    state->thumbLX = SDL_GameControllerGetAxis(p->controller, SDL_CONTROLLER_AXIS_LEFTX);
    state->thumbLY = up(SDL_GameControllerGetAxis(p->controller, SDL_CONTROLLER_AXIS_LEFTY));
    state->thumbRX = SDL_GameControllerGetAxis(p->controller, SDL_CONTROLLER_AXIS_RIGHTX);
    state->thumbRY = up(SDL_GameControllerGetAxis(p->controller, SDL_CONTROLLER_AXIS_RIGHTY));
    return 0;
}

int ReadPadRawState(int pad, stPadRawState* state) {
    const Pad* p = PadOf(pad);
    if (!p || p->controller || !state) return -1;
    std::memset(state, 0, sizeof *state);
    SDL_Joystick* js = p->joystick;
    state->x = Axis(js, 0);
    state->y = Axis(js, 1);
    state->z = Axis(js, 2);
    state->rx = Axis(js, 3);
    state->ry = Axis(js, 4);
    state->rz = Axis(js, 5);
    state->slider[0] = Axis(js, 6);
    state->slider[1] = Axis(js, 7);
    const int hats = SDL_JoystickNumHats(js);
    for (int h = 0; h < 4; ++h) state->pov[h] = h < hats ? HatToPov(SDL_JoystickGetHat(js, h)) : 0xFFFFFFFFu;
    const int buttons = std::min(SDL_JoystickNumButtons(js), 32);
    for (int b = 0; b < buttons; ++b) state->buttons[b] = SDL_JoystickGetButton(js, b) ? 0x80 : 0;
    return 0;
}

int ReadPadIdentity(int padIndex, stPadIdentity* identity) {
    const Pad* p = PadOf(padIndex + 1);
    if (!p || p->controller || !identity) return -1;
    std::memset(identity, 0, sizeof *identity);
    identity->product[0] = static_cast<uint32_t>(SDL_JoystickGetVendor(p->joystick)) |
                           (static_cast<uint32_t>(SDL_JoystickGetProduct(p->joystick)) << 16);
    const char* name = SDL_JoystickName(p->joystick);
    const std::u16string wide = kit::FromUtf8(name ? name : "");
    const size_t n = std::min(wide.size(), std::size(identity->name) - 1);
    std::copy_n(wide.begin(), n, identity->name);
    return 0;
}
