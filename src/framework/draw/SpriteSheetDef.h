// The shape of a sprite-sheet table: where each frame of an animated picture lies on its
// packed sheet image, and where that rectangle sits inside the frame's full, untrimmed size.
// The tables themselves are in sprites/; a sprite set is cut from one.
#pragma once

#include <cstdint>
#include <span>

// One frame. Invariants of every frame with values: 0 <= trimX, trimX + w <= srcW,
// 0 <= trimY, trimY + h <= srcH, sheet < the table's image count, reserved 0. A frame
// whose values were not supplied is all zero (its sheet index aside) and draws nothing.
struct stSpriteFrame {
    int16_t x = 0;      // rectangle on the sheet image
    int16_t y = 0;
    int16_t w = 0;
    int16_t h = 0;
    int16_t trimX = 0;  // rectangle's offset inside the untrimmed frame
    int16_t trimY = 0;
    int16_t srcW = 0;   // untrimmed frame size
    int16_t srcH = 0;
    uint8_t sheet = 0;  // index into the table's image list
    int16_t reserved = 0;
};

// One table: its frames in frame-index order and its sheet images (entry i is the image
// of sheet index i). Tables are program constants; the name is what the frame file
// calls the table.
struct stSpriteSheetDef {
    const char* name;
    std::span<const stSpriteFrame> frames;
    std::span<const char16_t* const> images;

    int FrameCount() const { return static_cast<int>(frames.size()); }
    int ImageCount() const { return static_cast<int>(images.size()); }
};
