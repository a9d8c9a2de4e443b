#include "frontend/Title.h"

#include "core/FrameLoop.h"
#include "framework/draw/SpriteSet.h"
#include "framework/sound/BgmManager.h"
#include "framework/sound/SoundGlobals.h"
#include "sprites/SpriteSlotLoad.h"

stTitleScreen g_TitleScreen;

void UpdateTitle() { EndFrame(0xFFFFFFFFu); }

void ResetTitle() {
    auto& t = g_TitleScreen;
    t.m_State = t.m_FirstRun ? 7 : -1;
    g_BgmManager.Play(20);
}

void LoadTitleResources() {
    auto& t = g_TitleScreen;
    t.m_Loaded = 0;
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
    // The sounds go once per run: a second call (the world map returning to the title)
    // queues the pictures again but keeps the players it has.
    if (!t.m_SoundsQueued) {
        QueueNamedSounds(t.m_SoundList, TITLE_SOUND_LOADS, 3);
        t.m_SoundsQueued = 1;
    }
}
