// Image drawing on the SDL back-end: textured quads and the circular sweep, with the
// texture made from the image's decoded pixels on first use.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "platform/KitDraw.h"
#include "platform/KitImage.h"
#include "platform/sdl/SdlGl.h"
#include "platform/sdl/SdlInternal.h"
#include "platform/sdl/SdlTexture.h"

namespace {

// What one handle draws from: its texture and its rectangle on it in texture coordinates.
struct stSource {
    sdl_gl::stTexture texture;
    float u0, v0, u1, v1;
    int width, height;  // the rectangle in pixels
};

// False for pixels GL cannot hold.
bool SourceOf(const kit::stImageView& view, stSource& source) {
    if (view.width <= 0 || view.height <= 0) return false;
    if (!sdl_gl::TextureFor(view.pixels, source.texture)) return false;
    const float tw = static_cast<float>(source.texture.width), th = static_cast<float>(source.texture.height);
    source.u0 = static_cast<float>(view.x) / tw;
    source.v0 = static_cast<float>(view.y) / th;
    source.u1 = static_cast<float>(view.x + view.width) / tw;
    source.v1 = static_cast<float>(view.y + view.height) / th;
    source.width = view.width;
    source.height = view.height;
    return true;
}

// False, besides, for a handle that is invalid, deleted, still loading or failed (and a
// part that leaves its image): such a handle draws nothing.
bool SourceOf(int image, stSource& source) {
    kit::stImageView view;
    return kit::GetImagePixels(image, view) && SourceOf(view, source);
}

bool SourceOf(const stImagePart& part, stSource& source) {
    kit::stImageView view;
    return kit::GetImagePartPixels(part.image, part.x, part.y, part.width, part.height, view) &&
           SourceOf(view, source);
}

// Binds the texture and the blend for an image draw. Mode 0 (and 14, which copies the
// source likewise) with the transparent flag still honours the picture's own alpha, so a
// sprite's empty pixels stay empty; only the blend parameter is ignored.
void UseSource(const stSource& source, int transparent) {
    const auto& st = sdl_gl::DrawState();
    const bool copies = st.blendMode == 0 || st.blendMode == 14;
    sdl_gl::SetBlend(copies && transparent ? 1 : st.blendMode);
    sdl_gl::SetTexture(source.texture.id);
}

// The picture's colour under the render state, with the filter.
sdl_gl::stVertex ImageColour() {
    sdl_gl::stVertex colour{};
    sdl_gl::StateColour(colour, 1.0f, 1.0f, 1.0f);
    if (!sdl_gl::DrawState().bilinear) colour.flags |= sdl_gl::VERTEX_NEAREST;
    return colour;
}

sdl_gl::stVertex Corner(float x, float y, float u, float v, const sdl_gl::stVertex& colour) {
    sdl_gl::stVertex out = colour;
    out.x = x;
    out.y = y;
    out.u = u;
    out.v = v;
    return out;
}

}  // namespace

int SetTextureFilter(int bilinear) {
    sdl_gl::DrawState().bilinear = bilinear ? 1 : 0;
    return 0;
}

int SetDrawDepth(float depth) {
    sdl_gl::DrawState().depth = depth;
    return 0;
}

namespace {

void DrawQuad(const float (&c)[8], const stSource& src, int transparent) {
    const sdl_gl::stVertex colour = ImageColour();
    const sdl_gl::stVertex tl = Corner(c[0], c[1], src.u0, src.v0, colour);
    const sdl_gl::stVertex tr = Corner(c[2], c[3], src.u1, src.v0, colour);
    const sdl_gl::stVertex br = Corner(c[4], c[5], src.u1, src.v1, colour);
    const sdl_gl::stVertex bl = Corner(c[6], c[7], src.u0, src.v1, colour);
    const sdl_gl::stVertex v[6] = {tl, tr, br, tl, br, bl};
    UseSource(src, transparent);
    sdl_gl::DrawTriangles(v, 6);
}

void DrawSweep(int x, int y, double endPercent, const stSource& src, double startPercent) {
    // More than a turn shows the whole image once.
    endPercent = std::min(endPercent, startPercent + 100.0);

    // The sector is cut from the image's rectangle: a fan about the centre through the
    // points where the rays at the start and the end leave the rectangle and through every
    // corner between them, so no triangle reaches past the image's edge.
    const double hw = src.width / 2.0, hh = src.height / 2.0;
    const double left = x - src.width / 2, top = y - src.height / 2;  // whole pixels, as the image is placed
    const double cx = left + hw, cy = top + hh;
    constexpr double kTurn = 2.0 * std::numbers::pi;
    const double a0 = startPercent / 100.0 * kTurn, a1 = endPercent / 100.0 * kTurn;

    std::vector<double> angles{a0};
    // Angles of the corners clockwise from the top: top right, bottom right, bottom left,
    // top left.
    const double c = std::atan2(hw, hh);
    const double corners[4] = {c, std::numbers::pi - c, std::numbers::pi + c, kTurn - c};
    for (double k = std::floor(a0 / kTurn); k * kTurn < a1; k += 1.0) {
        for (double corner : corners) {
            const double a = corner + k * kTurn;
            if (a > a0 && a < a1) angles.push_back(a);
        }
    }
    std::sort(angles.begin() + 1, angles.end());
    angles.push_back(a1);

    const sdl_gl::stVertex colour = ImageColour();
    auto vertexAt = [&](double px, double py) {
        const double fx = (px - left) / src.width, fy = (py - top) / src.height;
        return Corner(static_cast<float>(px), static_cast<float>(py),
                      static_cast<float>(src.u0 + (src.u1 - src.u0) * fx),
                      static_cast<float>(src.v0 + (src.v1 - src.v0) * fy), colour);
    };
    auto edgeAt = [&](double a) {
        // The ray from the centre in direction (sin a, -cos a) to the rectangle's edge.
        const double dx = std::sin(a), dy = -std::cos(a);
        double t = 1e30;
        if (std::abs(dx) > 1e-12) t = std::min(t, hw / std::abs(dx));
        if (std::abs(dy) > 1e-12) t = std::min(t, hh / std::abs(dy));
        return vertexAt(cx + dx * t, cy + dy * t);
    };
    const sdl_gl::stVertex centre = vertexAt(cx, cy);
    std::vector<sdl_gl::stVertex> v;
    v.reserve((angles.size() - 1) * 3);
    sdl_gl::stVertex prev = edgeAt(angles[0]);
    for (size_t i = 1; i < angles.size(); ++i) {
        const sdl_gl::stVertex next = edgeAt(angles[i]);
        v.push_back(centre);
        v.push_back(prev);
        v.push_back(next);
        prev = next;
    }
    UseSource(src, 1);
    sdl_gl::DrawTriangles(v.data(), static_cast<int>(v.size()));
}

// The public operations for a whole handle and for a part of one.
template <class Image>
int QuadOf(const float (&corners)[8], const Image& image, int transparent) {
    if (!sdl_kit::Window()) return -1;
    stSource src;
    if (!SourceOf(image, src)) return -1;
    DrawQuad(corners, src, transparent);
    return 0;
}

template <class Image>
int SweepOf(int x, int y, double endPercent, const Image& image, double startPercent) {
    if (!sdl_kit::Window()) return -1;
    if (!(endPercent > startPercent)) return 0;
    stSource src;
    if (!SourceOf(image, src)) return -1;
    DrawSweep(x, y, endPercent, src, startPercent);
    return 0;
}

}  // namespace

int DrawImageQuad(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4, int image,
                  int transparent) {
    return QuadOf({x1, y1, x2, y2, x3, y3, x4, y4}, image, transparent);
}

int DrawImagePartQuad(float x1, float y1, float x2, float y2, float x3, float y3, float x4, float y4,
                      const stImagePart& part, int transparent) {
    return QuadOf({x1, y1, x2, y2, x3, y3, x4, y4}, part, transparent);
}

int DrawImageSweep(int x, int y, double endPercent, int image, double startPercent) {
    return SweepOf(x, y, endPercent, image, startPercent);
}

int DrawImagePartSweep(int x, int y, double endPercent, const stImagePart& part, double startPercent) {
    return SweepOf(x, y, endPercent, part, startPercent);
}
