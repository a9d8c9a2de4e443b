// Sprite-sheet tables: where each frame of an animated picture lies on its packed sheet
// image, and where that rectangle sits inside the frame's full, untrimmed size. Loaders
// cut a table into a sprite set (one image handle per frame) and draws pick frames by
// index, so a table's frame order is part of its contract with the drawing code.
#pragma once

#include <span>
#include <string_view>

#include "framework/draw/SpriteSheetDef.h"

// Every table, in the order the frame file writer lists them. Loaders name their tables
// directly (SpriteSheetTables.h); this list is for the frame file and tools.
std::span<const stSpriteSheetDef* const> AllSpriteSheetDefs();
// The table of that name, or null.
const stSpriteSheetDef* FindSpriteSheetDef(std::string_view name);
