/*
 * Paints placeholder pictures into RGBA canvases. Rectangles, outlines, triangles and rings are
 * all drawn through FillRect, which clips to the canvas, so shapes may hang over its edges. Text
 * goes through cFontFace, which owns one FreeType library and one face and renders glyphs to 8-bit
 * coverage. DrawText blends that coverage over the canvas and, while a box list is set, records
 * where each line landed. DrawLabel decodes, wraps and shrinks text until it fits a rectangle, and
 * PaintCut uses it for a box coloured by a hash of its caption. SetPixelSize must follow a
 * successful Open before anything is measured or drawn.
 */
#include "demodata/Paint.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cmath>
#include <cstring>

namespace demodata {

// The size is multiplied in size_t so a large canvas cannot overflow int before the resize; every
// byte is then set by FillRect.
encode::stRgbaImage MakeCanvas(int width, int height, stColour fill) {
    encode::stRgbaImage image{width, height, {}};
    image.rgba.resize(static_cast<size_t>(width) * height * 4);
    FillRect(image, 0, 0, width, height, fill);
    return image;
}

void FillRect(encode::stRgbaImage& canvas, int x, int y, int w, int h, stColour colour) {
    // Clip to the canvas: x=-3, w=10 on a 5-wide canvas gives columns 0..4. An empty vertical
    // range needs no test, since the row loop then does not run.
    const int x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int x1 = std::min(x + w, canvas.width), y1 = std::min(y + h, canvas.height);
    if (x1 <= x0) return;
    const uint8_t pixel[4] = {colour.r, colour.g, colour.b, colour.a};
    for (int py = y0; py < y1; ++py) {
        uint8_t* row = canvas.rgba.data() + (static_cast<size_t>(py) * canvas.width + x0) * 4;
        for (int i = 0; i < (x1 - x0) * 4; i += 4) std::memcpy(row + i, pixel, 4);
    }
}

// Corners are written twice with the same colour, which is harmless because FillRect overwrites
// rather than blends; with h of 1 the top and bottom strips coincide.
void OutlineRect(encode::stRgbaImage& canvas, int x, int y, int w, int h, stColour colour) {
    FillRect(canvas, x, y, w, 1, colour);
    FillRect(canvas, x, y + h - 1, w, 1, colour);
    FillRect(canvas, x, y, 1, h, colour);
    FillRect(canvas, x + w - 1, y, 1, h, colour);
}

void CopyRect(const encode::stRgbaImage& from, int x, int y, int w, int h, encode::stRgbaImage& to, int toX, int toY) {
    // Clipped once against both images, then copied a row at a time.
    const int left = std::max({0, -x, -toX});
    // left and topSkip are how far into the rectangle both the source and the destination become
    // non-negative; right and bottom stop at the rectangle or at either image's edge. Example:
    // x=-2, toX=1, w=5, from 10 wide, to 4 wide gives left=2, right=min(5,12,3)=3, so one column
    // is copied.
    const int topSkip = std::max({0, -y, -toY});
    const int right = std::min({w, from.width - x, to.width - toX});
    const int bottom = std::min({h, from.height - y, to.height - toY});
    if (right <= left) return;
    for (int row = topSkip; row < bottom; ++row) {
        // The same in-rectangle offset is added to both corners, so each row is one contiguous run
        // in both images.
        const uint8_t* src = &from.rgba[(static_cast<size_t>(y + row) * from.width + x + left) * 4];
        uint8_t* dst = &to.rgba[(static_cast<size_t>(toY + row) * to.width + toX + left) * 4];
        std::copy_n(src, static_cast<size_t>(right - left) * 4, dst);
    }
}

stColour KeyColour(std::string_view key) {
    // FNV-1a: stable across runs and platforms, unlike std::hash.
    uint32_t h = 2166136261u;
    for (unsigned char c : key) h = (h ^ c) * 16777619u;
    // A hue from the hash at full saturation, lightened a little so text stays readable.
    const int hue = static_cast<int>(h % 360);
    // Six 60-degree sectors; f ramps 0..250 inside a sector and raises or lowers one channel while
    // another stays at 255. Example: hue 90 is sector 1, f=127, giving r=128, g=255, b=0.
    const int sector = hue / 60, f = (hue % 60) * 255 / 60;
    int r = 0, g = 0, b = 0;
    switch (sector) {
        case 0: r = 255, g = f; break;
        case 1: r = 255 - f, g = 255; break;
        case 2: g = 255, b = f; break;
        case 3: g = 255 - f, b = 255; break;
        case 4: r = f, b = 255; break;
        default: r = 255, b = 255 - f; break;
    }
    // lift, 0..95 from higher hash bits, moves each channel towards 255 by lift/255 of the gap: a
    // 0 channel with lift 95 becomes 95 and 255 stays 255. Alpha is always opaque.
    const int lift = static_cast<int>((h >> 9) % 96);
    auto mix = [lift](int v) { return static_cast<uint8_t>(v + (255 - v) * lift / 255); };
    return {mix(r), mix(g), mix(b), 255};
}

stColour TextColourOn(stColour background) {
    // The weights sum to 1000, so luma runs 0..255000 and the threshold is 140 on a 0..255 scale.
    // Yellow (255,255,0) gives 225930, so black text; pure blue gives 29070, so white. Alpha is
    // ignored.
    const int luma = background.r * 299 + background.g * 587 + background.b * 114;
    return luma > 140000 ? stColour{0, 0, 0, 255} : stColour{255, 255, 255, 255};
}

std::u32string DecodeUtf8(std::string_view text) {
    std::u32string out;
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // Continuation bytes to follow, by the lead byte; 0x80..0xBF cannot start a sequence and
        // gets -1.
        int extra = c < 0x80 ? 0 : c >= 0xF0 ? 3 : c >= 0xE0 ? 2 : c >= 0xC0 ? 1 : -1;
        if (extra < 0 || i + extra >= text.size()) {
            ++i;  // a stray or cut sequence is skipped
            continue;
        }
        // The lead keeps 5, 4 or 3 payload bits (mask 0x1F, 0x0F, 0x07) for 1, 2 or 3 continuation
        // bytes, and each continuation adds 6 more.
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool good = true;
        for (int k = 1; k <= extra; ++k) {
            const auto cc = static_cast<unsigned char>(text[i + k]);
            good = good && (cc & 0xC0) == 0x80;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // On a bad continuation only the lead is skipped, so the byte that broke the sequence is
        // read again as a possible lead.
        i += good ? extra + 1 : 1;
        if (good) out += cp;
    }
    return out;
}

// The face is released before the library that created it.
cFontFace::~cFontFace() {
    if (m_Face) FT_Done_Face(m_Face);
    if (m_Library) FT_Done_FreeType(m_Library);
}

bool cFontFace::Open(const std::filesystem::path& file, int faceIndex) {
    // The library is created once and kept across reopens.
    if (!m_Library && FT_Init_FreeType(&m_Library) != 0) return false;
    if (m_Face) FT_Done_Face(m_Face);
    // Cleared before the attempt so a failed open never leaves the released face in m_Face for
    // Has, Render or the destructor.
    m_Face = nullptr;
    return FT_New_Face(m_Library, file.c_str(), faceIndex, &m_Face) == 0;
}

// Glyph index 0 means the face lacks the character; without an open face the answer is false as
// well.
bool cFontFace::Has(char32_t c) const { return m_Face && FT_Get_Char_Index(m_Face, c) != 0; }

// A width of 0 makes FreeType take the width from the height. Needs an open face.
void cFontFace::SetPixelSize(int pixels) { FT_Set_Pixel_Sizes(m_Face, 0, static_cast<FT_UInt>(pixels)); }

bool cFontFace::Render(char32_t c, stGlyphBitmap& out) {
    // FT_LOAD_RENDER leaves an anti-aliased bitmap in the face's glyph slot, which the next load
    // overwrites.
    if (FT_Load_Char(m_Face, c, FT_LOAD_RENDER) != 0) return false;
    const FT_GlyphSlot slot = m_Face->glyph;
    const FT_Bitmap& bm = slot->bitmap;
    // Only 8-bit grey coverage is accepted, but an empty bitmap such as a space passes whatever
    // its mode, so its advance still counts.
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY && bm.rows > 0) return false;
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    out.width = static_cast<int>(bm.width);
    out.rows = static_cast<int>(bm.rows);
    // The advance is 26.6 fixed point; adding 32 before the shift rounds to the nearest pixel,
    // e.g. 600 becomes 632 >> 6 = 9.
    out.advance = static_cast<int>((slot->advance.x + 32) >> 6);
    out.coverage.assign(static_cast<size_t>(out.width) * out.rows, 0);
    // Copied row by row because the pitch may be wider than the bitmap; coverage ends up packed at
    // width bytes per row.
    for (int y = 0; y < out.rows; ++y)
        std::copy_n(bm.buffer + static_cast<ptrdiff_t>(y) * bm.pitch, out.width, &out.coverage[static_cast<size_t>(y) * out.width]);
    return true;
}

int cFontFace::TextWidth(std::u32string_view text) {
    // Sums the same rounded advances DrawText moves the pen by, without kerning; a character that
    // fails to load adds nothing.
    int width = 0;
    for (char32_t c : text)
        if (FT_Load_Char(m_Face, c, FT_LOAD_DEFAULT) == 0) width += static_cast<int>((m_Face->glyph->advance.x + 32) >> 6);
    return width;
}

void cFontFace::DrawText(encode::stRgbaImage& canvas, int x, int baseline, std::u32string_view text, stColour colour) {
    stGlyphBitmap g;
    // The box starts inverted so the first covered pixel sets it; left < right afterwards tells
    // whether anything was drawn.
    int left = canvas.width, top = canvas.height, right = 0, bottom = 0;
    for (char32_t c : text) {
        if (!Render(c, g)) continue;
        for (int row = 0; row < g.rows; ++row) {
            // Rows and columns outside the canvas are skipped one by one, so text may start or run
            // off the canvas.
            const int py = baseline - g.top + row;
            if (py < 0 || py >= canvas.height) continue;
            for (int col = 0; col < g.width; ++col) {
                const int px = x + g.left + col;
                if (px < 0 || px >= canvas.width) continue;
                // Coverage scaled by the colour's alpha: coverage 128 at alpha 255 gives a=128, so
                // red 255 over black becomes 128.
                const int a = g.coverage[static_cast<size_t>(row) * g.width + col] * colour.a / 255;
                if (a == 0) continue;
                left = std::min(left, px), right = std::max(right, px + 1);
                top = std::min(top, py), bottom = std::max(bottom, py + 1);
                uint8_t* p = &canvas.rgba[(static_cast<size_t>(py) * canvas.width + px) * 4];
                p[0] = static_cast<uint8_t>((colour.r * a + p[0] * (255 - a)) / 255);
                p[1] = static_cast<uint8_t>((colour.g * a + p[1] * (255 - a)) / 255);
                p[2] = static_cast<uint8_t>((colour.b * a + p[2] * (255 - a)) / 255);
                // The new alpha is a plus what a leaves of the old alpha, so an opaque pixel stays
                // opaque.
                p[3] = static_cast<uint8_t>(a + p[3] * (255 - a) / 255);
            }
        }
        // The pen moves on even when none of the glyph's pixels landed on the canvas.
        x += g.advance;
    }
    // The box covers only pixels actually blended, and a line that blended none is not recorded.
    if (m_TextBoxes && left < right) m_TextBoxes->push_back({left, top, right - left, bottom - top, std::u32string(text)});
}

namespace {

bool IsBreak(char32_t c) { return c == U'_' || c == U'/' || c == U' '; }

// Greedy wrapping: a line ends after a break character when the next piece would not fit;
// a piece wider than the line is cut anywhere. Empty when a single character is too wide.
std::vector<std::u32string> Wrap(cFontFace& face, std::u32string_view text, int width) {
    std::vector<std::u32string> lines;
    size_t start = 0;
    // The <= lets a text ending in '\n' give a last empty line, and an empty text gives one empty
    // line.
    while (start <= text.size()) {
        const size_t nl = text.find(U'\n', start);
        std::u32string_view paragraph = text.substr(start, nl == std::u32string_view::npos ? text.npos : nl - start);
        std::u32string line;
        size_t i = 0;
        while (i < paragraph.size()) {
            // A piece runs up to and including the next break character, so a trailing space or
            // '/' counts towards the line's width.
            size_t end = i;
            while (end < paragraph.size() && !IsBreak(paragraph[end])) ++end;
            if (end < paragraph.size()) ++end;  // the break stays with its piece
            std::u32string piece(paragraph.substr(i, end - i));
            // Example: with room for 'ab_' but not 'ab_cd', the second case pushes 'ab_' and
            // starts the next line with 'cd'.
            if (face.TextWidth(line + piece) <= width) {
                line += piece;
            } else if (!line.empty() && face.TextWidth(piece) <= width) {
                lines.push_back(line);
                line = piece;
            } else {
                for (char32_t c : piece) {
                    if (face.TextWidth(line + c) > width) {
                        // One character too wide even on an empty line fails the whole wrap, which
                        // DrawLabel takes as a cue to try a smaller size.
                        if (line.empty()) return {};
                        lines.push_back(line);
                        line.clear();
                    }
                    line += c;
                }
            }
            i = end;
        }
        // Each paragraph's last line is kept even when empty, so blank lines keep their height.
        lines.push_back(line);
        if (nl == std::u32string_view::npos) break;
        start = nl + 1;
    }
    return lines;
}

}  // namespace

bool DrawLabel(cFontFace& face, encode::stRgbaImage& canvas, int x, int y, int w, int h, std::string_view text,
               std::string_view fallback, stColour colour, int maxPixels) {
    // The fallback is tried only after every size of the text has failed.
    for (const std::u32string& candidate : {DecodeUtf8(text), DecodeUtf8(fallback)}) {
        // A maxPixels below 7 tries nothing and returns false; the face is left at the last size
        // tried.
        for (int px = maxPixels; px >= 7; --px) {
            face.SetPixelSize(px);
            // One pixel of leading per line; the width loses 4 and the height 2 as a margin inside
            // the rectangle.
            const int lineHeight = px + 1;
            std::vector<std::u32string> lines = Wrap(face, candidate, w - 4);
            if (lines.empty() || static_cast<int>(lines.size()) * lineHeight > h - 2) continue;
            // Example: px 14, two lines, h 40: lineHeight 15, block 30, top at y+5, first baseline
            // at y+5+11.
            int top = y + (h - static_cast<int>(lines.size()) * lineHeight) / 2;
            for (const std::u32string& line : lines) {
                const int lineX = x + (w - face.TextWidth(line)) / 2;
                // The baseline sits four fifths of the size below the line's top, leaving the rest
                // for descenders.
                face.DrawText(canvas, lineX, top + px * 4 / 5, line, colour);
                top += lineHeight;
            }
            return true;
        }
    }
    return false;
}

void PaintCut(cFontFace& face, encode::stRgbaImage& image, int x, int y, int w, int h, std::string_view caption) {
    const stColour fill = KeyColour(caption);
    FillRect(image, x, y, w, h, fill);
    OutlineRect(image, x, y, w, h, {0, 0, 0, 255});
    // The label area lies one pixel inside the outline and its size is capped by the box height,
    // at most 24. The caption is its own fallback, so one that cannot fit is simply not written.
    DrawLabel(face, image, x + 1, y + 1, w - 2, h - 2, caption, caption, TextColourOn(fill), std::min(24, h - 2));
}

}  // namespace demodata

namespace demodata {

void PaintPanelCut(encode::stRgbaImage& image, int x, int y, int w, int h) {
    FillRect(image, x, y, w, h, {36, 44, 76, 255});
    OutlineRect(image, x, y, w, h, {0, 0, 0, 255});
    // A light edge one pixel inside the black outer edge.
    OutlineRect(image, x + 1, y + 1, w - 2, h - 2, {200, 220, 255, 255});
}

void PaintCursorCut(encode::stRgbaImage& image, int x, int y, int w, int h, std::string_view key) {
    const stColour edge = KeyColour(key);
    // The rectangle is first cleared to transparent black, so only the frame covers what lies
    // beneath.
    FillRect(image, x, y, w, h, {0, 0, 0, 0});
    // Each outline is inset one more pixel, giving a frame kCursorEdge pixels thick.
    for (int i = 0; i < kCursorEdge; ++i) OutlineRect(image, x + i, y + i, w - 2 * i, h - 2 * i, edge);
}

void FillTriangle(encode::stRgbaImage& image, double ax, double ay, double bx, double by, double cx, double cy,
                  stColour colour) {
    const int left = int(std::floor(std::min({ax, bx, cx}))), right = int(std::ceil(std::max({ax, bx, cx})));
    const int top = int(std::floor(std::min({ay, by, cy}))), bottom = int(std::ceil(std::max({ay, by, cy})));
    // Sign of the cross product: which side of the edge from (x0,y0) to (x1,y1) the point lies on.
    auto side = [](double x0, double y0, double x1, double y1, double px, double py) {
        return (x1 - x0) * (py - y0) - (y1 - y0) * (px - x0);
    };
    for (int y = top; y < bottom; ++y)
        for (int x = left; x < right; ++x) {
            // Sampled at pixel centres; a centre on the same side of all three edges, either sign,
            // is inside, so the corners may come in either winding, and a centre exactly on an
            // edge counts as inside.
            const double px = x + 0.5, py = y + 0.5;
            const double d0 = side(ax, ay, bx, by, px, py), d1 = side(bx, by, cx, cy, px, py),
                         d2 = side(cx, cy, ax, ay, px, py);
            if ((d0 >= 0 && d1 >= 0 && d2 >= 0) || (d0 <= 0 && d1 <= 0 && d2 <= 0)) FillRect(image, x, y, 1, 1, colour);
        }
}

void FillRing(encode::stRgbaImage& image, int x, int y, int w, int h, int inner, stColour colour, double openRight) {
    // Centred on the rectangle with a radius of half the shorter side, so the long ends of a
    // non-square rectangle stay as they were.
    const double cx = x + w / 2.0, cy = y + h / 2.0, outer = std::min(w, h) / 2.0;
    constexpr double kDegrees = 180.0 / 3.14159265358979323846;
    for (int py = y; py < y + h; ++py) {
        for (int px = x; px < x + w; ++px) {
            const double dx = px + 0.5 - cx, dy = py + 0.5 - cy, d = std::hypot(dx, dy);
            if (d > outer || d < inner) continue;
            // atan2 measures from the rightward direction and its absolute value mirrors the gap
            // above and below: openRight 30 leaves a 60-degree wedge open to the right.
            if (openRight > 0 && std::abs(std::atan2(dy, dx)) * kDegrees < openRight) continue;
            FillRect(image, px, py, 1, 1, colour);
        }
    }
}

}  // namespace demodata
