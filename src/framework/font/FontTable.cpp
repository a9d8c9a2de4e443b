#include "framework/font/FontTable.h"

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
