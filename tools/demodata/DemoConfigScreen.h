// The options and key-configuration pieces of the options sheet ("img/system/config.png"),
// each painted as a captioned box where the two screens cut it.
#pragma once

#include "demodata/Paint.h"

namespace demodata {

// The sheet the pieces need: wide enough for the key configuration's frame and the dialog.
constexpr int CONFIG_SHEET_WIDTH = 1900;
constexpr int CONFIG_SHEET_HEIGHT = 1024;

void PaintConfigScreenPieces(cFontFace& face, encode::stRgbaImage& image);

}  // namespace demodata
