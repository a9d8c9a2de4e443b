/*
 * Keeps the owning table of font slots and loads, deletes and draws fonts through it. A slot is a
 * pointer in g_Fonts, and GetFontSlot hands out that pointer's address so LoadFont can replace the
 * font in place. The draw calls skip a slot outside the table or an empty one without complaint.
 * CreateFontTable first deletes whatever a previous table held.
 */
#include "framework/font/FontTable.h"

#include "platform/KitSystem.h"
#include "platform/common/Utf.h"

std::vector<Dorvik::CFontSprite2D*> g_Fonts;

void CreateFontTable() {
    DestroyFontTable();
    g_Fonts.assign(FONT_SLOTS, nullptr);
}

void DeleteFont(int slot) {
    if (slot < 0 || slot >= static_cast<int>(g_Fonts.size())) return;
    delete g_Fonts[slot];
    g_Fonts[slot] = nullptr;
}

void DestroyFontTable() {
    for (auto* font : g_Fonts) delete font;
    g_Fonts.clear();
}

Dorvik::CFontSprite2D** GetFontSlot(int slot) {
    if (slot < 0 || slot >= static_cast<int>(g_Fonts.size())) return nullptr;
    return &g_Fonts[slot];
}

bool LoadFont(const char16_t* path, Dorvik::CFontSprite2D** slot) {
    if (!slot) return false;
    // The old font is deleted before the load, so a failed load leaves the slot empty rather than
    // still holding the old font.
    delete *slot;
    *slot = nullptr;
    auto* font = new Dorvik::CFontSprite2D();
    EnableAsyncLoading(0);
    const bool loaded = font->Load(path, u".tga");
    EnableAsyncLoading(1);
    if (!loaded) {
        // Reported like an image that fails: the slot stays empty and its text draws nothing.
        KitLog("font load failed: " + kit::ToUtf8(path ? std::u16string_view(path) : std::u16string_view()));
        delete font;
        return false;
    }
    *slot = font;
    return true;
}

void DrawFontText(int slot, const char16_t* text, int x, int y, uint16_t priority, stColor colour) {
    DrawFontTextWith(GetFontSlot(slot), text, x, y, priority, colour);
}

void DrawFontTextWith(Dorvik::CFontSprite2D** slot, const char16_t* text, int x, int y, uint16_t priority,
                      stColor colour) {
    if (slot && *slot) (*slot)->DrawText(text, x, y, priority, colour);
}
