#include "frontend/Title.h"

#include "core/FrameLoop.h"

stTitleScreen g_TitleScreen;

void UpdateTitle() { EndFrame(0xFFFFFFFFu); }
void ResetTitle() {}
void LoadTitleResources() {}
