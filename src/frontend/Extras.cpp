#include "frontend/Extras.h"

#include "framework/draw/SpriteSet.h"
#include "framework/sound/SoundGlobals.h"
#include "frontend/Title.h"
#include "framework/input/Input.h"
#include "sprites/SpriteSetId.h"
#include "sprites/SpriteSlotLoad.h"

stExtras g_Extras;

namespace {

constexpr float kColumnX[4] = {164.0f, 344.0f, 632.0f, 924.0f};
constexpr int kFrameCounterWrap = 100000;

}  // namespace

void LoadExtrasImages() {
    auto& e = g_Extras;
    if (e.m_ImagesLoaded) return;
    for (const auto& load : SpriteSlotLoads()) {
        if (load.m_Loader != SLOT_LOADER_EXTRAS_IMAGES || !load.m_Image) continue;
        LoadSpriteSet(load.m_Image, SpriteSetAt(load.m_Slot), load.m_Smooth, load.m_BlendKind);
    }
    e.m_ImagesLoaded = 1;
}

void ReleaseExtrasImages() {
    if (!g_Extras.m_ImagesLoaded) return;
    g_Extras.m_ImagesLoaded = 0;
    for (int slot = SPR_CUTIN_01; slot <= SPR_STAND_COELA; ++slot) ReleaseSpriteSet(slot);
}

void OpenExtras() {
    LoadExtrasImages();
    auto& e = g_Extras;
    e.m_FrameCounter = 0;
    e.m_State = EXTRAS_MENU;
    e.m_MenuCursor = 0;
    e.m_GalleryIndex = 0;
    e.m_MusicIndex = 0;
    e.m_ZoomAlpha = 0;
    e.m_Zoomed = 0;
    e.m_RepeatCounter = 0;
    e.m_FadeAlpha = 0;
    for (int i = 0; i < 4; ++i) {
        e.m_ColumnX[i] = kColumnX[i];
        e.m_ColumnY[i] = 260.0f;
        e.m_ColumnScale[i] = 0.5f;
    }
    g_TitleScreen.m_FrameCounter = 0;
    g_TitleScreen.m_State = TITLE_EXTRAS;
    PlayMenuSound(g_Se_titledecide);
}

void UpdateExtras() {
    auto& e = g_Extras;
    e.m_FrameCounter = (e.m_FrameCounter + 1) % kFrameCounterWrap;
    if (e.m_State == EXTRAS_MENU && e.m_FrameCounter > 1 && TitleHit(BTN_CANCEL)) {
        g_TitleScreen.m_State = TITLE_MENU;
        g_TitleScreen.m_FrameCounter = 0;
        PlayMenuSound(g_Se_menucancel);
    }
}

void DrawExtras() {}
