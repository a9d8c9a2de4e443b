// The updater hand-off at start and the update screen (game mode 8).
#pragma once

#include <string>

#include "framework/resource/AsyncLoad.h"

// The program's folder, without a trailing separator.
std::u16string GetExeFolder();
// True when there is nothing to replace or the updater's ".new" copy took its place.
bool ReplaceUpdater();
// Linux has no elevation: both start the program again as the same user.
bool LaunchElevated(const std::u16string& program, const std::u16string& arguments);
bool LaunchDeElevated(const std::u16string& program, const std::u16string& arguments);

void UpdateUpdaterPrompt();
void DrawUpdaterPrompt();

struct stUpdaterPrompt {
    bool m_Initialised = false;
    int m_Step = 0;
    int m_Counter = 0;
    Dorvik::Resource::AsyncLoadResourceList m_LoadList;  // stays empty
};
extern stUpdaterPrompt g_UpdaterPrompt;
