/*
 * Keeps the global table of sprite sets and turns draw calls on them into requests on the draw
 * queue. Each set holds its images through cSetImage, which gives its handle back either as a
 * graphic-cache reference or by deleting a kit image. Every loader first empties the set. The
 * queued loaders take one cache reference for the set and one for the load list, and register
 * callbacks that reach the set only through its weak reference, so a set destroyed first is
 * skipped. Sheet frames start at -1 and are cut into owned sub-images when SheetLoadedCallback
 * sees their sheet loaded.
 */
#include "framework/draw/SpriteSet.h"

#include <cstddef>
#include <string>
#include <utility>

#include "framework/resource/GraphCache.h"
#include "framework/resource/LoadList.h"
#include "platform/KitImage.h"

// Holding each set by unique_ptr keeps its address fixed while the vector grows, which the raw
// pointers in queued requests rely on.
std::vector<std::unique_ptr<CSpriteSet>> g_SpriteSets;

namespace {
// LoadSpriteSet copies its path into a buffer of this many wide characters.
constexpr size_t kPathBufferChars = 1024;

// Each call takes one cache reference that the caller must hand on, to a cSetImage or a load list,
// or it is never given back.
int AcquireImage(std::u16string_view path) {
    return AcquireCachedGraph(LoadGraphForCache, DeleteGraphForCache, std::u16string(path));
}

// The release function of frames cut from a sheet: the sub-image is deleted directly, outside the
// cache.
void DeleteSetImage(int handle) { DeleteImage(handle, 0); }

}  // namespace

cSetImage cSetImage::Cached(int handle) { return cSetImage(handle, ReleaseCachedGraph); }
cSetImage cSetImage::Owned(int handle) { return cSetImage(handle, DeleteSetImage); }

// The source is left at -1 with no release function, so its destructor releases nothing and the
// reference is given back exactly once.
cSetImage::cSetImage(cSetImage&& other) noexcept
    : m_Handle(std::exchange(other.m_Handle, -1)), m_Release(std::exchange(other.m_Release, nullptr)) {}

cSetImage& cSetImage::operator=(cSetImage&& other) noexcept {
    if (this != &other) {
        // The old handle is released before the new one is taken over; the self-check stops a
        // self-move from releasing the handle it would then keep.
        Reset();
        m_Handle = std::exchange(other.m_Handle, -1);
        m_Release = std::exchange(other.m_Release, nullptr);
    }
    return *this;
}

void cSetImage::Reset() {
    // Reset on an empty or moved-from image does nothing, so calling it twice releases only once.
    if (m_Handle != -1 && m_Release) m_Release(m_Handle);
    m_Handle = -1;
    m_Release = nullptr;
}

// A new set holds one empty sheet entry (handle -1) and no frames, so it draws nothing until a
// loader fills it.
CSpriteSet::CSpriteSet() { m_Sheets.emplace_back(); }

// A set already released by DestroySpriteSets is released again here; its vectors are empty by
// then, so nothing is given back twice.
CSpriteSet::~CSpriteSet() { ReleaseSpriteSet(this); }

void CreateSpriteSets(int count) {
    // The table only grows from its current size: with 266 sets and a count of 280, 14 are added;
    // a smaller count adds none.
    for (int i = static_cast<int>(g_SpriteSets.size()); i < count; ++i) g_SpriteSets.push_back(std::make_unique<CSpriteSet>());
}

void DestroySpriteSets() {
    for (auto& set : g_SpriteSets) ReleaseSpriteSet(set.get());
    g_SpriteSets.clear();
}

CSpriteSet* SpriteSetAt(int slot) {
    // Null for a bad slot is taken by every loader and draw function as nothing to do.
    if (slot < 0 || slot >= static_cast<int>(g_SpriteSets.size())) return nullptr;
    return g_SpriteSets[slot].get();
}

void ReleaseSpriteSet(CSpriteSet* set) {
    if (!set) return;
    // The frames first: a sheet's last reference may take the pixels they were cut from.
    set->m_Frames.clear();
    set->m_Sheets.clear();
    // Without the table pointer the set is a whole-image set again, and later SheetLoadedCallback
    // calls for it return at once.
    set->m_SheetDef = nullptr;
}

void ReleaseSpriteSet(int slot) { ReleaseSpriteSet(SpriteSetAt(slot)); }

namespace {

// The common start of every loader.
void StartLoad(CSpriteSet& set, int smooth, int blendKind) {
    // Releasing first drops every reference from an earlier load, so loading the same set again
    // does not keep the old images.
    ReleaseSpriteSet(&set);
    set.m_Smooth = static_cast<uint8_t>(smooth);
    set.m_BlendKind = blendKind;
}

}  // namespace

bool LoadSpriteSet(std::u16string_view path, CSpriteSet* set, int smooth, int blendKind) {
    // Every path returns true, a null set included; callers learn nothing from the result.
    if (!set) return true;
    StartLoad(*set, smooth, blendKind);
    // A 1500-character path is loaded as its first 1023 characters.
    if (path.size() > kPathBufferChars - 1) path = path.substr(0, kPathBufferChars - 1);
    // An image loaded this way used to be deleted by the set behind the cache's back, so
    // another set of the same path, or a later load of it, was handed a deleted handle.
    set->m_Frames.push_back(cSetImage::Cached(AcquireImage(path)));
    return true;
}

bool QueueSpriteSetImage(Dorvik::Resource::AsyncLoadResourceList& list, std::u16string_view path, CSpriteSet* set,
                         int smooth, int blendKind) {
    if (!set) return true;
    StartLoad(*set, smooth, blendKind);
    const int handle = AcquireImage(path);  // the list's reference
    // Set and list each hold their own reference, so either may release without taking the image
    // from the other.
    set->m_Frames.push_back(cSetImage::Cached(RetainCachedGraph(handle)));
    // The set may be gone by the time the list is released (a font deleted while its pages
    // loaded).
    list.AddGraph(handle, nullptr, [weak = set->Weak()](bool success) {
        if (auto alive = weak.lock()) ReleaseSetCallback(alive.get(), success);
    });
    return true;
}

bool QueueSpriteSetSheets(Dorvik::Resource::AsyncLoadResourceList& list, const stSpriteSheetDef& table,
                          CSpriteSet* set, int smooth, int blendKind) {
    if (!set) return true;
    StartLoad(*set, smooth, blendKind);
    std::vector<int> listHandles;
    listHandles.reserve(table.images.size());
    set->m_Sheets.reserve(table.images.size());
    for (const char16_t* image : table.images) {
        // A null image name is looked up as the empty path.
        listHandles.push_back(AcquireImage(image ? image : u""));
        set->m_Sheets.push_back(cSetImage::Cached(RetainCachedGraph(listHandles.back())));
    }
    // Every frame starts as an empty cSetImage (-1) until its sheet is cut.
    set->m_Frames.resize(table.frames.size());
    set->m_SheetDef = &table;
    for (size_t i = 0; i < listHandles.size(); ++i) {
        // The sheet index is captured by value, so each entry's callback cuts only its own sheet's
        // frames.
        const int sheet = static_cast<int>(i);
        list.AddGraph(
            listHandles[i],
            [weak = set->Weak(), sheet](bool success) {
                if (auto alive = weak.lock()) SheetLoadedCallback(alive.get(), sheet, success);
            },
            [weak = set->Weak()](bool success) {
                if (auto alive = weak.lock()) ReleaseSetCallback(alive.get(), success);
            });
    }
    return true;
}

void QueueSpriteSetSheetsSlot(int slot, Dorvik::Resource::AsyncLoadResourceList& list, const stSpriteSheetDef& table,
                              int smooth, int blendKind) {
    QueueSpriteSetSheets(list, table, SpriteSetAt(slot), smooth, blendKind);
}

void SheetLoadedCallback(CSpriteSet* set, int sheet, bool success) {
    // A failed sheet leaves its frames at -1; they are skipped when drawn.
    if (!success || !set || !set->m_SheetDef) return;
    // A set released (or loaded again) before its list was polled has no such sheet.
    if (sheet < 0 || sheet >= static_cast<int>(set->m_Sheets.size())) return;
    const int sheetHandle = set->m_Sheets[sheet];
    const auto& frames = set->m_SheetDef->frames;
    // Bounded by both the table and m_Frames. With frames on sheets [0, 1, 0], the call for sheet
    // 1 cuts only frame 1.
    for (size_t f = 0; f < frames.size() && f < set->m_Frames.size(); ++f) {
        const stSpriteFrame& frame = frames[f];
        if (frame.sheet != sheet) continue;
        // A frame already cut keeps its sub-image.
        if (set->m_Frames[f] != -1) continue;
        const int sub = CreateSubImage(static_cast<uint16_t>(frame.x), static_cast<uint16_t>(frame.y),
                                       static_cast<uint16_t>(frame.w), static_cast<uint16_t>(frame.h), sheetHandle);
        set->m_Frames[f] = cSetImage::Owned(sub);
    }
}

void ReleaseSetCallback(CSpriteSet* set, bool) { ReleaseSpriteSet(set); }

void DrawImage(CSpriteSet* set, const stDrawRect& source, const stDrawRect& destination, uint16_t priority, int angle,
               float, float, stColor colour, int flip) {
    // A colour such as stColor(0, 255, 255, 255) queues nothing.
    if (!set || set->m_Frames.empty() || colour.Alpha() == 0) return;
    // A destination width of 0 (or below) is still queued; only its height is checked.
    if (source.w <= 0 || source.h <= 0 || destination.h <= 0) return;
    // The returned reference points into the queue's vector: it is filled before anything else is
    // queued, since a later push may move the elements.
    stDrawRequest& r = AddDrawRequest(DRAW_IMAGE_RECT, set, priority, colour.m_Argb);
    r.m_Source = source;
    r.m_Destination = destination;
    r.m_Angle = angle;
    r.m_Flip = flip;
}

void DrawSprite(CSpriteSet* set, int frame, float x, float y, uint16_t priority, int angle, int flip, float centreX,
                float centreY, float scaleX, float scaleY, stColor colour, int centred, float clipLeft, float clipTop,
                float clipRight, float clipBottom) {
    if (!set || set->m_Frames.empty() || colour.Alpha() == 0) return;
    if (frame < 0 || frame >= static_cast<int>(set->m_Frames.size())) return;
    if (!set->m_SheetDef) {
        // A whole image: all of it, at the position, its size times the scale; the clip
        // fractions and centring belong to sheet frames and are not applied.
        int w = 0, h = 0;
        // A -1 size result, as for a frame whose load failed, queues nothing.
        if (GetImageSize(set->m_Frames[frame], &w, &h) == -1) return;
        // A 64 by 32 image at scale 2 and 0.5 becomes a destination of 128 by 16 at (x, y).
        DrawImage(set, stDrawRect(0, 0, float(w), float(h)), stDrawRect(x, y, float(w) * scaleX, float(h) * scaleY),
                  priority, angle, centreX, centreY, colour, flip);
        return;
    }
    // m_Frames and the table were sized together by the loader; this keeps the frame inside the
    // table as well.
    if (frame >= set->m_SheetDef->FrameCount()) return;
    stDrawRequest& r = AddDrawRequest(DRAW_SPRITE_FRAME, set, priority, colour.m_Argb);
    r.m_Frame = frame;
    r.m_X = x;
    r.m_Y = y;
    r.m_ScaleX = scaleX;
    r.m_ScaleY = scaleY;
    r.m_Angle = angle;
    r.m_Flip = flip;
    r.m_Centred = static_cast<uint8_t>(centred);
    r.m_ClipLeft = clipLeft;
    r.m_ClipTop = clipTop;
    r.m_ClipRight = clipRight;
    r.m_ClipBottom = clipBottom;
}

void DrawImageSlot(int slot, const stDrawRect& source, const stDrawRect& destination, uint16_t priority,
                   stColor colour) {
    // The slot wrappers look the set up first, so a bad slot draws nothing; angle and flip default
    // to 0 and the 0.5 centres are ignored.
    DrawImage(SpriteSetAt(slot), source, destination, priority, 0, 0.5f, 0.5f, colour, 0);
}

void DrawImagePlain(CSpriteSet* set, const stDrawRect& source, const stDrawRect& destination, uint16_t priority,
                    stColor colour, int flip) {
    DrawImage(set, source, destination, priority, 0, 0.5f, 0.5f, colour, flip);
}

void DrawImageSlotEx(int slot, const stDrawRect& source, const stDrawRect& destination, uint16_t priority, int angle,
                     float centreX, float centreY, stColor colour, int flip) {
    DrawImage(SpriteSetAt(slot), source, destination, priority, angle, centreX, centreY, colour, flip);
}

void DrawSpriteSlot(int slot, int frame, float x, float y, uint16_t priority, float scaleX, float scaleY,
                    stColor colour, int centred, float clipLeft, float clipTop, float clipRight, float clipBottom) {
    // Angle and flip are fixed at 0; the frame, scale, centring and clip values pass through
    // unchanged.
    DrawSprite(SpriteSetAt(slot), frame, x, y, priority, 0, 0, 0.5f, 0.5f, scaleX, scaleY, colour, centred, clipLeft,
               clipTop, clipRight, clipBottom);
}

void DrawSpritePlain(CSpriteSet* set, int frame, float x, float y, uint16_t priority, float scaleX, float scaleY,
                     stColor colour, int centred, float clipLeft, float clipTop, float clipRight, float clipBottom) {
    DrawSprite(set, frame, x, y, priority, 0, 0, 0.5f, 0.5f, scaleX, scaleY, colour, centred, clipLeft, clipTop,
               clipRight, clipBottom);
}

void DrawSpriteSlotEx(int slot, int frame, float x, float y, uint16_t priority, int angle, int flip, float centreX,
                      float centreY, float scaleX, float scaleY, stColor colour, int centred, float clipLeft,
                      float clipTop, float clipRight, float clipBottom) {
    DrawSprite(SpriteSetAt(slot), frame, x, y, priority, angle, flip, centreX, centreY, scaleX, scaleY, colour, centred,
               clipLeft, clipTop, clipRight, clipBottom);
}
