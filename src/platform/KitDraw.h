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

// 1 bilinear, 0 nearest neighbour, for the following image draws.
int SetTextureFilter(int bilinear);
// Depth of the following draws (0..1); the depth test is off, so it only records.
int SetDrawDepth(float depth);
// An image (or sub-image) drawn onto four corners in window pixels: top-left, top-right,
// bottom-right, bottom-left of the image. Nothing for an invalid or unloaded handle.
int DrawImageQuad(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, int image,
                  int transparent);
// A circular sweep of an image centred on (x, y), from startPercent to endPercent of a turn
// clockwise from the top (100 = a full turn); nothing when the end is not past the start.
int DrawImageSweep(int x, int y, double endPercent, int image, double startPercent);

// A rectangle of an image for one draw: the image handle and the rectangle in its pixels,
// as CreateSubImage takes them. Drawing it shows what a sub-image of that rectangle would,
// without making one.
struct stImagePart {
    int image = -1;
    int x = 0, y = 0, width = 0, height = 0;
};
// DrawImageQuad and DrawImageSweep of a part; nothing (-1) where CreateSubImage would fail.
int DrawImagePartQuad(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                      const stImagePart& part, int transparent);
int DrawImagePartSweep(int x, int y, double endPercent, const stImagePart& part, double startPercent);
