#include "game/FrameDispatch.h"

#include "core/FrameLoop.h"
#include "frontend/Options.h"
#include "frontend/Title.h"
#include "frontend/WorldMap.h"
#include "game/UpdaterPrompt.h"
#include "stagecore/StageScene.h"

void RunFrameBody() {
    const int mode = g_GameMode;
    CountFrame();
    switch (static_cast<unsigned>(mode)) {
        case 0: UpdateTitle(); break;
        case 1:
            UpdateConfigScreen();
            EndFrame(0xFFFFFFFFu, DrawConfigScreen);
            break;
        case 2:
            UpdateKeyConfigScreen();
            EndFrame(0xFFFFFFFFu, DrawKeyConfigScreen);
            break;
        case 3: UpdateWorldMap(); break;
        case 5: g_StageScene.Update(); break;
        case 8: UpdateUpdaterPrompt(); break;
        default: break;  // nothing updated, drawn or presented; the frame is still paced
    }
}

void RunFrameLoop() {
    while (ProcessFrame()) RunFrameBody();
}
