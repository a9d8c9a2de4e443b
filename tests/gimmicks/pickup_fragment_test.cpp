// The star fragment: its banners (the first fragment ever shows the achievement's), the coins
// of a fragment already owned, the stage counter, an index outside 0..2, and the slot's
// per-stage records addressed as one run of 200 cells, with writes outside the run dropped and
// logged once.
#include <climits>

#include "GimmickKit.h"
#include "PickupFixture.h"
#include "platform/KitSystem.h"

namespace {

using pickuptest::PickupTest;

class FragmentTest : public PickupTest {
protected:
    SecretMoon& OnHer(int index) {
        PlaceHero(300.0f, 300.0f);
        SecretMoon* f = Spawn<SecretMoon>(212, 300.0f, 300.0f, index);
        EXPECT_NE(f, nullptr);
        return *f;
    }
    static bool AnyFragmentRecorded() {
        for (auto& w : g_SaveData.m_Fragments[0])
            for (auto& s : w)
                for (int v : s)
                    if (v) return true;
        return false;
    }
};

TEST_F(FragmentTest, PostsItsBannerOrTheFirstFragmentAchievementsAndCountsEvenWhenOwned) {
    struct Case {
        bool achievementUnlocked, owned;
        int banner, coins;
    };
    const Case cases[] = {
        {false, false, NOTICE_ACHIEVEMENT, 0},
        {true, false, NOTICE_FRAGMENT, 0},
        {true, true, NOTICE_FRAGMENT, 7},
        {false, true, NOTICE_ACHIEVEMENT, 7},
    };
    for (const Case& k : cases) {
        g_AchievementFlags[ACH_FIRST_STAR_FRAGMENT] = k.achievementUnlocked;
        g_SaveData.m_Fragments[0][1][7][1] = k.owned;
        g_StageScene.m_StageFragments[1] = k.owned;  // as the stage start sets it
        g_StageScene.m_Notice.m_Active = 0;
        for (auto& c : g_CharacterManager.m_Coins) c->m_Active = 0;
        SecretMoon& f = OnHer(1);
        f.Hit();
        EXPECT_EQ(f.m_Dead, 1);
        EXPECT_EQ(g_StageScene.m_Notice.m_Active, 1);
        EXPECT_EQ(g_StageScene.m_Notice.m_Kind, k.banner) << k.achievementUnlocked << k.owned;
        EXPECT_EQ(g_AchievementFlags[ACH_FIRST_STAR_FRAGMENT], 1);
        EXPECT_EQ(g_StageScene.m_StageFragments[1], k.owned ? 2 : 1);
        EXPECT_EQ(CountCoins(), k.coins) << k.achievementUnlocked << k.owned;
        // Only the stage counter: the slot's record is the checkpoint's and the clear's.
        EXPECT_EQ(g_SaveData.m_Fragments[0][1][7][1], k.owned ? 1 : 0);
    }
}

TEST_F(FragmentTest, IsTakenAtOnceWithinReachButNotDuringTheReturnFlight) {
    PlaceHero(300.0f, 300.0f);
    // Reach: her hit radius 14 plus its 25.
    SecretMoon* near = Spawn<SecretMoon>(212, 339.0f, 300.0f, 0);
    SecretMoon* far = Spawn<SecretMoon>(212, 300.0f, 339.5f, 1);
    ASSERT_TRUE(near && far);
    EXPECT_EQ(near->m_Timer, 0);
    far->Hit();
    EXPECT_EQ(far->m_Dead, 0);
    Hero().m_Returning = 1;
    near->Hit();
    EXPECT_EQ(near->m_Dead, 0);
    Hero().m_Returning = 0;
    near->Hit();
    EXPECT_EQ(near->m_Dead, 1);
}

// Mended: the index was used unchecked on the stage's three counters and the slot's three
// flags.
TEST_F(FragmentTest, AnIndexOutside0To2MakesNoFragment) {
    auto& list = g_CharacterManager.m_StageObjects;
    for (int index : {-1, 3, 7, INT_MIN, INT_MAX}) {
        const size_t before = list.size();
        EXPECT_EQ(Spawn<SecretMoon>(212, 300.0f, 300.0f, index), nullptr) << index;
        EXPECT_EQ(list.size(), before) << index;
    }
    for (int index : {0, 1, 2}) EXPECT_NE(Spawn<SecretMoon>(212, 300.0f, 300.0f, index), nullptr) << index;

    // One made some other way touches no record either.
    SecretMoon stray;
    stray.m_Mode = 3;
    stray.SetPosition(300.0f, 300.0f);
    PlaceHero(300.0f, 300.0f);
    stray.Hit();
    EXPECT_EQ(stray.m_Dead, 1);
    EXPECT_EQ(g_StageScene.m_StageFragments[0] + g_StageScene.m_StageFragments[1] + g_StageScene.m_StageFragments[2], 0);
}

// Mended: the slot's records are one run of 200 cells at world x 10 + stage, so stage 25 of world
// 1 is the cell of world 3 stage 5; past the run nothing is read.
TEST_F(FragmentTest, OwnershipIsReadFromTheRunOf200Cells) {
    gimmickkit::MakeSpriteSets({SPR_SECRET_MOON, SPR_DOT_77});
    struct Case {
        int world, stage;
        bool owned;
    };
    const Case cases[] = {{1, 25, true}, {3, 5, true}, {19, 10, false}, {-1, 5, false}, {25, 0, false}};
    g_SaveData.m_Fragments[0][3][5][2] = 1;
    for (const Case& k : cases) {
        g_WorldNo = k.world;
        g_StageNo = k.stage;
        for (auto& c : g_CharacterManager.m_Coins) c->m_Active = 0;
        SecretMoon& f = OnHer(2);
        f.Draw();
        EXPECT_EQ(f.m_Alpha, k.owned ? 100 : 255) << k.world << "-" << k.stage;
        f.Hit();
        EXPECT_EQ(CountCoins(), k.owned ? 7 : 0) << k.world << "-" << k.stage;
    }
    gimmickkit::DropSpriteSets();
}

// Mended: a checkpoint or a clear in a stage outside the run dropped its records without a
// word; now the first such drop is logged as an error, once.
TEST_F(FragmentTest, RecordsOutsideTheRunAreDroppedAndLoggedOnce) {
    g_StageScene.m_StageFragments[0] = 1;
    g_StageScene.m_StageFragments[2] = 2;
    g_WorldNo = 19;
    g_StageNo = 12;
    const int errors = KitLogErrorCount();
    g_StageScene.SaveCheckpoint(300.0f, 300.0f);
    EXPECT_EQ(KitLogErrorCount(), errors + 1);
    g_StageScene.SaveCheckpoint(300.0f, 300.0f);
    g_StageScene.m_ClearPhase = 0;
    g_StageScene.m_SecretExit = 0;
    g_StageScene.UpdateClear();
    EXPECT_EQ(KitLogErrorCount(), errors + 1);
    EXPECT_FALSE(AnyFragmentRecorded());

    // Inside the run, stage 25 of world 1 records into world 3 stage 5.
    g_WorldNo = 1;
    g_StageNo = 25;
    g_SaveData.m_StageClears[0][3][5] = 0;
    g_StageScene.SaveCheckpoint(300.0f, 300.0f);
    EXPECT_EQ(g_SaveData.m_Fragments[0][3][5][0], 1);
    EXPECT_EQ(g_SaveData.m_Fragments[0][3][5][1], 0);
    EXPECT_EQ(g_SaveData.m_Fragments[0][3][5][2], 1);
    g_StageScene.m_ClearPhase = 0;
    g_StageScene.UpdateClear();
    EXPECT_EQ(g_SaveData.m_StageClears[0][3][5], 1);
    EXPECT_EQ(KitLogErrorCount(), errors + 1);
}

}  // namespace
