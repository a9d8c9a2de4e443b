// What the heroine's own files share: the button tests (and the throttled sound ids).
#pragma once

#include "core/FrameLoop.h"
#include "framework/input/Input.h"
#include "framework/sound/SeCooldown.h"

namespace player_detail {

// Held from the second frame of a press on; pressed on exactly that frame.
inline bool Held(int button) { return g_ButtonHold[button] >= 1; }
inline bool Pressed(int button) { return g_ButtonHold[button] == 1; }

}  // namespace player_detail
