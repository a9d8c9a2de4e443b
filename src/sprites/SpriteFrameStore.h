// Write access to the frames behind the constant tables, for the frame file loader only.
// The tables view one pool of frames; nothing else may write it.
#pragma once

#include <span>

#include "sprites/SpriteSheet.h"

// The pool in table order: every table's frames are one run of it.
std::span<stSpriteFrame> SpriteFramePool();
// Back to the compiled state: every rectangle zero, sheet indexes as compiled.
void ResetSpriteFramePool();
