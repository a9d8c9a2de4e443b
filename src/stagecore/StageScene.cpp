#include "stagecore/StageScene.h"

#include "core/FrameLoop.h"

cStageScene g_StageScene;

void cStageScene::Update() { EndFrame(0xFFFFFFFFu); }
