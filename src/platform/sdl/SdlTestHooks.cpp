/*
 * Test hooks that drive the SDL back-end from outside: they read the window and presented frames,
 * queue key, close and quit events for the next PumpMessages, and attach and drive virtual pads.
 * Most return 0 on success and -1 on failure. Each window hook answers -1 while sdl_kit::Window()
 * is null. AttachTestPad takes a joystick and controller subsystem reference per call and counts
 * it in g_TestPadInits. DetachTestPads gives back exactly that many references, so pads should be
 * detached before the counted references are expected gone.
 */
#include "platform/sdl/SdlTestHooks.h"

#include "platform/KitInput.h"
#include "platform/sdl/SdlClock.h"
#include "platform/sdl/SdlGl.h"
#include "platform/sdl/SdlInternal.h"
#include "platform/sdl/SdlKeyTable.h"
#include "platform/sdl/SdlPads.h"

namespace {
// The pad subsystem references AttachTestPad took.
int g_TestPadInits = 0;

// Kit pad numbers start at 1, so pad 1 is SDL device index 0. An out-of-range number or a device
// without an instance id gives null, which makes every pad setter answer -1.
SDL_Joystick* OpenedJoystick(int pad) {
    if (pad < 1 || pad > CountPads()) return nullptr;
    // The kit opened the first CountPads() devices in order.
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(pad - 1);
    // SDL only finds a joystick here once it has been opened, so a pad that is attached but not
    // opened also gives null.
    return id < 0 ? nullptr : SDL_JoystickFromInstanceID(id);
}
}  // namespace

int EnableFrameReadBack(int on) {
    sdl_gl::EnableReadBack(on != 0);
    return 0;
}

int ReadBackFrame(std::vector<uint32_t>& pixels, int& w, int& h) {
    return sdl_gl::LastPresented(pixels, w, h) ? 0 : -1;
}

int GetTestWindowState(stTestWindowState& state) {
    SDL_Window* window = sdl_kit::Window();
    if (!window) return -1;
    state.title = SDL_GetWindowTitle(window);
    SDL_GetWindowSize(window, &state.width, &state.height);
    SDL_GL_GetDrawableSize(window, &state.drawableWidth, &state.drawableHeight);
    state.fullScreen = (SDL_GetWindowFlags(window) & SDL_WINDOW_FULLSCREEN) != 0;
    return 0;
}

// Answers 0 only when the drawable ends up exactly the requested size. A refused resize, or a
// drawable scaled away from the window size, answers -1 even though the window may have changed.
int SetTestWindowSize(int width, int height) {
    SDL_Window* window = sdl_kit::Window();
    if (!window) return -1;
    SDL_SetWindowSize(window, width, height);
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    return w == width && h == height ? 0 : -1;
}

std::vector<std::pair<int, int>> GetKeyTable() {
    size_t count = 0;
    const auto* keys = sdl_kit::KeyTable(count);
    std::vector<std::pair<int, int>> out;
    // Pairs keep the table's order.
    for (size_t i = 0; i < count; ++i) out.emplace_back(keys[i].scancode, keys[i].dik);
    return out;
}

std::string GetScancodeName(int scancode) { return SDL_GetScancodeName(static_cast<SDL_Scancode>(scancode)); }

int KitKeyCodeOfScancodeName(const char* name) {
    const SDL_Scancode sc = SDL_GetScancodeFromName(name);
    if (sc == SDL_SCANCODE_UNKNOWN) return -1;
    return sdl_kit::DikFromScancode(sc);
}

int PushTestKeyEvent(const char* scancodeName, int down) {
    const SDL_Scancode sc = SDL_GetScancodeFromName(scancodeName);
    if (sc == SDL_SCANCODE_UNKNOWN) return -1;
    // Zero-initialising leaves the fields not set below at 0, such as the window id and the
    // modifiers.
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.scancode = sc;
    e.key.keysym.sym = SDL_GetKeyFromScancode(sc);
    // SDL_PushEvent answers 1 when queued, 0 when a filter drops it and negative on error; only 1
    // counts as success.
    return SDL_PushEvent(&e) == 1 ? 0 : -1;
}

int PushTestWindowClose() {
    SDL_Window* window = sdl_kit::Window();
    if (!window) return -1;
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = SDL_WINDOWEVENT_CLOSE;
    e.window.windowID = SDL_GetWindowID(window);
    return SDL_PushEvent(&e) == 1 ? 0 : -1;
}

int PushTestQuit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    return SDL_PushEvent(&e) == 1 ? 0 : -1;
}

int AttachTestPad(bool gameController, int vendor, int product, int axes, int buttons, int hats) {
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) != 0) return -1;
    // A reference is counted only when the init succeeds. If the attach below then fails, the
    // reference stays counted until DetachTestPads.
    ++g_TestPadInits;
    SDL_VirtualJoystickDesc desc;
    SDL_zero(desc);
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    desc.type = gameController ? SDL_JOYSTICK_TYPE_GAMECONTROLLER : SDL_JOYSTICK_TYPE_UNKNOWN;
    // The casts keep the low 16 bits, so a vendor of 70000 becomes 4464.
    desc.naxes = static_cast<Uint16>(axes);
    desc.nbuttons = static_cast<Uint16>(buttons);
    desc.nhats = static_cast<Uint16>(hats);
    desc.vendor_id = static_cast<Uint16>(vendor);
    desc.product_id = static_cast<Uint16>(product);
    desc.name = gameController ? "test controller" : "test joystick";
    return SDL_JoystickAttachVirtualEx(&desc);
}

void DetachTestPads() {
    // Walking down from the last index keeps the lower indices valid as virtual devices are
    // removed.
    for (int i = SDL_NumJoysticks() - 1; i >= 0; --i)
        if (SDL_JoystickIsVirtual(i)) SDL_JoystickDetachVirtual(i);
    for (; g_TestPadInits > 0; --g_TestPadInits) SDL_QuitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER);
    // SDL_WasInit(0) is 0 only when no subsystem is left running, for example when the kit is
    // already down.
    if (SDL_WasInit(0) == 0) SDL_Quit();
}

int SetTestPadButton(int pad, int button, bool down) {
    SDL_Joystick* js = OpenedJoystick(pad);
    return js && SDL_JoystickSetVirtualButton(js, button, down ? SDL_PRESSED : SDL_RELEASED) == 0 ? 0 : -1;
}

int SetTestPadAxis(int pad, int axis, int value) {
    SDL_Joystick* js = OpenedJoystick(pad);
    // Values outside -32768..32767 wrap, so 40000 becomes -25536.
    return js && SDL_JoystickSetVirtualAxis(js, axis, static_cast<Sint16>(value)) == 0 ? 0 : -1;
}

int SetTestPadHat(int pad, int hat, int directions) {
    SDL_Joystick* js = OpenedJoystick(pad);
    // The direction bits are SDL's own hat bits.
    return js && SDL_JoystickSetVirtualHat(js, hat, static_cast<Uint8>(directions)) == 0 ? 0 : -1;
}

int ControllerButtonOfName(const char* name) {
    const SDL_GameControllerButton b = SDL_GameControllerGetButtonFromString(name);
    return b == SDL_CONTROLLER_BUTTON_INVALID ? -1 : static_cast<int>(b);
}

int KitButtonOfControllerButtonIndex(int button) { return sdl_kit::KitButtonOfControllerButton(button); }

int64_t CounterToMicrosecondsForTest(uint64_t counter, uint64_t frequency) {
    return sdl_kit::CounterToMicroseconds(counter, frequency);
}

// Unpacks sdl_gl::FitFrame's rectangle into the four outputs.
void FitFrameForTest(int fw, int fh, int dw, int dh, int& x, int& y, int& w, int& h) {
    const auto fit = sdl_gl::FitFrame(fw, fh, dw, dh);
    x = fit.x;
    y = fit.y;
    w = fit.w;
    h = fit.h;
}
