// The SDL back-end's OpenGL 3.3 core renderer. Everything is drawn into a frame of the
// back-buffer size (the game's window pixels): the window's own back buffer when its
// drawable has that size, else an off-screen frame that presenting scales into the
// drawable, keeping its shape. Presenting swaps.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/KitDraw.h"

struct SDL_Window;

namespace sdl_gl {

// One corner of a triangle, in frame pixels (y down), with its texture coordinates (0..1
// across the bound texture) and the colour the texel is multiplied by. Colour channels may
// exceed 1 (the x4 blend modes); the result is clamped when written.
struct stVertex {
    float x, y;
    float u, v;
    float r, g, b, a;
    int32_t flags;  // VERTEX_*
};
// The texel is added to the frame rather than mixed over it (set by StateColour).
constexpr int32_t VERTEX_ADDITIVE = 1;
// The texture is sampled nearest-neighbour rather than bilinear.
constexpr int32_t VERTEX_NEAREST = 2;

// The kit's render state as the Set* operations left it, read by every draw.
struct stDrawState {
    int blendMode = 0, blendParam = 255;
    int tintR = 255, tintG = 255, tintB = 255;
    int bilinear = 0;
    float depth = 0.0f;  // recorded only: the depth test is off
};
stDrawState& DrawState();

// The colour a draw's vertices carry for a picture colour of (r, g, b) (0..1) under the
// current tint and blend mode: the tint, times 4 in modes 12 and 13, the blend parameter
// as alpha where the mode uses it, and VERTEX_ADDITIVE for the additive modes.
void StateColour(stVertex& v, float r, float g, float b);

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

// How the following triangles blend, by kit blend mode (see SetBlend in SdlGl.cpp for
// each mode's equation).
void SetBlend(int mode);
// The texture the following triangles sample (0: plain white, for untextured draws). The
// filter is per vertex (VERTEX_NEAREST), so it never splits a batch.
void SetTexture(unsigned texture);
// Queues triangles with the current blend and texture. Consecutive triangles of the same
// state go to GL in one draw call when the state changes or the frame is cleared or
// presented.
void DrawTriangles(const stVertex* vertices, int count);
// Sends the queued triangles to GL now.
void Flush();
// The number of GL draw calls made so far (for tests of batching).
long DrawCallCount();

// Scales an off-screen frame into the window (bilinear when smooth), keeps a copy of what
// went to the window when read-back is on, and swaps.
void Present(SDL_Window* window, bool smooth);

void EnableReadBack(bool on);
// The last presented window contents as 0xAARRGGBB, top row first; false when none.
bool LastPresented(std::vector<uint32_t>& pixels, int& width, int& height);

}  // namespace sdl_gl
