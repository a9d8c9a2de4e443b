// The title screens' pictures of the demo data: the title sheet's buttons, slot frames,
// dialogs, digits and help lines, the title picture, and the first-run notice on the options
// sheet, each piece painted as a captioned box where the screens cut it.
#pragma once

#include <string_view>

#include "demodata/Paint.h"

namespace demodata {

// Paints "img/system/title_set.png", "img/system/title_bg.png" or "img/system/config.png";
// false for any other path.
bool PaintTitleScreenImage(cFontFace& face, std::string_view path, encode::stRgbaImage& image);

}  // namespace demodata
