// The font table: ten slots of bitmap fonts that every screen draws from by number, and
// the loader the game and the talk engine make their fonts with.
#pragma once

#include <cstdint>
#include <vector>

#include "framework/draw/DrawQueue.h"
#include "framework/font/FontSprite.h"

constexpr int FONT_SLOTS = 10;
// Owning; an empty slot is null.
extern std::vector<Dorvik::CFontSprite2D*> g_Fonts;

// Ten empty slots.
void CreateFontTable();
// Deletes the font in one slot and empties it.
void DeleteFont(int slot);
// Deletes every font and empties the table.
void DestroyFontTable();
// The slot's place in the table, or null outside it.
Dorvik::CFontSprite2D** GetFontSlot(int slot);

// Deletes the font the slot holds, then loads the ".nfq" file (pages ".tga") at once into a
// new font stored in the slot. False, with the slot left empty, when it does not load.
// Background loading is on afterwards, whatever it was before.
bool LoadFont(const char16_t* path, Dorvik::CFontSprite2D** slot);
// The proportional text of the slot's font; nothing for an empty slot or a slot outside the table.
void DrawFontText(int slot, const char16_t* text, int x, int y, uint16_t priority, stColor colour);
void DrawFontTextWith(Dorvik::CFontSprite2D** slot, const char16_t* text, int x, int y, uint16_t priority,
                      stColor colour);
