/*
 * Sets up and draws the stage's backdrop through the shared g_StageBackground. SetStageBackground
 * picks and queues the images for a background id and resets colours. DrawStageBackground wraps or
 * clamps the layer offsets each frame, draws the back layer, an optional front layer and, on some
 * stages, a turning overlay, then spawns ambient effects. Layer sizes start at 2048 square and are
 * read from the loaded sheet or images on every SetStageBackground call, including a repeat of the
 * loaded id, which otherwise only resets colours and the frame counter.
 */
#include "stagecore/StageBackground.h"

#include "core/FrameLoop.h"
#include "framework/draw/SpriteSet.h"
#include "framework/util/Random.h"
#include "platform/KitImage.h"
#include "sprites/SpriteSetId.h"
#include "sprites/SpriteSlotLoad.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"
#include "stagecore/StageSelect.h"

stStageBackground g_StageBackground;
void (*g_ClearWorldMapResourcesReady)() = nullptr;

namespace {

constexpr uint16_t BACKGROUND_PRIORITY = 42767;
constexpr uint16_t OVERLAY_PRIORITY = 38767;
constexpr float LAYER_SIZE = 2048.0f;
// Index of each layer in the colour, flag and size arrays, and in the offset arrays.
enum { BACK = 0, FRONT = 1 };
enum { OFFSET_BACK = 1, OFFSET_FRONT = 2 };

// Only these ids draw the front layer; 60 and 61 also wrap it vertically instead of clamping it.
bool FrontLayerOn(int id) { return id == 20 || id == 30 || id == 31 || id == 60 || id == 61 || id == 150; }
bool WrapsVertically(int id) { return id == 60 || id == 61; }
bool IsCave(int id) { return id >= 40 && id <= 43; }

// A value in [lo, hi], both truncated to whole numbers.
int RandomIn(float lo, float hi) { return GetRandomRange(static_cast<int>(lo), static_cast<int>(hi)); }

// A sheet-based set gives frame sizes for one layer, or two when the front layer is on. An
// image-based set takes each of its first two images whose size query succeeds and leaves the rest
// at their old size. An empty or missing set changes nothing.
void TakeSizes(stStageBackground& bg) {
    CSpriteSet* set = SpriteSetAt(SPR_STAGE_BG);
    if (!set || set->m_Frames.empty()) return;
    if (const stSpriteSheetDef* table = set->m_SheetDef) {
        const int layers = bg.m_LayerOn[FRONT] ? 2 : 1;
        for (int i = 0; i < layers && i < table->FrameCount(); ++i) {
            bg.m_Size[i][0] = table->frames[i].srcW;
            bg.m_Size[i][1] = table->frames[i].srcH;
        }
        return;
    }
    for (size_t i = 0; i < 2 && i < set->m_Frames.size(); ++i) {
        int w = 0, h = 0;
        if (GetImageSize(set->m_Frames[i], &w, &h) == 0) {
            bg.m_Size[i][0] = static_cast<float>(w);
            bg.m_Size[i][1] = static_cast<float>(h);
        }
    }
}

stColor LayerColour(const stStageBackground& bg, int layer) {
    return stColor(bg.m_Alpha[layer], bg.m_Red[layer], bg.m_Green[layer], bg.m_Blue[layer]);
}

void DrawLayer(int frame, float x, float y, stColor colour) {
    DrawSprite(SpriteSetAt(SPR_STAGE_BG), frame, x, y, BACKGROUND_PRIORITY, 0, 0, 0.0f, 0.0f, 1.0f, 1.0f, colour, 0);
}

// Held between the top and the bottom of the layer.
void ClampVertical(float& v, float height) {
    // v is how far the layer is scrolled down; a 1500-pixel layer keeps v between 0 and 1500 -
    // VIEW_HEIGHT. The lower bound is checked last, so a layer shorter than the view is pinned to
    // 0.
    if (v >= height - VIEW_HEIGHT) v = height - VIEW_HEIGHT;
    if (v <= 0.0f) v = 0.0f;
}

// Keeps u in [-width, 0), so the layer's left edge is at or left of the screen; with width 2048, u
// 100 becomes -1948. Each bound moves u by one width only.
void WrapHorizontal(float& u, float width) {
    if (u < -width) u += width;
    if (u >= 0.0f) u -= width;
}

void SpawnAmbient(stStageBackground& bg) {
    const float camX = g_Camera.m_X, camY = g_Camera.m_Y;
    const int id = bg.m_Id;
    // Id 10's 45-frame effect counts the scene's state frames, while the others count the
    // background's own m_Frames, which SetStageBackground resets to 0.
    if (id == 10 && g_StageScene.m_StateFrames % 45 == 0) {
        const int y = RandomIn(0, 390);
        const int x = RandomIn(0, 1280);
        g_CharacterManager.CreateEffect(camX + x, camY + 360 + y, 28, 3.0f, 49152, 0, 255, 0, 1.0f, 0.0f, 0);
    }
    ++bg.m_Frames;
    const int f = bg.m_Frames;
    if (id == 10 && f % 990 == 0) g_CharacterManager.SpawnBackEffect(112, 1280.0f, 0.0f, 0, 0, 0, 0, 0);
    if (id == 30 && f % 35 == 0) g_CharacterManager.SpawnBackEffect(112, 0.0f, 0.0f, 0, 0, 0, 0, 0);
    if (IsCave(id) && f % 35 == 0) {
        const int y = RandomIn(camY + 200, camY + 620);
        const int x = RandomIn(camX, camX + 1280);
        g_CharacterManager.SpawnBackEffect(28, static_cast<float>(x), static_cast<float>(y), 0, 0, 0, 0, 0);
    }
    if (id == 50 && f % 14 == 0) {
        const int y = RandomIn(camY, camY + 520);
        const int x = RandomIn(camX, camX + 1050);
        g_CharacterManager.SpawnBackEffect(98, static_cast<float>(x), static_cast<float>(y), 3.0f, 16384, 0, 0, 0);
    }
    if (WrapsVertically(id) && f % 14 == 0) {
        const int y = RandomIn(camY + 100, camY + 620);
        const int x = RandomIn(camX, camX + 1050);
        g_CharacterManager.SpawnBackEffect(98, static_cast<float>(x), static_cast<float>(y), 1.0f, 49152, 0, 0, 0);
    }
}

}  // namespace

void SetStageBackground(int id) {
    stStageBackground& bg = g_StageBackground;
    // Colours reset on every call. The load below runs only for an id different from the loaded
    // one, so repeating an id keeps its images, alphas and offsets.
    for (int layer : {BACK, FRONT}) bg.m_Red[layer] = bg.m_Green[layer] = bg.m_Blue[layer] = 64;
    bg.m_Frames = 0;
    if (id != bg.m_LoadedId) {
        bg.m_Id = bg.m_LoadedId = id;
        for (auto& size : bg.m_Size) size[0] = size[1] = LAYER_SIZE;
        for (int& alpha : bg.m_Alpha) alpha = 255;
        if (g_GameMode == GAME_MODE_WORLD_MAP) {
            if (g_ClearWorldMapResourcesReady) g_ClearWorldMapResourcesReady();
        } else {
            g_StageScene.m_ResourcesReady = 0;
        }
        for (int slot : {11, 12, 13, 14, 15, 16, 19, 55}) ReleaseSpriteSet(slot);

        if (const stStageBackgroundSource* source = FindStageBackgroundSource(id)) {
            bg.m_LayerOn[BACK] = 1;
            bg.m_LayerOn[FRONT] = FrontLayerOn(id);
            bg.m_LayerOn[2] = 0;  // the third layer is never drawn
            auto& list = g_StageScene.m_ImageLoadList;
            if (source->m_Sheet) {
                QueueSpriteSetSheetsSlot(SPR_STAGE_BG, list, *source->m_Sheet, source->m_Smooth, source->m_BlendKind);
            } else {
                QueueSpriteSetImage(list, source->m_Image, SpriteSetAt(SPR_STAGE_BG), source->m_Smooth,
                                    source->m_BlendKind);
            }
            if (id == 0) {
                const stSpriteSlotLoad* effect = FindSpriteSlotLoad(SPR_BG_EFFECT);
                QueueSpriteSetImage(list, effect->m_Image, SpriteSetAt(SPR_BG_EFFECT), effect->m_Smooth,
                                    effect->m_BlendKind);
            }
            // Id 150 starts the back layer 1024 down and draws its front layer at alpha 40.
            if (id == 150) {
                bg.m_OffsetY[OFFSET_BACK] = 1024.0f;
                bg.m_Alpha[FRONT] = 40;
            }
        }
    }
    TakeSizes(bg);
}

void DrawStageBackground() {
    stStageBackground& bg = g_StageBackground;
    const float sx = g_Camera.m_ShakeOffsetX, sy = g_Camera.m_ShakeOffsetY;

    {
        const float w = bg.m_Size[BACK][0], h = bg.m_Size[BACK][1];
        float& u = bg.m_OffsetX[OFFSET_BACK];
        float& v = bg.m_OffsetY[OFFSET_BACK];
        ClampVertical(v, h);
        WrapHorizontal(u, w);
        const stColor colour = LayerColour(bg, BACK);
        // The vertical offset is subtracted, so a larger v shows a lower part of the layer, and
        // the camera shake moves both layers.
        DrawLayer(0, u + sx, sy - v, colour);
        // A second copy one width to the right fills the gap whenever the first ends before the
        // view's right edge. With w 2048 and u -1000, that happens whenever VIEW_WIDTH exceeds
        // 1048.
        if (u <= VIEW_WIDTH - w) DrawLayer(0, u + sx + w, sy - v, colour);
    }
    if (bg.m_LayerOn[FRONT]) {
        const float w = bg.m_Size[FRONT][0], h = bg.m_Size[FRONT][1];
        float& u = bg.m_OffsetX[OFFSET_FRONT];
        float& v = bg.m_OffsetY[OFFSET_FRONT];
        // A vertically wrapping layer keeps v in [0, h) by shifting it one height per frame, and
        // its horizontal offset is pinned to 0.
        if (WrapsVertically(bg.m_Id)) {
            if (v >= h) v -= h;
            if (v < 0.0f) v += h;
            u = 0.0f;
        } else {
            ClampVertical(v, h);
        }
        WrapHorizontal(u, w);
        const stColor colour = LayerColour(bg, FRONT);
        DrawLayer(1, u + sx, sy - v, colour);
        // Kept: the copies below the layer are placed 1024 down whatever its height.
        if (v >= h - VIEW_HEIGHT) {
            DrawLayer(1, u + sx + w, sy - v + 1024.0f, colour);
            DrawLayer(1, u + sx, sy - v + 1024.0f, colour);
        }
        if (u <= VIEW_WIDTH - w) DrawLayer(1, u + sx + w, sy - v, colour);
    }
    // Kept: the third layer's offsets move with the camera, but it is never drawn.

    SpawnAmbient(bg);

    // Caves, and world 6 stage 7 from map phase 2 on, get a tinted overlay sprite at 4x scale that
    // turns by 10 angle units each frame.
    if (IsCave(bg.m_Id) || (g_WorldNo == 6 && g_StageNo == 7 && g_MapPhase >= 2)) {
        bg.m_OverlayAngle += 10;
        DrawSprite(SpriteSetAt(SPR_DOT_84), 7, -160.0f, -440.0f, OVERLAY_PRIORITY, bg.m_OverlayAngle, 0, 0.0f, 0.0f,
                   4.0f, 4.0f, stColor(20, 64, 64, 64), 0);
    }
}
