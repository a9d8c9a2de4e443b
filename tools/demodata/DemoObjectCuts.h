// The pieces that the stage objects, the enemies and the HUD cut from their pictures by fixed
// rectangles, painted where they are cut as what they stand for: checkpoint flags, goal poles
// and gates, pickups, spikes, switches, rails, crumbling blocks, the death field, water.
#pragma once

#include <string_view>

#include "demodata/Paint.h"

namespace demodata {

// Paints the pieces cut from the picture at `path` over what `image` already holds, grown
// first to the size those cuts need. Any other picture is left alone.
void PaintObjectCuts(cFontFace& face, std::string_view path, encode::stRgbaImage& image);

}  // namespace demodata
