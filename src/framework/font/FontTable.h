// The font table: ten slots of bitmap fonts that every screen draws from by number.
#pragma once

#include <vector>

namespace Dorvik {
class CFontSprite2D {
public:
    virtual ~CFontSprite2D() = default;
};
}  // namespace Dorvik

constexpr int FONT_SLOTS = 10;
extern std::vector<Dorvik::CFontSprite2D*> g_Fonts;

// Ten empty slots.
void CreateFontTable();
// Deletes the font in one slot and empties it.
void DeleteFont(int slot);
// Deletes every font and empties the table.
void DestroyFontTable();
Dorvik::CFontSprite2D** GetFontSlot(int slot);
