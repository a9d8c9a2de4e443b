#include "framework/draw/SpriteSet.h"

#include <cstddef>
#include <string>

#include "framework/resource/GraphCache.h"
#include "framework/resource/LoadList.h"
#include "platform/KitImage.h"

std::vector<std::unique_ptr<CSpriteSet>> g_SpriteSets;

namespace {
// LoadSpriteSet copies its path into a buffer of this many wide characters.
constexpr size_t kPathBufferChars = 1024;

int AcquireImage(std::u16string_view path) {
    return AcquireCachedGraph(LoadGraphForCache, DeleteGraphForCache, std::u16string(path));
}
}  // namespace

CSpriteSet::CSpriteSet() : m_Sheets{-1} {}

void CreateSpriteSets(int count) {
    for (int i = static_cast<int>(g_SpriteSets.size()); i < count; ++i) g_SpriteSets.push_back(std::make_unique<CSpriteSet>());
}

void DestroySpriteSets() {
    for (auto& set : g_SpriteSets) ReleaseSpriteSet(set.get());
    g_SpriteSets.clear();
}

CSpriteSet* SpriteSetAt(int slot) {
    if (slot < 0 || slot >= static_cast<int>(g_SpriteSets.size())) return nullptr;
    return g_SpriteSets[slot].get();
}

void ReleaseSpriteSet(CSpriteSet* set) {
    if (!set) return;
    if (!set->m_Frames.empty()) {
        for (int handle : set->m_Frames) {
            if (handle == -1) continue;
            if (set->m_OwnsFrames) DeleteImage(handle, 0);
            if (set->m_CachedFrames) ReleaseCachedGraph(handle);
        }
        if (!set->m_SheetsShared)
            for (int handle : set->m_Sheets)
                if (handle != -1) DeleteImage(handle, 0);
        set->m_Frames.clear();
    }
    set->m_Sheets.clear();
    set->m_SheetDef = nullptr;
}

void ReleaseSpriteSet(int slot) { ReleaseSpriteSet(SpriteSetAt(slot)); }

bool LoadSpriteSet(std::u16string_view path, CSpriteSet* set, int smooth, int blendKind) {
    if (!set) return true;
    ReleaseSpriteSet(set);
    if (path.size() > kPathBufferChars - 1) path = path.substr(0, kPathBufferChars - 1);
    set->m_Frames.assign(1, AcquireImage(path));
    set->m_Smooth = static_cast<uint8_t>(smooth);
    set->m_BlendKind = blendKind;
    set->m_SheetsShared = 0;
    // The set holds a reference on the cache rather than owning the handle outright.
    set->m_OwnsFrames = 0;
    set->m_CachedFrames = 1;
    return true;
}

bool QueueSpriteSetImage(Dorvik::Resource::AsyncLoadResourceList& list, std::u16string_view path, CSpriteSet* set,
                         int smooth, int blendKind) {
    if (!set) return true;
    ReleaseSpriteSet(set);
    const int handle = AcquireImage(path);
    set->m_Frames.assign(1, handle);
    set->m_Smooth = static_cast<uint8_t>(smooth);
    set->m_BlendKind = blendKind;
    set->m_SheetsShared = 1;
    set->m_OwnsFrames = 0;
    set->m_CachedFrames = 0;  // the list's entry holds the reference
    // The set may be gone by the time the list is released (a font deleted while its pages
    // loaded): the entry used to release it through a dangling pointer.
    list.AddGraph(handle, nullptr, [set, life = set->m_Life.Watch()](bool success) {
        if (!life.expired()) ReleaseSetCallback(set, success);
    });
    return true;
}

bool QueueSpriteSetSheets(Dorvik::Resource::AsyncLoadResourceList& list, const stSpriteSheetDef& table,
                          CSpriteSet* set, int smooth, int blendKind) {
    if (!set) return true;
    ReleaseSpriteSet(set);
    set->m_Sheets.reserve(table.images.size());
    for (const char16_t* image : table.images) set->m_Sheets.push_back(AcquireImage(image ? image : u""));
    set->m_Frames.assign(table.frames.size(), -1);
    set->m_SheetDef = &table;
    set->m_Smooth = static_cast<uint8_t>(smooth);
    set->m_BlendKind = blendKind;
    set->m_SheetsShared = 1;
    set->m_OwnsFrames = 1;
    set->m_CachedFrames = 0;  // the list's entries hold the sheets' references
    for (size_t i = 0; i < set->m_Sheets.size(); ++i) {
        const int sheet = static_cast<int>(i);
        // Both callbacks check that the set still lives (see QueueSpriteSetImage).
        list.AddGraph(
            set->m_Sheets[i],
            [set, sheet, life = set->m_Life.Watch()](bool success) {
                if (!life.expired()) SheetLoadedCallback(set, sheet, success);
            },
            [set, life = set->m_Life.Watch()](bool success) {
                if (!life.expired()) ReleaseSetCallback(set, success);
            });
    }
    return true;
}

void QueueSpriteSetSheetsSlot(int slot, Dorvik::Resource::AsyncLoadResourceList& list, const stSpriteSheetDef& table,
                              int smooth, int blendKind) {
    QueueSpriteSetSheets(list, table, SpriteSetAt(slot), smooth, blendKind);
}

void SheetLoadedCallback(CSpriteSet* set, int sheet, bool success) {
    if (!success || !set || !set->m_SheetDef) return;
    // A set released (or loaded again) before its list was polled has no such sheet.
    if (sheet < 0 || sheet >= static_cast<int>(set->m_Sheets.size())) return;
    const int sheetHandle = set->m_Sheets[sheet];
    const auto& frames = set->m_SheetDef->frames;
    for (size_t f = 0; f < frames.size() && f < set->m_Frames.size(); ++f) {
        const stSpriteFrame& frame = frames[f];
        if (frame.sheet != sheet) continue;
        // A frame already cut keeps its sub-image, which a second cut would leak.
        if (set->m_Frames[f] != -1) continue;
        set->m_Frames[f] = CreateSubImage(static_cast<uint16_t>(frame.x), static_cast<uint16_t>(frame.y),
                                          static_cast<uint16_t>(frame.w), static_cast<uint16_t>(frame.h), sheetHandle);
    }
}

void ReleaseSetCallback(CSpriteSet* set, bool) { ReleaseSpriteSet(set); }

void DrawImage(CSpriteSet* set, const stDrawRect& source, const stDrawRect& destination, uint16_t priority, int angle,
               float, float, stColor colour, int flip) {
    if (!set || set->m_Frames.empty() || colour.Alpha() == 0) return;
    // A destination width of 0 (or below) is still queued; only its height is checked.
    if (source.w <= 0 || source.h <= 0 || destination.h <= 0) return;
    stDrawRequest r = MakeDrawRequest(DRAW_IMAGE_RECT, set, priority, colour.m_Argb);
    r.m_Source = source;
    r.m_Destination = destination;
    r.m_Angle = angle;
    r.m_Flip = flip;
    PushDrawRequest(r);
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
        if (GetImageSize(set->m_Frames[frame], &w, &h) == -1) return;
        DrawImage(set, stDrawRect(0, 0, float(w), float(h)), stDrawRect(x, y, float(w) * scaleX, float(h) * scaleY),
                  priority, angle, centreX, centreY, colour, flip);
        return;
    }
    if (frame >= set->m_SheetDef->FrameCount()) return;
    stDrawRequest r = MakeDrawRequest(DRAW_SPRITE_FRAME, set, priority, colour.m_Argb);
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
    PushDrawRequest(r);
}

void DrawImageSlot(int slot, const stDrawRect& source, const stDrawRect& destination, uint16_t priority,
                   stColor colour) {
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
