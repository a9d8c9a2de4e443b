#include "frontend/WorldMap.h"

#include "core/FrameLoop.h"

void UpdateWorldMap() { EndFrame(0xFFFFFFFFu); }
