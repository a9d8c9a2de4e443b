// Painting placeholder pictures: filled boxes on an RGBA canvas and text through FreeType.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "demodata/Encode.h"

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

namespace demodata {

struct stColour {
    uint8_t r = 0, g = 0, b = 0, a = 255;
};

// A canvas of the given size filled with one colour.
encode::stRgbaImage MakeCanvas(int width, int height, stColour fill);
// Fills a rectangle, clipped to the canvas.
void FillRect(encode::stRgbaImage& canvas, int x, int y, int w, int h, stColour colour);
// A one-pixel outline inside the rectangle.
void OutlineRect(encode::stRgbaImage& canvas, int x, int y, int w, int h, stColour colour);
// Copies a rectangle of `from` to (toX, toY) on `to`, clipped to both.
void CopyRect(const encode::stRgbaImage& from, int x, int y, int w, int h, encode::stRgbaImage& to, int toX, int toY);
// A bright colour of its own for a key (the same key always gives the same colour).
stColour KeyColour(std::string_view key);
// Black or white, whichever reads better on the colour.
stColour TextColourOn(stColour background);

std::u32string DecodeUtf8(std::string_view text);

// One rendered glyph: 8-bit coverage, placed relative to the pen on the baseline.
struct stGlyphBitmap {
    int left = 0;     // from the pen to the bitmap's first column
    int top = 0;      // from the baseline up to the bitmap's first row
    int width = 0;
    int rows = 0;
    int advance = 0;  // pixels, rounded
    std::vector<uint8_t> coverage;
};

// Where a line of text landed on a canvas: the box round the pixels its glyphs covered, and the
// line itself.
struct stTextBox {
    int x = 0, y = 0, w = 0, h = 0;
    std::u32string text;
};

// A FreeType face at one pixel size at a time.
class cFontFace {
public:
    cFontFace() = default;
    ~cFontFace();
    cFontFace(const cFontFace&) = delete;
    cFontFace& operator=(const cFontFace&) = delete;

    bool Open(const std::filesystem::path& file, int faceIndex = 0);
    bool Has(char32_t c) const;
    void SetPixelSize(int pixels);
    bool Render(char32_t c, stGlyphBitmap& out);

    int TextWidth(std::u32string_view text);
    // Draws text with its baseline at y, blending the glyphs' coverage over the canvas.
    void DrawText(encode::stRgbaImage& canvas, int x, int baseline, std::u32string_view text, stColour colour);
    // While set, every line DrawText writes adds its box (in the canvas's pixels) here: the draw
    // test learns from a picture painted again where it holds text. nullptr: nothing is kept.
    void KeepTextBoxes(std::vector<stTextBox>* boxes) { m_TextBoxes = boxes; }

private:
    FT_Library m_Library = nullptr;
    FT_Face m_Face = nullptr;
    std::vector<stTextBox>* m_TextBoxes = nullptr;
};

// Writes `text` centred on the rectangle, wrapped at '_', '/' and spaces (and inside words
// when a word is too wide), at the largest size from maxPixels down to 7 at which it fits;
// when nothing fits, only `fallback` (e.g. the frame index) is written. Returns false when
// not even that fits.
bool DrawLabel(cFontFace& face, encode::stRgbaImage& canvas, int x, int y, int w, int h, std::string_view text,
               std::string_view fallback, stColour colour, int maxPixels = 14);

// One captioned box, in a colour of its own, where drawing code cuts a rectangle of a sheet.
void PaintCut(cFontFace& face, encode::stRgbaImage& image, int x, int y, int w, int h, std::string_view caption);

// A dialog's panel: a dark plate with a light edge, plain under the question and answers drawn
// on it.
void PaintPanelCut(encode::stRgbaImage& image, int x, int y, int w, int h);

// A cursor: a frame of its own colour (chosen by `key`) around a clear middle, so that what it
// marks stays readable beneath it.
inline constexpr int kCursorEdge = 4;
void PaintCursorCut(encode::stRgbaImage& image, int x, int y, int w, int h, std::string_view key);
// A triangle given by its three corners, filled.
void FillTriangle(encode::stRgbaImage& image, double ax, double ay, double bx, double by, double cx, double cy,
                  stColour colour);
// A ring (a disc when `inner` is 0) filling the rectangle's inscribed circle from radius
// `inner` outwards; the corners stay as they were. With `openRight` degrees, the part within
// that angle above and below the centre's right stays as it was too.
void FillRing(encode::stRgbaImage& image, int x, int y, int w, int h, int inner, stColour colour,
              double openRight = 0);

}  // namespace demodata
