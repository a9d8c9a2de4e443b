// The update screen (game mode 8): it only hands over to the title.
#pragma once

#include "framework/resource/AsyncLoad.h"

void UpdateUpdaterPrompt();
void DrawUpdaterPrompt();

struct stUpdaterPrompt {
    bool m_Initialised = false;
    int m_Step = 0;
    int m_Counter = 0;
    Dorvik::Resource::AsyncLoadResourceList m_LoadList;  // stays empty
};
extern stUpdaterPrompt g_UpdaterPrompt;
