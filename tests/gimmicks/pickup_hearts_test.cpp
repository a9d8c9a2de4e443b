// The heart and the extra life: the three-frame wait, the reach circle, what a heart heals and
// when she speaks, lives and their cap, the extra life's silence on the banner, and the pop-up
// of a dropped one.
#include "GimmickKit.h"
#include "PickupFixture.h"

namespace {

using pickuptest::kFloorY;
using pickuptest::PickupTest;

class HeartTest : public PickupTest {
protected:
    // Made on her and past its wait: the next Hit takes it.
    template <class T>
    T& OnHer(int id) {
        PlaceHero(300.0f, 300.0f);
        T* o = Spawn<T>(id, 300.0f, 300.0f, 1);
        EXPECT_NE(o, nullptr);
        o->m_Timer = 3;
        return *o;
    }
};

TEST_F(HeartTest, HealsATenthOfHerMaximumNeverPastIt) {
    struct Case {
        int hp, maxHp, healed;
        bool voice;
    };
    const Case cases[] = {
        {100, 100, 100, false},  // full: nothing healed, no voice
        {10, 15, 11, true},      // a tenth of 15 is 1
        {50, 100, 60, true},
        {95, 100, 100, true},
    };
    for (const Case& k : cases) {
        Hero().m_Voices.clear();
        Hero().m_Hp = k.hp;
        Hero().m_MaxHp = k.maxHp;
        g_CharacterManager.ResetEffects();
        std::fill(std::begin(g_SeCooldown), std::end(g_SeCooldown), 0);
        LifeUP& heart = OnHer<LifeUP>(430);
        heart.Hit();
        EXPECT_EQ(heart.m_Dead, 1) << k.hp;
        EXPECT_EQ(Hero().m_Hp, k.healed) << k.hp;
        EXPECT_EQ(!Hero().m_Voices.empty() && Hero().m_Voices.back() == 8, k.voice) << k.hp;
        // Sound and effects whether or not she was hurt.
        EXPECT_GT(g_SeCooldown[SE_ID_HPKAIHUKU], 0) << k.hp;
        EXPECT_EQ(gimmickkit::CountEffects(113), 1) << k.hp;
        EXPECT_EQ(gimmickkit::CountEffects(105), 14) << k.hp;
    }
}

TEST_F(HeartTest, WaitsThreeFramesAndTakesHerWithinReach) {
    PlaceHero(300.0f, 300.0f);
    Hero().m_Hp = 10;
    Hero().m_MaxHp = 100;
    // Reach: her hit radius 14 plus the heart's 20.
    LifeUP* near = Spawn<LifeUP>(16, 334.0f, 300.0f, 1);
    LifeUP* far = Spawn<LifeUP>(16, 300.0f, 334.5f, 1);
    ASSERT_TRUE(near && far);
    EXPECT_EQ(near->m_Kind, 17);  // the coin's code, for both ids
    near->m_Timer = far->m_Timer = 2;
    near->Hit();
    far->Hit();
    EXPECT_EQ(near->m_Dead, 0);
    near->m_Timer = far->m_Timer = 3;
    near->Hit();
    far->Hit();
    EXPECT_EQ(near->m_Dead, 1);
    EXPECT_EQ(far->m_Dead, 0);
    // Not while she flies back after a fall.
    LifeUP& onHer = OnHer<LifeUP>(430);
    Hero().m_Returning = 1;
    onHer.Hit();
    EXPECT_EQ(onHer.m_Dead, 0);
}

TEST_F(HeartTest, AnExtraLifeAddsOneUpTo999AndPostsNoBanner) {
    struct Case {
        int lives, after, state;
    };
    const Case cases[] = {{5, 6, STAGE_PLAY}, {999, 999, STAGE_PLAY}, {998, 999, STAGE_PLAY}, {-3, -2, STAGE_GAME_OVER}};
    for (const Case& k : cases) {
        g_SaveData.m_Lives[0] = k.lives;
        g_StageScene.m_State = STAGE_PLAY;
        std::fill(std::begin(g_SeCooldown), std::end(g_SeCooldown), 0);
        OneUP& life = OnHer<OneUP>(15);
        EXPECT_EQ(life.m_Kind, 15);
        life.Hit();
        EXPECT_EQ(life.m_Dead, 1);
        EXPECT_EQ(g_SaveData.m_Lives[0], k.after) << k.lives;
        EXPECT_EQ(g_StageScene.m_State, k.state) << k.lives;
        EXPECT_GT(g_SeCooldown[SE_ID_1UP], 0);
        EXPECT_EQ(g_StageScene.m_Notice.m_Active, 0);
    }
    EXPECT_EQ(g_AchievementFlags[ACH_FIRST_MAGIC], 0);
}

// A drop: mode 0 and a negative parameter A pop it up, then it falls onto the floor and stays
// there until taken; one placed with another mode stays where it was put. She stays on her
// start cell, out of reach.
TEST_F(HeartTest, ADropPopsUpAndLandsWhileAPlacedOneFloats) {
    LifeUP* drop = Spawn<LifeUP>(430, 300.0f, 380.0f, 0, 0.0f, -4.0f);
    OneUP* placed = Spawn<OneUP>(15, 500.0f, 300.0f, 1, 0.0f, -4.0f);
    ASSERT_TRUE(drop && placed);
    float highest = drop->m_Y;
    for (int frame = 0; frame < 120; ++frame) {
        m_Sandbox.Frame();
        highest = std::min(highest, drop->m_Y);
    }
    EXPECT_LT(highest, 380.0f);
    EXPECT_FLOAT_EQ(drop->m_Y, kFloorY - 19.0f);
    EXPECT_FLOAT_EQ(placed->m_Y, 300.0f);
    EXPECT_EQ(drop->m_Dead, 0);
}

}  // namespace
