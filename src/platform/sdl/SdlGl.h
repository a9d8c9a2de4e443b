// The SDL back-end's OpenGL 3.3 core renderer. Everything is drawn into a frame of the
// back-buffer size (the game's window pixels); presenting scales that frame into the
// window's drawable, keeping its shape, and swaps.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/KitDraw.h"

struct SDL_Window;

namespace sdl_gl {

// One corner of a coloured triangle, in frame pixels (y down), colour 0..1 per channel.
struct stVertex {
    float x, y;
    float r, g, b, a;
};

// Where a frame of fw x fh lands in a drawable of dw x dh: the largest area of the frame's
// shape, centred (x, y from the drawable's bottom left, as GL counts).
struct stFit {
    int x, y, w, h;
};
stFit FitFrame(int fw, int fh, int dw, int dh);

// With the window's context current: builds the shader, buffers and the frame.
bool Init(int frameWidth, int frameHeight);
void Shutdown();
// A new back-buffer size; the frame's contents are lost.
bool ResizeFrame(int frameWidth, int frameHeight);
void FrameSize(int& width, int& height);

// Clears the frame (or a rectangle of it) to an opaque colour, 0..255 per channel.
void Clear(const stKitRect* rect, int red, int green, int blue);

// How the following triangles blend: mode 0 writes them as they are (alpha ignored), any
// other mode mixes them over the frame by their alpha.
void SetBlend(int mode);
void DrawTriangles(const stVertex* vertices, int count);

// Scales the frame into the window (bilinear when smooth), keeps a copy of what went to
// the window when read-back is on, and swaps.
void Present(SDL_Window* window, bool smooth);

void EnableReadBack(bool on);
// The last presented window contents as 0xAARRGGBB, top row first; false when none.
bool LastPresented(std::vector<uint32_t>& pixels, int& width, int& height);

}  // namespace sdl_gl
