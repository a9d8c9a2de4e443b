// The end of a run whose display went away: the back-end that finds the loss calls it.
#pragma once

#include <string>

namespace kit {

// Hands the loss to the program's handler (SetKitDisplayLostHandler) and, should that return,
// ends the process with EXIT_DISPLAY_LOST. Never returns.
[[noreturn]] void DisplayLost(const std::string& what);

}  // namespace kit
