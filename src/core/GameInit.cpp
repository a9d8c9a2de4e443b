#include "core/GameInit.h"

#include <cstdio>

#include "core/App.h"
#include "core/FrameLoop.h"
#include "core/SaveData.h"
#include "frontend/KeyMap.h"
#include "frontend/Title.h"
#include "platform/common/Paths.h"

void GameInit() {
    ReadKeyMap();
    ReadGlobalSave();
    g_SaveData.Load();

    // The first run is the one without a KeyMap.ini; its mere presence, even empty, is enough.
    if (FILE* f = std::fopen(kit::ResolvePath(g_SaveFolder + u"KeyMap.ini").c_str(), "rb")) {
        std::fclose(f);
    } else {
        g_TitleScreen.m_FirstRun = 1;
    }

    LoadTitleResources();
    ResetTitle();
    g_GameMode = 8;
}

void ReleaseEffects() {}
