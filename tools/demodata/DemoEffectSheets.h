// The effect sheets of the demo data: each rectangle the effect kinds cut from them painted
// as a glow and labelled with the numbers of the kinds that cut it.
#pragma once

#include <string_view>

#include "demodata/Paint.h"

namespace demodata {

// True for the single images the effect kinds cut glows from.
bool IsEffectSheet(std::string_view path);
// The sheet at its real size, from the kinds' own table of cuts.
encode::stRgbaImage PaintEffectSheet(cFontFace& face, std::string_view path);

}  // namespace demodata
