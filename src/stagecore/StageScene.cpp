#include "stagecore/StageScene.h"

#include "core/FrameLoop.h"
#include "stagecore/Camera.h"
#include "stagecore/StageMap.h"
#include "stagecore/StageResources.h"
#include "stagecore/StageSelect.h"

cStageScene g_StageScene;

void cStageScene::Update() { EndFrame(0xFFFFFFFFu); }

// The least start until the stage's start flow comes: the world's boss and partner sets (queued
// before anything else), then the stage's map and the camera on it.
void cStageScene::Start() {
    LoadWorldSets(g_WorldNo);
    ClearStage();
    LoadStageMap();
    ResetCameraToScrollPoint();
}
