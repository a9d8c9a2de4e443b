// The SDL back-end's window: start-up with an OpenGL 3.3 core context, the settings applied
// while running, the event pump and the end signals.
#include <epoxy/gl.h>

#include <strings.h>

#include <cstdlib>
#include <string>

#include "platform/KitSystem.h"
#include "platform/common/Backend.h"
#include "platform/common/Utf.h"
#include "platform/os/Os.h"
#include "platform/sdl/SdlGl.h"
#include "platform/sdl/SdlInternal.h"

namespace {

// Audio belongs to the sound code, which starts its own subsystem. Without pads the game
// still runs, so only the window's subsystems are required.
constexpr Uint32 WINDOW_SUBSYSTEMS = SDL_INIT_VIDEO | SDL_INIT_EVENTS;
constexpr Uint32 PAD_SUBSYSTEMS = SDL_INIT_GAMECONTROLLER | SDL_INIT_JOYSTICK;
Uint32 g_Subsystems = 0;

SDL_Window* g_Window = nullptr;
SDL_GLContext g_Context = nullptr;
bool g_Closed = false;

void Teardown() {
    sdl_kit::ClosePads();
    if (g_Context) {
        sdl_gl::Shutdown();
        SDL_GL_DeleteContext(g_Context);
        g_Context = nullptr;
    }
    if (g_Window) {
        SDL_DestroyWindow(g_Window);
        g_Window = nullptr;
    }
    SDL_QuitSubSystem(g_Subsystems);
    g_Subsystems = 0;
    if (SDL_WasInit(0) == 0) SDL_Quit();
    sdl_kit::StopWatchingTheDisplay();
}

Uint32 FullScreenFlag(const stKitSettings& k) { return k.windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP; }

// SDL's video drivers that show nothing on any screen. SDL falls back on "offscreen" when no
// display can be opened, and a game nobody can see or close then ran on; they are used only
// when SDL_VIDEODRIVER names them (as tests do).
bool IsWindowless(const char* driver) {
    return driver && (SDL_strcasecmp(driver, "offscreen") == 0 || SDL_strcasecmp(driver, "dummy") == 0);
}

// Whether SDL_VIDEODRIVER (or the same hint set in the program) names the driver; it may hold
// a comma-separated list.
bool IsNamedVideoDriver(const char* driver) {
    const char* named = SDL_GetHint(SDL_HINT_VIDEODRIVER);
    if (!named || !driver) return false;
    const std::string list = named;
    const size_t length = SDL_strlen(driver);
    for (size_t at = 0; at <= list.size();) {
        size_t comma = list.find(',', at);
        if (comma == std::string::npos) comma = list.size();
        if (comma - at == length && ::strncasecmp(list.c_str() + at, driver, length) == 0) return true;
        at = comma + 1;
    }
    return false;
}

std::string DisplayInWords() {
    const char* x11 = std::getenv("DISPLAY");
    const char* wayland = std::getenv("WAYLAND_DISPLAY");
    const bool hasX11 = x11 && *x11, hasWayland = wayland && *wayland;
    if (!hasX11 && !hasWayland) return "neither DISPLAY nor WAYLAND_DISPLAY is set";
    std::string words;
    if (hasX11) words = std::string("DISPLAY=") + x11;
    if (hasWayland) words += std::string(hasX11 ? ", " : "") + "WAYLAND_DISPLAY=" + wayland;
    return words;
}

}  // namespace

namespace sdl_kit {

SDL_Window* Window() { return g_Window; }

void LogSdlError(const std::string& what) { KitLog(what + ": " + SDL_GetError()); }

}  // namespace sdl_kit

namespace kit_backend {

bool Startup(std::string& why) {
    const auto& k = GetKitSettings();
    // Each failure says why and takes down what was set up before it.
    auto fail = [&why](const std::string& reason) {
        why = reason;
        Teardown();
        return false;
    };
    auto sdlError = [](const std::string& what) { return what + ": " + SDL_GetError(); };
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, k.runWhileInactive ? "1" : "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, k.runWhileInactive ? "0" : "1");
    sdl_kit::TakeDisplayLossAsAnEnd();
    if (SDL_InitSubSystem(WINDOW_SUBSYSTEMS) != 0) {
        why = sdlError("the video driver could not start") + " (" + DisplayInWords() + ")";
        return false;
    }
    g_Subsystems = WINDOW_SUBSYSTEMS;
    const char* const current = SDL_GetCurrentVideoDriver();
    const char* const driver = current ? current : "unknown";
    if (IsWindowless(driver) && !IsNamedVideoDriver(driver)) {
        return fail("no display to open the window on (" + DisplayInWords() + ")");
    }
    if (SDL_strcasecmp(driver, "x11") == 0) sdl_kit::WatchTheDisplay();
    if (SDL_InitSubSystem(PAD_SUBSYSTEMS) == 0) {
        g_Subsystems |= PAD_SUBSYSTEMS;
    } else {
        sdl_kit::LogSdlError("SDL pads could not start; going on without pads");
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);

    g_Window = SDL_CreateWindow(kit::ToUtf8(k.caption).c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                k.width, k.height, SDL_WINDOW_OPENGL | FullScreenFlag(k));
    if (!g_Window) return fail(sdlError(std::string("the window could not be made (video driver ") + driver + ")"));
    g_Context = SDL_GL_CreateContext(g_Window);
    if (!g_Context) return fail(sdlError("no OpenGL 3.3 core context"));
    if (SDL_GL_MakeCurrent(g_Window, g_Context) != 0) return fail(sdlError("the OpenGL context could not be made current"));
    if (epoxy_gl_version() < 33) return fail("OpenGL " + std::to_string(epoxy_gl_version()) + " is below 3.3");
    if (!sdl_gl::Init(k.width, k.height)) return fail("the renderer could not be set up");
    KitLog(std::string("OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
           reinterpret_cast<const char*>(glGetString(GL_RENDERER)) + " (video driver " + driver + ")");
    ApplyVSync();
    SDL_StopTextInput();
    g_Closed = false;
    sdl_kit::ResetKeys();
    sdl_kit::OpenPads();
    // A program that caught the end signals from its start keeps them, with any end they noted
    // before the window existed; otherwise they are caught from here to the kit's shutdown.
    os::CatchEndSignals();
    sdl_kit::HoldLoadsUntilPresented();
    return true;
}

void Shutdown() {
    os::ReleaseEndSignals();
    Teardown();
}

void ApplyWindowSettings() {
    if (!g_Window) return;
    const auto& k = GetKitSettings();
    if (SDL_SetWindowFullscreen(g_Window, FullScreenFlag(k)) != 0) sdl_kit::LogSdlError("the window mode could not change");
    if (k.windowed) {
        int w = 0, h = 0;
        SDL_GetWindowSize(g_Window, &w, &h);
        if (w != k.width || h != k.height) SDL_SetWindowSize(g_Window, k.width, k.height);
    }
    if (!sdl_gl::ResizeFrame(k.width, k.height)) KitLog("the back buffer could not be resized");
}

void ApplyCaption() {
    if (g_Window) SDL_SetWindowTitle(g_Window, kit::ToUtf8(GetKitSettings().caption).c_str());
}

void ApplyVSync() {
    if (!g_Window) return;
    if (SDL_GL_SetSwapInterval(GetKitSettings().vsync ? 1 : 0) != 0) sdl_kit::LogSdlError("vertical sync could not be set");
}

}  // namespace kit_backend

int PumpMessages() {
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        switch (e.type) {
            case SDL_QUIT:
                g_Closed = true;
                break;
            case SDL_WINDOWEVENT:
                if (e.window.event == SDL_WINDOWEVENT_CLOSE) g_Closed = true;
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP:
                sdl_kit::OnKeyEvent(e.key.keysym.scancode, e.type == SDL_KEYDOWN);
                break;
            case SDL_JOYDEVICEREMOVED:
                sdl_kit::OnPadRemoved(e.jdevice.which);
                break;
            default:
                break;
        }
    }
    if (os::EndSignalCaught()) g_Closed = true;
    return g_Closed ? -1 : 0;
}

int IsEndRequested() {
    if (!g_Closed && g_Window) {
        // Only the end events are looked at; keys and the rest stay queued for the next frame.
        SDL_PumpEvents();
        SDL_Event events[16];
        if (SDL_PeepEvents(events, 1, SDL_PEEKEVENT, SDL_QUIT, SDL_QUIT) > 0) g_Closed = true;
        const int n = SDL_PeepEvents(events, 16, SDL_PEEKEVENT, SDL_WINDOWEVENT, SDL_WINDOWEVENT);
        for (int i = 0; i < n; ++i)
            if (events[i].window.event == SDL_WINDOWEVENT_CLOSE) g_Closed = true;
    }
    if (os::EndSignalCaught()) g_Closed = true;
    return g_Closed ? 1 : 0;
}
