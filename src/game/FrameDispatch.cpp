#include "game/FrameDispatch.h"

#include "core/FrameLoop.h"
#include "core/SaveData.h"
#include "core/SaveFolderLock.h"
#include "frontend/Options.h"
#include "frontend/Title.h"
#include "frontend/WorldMap.h"
#include "game/UpdaterPrompt.h"
#include "stagecore/StageScene.h"

void RunFrameBody() {
    const int mode = g_GameMode;
    CountFrame();
    switch (static_cast<unsigned>(mode)) {
        case GAME_MODE_TITLE: UpdateTitle(); break;
        case GAME_MODE_OPTIONS:
            UpdateConfigScreen();
            EndFrame(0xFFFFFFFFu, DrawConfigScreen);
            break;
        case GAME_MODE_KEY_CONFIG:
            UpdateKeyConfigScreen();
            EndFrame(0xFFFFFFFFu, DrawKeyConfigScreen);
            break;
        case GAME_MODE_WORLD_MAP: UpdateWorldMap(); break;
        case GAME_MODE_STAGE: g_StageScene.Update(); break;
        case GAME_MODE_UPDATE_PROMPT: UpdateUpdaterPrompt(); break;
        default: break;  // nothing updated, drawn or presented; the frame is still paced
    }
    // The frame has ended: what the last resort writes, should a later frame never end.
    KeepSaveSnapshot();
    // Whether the save folder is still this copy's: looked at once a second (the other frames read
    // the clock only).
    WatchSaveFolder();
}

void RunFrameLoop() {
    while (ProcessFrame()) RunFrameBody();
}
