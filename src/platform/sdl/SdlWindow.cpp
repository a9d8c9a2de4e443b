// The SDL back-end's window: start-up with an OpenGL 3.3 core context, the settings applied
// while running, the event pump and the end signals.
#include <epoxy/gl.h>

#include <csignal>

#include "platform/KitSystem.h"
#include "platform/common/Backend.h"
#include "platform/common/Utf.h"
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

volatile std::sig_atomic_t g_EndSignal = 0;
struct sigaction g_OldTerm, g_OldInt;

extern "C" void OnEndSignal(int) { g_EndSignal = 1; }

// SIGTERM and SIGINT end the program through its normal shutdown (saves written, exit
// code 0) rather than killing it on the spot.
void InstallSignalHandlers() {
    struct sigaction sa {};
    sa.sa_handler = OnEndSignal;
    sigemptyset(&sa.sa_mask);
    sigaction(SIGTERM, &sa, &g_OldTerm);
    sigaction(SIGINT, &sa, &g_OldInt);
}

void RestoreSignalHandlers() {
    sigaction(SIGTERM, &g_OldTerm, nullptr);
    sigaction(SIGINT, &g_OldInt, nullptr);
}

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
}

Uint32 FullScreenFlag(const stKitSettings& k) { return k.windowed ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP; }

}  // namespace

namespace sdl_kit {

SDL_Window* Window() { return g_Window; }

void LogSdlError(const std::string& what) { KitLog(what + ": " + SDL_GetError()); }

}  // namespace sdl_kit

namespace kit_backend {

bool Startup() {
    const auto& k = GetKitSettings();
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, k.runWhileInactive ? "1" : "0");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, k.runWhileInactive ? "0" : "1");
    if (SDL_InitSubSystem(WINDOW_SUBSYSTEMS) != 0) {
        sdl_kit::LogSdlError("SDL video could not start");
        return false;
    }
    g_Subsystems = WINDOW_SUBSYSTEMS;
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
    if (!g_Window) {
        sdl_kit::LogSdlError("the window could not be made");
        Teardown();
        return false;
    }
    g_Context = SDL_GL_CreateContext(g_Window);
    if (!g_Context) {
        sdl_kit::LogSdlError("no OpenGL 3.3 core context");
        Teardown();
        return false;
    }
    if (SDL_GL_MakeCurrent(g_Window, g_Context) != 0) {
        sdl_kit::LogSdlError("the OpenGL context could not be made current");
        Teardown();
        return false;
    }
    if (epoxy_gl_version() < 33) {
        KitLog("OpenGL " + std::to_string(epoxy_gl_version()) + " is below 3.3");
        Teardown();
        return false;
    }
    if (!sdl_gl::Init(k.width, k.height)) {
        KitLog("the renderer could not be set up");
        Teardown();
        return false;
    }
    KitLog(std::string("OpenGL ") + reinterpret_cast<const char*>(glGetString(GL_VERSION)) + " on " +
           reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
    ApplyVSync();
    SDL_StopTextInput();
    g_Closed = false;
    // A signal that ended an earlier run of the kit in this process is not this run's end.
    g_EndSignal = 0;
    sdl_kit::ResetKeys();
    sdl_kit::OpenPads();
    InstallSignalHandlers();
    sdl_kit::HoldLoadsUntilPresented();
    return true;
}

void Shutdown() {
    RestoreSignalHandlers();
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
    if (g_EndSignal) g_Closed = true;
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
    if (g_EndSignal) g_Closed = true;
    return g_Closed ? 1 : 0;
}
