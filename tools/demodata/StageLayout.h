// Stage layouts: a stage file drawn as text, so that a developer makes a stage in a text
// editor. The same code builds stage files from layouts (demodata, stagetool build) and
// prints any stage file as a layout (stagetool show).
//
//   # a comment (outside the grid)
//   name=1-1                 map keys: name music background chipset, and, where a file has
//   music=3                  them, layer value6 text7 value9 value11; file keys value1 text2
//   background=20            text3 value4
//   chipset=0
//   legend # chip 1          a character for a tile chip id
//   legend G object 211      a character for an object type id, with any map parameters
//   legend S object 225 p9=4 p10=1 p13=3       (p0-p2 p4-p8 p13-p15 whole numbers, p9-p12 numbers)
//   grid                     one character per tile; '.' no tile, '@' the heroine's start (300);
//   #####....                rows up to an empty line; every row as wide as the first
//   object 4 2 225 p10=2     an object by column and row (for a cell that also holds a tile
//                            or another object); it comes after the grid's objects
//   [map]                    begins a further map of the same file
//
// The grid's objects are placed in row order, left to right, then the object lines in order.
#pragma once

#include <string>
#include <string_view>

#include "stagecore/StageInfo.h"

namespace stagelayout {

// False with "FILE:LINE:COLUMN: message" in `error` for an unknown character, ragged rows,
// a second start in a map, a parameter out of range or a line that is not understood.
bool ParseLayout(std::string_view text, const std::string& fileName, CStageModel& out, std::string& error);
// The stage file's bytes.
std::string EncodeStage(const CStageModel& stage);
// The layout of a stage; parsing it and encoding gives the same file (up to chips beyond a
// map's width x height, which no loader reads).
std::string FormatLayout(const CStageModel& stage);

}  // namespace stagelayout
