// The world map (game mode 3).
#pragma once

void UpdateWorldMap();

// Queues the world map's images onto its own list, then the stages' resident list; the title
// runs it once, when it first starts a game.
void LoadWorldMapResources();
bool WorldMapResourcesQueued();
