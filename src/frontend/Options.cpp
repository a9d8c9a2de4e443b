#include "frontend/Options.h"

#include "core/FrameLoop.h"

void UpdateConfigScreen() { EndFrame(0xFFFFFFFFu, DrawConfigScreen); }
void DrawConfigScreen() {}
void UpdateKeyConfigScreen() { EndFrame(0xFFFFFFFFu); }
