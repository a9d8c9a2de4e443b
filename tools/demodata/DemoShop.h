// The shop's pieces of the demo data: the frames of its three sheets, sized to the places the
// shop draws them and named by what they stand for.
#pragma once

#include "framework/draw/SpriteSheetDef.h"

namespace demodata {

// The untrimmed size of frame `index` of a shop sheet; false for any other table.
bool ShopFrameSize(const stSpriteSheetDef& table, int index, int& w, int& h);
// What a shop frame stands for, written on its box; null for any other table.
const char* ShopFrameName(const stSpriteSheetDef& table, int index);

}  // namespace demodata
