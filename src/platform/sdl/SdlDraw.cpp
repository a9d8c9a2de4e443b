// Kit drawing operations over the GL renderer: the clear, the present, the draw state and
// plain rectangles.
#include <algorithm>

#include "platform/KitDraw.h"
#include "platform/KitSystem.h"
#include "platform/sdl/SdlGl.h"
#include "platform/sdl/SdlInternal.h"

namespace {
float Channel(uint32_t colour, int shift) { return static_cast<float>((colour >> shift) & 255) / 255.0f; }

void PushQuad(sdl_gl::stVertex* out, float x1, float y1, float x2, float y2, const sdl_gl::stVertex& colour) {
    const float xs[6] = {x1, x2, x2, x1, x2, x1};
    const float ys[6] = {y1, y1, y2, y1, y2, y2};
    for (int i = 0; i < 6; ++i) {
        out[i] = colour;
        out[i].x = xs[i];
        out[i].y = ys[i];
    }
}
}  // namespace

int ClearDrawTarget(const stKitRect* rect) {
    if (!sdl_kit::Window()) return -1;
    const auto& k = GetKitSettings();
    sdl_gl::Clear(rect, k.clearRed, k.clearGreen, k.clearBlue);
    return 0;
}

int PresentBackBuffer() {
    SDL_Window* window = sdl_kit::Window();
    if (!window) return -1;
    // Stretch filter 0 is the smooth one.
    sdl_gl::Present(window, GetKitSettings().stretchFilter == 0);
    sdl_kit::ReleaseHeldLoads();
    return 0;
}

int SetBlendState(int mode, int parameter) {
    auto& st = sdl_gl::DrawState();
    st.blendMode = mode;
    st.blendParam = parameter;
    return 0;
}

int SetDrawTint(int red, int green, int blue) {
    auto& st = sdl_gl::DrawState();
    st.tintR = red;
    st.tintG = green;
    st.tintB = blue;
    return 0;
}

int DrawRectangle(int x1, int y1, int x2, int y2, uint32_t colour, int filled) {
    if (!sdl_kit::Window()) return -1;
    // The rectangle covers x1..x2-1 and y1..y2-1, whichever way round the corners come.
    const int left = std::min(x1, x2), right = std::max(x1, x2);
    const int top = std::min(y1, y2), bottom = std::max(y1, y2);
    if (left == right || top == bottom) return 0;
    sdl_gl::stVertex c{};
    // The colour's own alpha byte is not used: the blend parameter is the alpha, and mode 0
    // draws opaque whatever it says.
    sdl_gl::StateColour(c, Channel(colour, 16), Channel(colour, 8), Channel(colour, 0));
    sdl_gl::stVertex v[24];
    int n = 0;
    const float l = static_cast<float>(left), r = static_cast<float>(right);
    const float t = static_cast<float>(top), b = static_cast<float>(bottom);
    if (filled || right - left <= 2 || bottom - top <= 2) {
        PushQuad(v, l, t, r, b, c);
        n = 6;
    } else {
        // A one-pixel frame: top and bottom rows full width, the sides between them.
        PushQuad(v, l, t, r, t + 1, c);
        PushQuad(v + 6, l, b - 1, r, b, c);
        PushQuad(v + 12, l, t + 1, l + 1, b - 1, c);
        PushQuad(v + 18, r - 1, t + 1, r, b - 1, c);
        n = 24;
    }
    sdl_gl::SetBlend(sdl_gl::DrawState().blendMode);
    sdl_gl::SetTexture(0);
    sdl_gl::DrawTriangles(v, n);
    return 0;
}
