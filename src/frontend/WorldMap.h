// The world map (game mode 3).
#pragma once

void UpdateWorldMap();
