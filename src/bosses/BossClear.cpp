// What a world boss's clear writes into the save slot, once, on the clear action's first frame.
#include "core/SaveData.h"
#include "core/SaveGlobal.h"
#include "framework/sound/SoundGlobals.h"
#include "framework/sound/SoundPlayer.h"
#include "player/Player.h"
#include "stagecore/Achievements.h"
#include "stagecore/BossBase.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"
#include "stagecore/StageSelect.h"

namespace {
void PlaySecretMoon() {
    if (g_Se_secretmoon) static_cast<SoundPlayer::ISound*>(g_Se_secretmoon)->Play();
}
}  // namespace

void cBossBase::RecordClear(int firstDefeatAchievement, int noDamageAchievement, bool noDamageOnce) {
    cSaveData& d = g_SaveData;
    const bool slotValid = d.m_Slot >= 0 && d.m_Slot < SAVE_SLOTS;
    if (slotValid && g_WorldNo > d.m_WorldReached[d.m_Slot]) d.m_WorldReached[d.m_Slot] = g_WorldNo;

    // The no-damage banner shows on every such clear, unlocked before or not (kept), unless
    // the boss asks for it only while the achievement is locked.
    bool played = false;
    const bool noDamageLocked = noDamageAchievement >= 0 && noDamageAchievement < ACH_COUNT &&
                                !g_AchievementFlags[noDamageAchievement];
    if (g_BossNoDamage == 1 && (!noDamageOnce || noDamageLocked)) {
        PlaySecretMoon();
        played = true;
        ShowAchievement(noDamageAchievement);
    }
    if (firstDefeatAchievement >= 0 && firstDefeatAchievement < ACH_COUNT && !g_AchievementFlags[firstDefeatAchievement]) {
        if (!played) PlaySecretMoon();
        UnlockAchievement(firstDefeatAchievement);
    }

    RecordStageClear();
    g_Player.m_AnimCounter = 0;
    g_Player.m_Locked = 1;
}

void cBossBase::RecordStageClear() {
    cSaveData& d = g_SaveData;
    if (d.m_Slot < 0 || d.m_Slot >= SAVE_SLOTS) return;
    if (int* clears = StageCell(d.m_StageClears[d.m_Slot], g_WorldNo, g_StageNo)) {
        ++*clears;
    } else {
        ReportStageRecordDropped(g_WorldNo, g_StageNo);
    }
    RecordFragments(g_StageScene.m_StageFragments);
}
