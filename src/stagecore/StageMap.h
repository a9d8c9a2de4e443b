// Building a stage from its file: cStageScene::ClearStage empties what the last stage left
// (declared with the scene); LoadStageMap reads "stage/W_S.dsm" of g_WorldNo and g_StageNo and
// places the main map's size, background, chip set, music, tiles, objects and the heroine's
// start, then links the colour switches.
#pragma once

#include <string>

class CMapModel;
class CObjectChip;

constexpr int TILE_SIZE = 40;
// Chips of this id and above make no tile.
constexpr int NO_TILE_CHIP = 500;
constexpr int PLAYER_START_ID = 300;
constexpr int MUSIC_DEFAULT = 2;

void LoadStageMap();
// Why the file of the last LoadStageMap could not be placed (for the log), or null when it was.
const char* StageMapFault();
// "stage/W_S.dsm".
std::u16string StageFilePath(int world, int stage);
// The placement walk of LoadStageMap (map size, background, chip set, music, tiles, objects,
// start) for a map already read.
void PlaceStageMap(const CMapModel& map);
// Its tiles, objects and the heroine's start alone.
void PlaceMapContents(const CMapModel& map);
// One object record through the factory at (x, y), its parameters in the factory's order.
void SpawnObjectChip(const CObjectChip& o, float x, float y);
// Every switch placed on turns on every switch and block of its colour.
void LinkColourSwitches();
