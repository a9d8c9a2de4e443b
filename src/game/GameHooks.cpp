#include "game/GameHooks.h"

#include "core/FrameLoop.h"
#include "core/SaveData.h"
#include "core/SaveHooks.h"
#include "core/Wipe.h"
#include "framework/sound/BgmManager.h"
#include "frontend/StageSelect.h"
#include "frontend/Title.h"
#include "player/Player.h"
#include "stagecore/CharacterManager.h"

namespace {

constexpr int kStageMode = 5;

void ClearPlace() {
    g_WorldNo = 0;
    g_StageNo = 0;
}

void ResetSlotPlace() {
    g_StageSelect.m_ReturnPoint.x = 100.0f;
    g_StageSelect.m_ReturnPoint.y = 300.0f;
}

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
    if (g_GameMode != 0) {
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

int MusicVolume() { return g_GlobalSave.m_BgmVolume; }
bool InStage() { return g_GameMode == kStageMode; }

}  // namespace

void InstallGameHooks() {
    g_SaveHooks.m_ClearPlace = ClearPlace;
    g_SaveHooks.m_ResetSlotPlace = ResetSlotPlace;
    g_SaveHooks.m_Restore = RestoreSlot;
    g_SaveHooks.m_Capture = CaptureSlot;
    g_SaveHooks.m_GlobalSaveRead = GlobalSaveRead;
    g_BgmHost.m_MusicVolume = MusicVolume;
    g_BgmHost.m_InStage = InStage;
    g_WipeHooks.m_CreateEffect = [](float x, float y, int kind, float value, int angle, int intValue, int alpha,
                                    int alphaStep, float scale, float value2, int life) {
        g_CharacterManager.CreateEffect(x, y, kind, value, angle, intValue, alpha, alphaStep, scale, value2, life);
    };
}
