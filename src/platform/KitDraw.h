// Kit operations: clearing, presenting and the plain drawing the frame loop needs.
#pragma once

#include <cstdint>

// Clears the draw target; a null rectangle clears all of it.
struct stKitRect { int left, top, right, bottom; };
int ClearDrawTarget(const stKitRect* rect);
int PresentBackBuffer();
// Blend mode and parameter for the following draws (mode 0 is no blending).
int SetBlendState(int mode, int parameter);
// Colour the following draws are multiplied by, per channel 0-255.
int SetDrawTint(int red, int green, int blue);
// A rectangle filled (or outlined) in an ARGB colour, in window pixels.
int DrawRectangle(int x1, int y1, int x2, int y2, uint32_t colour, int filled);
