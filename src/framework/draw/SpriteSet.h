// Sprite sets: the unit in which the game loads and draws pictures, either one whole image
// or a sprite sheet cut into frames by a sheet table, kept in one global table indexed by
// eSpriteSetId. Drawing from a set only queues a request (DrawQueue.h); pixels are made at
// the frame's end.
#pragma once

#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

#include "framework/draw/DrawQueue.h"
#include "framework/draw/SpriteSheetDef.h"

namespace Dorvik::Resource {
class AsyncLoadResourceList;
}

// Lets a load list's callbacks tell whether their set still lives. Each set has a token of
// its own: a copy or a move gets a fresh one.
class cSpriteSetLife {
public:
    cSpriteSetLife() : m_Token(std::make_shared<char>(0)) {}
    cSpriteSetLife(const cSpriteSetLife&) : cSpriteSetLife() {}
    cSpriteSetLife& operator=(const cSpriteSetLife&) { return *this; }
    std::weak_ptr<const char> Watch() const { return m_Token; }

private:
    std::shared_ptr<const char> m_Token;
};

class CSpriteSet {
public:
    CSpriteSet();

    // One image handle per drawable frame: the image itself for a single image, one
    // sub-image per table frame for a sheet table (-1 until its sheet has loaded).
    std::vector<int> m_Frames;
    // The sheet images of the table, in table order.
    std::vector<int> m_Sheets;
    const stSpriteSheetDef* m_SheetDef = nullptr;
    uint8_t m_Smooth = 0;  // 1 bilinear filter, 0 nearest neighbour
    int m_BlendKind = 0;   // 0-11, the blend kind of every draw of this set
    // 1: the sheet handles belong to a load list and the graphic cache; a release leaves them.
    uint8_t m_SheetsShared = 0;
    // 1: a release deletes the frame handles (the sub-images cut from the sheets).
    uint8_t m_OwnsFrames = 1;
    // 1: the frame handles are references this set holds on the graphic cache, given back
    // on release. An image loaded with LoadSpriteSet used to be deleted by the set behind
    // the cache's back, so another set of the same path, or a later load of it, was handed
    // a deleted handle.
    uint8_t m_CachedFrames = 0;
    // Expires when the set is destroyed (a font's pages go with their font), so load-list
    // entries that outlive it leave it alone.
    cSpriteSetLife m_Life;
};

// Owned here, so a program that ends before its shutdown leaves nothing behind. Pointers
// into it stay valid for the program's life (queued draws hold them).
extern std::vector<std::unique_ptr<CSpriteSet>> g_SpriteSets;

constexpr int SPRITE_SET_COUNT = 280;
// The indices the game uses (eSpriteSetId), released at exit.
constexpr int SPRITE_SET_IDS = 266;

// Start-up: makes the table up to `count` empty sets.
void CreateSpriteSets(int count);
// Releases every set, frees the sets and empties the table.
void DestroySpriteSets();
// The set of that slot, or null outside the table.
CSpriteSet* SpriteSetAt(int slot);

// Loaders; each first releases the set, and reports nothing (a failed image is a -1
// handle, which draws nothing).

// One image file at once through the graphic cache; at most 1023 characters of the path count.
bool LoadSpriteSet(std::u16string_view path, CSpriteSet* set, int smooth, int blendKind);
// One image file through the cache, with an entry on the load list that holds the cache's
// reference and releases the set when the list is released.
bool QueueSpriteSetImage(Dorvik::Resource::AsyncLoadResourceList& list, std::u16string_view path, CSpriteSet* set,
                         int smooth, int blendKind);
// A sheet table: one cached sheet image and one load-list entry per table image; each
// sheet's frames are cut when its entry is seen loaded.
bool QueueSpriteSetSheets(Dorvik::Resource::AsyncLoadResourceList& list, const stSpriteSheetDef& table,
                          CSpriteSet* set, int smooth, int blendKind);
void QueueSpriteSetSheetsSlot(int slot, Dorvik::Resource::AsyncLoadResourceList& list, const stSpriteSheetDef& table,
                              int smooth, int blendKind);

// Empties the set, deleting what it owns; smooth, blend kind and the ownership bytes stay.
void ReleaseSpriteSet(CSpriteSet* set);
void ReleaseSpriteSet(int slot);

// The load-list callbacks of the queued loaders.
// Cuts the frames of sheet `sheet` once it has loaded; nothing when the load failed.
void SheetLoadedCallback(CSpriteSet* set, int sheet, bool success);
void ReleaseSetCallback(CSpriteSet* set, bool success);

// Drawing by set: each queues at most one request. Nothing is queued for a set without a
// frame or a colour whose alpha is 0. The centre arguments are taken and unused.

// A rectangle of the set's first frame image onto a destination rectangle of the logical
// screen, turned by `angle` (65536 = a full turn) about the destination's centre; flip 0
// none, 1 horizontal, 2 vertical, 3 both. Nothing for a source width or height, or a
// destination height, that is not positive.
void DrawImage(CSpriteSet* set, const stDrawRect& source, const stDrawRect& destination, uint16_t priority, int angle,
               float centreX, float centreY, stColor colour, int flip);
// One frame: position is the centre (centred 1) or top-left corner (centred 0) of the
// frame's untrimmed box; the clip values are fractions of that box (0, 0, 1, 1 = no clip).
// A set without a sheet table draws its whole image at the position, its size times the
// scale, unclipped and uncentred.
void DrawSprite(CSpriteSet* set, int frame, float x, float y, uint16_t priority, int angle, int flip, float centreX,
                float centreY, float scaleX, float scaleY, stColor colour, int centred, float clipLeft = 0,
                float clipTop = 0, float clipRight = 1, float clipBottom = 1);

void DrawImageSlot(int slot, const stDrawRect& source, const stDrawRect& destination, uint16_t priority,
                   stColor colour);
void DrawImagePlain(CSpriteSet* set, const stDrawRect& source, const stDrawRect& destination, uint16_t priority,
                    stColor colour, int flip);
void DrawImageSlotEx(int slot, const stDrawRect& source, const stDrawRect& destination, uint16_t priority, int angle,
                     float centreX, float centreY, stColor colour, int flip);
void DrawSpriteSlot(int slot, int frame, float x, float y, uint16_t priority, float scaleX, float scaleY,
                    stColor colour, int centred, float clipLeft = 0, float clipTop = 0, float clipRight = 1,
                    float clipBottom = 1);
void DrawSpritePlain(CSpriteSet* set, int frame, float x, float y, uint16_t priority, float scaleX, float scaleY,
                     stColor colour, int centred, float clipLeft = 0, float clipTop = 0, float clipRight = 1,
                     float clipBottom = 1);
void DrawSpriteSlotEx(int slot, int frame, float x, float y, uint16_t priority, int angle, int flip, float centreX,
                      float centreY, float scaleX, float scaleY, stColor colour, int centred, float clipLeft = 0,
                      float clipTop = 0, float clipRight = 1, float clipBottom = 1);
