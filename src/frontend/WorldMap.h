// The world map (game mode 3): nodes joined by roads, on which the heroine walks from node to
// node, with a menu, the options, a free camera, a talk event, the shop and the debug menu as
// its states. Its state is g_StageSelect's (stagecore/StageSelect.h). Nothing in the game sets
// game mode 3; of the world map only LoadWorldMapResources runs, when the title starts a game.
#pragma once

enum eWorldMapState {
    MAP_WALK = 0,
    MAP_MENU = 1,
    MAP_OPTIONS = 2,
    MAP_KEY_CONFIG = 3,
    MAP_WORLD_CHANGE = 4,  // only the talk event leads here
    MAP_EVENT = 5,         // nothing enters it
    MAP_SHOP = 6,          // nothing enters it
    MAP_FREE_CAMERA = 8,
    MAP_DEBUG_MENU = 9,  // nothing enters it
};

// The menu's rows.
enum eWorldMapMenuRow { MAP_MENU_RESUME = 0, MAP_MENU_TITLE = 1, MAP_MENU_OPTIONS = 2 };

// The game-mode-3 frame, ending with DrawWorldMap.
void UpdateWorldMap();
// Replaces the world-map objects with those of "stage/0_N.dsm" of the map world N; the
// heroine's start record puts her on the map. A file that cannot be read leaves it empty.
void LoadWorldMap();

// Queues the world map's images onto its own list, then the stages' resident list; the title
// runs it once, when it first starts a game.
void LoadWorldMapResources();
bool WorldMapResourcesQueued();
// A background change on the world map: its images are not ready again until its list says so.
void ClearWorldMapLoaded();

// The walk: the road flags and the start of a trace (from frame 10), then the steps.
void UpdateMapWalk();
// Follows the road from (col, row): a piece adds its steps and the trace goes on at the cell
// they lead to; a node ends it and starts the walk; an empty cell ends it without a walk.
void TraceRoad(int col, int row);
// The steps of one road piece of that shape (numeric keypad) and length.
void AddRoadStep(int shape, int length);
// The factory id of the first active world-map object on the cell, or -1.
int MapObjectKindAt(int col, int row);

void UpdateWorldMapEvent();
void DrawWorldMapEvent();
void DrawWorldMap();
void DrawWorldBanner();
// The name shown for a node: world select, the shop, or the stage's title; null for none.
const char16_t* WorldMapNodeName(int world, int stage);
