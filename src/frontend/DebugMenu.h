// The developer's menu: picks any world and stage to start and edits the current slot's money,
// maximum HP and lives and the easy-mode option. The title (state 8) and the world map (state 9)
// host it; nothing in the game enters either state.
#pragma once

// Rows of the menu, top to bottom; rows 3 and 4 are empty.
enum eDebugMenuRow {
    DEBUG_ROW_WORLD = 0,
    DEBUG_ROW_STAGE = 1,
    DEBUG_ROW_MONEY = 2,
    DEBUG_ROW_MAX_HP = 5,
    DEBUG_ROW_LIVES = 6,
    DEBUG_ROW_ENJOY = 7,
    DEBUG_ROWS = 8,
};

// The frame's input: rows, edits, and Decide (the picked stage goes into g_WorldNo and
// g_StageNo, and the world map is told to enter it) or Cancel (the world map back to walking).
void UpdateDebugMenu();
void DrawDebugMenu();
