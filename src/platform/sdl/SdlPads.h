// The kit's button numbers for a pad that SDL knows as a game controller (an XInput-like
// pad), for the back-end and its tests.
#pragma once

namespace sdl_kit {

// Kit button 1..12 of SDL_GameControllerButton `button`, 0 for none. Triggers are axes in
// SDL and have no entry here (the kit's buttons 11 and 12 come from the trigger values).
int KitButtonOfControllerButton(int button);

}  // namespace sdl_kit
