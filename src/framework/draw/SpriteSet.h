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
#include "framework/util/WeakSelf.h"

namespace Dorvik::Resource {
class AsyncLoadResourceList;
}

// An image handle a set holds, given back by itself when it goes: a reference on the
// graphic cache (an image loaded by path, a sheet) or a kit image the set alone uses (a
// frame cut from a sheet). It reads as its kit handle, -1 for none.
class cSetImage {
public:
    cSetImage() = default;
    // Takes over one reference the caller holds on the graphic cache.
    static cSetImage Cached(int handle);
    // Takes over a kit image; deleted when the set lets it go.
    static cSetImage Owned(int handle);

    cSetImage(cSetImage&& other) noexcept;
    cSetImage& operator=(cSetImage&& other) noexcept;
    ~cSetImage() { Reset(); }

    operator int() const { return m_Handle; }
    void Reset();

private:
    cSetImage(int handle, void (*release)(int)) : m_Handle(handle), m_Release(release) {}

    int m_Handle = -1;
    void (*m_Release)(int) = nullptr;
};

class CSpriteSet {
public:
    CSpriteSet();
    // Gives back every image it holds.
    ~CSpriteSet();
    // Queued draws and load lists refer to a set by its address: it stays where it was made.
    CSpriteSet(const CSpriteSet&) = delete;
    CSpriteSet& operator=(const CSpriteSet&) = delete;

    // A reference for callbacks that may outlive the set (a load list's entries).
    std::weak_ptr<CSpriteSet> Weak() const { return m_WeakSelf.Get(); }

    // One image per drawable frame: the image itself for a single image, one sub-image per
    // table frame for a sheet table (-1 until its sheet has loaded).
    std::vector<cSetImage> m_Frames;
    // The sheet images of the table, in table order: the set's own references on the cache
    // (a load list holds one more on each while it loads).
    std::vector<cSetImage> m_Sheets;
    const stSpriteSheetDef* m_SheetDef = nullptr;
    uint8_t m_Smooth = 0;  // 1 bilinear filter, 0 nearest neighbour
    int m_BlendKind = 0;   // 0-11, the blend kind of every draw of this set

private:
    cWeakSelf<CSpriteSet> m_WeakSelf{this};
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
// One image file through the cache, with an entry on the load list that holds a reference
// of its own and releases the set when the list is released.
bool QueueSpriteSetImage(Dorvik::Resource::AsyncLoadResourceList& list, std::u16string_view path, CSpriteSet* set,
                         int smooth, int blendKind);
// A sheet table: one cached sheet image and one load-list entry per table image; each
// sheet's frames are cut when its entry is seen loaded.
bool QueueSpriteSetSheets(Dorvik::Resource::AsyncLoadResourceList& list, const stSpriteSheetDef& table,
                          CSpriteSet* set, int smooth, int blendKind);
void QueueSpriteSetSheetsSlot(int slot, Dorvik::Resource::AsyncLoadResourceList& list, const stSpriteSheetDef& table,
                              int smooth, int blendKind);

// Empties the set, giving back every image it holds (its frames before the sheets they were
// cut from); smooth and blend kind stay.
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
