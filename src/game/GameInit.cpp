#include "game/GameInit.h"

#include "core/App.h"
#include "core/FrameLoop.h"
#include "core/SaveData.h"
#include "framework/draw/SpriteSet.h"
#include "framework/font/FontTable.h"
#include "framework/sound/SoundFactory.h"
#include "framework/sound/SoundGlobals.h"
#include "frontend/KeyMap.h"
#include "frontend/Title.h"
#include "game/ObjectCreators.h"
#include "platform/KitSystem.h"
#include "platform/os/Os.h"
#include "player/Player.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/CharacterManager.h"

namespace {

// The first run is the one without a KeyMap.ini; its mere presence, even empty, is enough.
// Mended: it was opened to be looked for, and a FIFO as the file held start-up for good.
void MarkFirstRun() {
    if (!os::PathFileExists(g_SaveFolder + u"KeyMap.ini")) g_TitleScreen.m_FirstRun = 1;
}

}  // namespace

bool GameInit() {
    // In order; fonts load synchronously, and one that fails leaves its slot empty (slots 2
    // and 6-9 stay empty).
    void (*const steps[])() = {
        [] { ReadKeyMap(); },
        [] {
            g_CharacterManager.CreatePools();
            SetPlayerBase(&g_Player);
            InstallObjectCreators();
        },
        [] { ReadGlobalSave(); },
        [] { g_SaveData.Load(); },
        [] {
            g_SeGroupe = CreatePlayerGroupe();
            g_VoiceGroupe = CreatePlayerGroupe();
            MarkFirstRun();
        },
        [] {
            LoadTitleResources();
            ResetTitle();
        },
        [] { LoadSpriteSet(u"img/system/loading.png", SpriteSetAt(SPR_LOADING), 0, 1); },
        [] { LoadSpriteSet(u"img/system/wipe.png", SpriteSetAt(SPR_WIPE), 0, 1); },
        [] { LoadSpriteSet(u"img/addeffect.png", SpriteSetAt(SPR_ADD_EFFECT), 1, 2); },
        [] { LoadFont(u"font.nfq", GetFontSlot(0)); },
        [] { LoadFont(u"font_collection.nfq", GetFontSlot(1)); },
        [] { LoadFont(u"font_stasel.nfq", GetFontSlot(3)); },
        [] { LoadFont(u"font_config.nfq", GetFontSlot(4)); },
        [] { LoadFont(u"font_shop.nfq", GetFontSlot(5)); },
        [] {
            g_Player.EnterStage();
            g_GameMode = GAME_MODE_UPDATE_PROMPT;
        },
    };
    for (auto step : steps) {
        // A slow load must not hold the program when it is asked to end.
        if (IsEndRequested()) return false;
        step();
    }
    return true;
}

void ReleaseEffects() { g_CharacterManager.m_Effects.clear(); }
