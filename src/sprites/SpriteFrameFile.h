// The sprite frame file: the rectangles of every table's frames, which belong with the
// sheet images of the game data and so are read from the data at start-up, before the
// first sprite set is loaded.
//
// Format: plain text, one frame per line, fields separated by spaces or tabs:
//   table  index  x  y  w  h  trimX  trimY  srcW  srcH  sheet
// '#' starts a comment that runs to the end of the line; blank lines are ignored; a UTF-8
// byte-order mark and CR-LF line ends are accepted. Every number is a whole decimal
// number from 0 to 32767 (sheet: below the table's image count).
//
// Every row is checked against the compiled tables (the table exists, the index is below
// its frame count, the sheet is the one the table puts that frame on) and the frame
// invariants (trimX + w <= srcW, trimY + h <= srcH). Rows are judged one by one: a bad row
// is skipped and reported and the rest still load, so one slip in a hand-edited file costs
// one frame, not every picture. A frame named twice keeps its first row. Frames that no
// good row names stay all zero and draw nothing.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "sprites/SpriteSheet.h"

// Where the game looks for the frame file (through the file layer, so it may be packed).
inline constexpr const char16_t* SPRITE_FRAME_FILE = u"img/spriteframes.txt";

struct stSpriteFrameFileProblem {
    int m_Line;           // 1-based line of the file
    std::string m_What;
};

// One good row.
struct stSpriteFrameRow {
    const stSpriteSheetDef* m_Table;
    int m_Index;
    stSpriteFrame m_Frame;
    int m_Line;
};

struct stSpriteFrameFileResult {
    int m_RowsLoaded = 0;
    int m_RowsRejected = 0;
    int m_FramesWithoutValues = 0;  // frames of the tables that no good row names
    std::vector<stSpriteFrameFileProblem> m_Problems;
};

// Checks the text of a frame file; the good rows go to `rows`, the bad ones to the
// result's problems. Writes nothing.
stSpriteFrameFileResult ParseSpriteFrameText(std::string_view text, std::vector<stSpriteFrameRow>& rows);

// Parses the text and sets the tables' frames from its good rows, starting from the
// compiled state (every rectangle zero).
stSpriteFrameFileResult ApplySpriteFrameText(std::string_view text);

// Start-up: reads the frame file through the kit's file access, applies it and writes each
// problem to the kit's log with the file name and line. A file that cannot be read is
// logged and leaves every frame zero; the game runs on and draws no sprite-sheet frames.
// Returns false only when the file could not be read.
bool LoadSpriteFrameFile(const char16_t* path = SPRITE_FRAME_FILE);

// Frame-file text for every frame of every table, in table order, with a comment line
// naming each table's images. `frameOf` gives the values of a frame (by default the
// tables' current values); the sheet column is always the table's own.
using SpriteFrameSource = std::function<stSpriteFrame(const stSpriteSheetDef& table, int index)>;
std::string FormatSpriteFrameText(const SpriteFrameSource& frameOf = nullptr);
// FormatSpriteFrameText written to a file (a Linux path); false when it cannot be written.
bool WriteSpriteFrameFile(const std::filesystem::path& file, const SpriteFrameSource& frameOf = nullptr);
