// The stage screen's pieces of the demo data: the clear screen's two images and the frame
// sizes of the notice banner and talk strip sheets, and the area names of the name plates.
#pragma once

#include <string_view>

#include "demodata/Paint.h"
#include "framework/draw/SpriteSheetDef.h"

namespace demodata {

// The untrimmed size of frame `index` of the notice and speaker-icon tables; false for any
// other table (its frames keep the generic size).
bool StageScreenFrameSize(const stSpriteSheetDef& table, int index, int& w, int& h);
// Paints "img/system/stageclear.png" or "img/system/stageclear_effect.png"; false for any
// other path.
bool PaintStageScreenImage(cFontFace& face, std::string_view path, encode::stRgbaImage& image);
// Paints frame `index` of the area name sheets (both plate styles) into the box (x, y, w, h) of
// its untrimmed picture: the area's name; false for any other table.
bool PaintAreaName(cFontFace& face, const stSpriteSheetDef& table, int index, int x, int y, int w, int h,
                   encode::stRgbaImage& picture);

}  // namespace demodata
