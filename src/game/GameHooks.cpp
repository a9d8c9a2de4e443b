/*
 * Points the hook tables of the lower layers (effect host, save hooks, music host, wipe and stage
 * hooks) at small functions that read or write the game's globals. The save hooks copy a slot's
 * place and the heroine's stats between the per-slot arrays of cSaveData and g_WorldNo, g_StageNo,
 * g_StageSelect and g_Player. Restore and capture cover the same fields, except that capture
 * leaves the stored world and stage alone on the title screen. The effect hooks give effects the
 * camera, the view's corner, the heroine's state and water tests. InstallGameHooks sets every
 * entry in one pass and ends with the shop's own hooks.
 */
#include "game/GameHooks.h"

#include <cstdint>
#include <vector>

#include "adv/ADVManager.h"
#include "core/FrameLoop.h"
#include "core/SaveData.h"
#include "core/SaveHooks.h"
#include "core/Wipe.h"
#include "framework/sound/BgmManager.h"
#include "frontend/KeyMap.h"
#include "frontend/Options.h"
#include "frontend/Shop.h"
#include "frontend/StageSelect.h"
#include "frontend/Title.h"
#include "frontend/WorldMap.h"
#include "player/Player.h"
#include "sprites/EffectHost.h"
#include "stagecore/Achievements.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/StageBackground.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"

namespace {


void ClearPlace() {
    g_WorldNo = 0;
    g_StageNo = 0;
}

// A slot's return point on the map is reset to the fixed point (100, 300).
void ResetSlotPlace() {
    g_StageSelect.m_ReturnPoint.x = 100.0f;
    g_StageSelect.m_ReturnPoint.y = 300.0f;
}

// s indexes every per-slot array and is not checked here, so it must be a valid slot index.
void RestoreSlot(const cSaveData& d, int s) {
    g_WorldNo = d.m_World[s];
    g_StageNo = d.m_Stage[s];
    g_StageSelect.m_WorldMapNo = d.m_MapCursor[s];
    g_Player.m_PrevX = d.m_PlayerX[s];
    g_Player.m_PrevY = d.m_PlayerY[s];
    g_StageSelect.m_MapPosX = d.m_MapPosX[s];
    g_StageSelect.m_MapPosY = d.m_MapPosY[s];
    g_Player.m_Level = d.m_Level[s];
    g_Player.m_Exp = d.m_Exp[s];
    g_Player.m_Attack = d.m_Attack[s];
    g_Player.m_MaxHp = d.m_MaxHp[s];
    g_Player.m_NextExp = d.m_NextExp[s];
}

void CaptureSlot(cSaveData& d, int s) {
    d.m_MapCursor[s] = g_StageSelect.m_WorldMapNo;
    // On the title screen the slot keeps its stored world and stage. Every other mode stores the
    // current pair.
    if (g_GameMode != GAME_MODE_TITLE) {
        d.m_World[s] = g_WorldNo;
        d.m_Stage[s] = g_StageNo;
    }
    d.m_PlayerX[s] = g_Player.m_PrevX;
    d.m_PlayerY[s] = g_Player.m_PrevY;
    d.m_MapPosX[s] = g_StageSelect.m_MapPosX;
    d.m_MapPosY[s] = g_StageSelect.m_MapPosY;
    d.m_MaxHp[s] = g_Player.m_MaxHp;
    d.m_Level[s] = g_Player.m_Level;
    d.m_Exp[s] = g_Player.m_Exp;
    d.m_Attack[s] = g_Player.m_Attack;
    d.m_NextExp[s] = g_Player.m_NextExp;
}

// The cursor takes the slot as held before this read, so only the second read at start-up
// puts it on the slot the file names (kept as the game has it).
void GlobalSaveRead(int lastSlotBefore) { g_TitleScreen.m_SlotCursor = lastSlotBefore; }

// The music controller takes its volume from the global save, not from the slot.
int MusicVolume() { return g_GlobalSave.m_BgmVolume; }
bool InStage() { return g_GameMode == GAME_MODE_STAGE; }

// The talk engine is made on first use, whichever of its entries comes first.
void TalkStart(int scenario) { GetADVManager()->StartScenario(scenario); }
void TalkUpdate() { GetADVManager()->Update(); }
bool TalkFinished() { return GetADVManager()->IsFinished(); }
void TalkEnd() { GetADVManager()->EndScene(); }
void TalkDraw() { GetADVManager()->Draw(); }

void CreateEffectInRing(float x, float y, int kind, float value, int angle, int intValue, int alpha, int alphaStep,
                        float scale, float value2, int life) {
    g_CharacterManager.CreateEffect(x, y, kind, value, angle, intValue, alpha, alphaStep, scale, value2, life);
}

void EffectCamera(float& x, float& y) {
    x = g_Camera.m_X;
    y = g_Camera.m_Y;
}

void EffectViewTopLeft(float& left, float& top) {
    left = g_StageScene.m_View[0];
    top = g_StageScene.m_View[2];
}

void EffectHeroine(stEffectHeroine& heroine) {
    const cPlayerBase& p = PlayerBase();
    heroine.m_PrevX = p.m_PrevX;
    heroine.m_PrevY = p.m_PrevY;
    heroine.m_Vx = p.m_Vx;
    heroine.m_Vy = p.m_Vy;
    // Facing is the low bit of the animation state, and m_ActiveSlot & 1 keeps the magic index at
    // 0 or 1.
    heroine.m_FacingBit = p.m_AnimState & 1;
    heroine.m_Hp = p.m_Hp;
    heroine.m_ActiveMagic = p.m_MagicKind[p.m_ActiveSlot & 1];
    heroine.m_Attacking = p.m_Attacking;
    heroine.m_SpeedUpFrames = p.m_SpeedUpFrames;
}

int EffectGravitySign() { return g_GravitySign; }
int EffectFreezeFrames() { return g_FreezeFrames; }
int EffectSlowFrames() { return g_SlowFrames; }

constexpr int kWaterKind = 12;

bool IsLiveWater(const cEnemyObjectBase* o) { return o && o->m_Active == 1 && o->m_Kind == kWaterKind; }

bool InWater(const cEnemyObjectBase& o, float x, float y, bool wholeStage) {
    // A water object whose m_ParamA is 1 counts as covering the whole stage, but only when the
    // caller asks with wholeStage.
    if (wholeStage && o.m_ParamA == 1.0f) return true;
    // The inequalities are strict, so a point exactly on the box's edge is not in water.
    return o.m_BoxLeft < x && x < o.m_BoxRight && o.m_BoxTop < y && y < o.m_BoxBottom;
}

bool EffectInWater(float x, float y, bool wholeStage) {
    const CharacterManager& cm = g_CharacterManager;
    // Outside an effect pass, each call scans the whole stage list.
    if (!cm.m_RunningEffects) {
        for (const auto& o : cm.m_StageObjects)
            if (IsLiveWater(o.get()) && InWater(*o, x, y, wholeStage)) return true;
        return false;
    }
    // Many effects ask in one pass, and the stage list holds hundreds of objects: the live
    // water objects, in list order, are found once per pass.
    static std::vector<const cEnemyObjectBase*> water;
    static uint64_t waterPass = 0;
    // The cache is rebuilt when the pass number changes, and list order is kept, so the answer
    // matches the uncached scan. The cached pointers are only trusted within one pass.
    if (waterPass != cm.m_EffectPass) {
        water.clear();
        for (const auto& o : cm.m_StageObjects)
            if (IsLiveWater(o.get())) water.push_back(o.get());
        waterPass = cm.m_EffectPass;
    }
    for (const cEnemyObjectBase* o : water)
        if (InWater(*o, x, y, wholeStage)) return true;
    return false;
}

}  // namespace

void InstallGameHooks() {
    // These are positional initialisers, so their order must follow the member order of
    // g_EffectHost; the water test comes before the slow frames here.
    g_EffectHost = {CreateEffectInRing, EffectCamera, EffectViewTopLeft, EffectHeroine, EffectGravitySign,
                    EffectFreezeFrames, EffectInWater, EffectSlowFrames};
    g_SaveHooks.m_ClearPlace = ClearPlace;
    g_SaveHooks.m_ResetSlotPlace = ResetSlotPlace;
    g_SaveHooks.m_Restore = RestoreSlot;
    g_SaveHooks.m_Capture = CaptureSlot;
    g_SaveHooks.m_GlobalSaveRead = GlobalSaveRead;
    g_SaveHooks.m_FolderMadeAgain = WriteStoredKeyMap;
    g_BgmHost.m_MusicVolume = MusicVolume;
    g_BgmHost.m_InStage = InStage;
    // Music treats the heroine as invincible while the magic in her active slot is
    // MAGIC_INVINCIBLE.
    g_BgmInvincibilityActive = [] {
        const cPlayerBase& p = PlayerBase();
        return p.m_MagicKind[p.m_ActiveSlot & 1] == MAGIC_INVINCIBLE;
    };
    // The wipe creates effects exactly as CreateEffectInRing does, through the same
    // CharacterManager call.
    g_WipeHooks.m_CreateEffect = [](float x, float y, int kind, float value, int angle, int intValue, int alpha,
                                    int alphaStep, float scale, float value2, int life) {
        g_CharacterManager.CreateEffect(x, y, kind, value, angle, intValue, alpha, alphaStep, scale, value2, life);
    };
    g_StageHooks.m_TalkStart = TalkStart;
    g_StageHooks.m_TalkUpdate = TalkUpdate;
    g_StageHooks.m_TalkFinished = TalkFinished;
    g_StageHooks.m_TalkEnd = TalkEnd;
    g_StageHooks.m_TalkDraw = TalkDraw;
    g_StageHooks.m_ResetTitle = ResetTitle;
    g_StageHooks.m_OptionsOpen = ResetConfigScreen;
    g_StageHooks.m_OptionsUpdate = UpdateConfigScreen;
    g_StageHooks.m_OptionsDraw = DrawConfigScreen;
    g_StageHooks.m_CheckWorldClearAchievements = CheckWorldClearAchievements;
    g_StageHooks.m_CheckStarFragmentAchievements = CheckStarFragmentAchievements;
    // The hurt effect appears at the heroine's current position, not at her previous one.
    g_StageHooks.m_PlayerHurtEffect = [] { SpawnPlayerHurtEffect(g_Player.m_X, g_Player.m_Y); };
    g_ClearWorldMapResourcesReady = ClearWorldMapLoaded;
    InstallShopHooks();
}
