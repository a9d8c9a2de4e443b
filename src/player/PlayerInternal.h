// What the heroine's own files share: the button tests and her throttled sound ids.
#pragma once

#include "core/FrameLoop.h"
#include "framework/input/Input.h"

namespace player_detail {

// Held from the second frame of a press on; pressed on exactly that frame.
inline bool Held(int button) { return g_ButtonHold[button] >= 1; }
inline bool Pressed(int button) { return g_ButtonHold[button] == 1; }

// Ids of her sounds' cool-down counters.
constexpr int SE_ID_WATER_EXIT = 27;
constexpr int SE_ID_JUMP = 19;
constexpr int SE_ID_STOMP = 20;

}  // namespace player_detail
