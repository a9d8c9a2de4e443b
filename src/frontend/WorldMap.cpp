#include "frontend/WorldMap.h"

#include <cstdint>

#include "core/FrameLoop.h"
#include "stagecore/StageBackground.h"
#include "stagecore/StageResources.h"
#include "stagecore/StageSelect.h"

namespace {
uint8_t g_WorldMapQueued = 0;

constexpr int WORLD_MAP_SLOTS[] = {44, 46, 208, 209, 210, 211, 212, 213, 214, 215, 216, 263, 264, 265};
}  // namespace

void UpdateWorldMap() { EndFrame(0xFFFFFFFFu); }

void LoadWorldMapResources() {
    for (int slot : WORLD_MAP_SLOTS) QueueSlotLoad(g_StageSelect.m_LoadList, slot, SLOT_LOADER_WORLD_MAP_RESOURCES);
    g_WorldMapQueued = 1;
    if (g_StageSelect.m_WorldMapNo == 1) SetStageBackground(40);
    LoadStageResources();
}

bool WorldMapResourcesQueued() { return g_WorldMapQueued != 0; }
