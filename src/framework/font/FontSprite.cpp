#include "framework/font/FontSprite.h"

#include "framework/draw/SpriteSet.h"

namespace Dorvik {

namespace {

stDrawRect GlyphSource(const stFontGlyph& g) {
    return stDrawRect(float(g.m_Left), float(g.m_Top), float(g.m_Right - g.m_Left), float(g.m_Bottom - g.m_Top));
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
    float pen = float(x);
    for (const char16_t* p = text; *p; p += FontCharUnits(p)) {
        switch (*p) {
        case 10:
        case 13:
            pen = float(x);
            y += size;
            continue;
        case 9: pen += float(size * 4); continue;
        case 8: pen -= float(size); continue;
        case 32: pen += float(size) * 0.5f; continue;
        default: break;
        }
        const stFontGlyph* g = FindGlyph(ReadFontChar(p));
        if (!g) continue;
        if (g->m_Page == -1) {
            pen += float(size / 2);
            continue;
        }
        const stDrawRect source = GlyphSource(*g);
        DrawImagePlain(PageSet(g->m_Page), source, stDrawRect(float(int(pen) + 1), float(y), source.w, source.h),
                       priority, colour, 0);
        pen += float(g->m_Width + 1);
    }
}

void CFontSprite2D::DrawTextSpaced(const char16_t* text, int x, int y, uint16_t priority, stColor colour) {
    if (!text) return;
    const int size = m_FontSize;
    const int cell = size + m_Spacing;
    float pen = float(x);
    for (const char16_t* p = text; *p; p += FontCharUnits(p)) {
        switch (*p) {
        case 10:
        case 13:
            pen = float(x);
            y += size;
            continue;
        case 9: pen += float(cell * 4); continue;
        case 8: pen -= float(cell); continue;
        case 32: pen += float(cell) * 0.5f; continue;
        default: break;
        }
        const uint32_t code = ReadFontChar(p);
        const stFontGlyph* g = FindGlyph(code);
        if (!g) continue;
        if (g->m_Page == -1) {
            pen += float(cell);
            continue;
        }
        const stDrawRect source = GlyphSource(*g);
        DrawImagePlain(PageSet(g->m_Page), source,
                       stDrawRect(float(int(pen) + g->m_XOffset), float(y), source.w, source.h), priority, colour, 0);
        pen += (code <= 255 && m_HalfCell) ? float(cell) * 0.5f : float(cell);
    }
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
    if (*character == 0) return 0;
    return FontCharUnits(character);
}

stFontPoint CFontSprite2D::MeasureText(const char16_t* text, int x, int y) {
    const int size = m_FontSize;
    float pen = float(x);
    for (const char16_t* p = text; p && *p; p += FontCharUnits(p)) {
        switch (*p) {
        case 10:
        case 13:
            pen = float(x);
            y += size;
            continue;
        case 9: pen += float(size * 4); continue;
        case 8: pen -= float(size); continue;
        case 32: pen += float(size / 2); continue;
        default: break;
        }
        const stFontGlyph* g = FindGlyph(ReadFontChar(p));
        if (!g) continue;
        pen += g->m_Page == -1 ? float(size / 2) : float(g->m_Width + 1);
    }
    return {float(int(pen)), float(y)};
}

stFontPoint CFontSprite2D::MeasureTextSpaced(const char16_t* text, int x, int y) {
    const int size = m_FontSize;
    const int cell = size + m_Spacing;
    float pen = float(x);
    for (const char16_t* p = text; p && *p; p += FontCharUnits(p)) {
        switch (*p) {
        case 10:
        case 13:
            // Kept: measuring steps a line by the spaced cell while drawing steps by the size.
            pen = float(x);
            y += cell;
            continue;
        case 9: pen += float(cell * 4); continue;
        case 8: pen -= float(cell); continue;
        case 32: pen += float(cell) * 0.5f; continue;
        default: break;
        }
        const uint32_t code = ReadFontChar(p);
        const stFontGlyph* g = FindGlyph(code);
        if (!g) continue;
        const bool half = g->m_Page != -1 && code <= 255 && m_HalfCell;
        pen += half ? float(cell) * 0.5f : float(cell);
    }
    return {float(int(pen)), float(y)};
}

int CFontSprite2D::GetGlyphImageSize(const char16_t* character, int* width, int* height) {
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
