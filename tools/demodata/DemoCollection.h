// The achievement list's and the extras screen's pictures of the demo data: the collection
// backdrop, panel and stars, and the frame sizes of the extras sheets, each piece a named box
// where the screens cut or place it.
#pragma once

#include <string_view>

#include "demodata/Paint.h"
#include "framework/draw/SpriteSheetDef.h"

namespace demodata {

// The untrimmed size of frame `index` of the extras tables (backdrop, page titles, columns,
// thumbnails, cursor); false for any other table.
bool ExtrasFrameSize(const stSpriteSheetDef& table, int index, int& w, int& h);
// Paints "img/system/collection_bg.png", "img/system/collection_base.png" or
// "img/system/collection_star.png"; false for any other path.
bool PaintCollectionImage(cFontFace& face, std::string_view path, encode::stRgbaImage& image);

}  // namespace demodata
