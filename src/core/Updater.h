// The updater hand-off at start: replacing the updater and relaunching. The update screen
// (game mode 8) is game/UpdaterPrompt.h.
#pragma once

#include <string>

// The program's folder, without a trailing separator.
std::u16string GetExeFolder();
// True when there is nothing to replace or the updater's ".new" copy took its place.
bool ReplaceUpdater();
// Linux has no elevation: both start the program again as the same user.
bool LaunchElevated(const std::u16string& program, const std::u16string& arguments);
bool LaunchDeElevated(const std::u16string& program, const std::u16string& arguments);
