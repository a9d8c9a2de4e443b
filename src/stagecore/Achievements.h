// The 50 achievements shared by every save slot (g_AchievementFlags in the global save): their
// ids, the unlock rule and the two progress checks over the current slot's records.
#pragma once

enum eAchievement {
    ACH_FIRST_MAGIC = 0,
    ACH_FIRST_CLEAR = 1,
    ACH_FIRST_PURCHASE = 2,
    ACH_FIRST_STAR_FRAGMENT = 3,
    ACH_WORLD1_CLEAR = 4,
    ACH_WORLD1_ALL_STARS = 5,
    ACH_WORLD1_BOSS_NO_DAMAGE = 6,
    ACH_WORLD1_ALL_STAGES = 7,
    ACH_WORLD2_CLEAR = 8,
    ACH_WORLD2_ALL_STARS = 9,
    ACH_WORLD2_BOSS_NO_DAMAGE = 10,
    ACH_WORLD2_ALL_STAGES = 11,
    ACH_WORLD3_CLEAR = 12,
    ACH_WORLD3_ALL_STARS = 13,
    ACH_WORLD3_BOSS_NO_DAMAGE = 14,
    ACH_WORLD3_ALL_STAGES = 15,
    ACH_WORLD4_CLEAR = 16,
    ACH_WORLD4_ALL_STARS = 17,
    ACH_WORLD4_BOSS_NO_DAMAGE = 18,
    ACH_WORLD4_ALL_STAGES = 19,
    ACH_WORLD5_CLEAR = 20,  // kept: nothing unlocks 20 and 22 (so the list never hints at 21-23)
    ACH_WORLD5_ALL_STARS = 21,
    ACH_WORLD5_BOSS_NO_DAMAGE = 22,
    ACH_WORLD5_ALL_STAGES = 23,
    ACH_WORLD6_CLEAR = 24,
    ACH_WORLD6_ALL_STARS = 25,
    ACH_WORLD6_BOSS_NO_DAMAGE = 26,
    ACH_WORLD6_ALL_STAGES = 27,
    ACH_MISS_100 = 28,
    ACH_SPENT_10000 = 29,
    ACH_CLEAR_MISS_20 = 30,
    ACH_CLEAR_120_MIN = 31,
    ACH_CLEAR_NO_SHOP = 32,
    ACH_ALL_STARS = 33,
    ACH_COUNT = 50,
};

// Unlocks `id` once: sets its flag and posts the stage's notice banner (kind 3). False, and
// nothing posted, when it was unlocked already or is no achievement.
bool UnlockAchievement(int id);
// Sets the flag and posts the banner whether or not it was set (the no-damage boss clears).
void ShowAchievement(int id);

// The all-stages achievements of the worlds whose stages the current slot has all cleared,
// then ACH_CLEAR_NO_SHOP once all six are in.
void CheckWorldClearAchievements();
// The all-fragments achievements of the worlds whose fragments the current slot holds, then
// ACH_ALL_STARS once all six are in.
void CheckStarFragmentAchievements();
