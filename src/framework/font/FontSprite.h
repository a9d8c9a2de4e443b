// The font the game draws text with: proportional text (advancing by each glyph's width)
// and spaced text on a fixed cell (the talk engine's), measured the same ways, one draw
// request per visible character.
#pragma once

#include <cstdint>

#include "framework/draw/DrawQueue.h"
#include "framework/font/FontSheet.h"

namespace Dorvik {

// Where the pen stands after a text.
struct stFontPoint {
    float x = 0;
    float y = 0;
};

class CFontSprite2D : public CBaseFontSheet {
public:
    CFontSprite2D() = default;
    ~CFontSprite2D() override = default;

    // Empty slots, kept so the operations keep their places.
    virtual void Reserved7() {}
    virtual void Reserved8() {}

    virtual bool Load(const char16_t* path, const char16_t* extension);
    virtual bool LoadAsync(Dorvik::Resource::AsyncLoadResourceList* list, const char16_t* path,
                           const char16_t* extension);
    // Latin characters (code points up to 255) take a whole cell in the spaced operations
    // from now on; nothing turns the half cell back on.
    virtual void DisableHalfCell();
    // Extra advance added to the cell in the spaced operations.
    virtual void SetSpacing(int spacing);
    virtual void DrawTextSpaced(const char16_t* text, int x, int y, uint16_t priority, stColor colour);
    virtual void DrawText(const char16_t* text, int x, int y, uint16_t priority, stColor colour);
    // One character onto the destination; its UTF-16 length (0 when it has no glyph).
    virtual int DrawGlyph(const char16_t* character, const stDrawRect& destination, uint16_t priority,
                          stColor colour);
    virtual int DrawGlyphRotated(const char16_t* character, const stDrawRect& destination, uint16_t priority,
                                 stColor colour, int angle);
    virtual stFontPoint MeasureTextSpaced(const char16_t* text, int x, int y);
    virtual stFontPoint MeasureText(const char16_t* text, int x, int y);
    // The picture size (-1 for a character without a glyph or a picture); its UTF-16 length.
    virtual int GetGlyphImageSize(const char16_t* character, int* width, int* height);

    bool m_HalfCell = true;
    int m_Spacing = 0;
};

}  // namespace Dorvik
