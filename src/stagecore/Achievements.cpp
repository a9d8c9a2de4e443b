/*
 * Sets achievement flags, posts the stage notice banner, and checks the current save slot's stage
 * clears and star fragments against fixed per-world sizes. Each check skips worlds already
 * unlocked and unlocks through UnlockAchievement, which refuses repeats. It then grants the
 * game-wide achievement once all six world achievements are set. A save slot index outside
 * 0..SAVE_SLOTS-1 makes both checks do nothing.
 */
#include "stagecore/Achievements.h"

#include "core/SaveData.h"
#include "core/SaveGlobal.h"
#include "stagecore/StageScene.h"

namespace {

struct stWorldSize {
    int m_ClearStages;     // stages 1..n count for the all-stages achievement
    int m_FragmentStages;  // stages 1..n count for the all-fragments achievement
    int m_FragmentsNeeded;
};
// Worlds 1-6. World 3's last stage has no fragments that count.
constexpr stWorldSize WORLD_SIZES[6] = {{6, 6, 18}, {7, 7, 21}, {7, 6, 18}, {10, 10, 30}, {9, 9, 27}, {8, 8, 24}};

int CurrentSlot() {
    const int s = g_SaveData.m_Slot;
    return s >= 0 && s < SAVE_SLOTS ? s : -1;
}

// Tests ids first, first+step, up to first+5*step; for example, first 7 and step 4 tests 7, 11,
// 15, 19, 23 and 27.
bool AllUnlocked(int first, int step) {
    for (int w = 0; w < 6; ++w)
        if (!g_AchievementFlags[first + step * w]) return false;
    return true;
}

void PostBanner() {
    stStageNotice& n = g_StageScene.m_Notice;
    n.m_X = -600.0f;
    n.m_Y = 660.0f;
    n.m_Width = 20.0f;
    n.m_Kind = NOTICE_ACHIEVEMENT;
    n.m_Frames = 0;
    n.m_Alpha = 10;
    n.m_Active = 1;
}

}  // namespace

void ShowAchievement(int id) {
    if (id < 0 || id >= ACH_COUNT) return;
    g_AchievementFlags[id] = 1;
    PostBanner();
}

bool UnlockAchievement(int id) {
    if (id < 0 || id >= ACH_COUNT || g_AchievementFlags[id]) return false;
    ShowAchievement(id);
    return true;
}

void CheckWorldClearAchievements() {
    const int s = CurrentSlot();
    if (s < 0) return;
    for (int w = 1; w <= 6; ++w) {
        // World 1 gives id 7 and world 6 gives 27, the all-stages entries of the enum.
        const int id = 4 * w + 3;
        if (g_AchievementFlags[id]) continue;
        const int stages = WORLD_SIZES[w - 1].m_ClearStages;
        int cleared = 0;
        // A stage counts once when either of the two clear records holds a value of at least 1 for
        // it.
        for (int i = 1; i <= stages; ++i)
            if (ReadStageCell(g_SaveData.m_StageClears[s], w, i) >= 1 || ReadStageCell(g_SaveData.m_StageClearsB[s], w, i) >= 1)
                ++cleared;
        if (cleared >= stages) UnlockAchievement(id);
    }
    // Kept: the game cleared without the shop also comes from clearing every stage of every
    // world, shop or not.
    if (!g_AchievementFlags[ACH_CLEAR_NO_SHOP] && AllUnlocked(ACH_WORLD1_ALL_STAGES, 4)) UnlockAchievement(ACH_CLEAR_NO_SHOP);
}

void CheckStarFragmentAchievements() {
    const int s = CurrentSlot();
    if (s < 0) return;
    for (int w = 1; w <= 6; ++w) {
        // The ids are 5, 9, ..., 25, the all-stars entries of the enum.
        const int id = 4 * w + 1;
        if (g_AchievementFlags[id]) continue;
        int sum = 0;
        for (int i = 1; i <= WORLD_SIZES[w - 1].m_FragmentStages; ++i)
            for (int k = 0; k < 3; ++k)
                if (const int* cell = FragmentCell(g_SaveData.m_Fragments[s], w, i, k)) sum += *cell;
        if (sum >= WORLD_SIZES[w - 1].m_FragmentsNeeded) UnlockAchievement(id);
    }
    if (!g_AchievementFlags[ACH_ALL_STARS] && AllUnlocked(ACH_WORLD1_ALL_STARS, 4)) UnlockAchievement(ACH_ALL_STARS);
}
