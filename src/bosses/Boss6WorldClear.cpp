// The last boss beaten: the closing talk, the clear and the end-of-game achievements, and the
// same map entered again for the closing scene.
#include "bosses/Boss6World.h"

#include "core/SaveData.h"
#include "core/SaveGlobal.h"
#include "core/Wipe.h"
#include "framework/sound/SoundGlobals.h"
#include "player/Player.h"
#include "stagecore/Achievements.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageSelect.h"
#include "stagecore/StageScene.h"

using coela::Heroine;

namespace {
constexpr int TALK_AFTER = 20;
constexpr int CLOSING_STORY_STEP = 5;
constexpr int CLOSING_COL = 20, CLOSING_ROW = 150;
constexpr int CLOSING_WIPE = 17;
constexpr int LEAVE_FRAMES = 60;
// 7200 seconds is 120 minutes, the limit for ACH_CLEAR_120_MIN.
constexpr int MAX_PLAY_SECONDS = 7200;
constexpr int MAX_MISSES = 20;
constexpr int VICTORY_POSE = 105;

// The end-of-game unlocks of one clear: the first one that happens plays the sound.
class cUnlocks {
public:
    // An unearned or already flagged unlock does nothing. The sound plays only on the first real
    // unlock of this object, and m_Played is set even when the sound is not loaded.
    void Unlock(bool earned, int id) {
        if (!earned || g_AchievementFlags[id]) return;
        if (!m_Played && g_Se_secretmoon) static_cast<SoundPlayer::ISound*>(g_Se_secretmoon)->Play();
        m_Played = true;
        UnlockAchievement(id);
    }

private:
    bool m_Played = false;
};
}  // namespace

void Boss_6World::AfterFight() { AfterFightTalk(TALK_AFTER, &Boss_6World::OnCleared); }

void Boss_6World::OnCleared() {
    cPlayer& her = Heroine();
    // The record and unlock work runs while m_Timer is 0 or 1.
    if (m_Timer <= 1) {
        cSaveData& d = g_SaveData;
        const int s = d.m_Slot;
        // The slot index guards every per-slot array: an invalid slot skips the world record and
        // the three unlocks that read save data.
        const bool slotValid = s >= 0 && s < SAVE_SLOTS;
        // The reached world is only ever raised, never lowered.
        if (slotValid && g_WorldNo > d.m_WorldReached[s]) d.m_WorldReached[s] = g_WorldNo;
        cUnlocks unlocks;
        unlocks.Unlock(g_BossNoDamage == 1, ACH_WORLD6_BOSS_NO_DAMAGE);
        unlocks.Unlock(true, ACH_WORLD6_CLEAR);
        if (slotValid) {
            unlocks.Unlock(d.m_PlaySeconds[s] <= MAX_PLAY_SECONDS, ACH_CLEAR_120_MIN);
            unlocks.Unlock(d.m_Misses[s] <= MAX_MISSES, ACH_CLEAR_MISS_20);
            unlocks.Unlock(d.m_MoneySpent[s] <= 0, ACH_CLEAR_NO_SHOP);
        }
        RecordStageClear();
        CheckStarFragmentAchievements();
        CheckWorldClearAchievements();
        her.m_AnimCounter = 0;
        her.m_Locked = 1;
    }
    if (her.m_PrevX < m_PrevX) m_Facing = 1;
    // Both the current and the previous animation state are set to the victory pose every frame,
    // so nothing else can replace it.
    her.m_AnimState = her.m_PrevAnimState = VICTORY_POSE;
    // From LEAVE_FRAMES on, the wipe starts and the stage switches to a map change. The story step
    // and entry cell are set first, for that change to read.
    if (m_Timer >= LEAVE_FRAMES) {
        g_WipeManager.WipeSet(CLOSING_WIPE);
        g_MapPhase = CLOSING_STORY_STEP;
        g_EntryCol = CLOSING_COL;
        g_EntryRow = CLOSING_ROW;
        g_StageScene.m_State = STAGE_MAP_CHANGE;
        g_StageScene.m_StateFrames = 0;
    }
}
