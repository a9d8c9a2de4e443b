// The heroine's placeholder sheet (img/dot/kaliso.png), painted from her pose table.
#pragma once

#include "demodata/Paint.h"

namespace demodata {

encode::stRgbaImage PaintPlayerSheet(cFontFace& face);

}  // namespace demodata
