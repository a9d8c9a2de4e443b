/*
 * Draws and measures text with a font sheet's glyphs. WalkText is the single loop behind all four
 * text calls. It handles line feed, carriage return, tab, backspace and space with step sizes
 * chosen by each caller, skips characters without a glyph, and lets a callback draw a glyph and
 * return its advance. The plain form advances by glyph width + 1. The spaced form advances by a
 * cell of size + spacing, halved for codes up to 255 unless half cells are off.
 */
#include "framework/font/FontSprite.h"

#include "framework/draw/SpriteSet.h"

namespace Dorvik {

namespace {

stDrawRect GlyphSource(const stFontGlyph& g) {
    // Gives x, y, width and height, taken from the record's exclusive right and bottom.
    return stDrawRect(float(g.m_Left), float(g.m_Top), float(g.m_Right - g.m_Left), float(g.m_Bottom - g.m_Top));
}

// How far the control characters move the pen and the line.
struct stWalkSteps {
    int line;
    float tab, back, space;
};

// The walk that drawing and measuring share: control characters move the pen by `steps`,
// a character without a glyph does nothing, and every glyph found goes to `onGlyph`
// (glyph, code point, pen, line y), which answers how far the pen moves. Returns the pen;
// `y` ends on the last line.
template <typename OnGlyph>
float WalkText(const CBaseFontSheet& font, const char16_t* text, int x, int& y, const stWalkSteps& steps,
               OnGlyph onGlyph) {
    float pen = float(x);
    // Steps by FontCharUnits, so a surrogate pair moves two units; null text walks nothing and
    // returns x.
    for (const char16_t* p = text; p && *p; p += FontCharUnits(p)) {
        switch (*p) {
        case 10:
        case 13:
            // Both 10 and 13 start a new line, so a CR LF pair moves down two lines.
            pen = float(x);
            y += steps.line;
            continue;
        case 9: pen += steps.tab; continue;
        case 8: pen -= steps.back; continue;
        case 32: pen += steps.space; continue;
        default: break;
        }
        const uint32_t code = ReadFontChar(p);
        if (const stFontGlyph* g = font.FindGlyph(code)) pen += onGlyph(*g, code, pen, y);
    }
    return pen;
}

}  // namespace

bool CFontSprite2D::Load(const char16_t* path, const char16_t* extension) {
    return CreateSheetTableFromFile(path, extension);
}

bool CFontSprite2D::LoadAsync(Dorvik::Resource::AsyncLoadResourceList* list, const char16_t* path,
                              const char16_t* extension) {
    return AsyncCreateSheetTableFromFile(list, path, extension);
}

void CFontSprite2D::DisableHalfCell() { m_HalfCell = false; }

void CFontSprite2D::SetSpacing(int spacing) { m_Spacing = spacing; }

void CFontSprite2D::DrawText(const char16_t* text, int x, int y, uint16_t priority, stColor colour) {
    if (!text) return;
    const int size = m_FontSize;
    // Size 16 gives a line step of 16, a tab of 64, a backspace of 16 and a space of 8.
    WalkText(*this, text, x, y, {size, float(size * 4), float(size), float(size) * 0.5f},
             [&](const stFontGlyph& g, uint32_t, float pen, int lineY) {
                 // A blank advances by half the size in integers: 15 gives 7.
                 if (g.m_Page == -1) return float(size / 2);
                 const stDrawRect source = GlyphSource(g);
                 // Placed one pixel right of the truncated pen; the x offset is not used in this
                 // form.
                 DrawImagePlain(PageSet(g.m_Page), source, stDrawRect(float(int(pen) + 1), float(lineY), source.w, source.h),
                                priority, colour, 0);
                 return float(g.m_Width + 1);
             });
}

void CFontSprite2D::DrawTextSpaced(const char16_t* text, int x, int y, uint16_t priority, stColor colour) {
    if (!text) return;
    const int size = m_FontSize;
    // Size 16 with spacing 2 gives a cell of 18: tab 72, backspace 18 and space 9, while lines
    // still step by 16.
    const int cell = size + m_Spacing;
    WalkText(*this, text, x, y, {size, float(cell * 4), float(cell), float(cell) * 0.5f},
             [&](const stFontGlyph& g, uint32_t code, float pen, int lineY) {
                 // A blank moves by the cell size alone; it used to add the spacing, which only
                 // measuring does.
                 if (g.m_Page == -1) return float(size);
                 const stDrawRect source = GlyphSource(g);
                 DrawImagePlain(PageSet(g.m_Page), source,
                                stDrawRect(float(int(pen) + g.m_XOffset), float(lineY), source.w, source.h), priority,
                                colour, 0);
                 // While half cells are on, a code up to 255 advances half a cell (9 for a cell of
                 // 18); any other code takes the whole cell.
                 return (code <= 255 && m_HalfCell) ? float(cell) * 0.5f : float(cell);
             });
}

int CFontSprite2D::DrawGlyph(const char16_t* character, const stDrawRect& destination, uint16_t priority,
                             stColor colour) {
    return DrawGlyphRotated(character, destination, priority, colour, 0);
}

int CFontSprite2D::DrawGlyphRotated(const char16_t* character, const stDrawRect& destination, uint16_t priority,
                                    stColor colour, int angle) {
    if (!character) return 0;
    const stFontGlyph* g = FindGlyph(ReadFontChar(character));
    if (!g) return 0;
    if (g->m_Page != -1)
        DrawImage(PageSet(g->m_Page), GlyphSource(*g), destination, priority, angle, 0.5f, 0.5f, colour, 0);
    // Returns the units to step over: 0 at the terminator, otherwise 1, or 2 for a surrogate pair,
    // also for a glyph without a picture.
    if (*character == 0) return 0;
    return FontCharUnits(character);
}

stFontPoint CFontSprite2D::MeasureText(const char16_t* text, int x, int y) {
    const int size = m_FontSize;
    const float pen = WalkText(*this, text, x, y, {size, float(size * 4), float(size), float(size / 2)},
                               [&](const stFontGlyph& g, uint32_t, float, int) {
                                   return g.m_Page == -1 ? float(size / 2) : float(g.m_Width + 1);
                               });
    // The pen is truncated to an integer, and y is the top of the last line.
    return {float(int(pen)), float(y)};
}

stFontPoint CFontSprite2D::MeasureTextSpaced(const char16_t* text, int x, int y) {
    const int cell = m_FontSize + m_Spacing;
    // Kept: measuring steps a line by the spaced cell while drawing steps by the size.
    const float pen = WalkText(*this, text, x, y, {cell, float(cell * 4), float(cell), float(cell) * 0.5f},
                               [&](const stFontGlyph& g, uint32_t code, float, int) {
                                   // A blank takes the whole cell; only a pictured code up to 255
                                   // takes half, and only while half cells are on.
                                   const bool half = g.m_Page != -1 && code <= 255 && m_HalfCell;
                                   return half ? float(cell) * 0.5f : float(cell);
                               });
    return {float(int(pen)), float(y)};
}

int CFontSprite2D::GetGlyphImageSize(const char16_t* character, int* width, int* height) {
    // Both outputs start at -1, so a missing glyph or a blank leaves -1; only a pictured glyph
    // gets its rectangle's size.
    if (width) *width = -1;
    if (height) *height = -1;
    if (!character) return 0;
    const stFontGlyph* g = FindGlyph(ReadFontChar(character));
    if (!g) return 0;
    if (g->m_Page != -1) {
        if (width) *width = g->m_Right - g->m_Left;
        if (height) *height = g->m_Bottom - g->m_Top;
    }
    if (*character == 0) return 0;
    return FontCharUnits(character);
}

}  // namespace Dorvik
