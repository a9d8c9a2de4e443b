// Achievements: the unlock rule with its banner, and the two progress checks over the current
// slot's clears and fragments.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>

#include "core/SaveData.h"
#include "core/SaveGlobal.h"
#include "stagecore/Achievements.h"
#include "stagecore/StageScene.h"

namespace {

// The counts of numbered stages per world, index 0 unused. A world's clear check reads stages 1
// through this count, so stage 0 (the hub) never counts. World 3 reads seven stages of clears but
// only six of fragments.
constexpr int CLEAR_STAGES[7] = {0, 6, 7, 7, 10, 9, 8};
constexpr int FRAGMENT_STAGES[7] = {0, 6, 7, 6, 10, 9, 8};

// Every test starts from nothing: all flags zero, slot 1 current, each slot's clear tables and
// fragment cells zeroed, and no banner showing.
class AchievementTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::fill(std::begin(g_AchievementFlags), std::end(g_AchievementFlags), 0);
        // Slot 1 is the one the checks read; the tests fill slot 0 to show that another slot's
        // progress is ignored.
        g_SaveData.m_Slot = 1;
        for (int s = 0; s < SAVE_SLOTS; ++s) {
            for (auto& row : g_SaveData.m_StageClears[s]) std::fill(std::begin(row), std::end(row), 0);
            for (auto& row : g_SaveData.m_StageClearsB[s]) std::fill(std::begin(row), std::end(row), 0);
            for (auto& row : g_SaveData.m_Fragments[s])
                for (auto& cell : row) std::fill(std::begin(cell), std::end(cell), 0);
        }
        HideBanner();
    }
    // Value-initialising the notice clears m_Active, so BannerUp reports false until something
    // posts again.
    static void HideBanner() { g_StageScene.m_Notice = stStageNotice{}; }
    static bool BannerUp() { return g_StageScene.m_Notice.m_Active && g_StageScene.m_Notice.m_Kind == NOTICE_ACHIEVEMENT; }

    // Writes 1 for stages 1..CLEAR_STAGES[world], into the secret-exit table when secretExit is
    // set and into the normal one otherwise.
    static void ClearWorld(int slot, int world, bool secretExit = false) {
        for (int i = 1; i <= CLEAR_STAGES[world]; ++i)
            WriteStageCell(secretExit ? g_SaveData.m_StageClearsB[slot] : g_SaveData.m_StageClears[slot], world, i, 1);
    }
    // Sets all three fragment cells (k = 0..2) of stages 1..FRAGMENT_STAGES[world].
    static void TakeFragments(int slot, int world) {
        for (int i = 1; i <= FRAGMENT_STAGES[world]; ++i)
            for (int k = 0; k < 3; ++k) *FragmentCell(g_SaveData.m_Fragments[slot], world, i, k) = 1;
    }
};

TEST_F(AchievementTest, UnlockSetsTheFlagAndPostsTheBannerOnce) {
    // Odd starting values show that an unlock overwrites the banner with its own start: x -600, y
    // 660, width 20, frame 0, alpha 10.
    g_StageScene.m_Notice.m_X = 123.0f;
    g_StageScene.m_Notice.m_Alpha = 200;
    EXPECT_TRUE(UnlockAchievement(ACH_FIRST_MAGIC));
    EXPECT_EQ(g_AchievementFlags[ACH_FIRST_MAGIC], 1);
    const stStageNotice& n = g_StageScene.m_Notice;
    EXPECT_TRUE(BannerUp());
    EXPECT_EQ(n.m_X, -600.0f);
    EXPECT_EQ(n.m_Y, 660.0f);
    EXPECT_EQ(n.m_Width, 20.0f);
    EXPECT_EQ(n.m_Frames, 0);
    EXPECT_EQ(n.m_Alpha, 10);

    HideBanner();
    // A second unlock of the same id returns false and posts nothing, while ShowAchievement posts
    // whether or not the flag is already set.
    EXPECT_FALSE(UnlockAchievement(ACH_FIRST_MAGIC));
    EXPECT_FALSE(BannerUp());
    // The no-damage boss clears show theirs on every qualifying defeat.
    ShowAchievement(ACH_FIRST_MAGIC);
    EXPECT_TRUE(BannerUp());

    HideBanner();
    // Ids below zero or at or past ACH_COUNT are refused, and ShowAchievement posts no banner for
    // them.
    for (int id : {-1, static_cast<int>(ACH_COUNT), 1000}) EXPECT_FALSE(UnlockAchievement(id));
    ShowAchievement(ACH_COUNT);
    EXPECT_FALSE(BannerUp());
}

TEST_F(AchievementTest, WorldClearNeedsEveryStageOfTheRangeInTheCurrentSlot) {
    for (int w = 1; w <= 6; ++w) {
        SCOPED_TRACE(w);
        // The flag these checks set for world w, for example 7 for world 1 and 27 for world 6.
        const int id = 4 * w + 3;
        ClearWorld(0, w);  // another slot's clears do not count
        WriteStageCell(g_SaveData.m_StageClears[1], w, 0, 1);  // nor does the hub stage
        // Stages 1..N-1 of the current slot, leaving only the last stage missing.
        for (int i = 1; i < CLEAR_STAGES[w]; ++i) WriteStageCell(g_SaveData.m_StageClears[1], w, i, 1);
        CheckWorldClearAchievements();
        EXPECT_EQ(g_AchievementFlags[id], 0);
        // The last stage cleared through its secret exit counts as well.
        WriteStageCell(g_SaveData.m_StageClearsB[1], w, CLEAR_STAGES[w], 2);
        CheckWorldClearAchievements();
        EXPECT_EQ(g_AchievementFlags[id], 1);
    }
    // Once all six worlds' flags are set, the same checks also set the no-shop flag.
    EXPECT_EQ(g_AchievementFlags[ACH_CLEAR_NO_SHOP], 1);
    // Nothing the checks do unlocks world 5's clear or its boss.
    EXPECT_EQ(g_AchievementFlags[ACH_WORLD5_CLEAR], 0);
    EXPECT_EQ(g_AchievementFlags[ACH_WORLD5_BOSS_NO_DAMAGE], 0);
}

TEST_F(AchievementTest, TheLastAllStagesUnlockAlsoUnlocksNoShopInOneCall) {
    // With worlds 1..5 already flagged, the single call that completes world 6 must set both world
    // 6's flag and no-shop.
    for (int w = 1; w <= 5; ++w) g_AchievementFlags[4 * w + 3] = 1;
    ClearWorld(1, 6, true);
    CheckWorldClearAchievements();
    EXPECT_EQ(g_AchievementFlags[ACH_WORLD6_ALL_STAGES], 1);
    EXPECT_EQ(g_AchievementFlags[ACH_CLEAR_NO_SHOP], 1);
    EXPECT_TRUE(BannerUp());
    // Unlocked stays unlocked whatever the slot holds.
    g_SaveData.m_Slot = 2;
    CheckWorldClearAchievements();
    EXPECT_EQ(g_AchievementFlags[ACH_WORLD6_ALL_STAGES], 1);
}

TEST_F(AchievementTest, FragmentsCountOverEachWorldsRange) {
    for (int w = 1; w <= 6; ++w) {
        SCOPED_TRACE(w);
        const int id = 4 * w + 1;
        TakeFragments(1, w);
        *FragmentCell(g_SaveData.m_Fragments[1], w, FRAGMENT_STAGES[w], 2) = 0;
        CheckStarFragmentAchievements();
        EXPECT_EQ(g_AchievementFlags[id], 0);
        *FragmentCell(g_SaveData.m_Fragments[1], w, FRAGMENT_STAGES[w], 2) = 1;
        // This is read before the check on every pass, so all-stars can only come on once world 6
        // completes the set.
        EXPECT_EQ(g_AchievementFlags[ACH_ALL_STARS], 0);
        CheckStarFragmentAchievements();
        EXPECT_EQ(g_AchievementFlags[id], 1);
    }
    EXPECT_EQ(g_AchievementFlags[ACH_ALL_STARS], 1);
}

TEST_F(AchievementTest, WorldThreeCountsSixStagesOfFragmentsButSevenOfClears) {
    // Fragments of stage 7 alone do not make up for stage 1's.
    TakeFragments(1, 3);
    for (int k = 0; k < 3; ++k) {
        *FragmentCell(g_SaveData.m_Fragments[1], 3, 1, k) = 0;
        *FragmentCell(g_SaveData.m_Fragments[1], 3, 7, k) = 1;
    }
    CheckStarFragmentAchievements();
    EXPECT_EQ(g_AchievementFlags[ACH_WORLD3_ALL_STARS], 0);
    for (int i = 1; i <= 6; ++i) WriteStageCell(g_SaveData.m_StageClears[1], 3, i, 1);
    CheckWorldClearAchievements();
    EXPECT_EQ(g_AchievementFlags[ACH_WORLD3_ALL_STAGES], 0);
}

}  // namespace
