// What the SDL back-end's files share: the window, the keyboard table and the pads. Only
// the back-end itself includes this header.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <string>

namespace sdl_kit {

// The window and its GL context; null while the kit is down.
SDL_Window* Window();

// Background loads queued from the window's start wait for its first presented frame
// (SdlLoading.cpp); a wait for one of them, or the kit's end, lets them go as well.
void HoldLoadsUntilPresented();
void ReleaseHeldLoads();

// From here on the loss of the X display ends the program through the kit's handler
// (SetKitDisplayLostHandler) rather than through Xlib's exit() (SdlDisplayLoss.cpp).
void TakeDisplayLossAsAnEnd();
// While the kit is up on an X display, a thread watches for the server's end on a connection of
// its own, and a library's fault on the lost connection is taken as the loss, not as a crash.
void WatchTheDisplay();
void StopWatchingTheDisplay();

// Appends "what: SDL's reason" to the kit's log.
void LogSdlError(const std::string& what);

// Keyboard: the table ReadAllKeys copies, kept from the key events.
void ResetKeys();
void OnKeyEvent(SDL_Scancode scancode, bool down);

// Pads: opened at start-up (at most four), closed at shutdown.
void OpenPads();
void ClosePads();
void OnPadRemoved(SDL_JoystickID instance);

}  // namespace sdl_kit
