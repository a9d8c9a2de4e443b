#include "frontend/Title.h"

#include "core/FrameLoop.h"
#include "core/SaveGlobal.h"
#include "framework/draw/SpriteSet.h"
#include "framework/sound/BgmManager.h"
#include "framework/sound/SoundGlobals.h"
#include "platform/KitSystem.h"
#include "sprites/SpriteSetId.h"
#include "sprites/SpriteSlotLoad.h"

stTitleScreen g_TitleScreen;

namespace {

constexpr int kFrameCounterCap = 100000;
constexpr uint16_t kBackdropPriority = 42767;

void DrawTitleScreen() {
    auto& t = g_TitleScreen;
    if (!t.m_Loaded) {
        // The loading backdrop: a frame of the shared sheet stretched over the screen. That
        // sheet is on the list itself, so the backdrop appears once it has decoded; until
        // then the kit draws nothing for it.
        DrawSpriteSlot(SPR_SYSTEM_COMMON, 0, 0, 0, kBackdropPriority, 1280, 800, stColor(255, 64, 64, 64), 0);
        return;
    }
    ++t.m_MenuTimer;
    DrawImageSlot(SPR_TITLE_BG, stDrawRect(0, 0, 1280, 720), stDrawRect(0, 0, 1280, 720), kBackdropPriority,
                  stColor(0xFFFFFFFFu));
}

}  // namespace

void DrawTitle() { EndFrame(0xFFFFFFFFu, DrawTitleScreen); }

void UpdateTitle() {
    auto& t = g_TitleScreen;
    if (t.m_FrameCounter < kFrameCounterCap) ++t.m_FrameCounter;
    DrawTitle();
    if (!t.m_Loaded && t.m_LoadList.IsLoaded()) {
        t.m_Loaded = 1;
        if (g_SeGroupe) g_SeGroupe->SetVolume(static_cast<float>(g_SeVolume) / 100);
        if (g_VoiceGroupe) g_VoiceGroupe->SetVolume(static_cast<float>(g_VoiceVolume) / 100);
    }
}

void ResetTitle() {
    auto& t = g_TitleScreen;
    t.m_State = t.m_FirstRun ? 7 : -1;
    t.m_FrameCounter = 0;
    t.m_MenuTimer = 0;
    g_BgmManager.Play(20);
}

void LoadTitleResources() {
    auto& t = g_TitleScreen;
    t.m_Loaded = 0;
    // Start-up runs with background loading off; these are queued with it on so that the
    // first frames need not wait for their decoding. The list makes them ready in queue
    // order however the workers finish, and the title waits for the whole list.
    const int wasAsync = IsAsyncLoadingEnabled();
    EnableAsyncLoading(1);
    // The slot table lists the title's pictures in the order they are queued.
    for (const auto& load : SpriteSlotLoads()) {
        if (load.m_Loader != SLOT_LOADER_TITLE_RESOURCES) continue;
        CSpriteSet* set = SpriteSetAt(load.m_Slot);
        if (load.m_Image) {
            QueueSpriteSetImage(t.m_LoadList, load.m_Image, set, load.m_Smooth, load.m_BlendKind);
        } else if (load.m_Sheet) {
            QueueSpriteSetSheets(t.m_LoadList, *load.m_Sheet, set, load.m_Smooth, load.m_BlendKind);
        }
    }
    EnableAsyncLoading(wasAsync);
    // The sounds go once per run: a second call (the world map returning to the title)
    // queues the pictures again but keeps the players it has.
    if (!t.m_SoundsQueued) {
        QueueNamedSounds(t.m_SoundList, TITLE_SOUND_LOADS, 3);
        t.m_SoundsQueued = 1;
    }
}
