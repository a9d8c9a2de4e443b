// The effect sheets of the demo data: each rectangle the effect kinds cut from them painted
// as a glow and labelled with the numbers of the kinds that cut it.
#pragma once

#include <string_view>

#include "demodata/Paint.h"

namespace demodata {

// True for the single images the effect kinds cut glows from.
bool IsEffectSheet(std::string_view path);
// Paints the kinds' cuts of an effect sheet over what `image` already holds (the stage-clear
// screen's letters share their sheet with the clear effects), grown to the sheet's real size
// first. Any other image is left alone.
void PaintEffectCuts(cFontFace& face, std::string_view path, encode::stRgbaImage& image);

}  // namespace demodata
