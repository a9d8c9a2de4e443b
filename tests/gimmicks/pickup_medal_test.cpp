// The magic medal and its dispenser: the waits before a medal can be taken, what a pick-up does
// to her slots and pose, the kinds that refuse it, the first-medal banner, two medals pushing
// apart, the lifetime's blink, and the dispenser's count of medals.
#include "GimmickKit.h"
#include "PickupFixture.h"

namespace {

using pickuptest::PickupTest;

class MedalTest : public PickupTest {
protected:
    // A free medal of `kind` on her, with the given lifetime and timer.
    MagicMedal& MedalOnHer(int kind, float life = 0.0f, int timer = 11, float cooldown = 0.0f) {
        PlaceHero(300.0f, 300.0f);
        // The eighth argument 0 makes the medal free rather than fixed, the fourth carries the
        // kind and the last the lifetime; she is placed first so the medal lands on her centre.
        MagicMedal* m = Spawn<MagicMedal>(13, 300.0f, 300.0f, kind, 0.0f, 0.0f, cooldown, 0, life);
        EXPECT_NE(m, nullptr);
        // Set after spawning so the next Hit sees this value; the default 11 is one past the
        // ten-frame wait.
        m->m_Timer = timer;
        return *m;
    }
};

// Of the lifetimes tried, only 300 needs the timer past 40; 0, 299 and 600 are taken at 11, so the
// longer wait marks exactly that lifetime.
TEST_F(MedalTest, AReleasedMedalWaitsFortyFramesAndAnyOtherTen) {
    struct Case {
        float life;
        int timer;
        bool taken;
    };
    const Case cases[] = {{300.0f, 40, false}, {300.0f, 41, true}, {0.0f, 10, false},  {0.0f, 11, true},
                          {600.0f, 10, false}, {600.0f, 11, true}, {299.0f, 11, true}};
    for (const Case& k : cases) {
        MagicMedal& m = MedalOnHer(MAGIC_FIRE, k.life, k.timer);
        m.Hit();
        // State 1 is the taken state.
        EXPECT_EQ(m.m_State == 1, k.taken) << k.life << " " << k.timer;
        // Marked dead because each case spawns a fresh medal on the same spot.
        m.m_Dead = 1;
    }
}

// With her 700 px away the five Hits only count: from 39 the timer ends at 41, not 44, and a time
// stop does not hold it.
TEST_F(MedalTest, TheWaitRunsOnThroughATimeStop) {
    MagicMedal& m = MedalOnHer(MAGIC_FIRE, 300.0f, 39);
    PlaceHero(1000.0f, 300.0f);
    g_FreezeFrames = 100;
    for (int i = 0; i < 5; ++i) m.Hit();
    EXPECT_EQ(m.m_Timer, 41);
    PlaceHero(300.0f, 300.0f);
    m.Hit();
    EXPECT_EQ(m.m_State, 1);
}

// The medal's kind goes into the active slot with its cool-down cut to a whole number, and the
// slot's old kind and cool-down move to the other slot, dropping what was there.
TEST_F(MedalTest, APickUpFillsTheActiveSlotAndPushesItsKindAside) {
    struct Case {
        int active;
        int kinds[2], cooldowns[2];
        float medalCooldown;
        int wantKinds[2], wantCooldowns[2];
    };
    // First case, traced: active 0 holding ice with 20 gets fire with 45 from 45.7, and slot 1
    // takes ice with 20, so spark is lost.
    const Case cases[] = {
        {0, {MAGIC_ICE, MAGIC_SPARK}, {20, 30}, 45.7f, {MAGIC_FIRE, MAGIC_ICE}, {45, 20}},
        // An empty active slot leaves the other kind but still hands over its cool-down.
        {0, {MAGIC_NONE, MAGIC_SPARK}, {20, 30}, 45.7f, {MAGIC_FIRE, MAGIC_SPARK}, {45, 20}},
        {1, {MAGIC_ICE, MAGIC_SPARK}, {20, 30}, 0.0f, {MAGIC_SPARK, MAGIC_FIRE}, {30, 0}},
    };
    for (const Case& k : cases) {
        // Taken before MedalOnHer, which places her again but keeps the same object.
        cRecordingPlayer& p = Hero();
        MagicMedal& m = MedalOnHer(MAGIC_FIRE, 0.0f, 11, k.medalCooldown);
        p.m_ActiveSlot = k.active;
        p.m_AnimState = 1;  // facing left
        for (int s = 0; s < 2; ++s) {
            p.m_MagicKind[s] = k.kinds[s];
            p.m_MagicCooldown[s] = k.cooldowns[s];
        }
        // Cleared so the 50 checked below can only come from this pick-up.
        g_HitStopFrames = 0;
        m.Hit();
        ASSERT_EQ(m.m_State, 1);
        for (int s = 0; s < 2; ++s) {
            EXPECT_EQ(p.m_MagicKind[s], k.wantKinds[s]) << k.active << " slot " << s;
            EXPECT_EQ(p.m_MagicCooldown[s], k.wantCooldowns[s]) << k.active << " slot " << s;
        }
        EXPECT_EQ(p.m_MagicAction, MagicKindRow(MAGIC_FIRE)->m_Action);
        EXPECT_EQ(g_HitStopFrames, 50);
        EXPECT_EQ(p.m_AnimState, POSE_MEDAL);
        // Her pose before the pick-up is kept for when the medal pose ends.
        EXPECT_EQ(p.m_SavedAnimState, 1);
        // Above her head for the rest of the frame.
        EXPECT_FLOAT_EQ(m.m_PrevX, 300.0f);
        // Drawn 70 px above her centre at y 300.
        EXPECT_FLOAT_EQ(m.m_PrevY, 230.0f);
        m.m_Dead = 1;
    }
}

// The small form's pose moves her from y 300 to 315.
TEST_F(MedalTest, TheSmallFormTakesItsOwnPoseFifteenPixelsLower) {
    MagicMedal& m = MedalOnHer(MAGIC_MINIMUM);
    m.Hit();
    EXPECT_EQ(Hero().m_AnimState, POSE_SHRINK);
    EXPECT_FLOAT_EQ(Hero().m_Y, 315.0f);
    EXPECT_EQ(Hero().m_MagicKind[0], MAGIC_MINIMUM);
}

// A refused medal stays in state 0 and leaves her held kind as it was.
TEST_F(MedalTest, IsRefusedWhileInvincibleOrTakingTeaOrFlyingBack) {
    struct Case {
        int held;
        bool returning;
    };
    const Case cases[] = {{MAGIC_INVINCIBLE, false}, {MAGIC_TEA_TIME, false}, {MAGIC_NONE, true}};
    for (const Case& k : cases) {
        MagicMedal& m = MedalOnHer(MAGIC_FIRE);
        Hero().m_MagicKind[0] = k.held;
        Hero().m_Returning = k.returning;
        m.Hit();
        EXPECT_EQ(m.m_State, 0) << k.held;
        EXPECT_EQ(Hero().m_MagicKind[0], k.held);
        m.m_Dead = 1;
    }
}

// The pick-up itself posts nothing: the banner and the achievement flag come on the following Hit,
// which also ends the medal.
TEST_F(MedalTest, PostsTheAchievementBannerForTheFirstMedalEverOnly) {
    MagicMedal& first = MedalOnHer(MAGIC_FIRE);
    first.Hit();
    ASSERT_EQ(first.m_State, 1);
    EXPECT_EQ(g_StageScene.m_Notice.m_Active, 0);  // not yet: on its next Hit
    first.Hit();
    EXPECT_EQ(first.m_Dead, 1);
    EXPECT_EQ(g_AchievementFlags[ACH_FIRST_MAGIC], 1);
    EXPECT_EQ(g_StageScene.m_Notice.m_Active, 1);
    EXPECT_EQ(g_StageScene.m_Notice.m_Kind, NOTICE_ACHIEVEMENT);

    // Cleared so that any banner from the second medal would show.
    g_StageScene.m_Notice.m_Active = 0;
    MagicMedal& second = MedalOnHer(MAGIC_ICE);
    second.Hit();
    second.Hit();
    EXPECT_EQ(second.m_Dead, 1);
    EXPECT_EQ(g_StageScene.m_Notice.m_Active, 0);
}

// Dropped on one spot, two medals step 4 px apart each per frame (after a first frame that
// only unsticks them) until their boxes, 70 px wide, no longer touch; then they rest. She stays
// on her start cell, out of reach, in the frame tests.
TEST_F(MedalTest, TwoMedalsOnOneSpotPushApartUntilTheirBoxesPart) {
    // Both free and dropped on one point, with her far away.
    MagicMedal* a = Spawn<MagicMedal>(13, 500.0f, 380.0f, MAGIC_FIRE);
    MagicMedal* b = Spawn<MagicMedal>(13, 500.0f, 380.0f, MAGIC_ICE);
    ASSERT_TRUE(a && b);
    std::vector<float> gaps;
    for (int frame = 0; frame < 30; ++frame) {
        m_Sandbox.Frame();
        gaps.push_back(b->m_X - a->m_X);
    }
    // Traced: 2 after the unsticking frame, then 8 more per frame, reaching 74 on the tenth frame,
    // past the 70 px boxes, and holding it to the end.
    EXPECT_FLOAT_EQ(gaps[0], 2.0f);
    EXPECT_FLOAT_EQ(gaps[1], 10.0f);
    EXPECT_FLOAT_EQ(gaps[2], 18.0f);
    EXPECT_FLOAT_EQ(gaps.back(), 74.0f);
    EXPECT_FLOAT_EQ(gaps[15], 74.0f);
    // Their starting sum was 1000; the unsticking frame took 8 off it, and the even steps apart
    // kept it.
    EXPECT_FLOAT_EQ(a->m_X + b->m_X, 992.0f);  // the unsticking frame moved them both left

    // Fixed medals hold their places.
    MagicMedal* c = Spawn<MagicMedal>(13, 800.0f, 300.0f, MAGIC_FIRE, 0.0f, 0.0f, 0.0f, 1);
    MagicMedal* d = Spawn<MagicMedal>(13, 800.0f, 300.0f, MAGIC_FIRE, 0.0f, 0.0f, 0.0f, 1);
    // Fixed medals spawned on one spot do not push each other apart.
    for (int frame = 0; frame < 5; ++frame) m_Sandbox.Frame();
    EXPECT_FLOAT_EQ(c->m_X, 800.0f);
    EXPECT_FLOAT_EQ(d->m_X, 800.0f);
    EXPECT_FLOAT_EQ(d->m_Y, 300.0f);
}

// With a lifetime of 300 the blink spans timers 210 to 300: hidden on 213 and 300, shown on 209,
// 210 and 214, and gone at 301.
TEST_F(MedalTest, ALimitedMedalBlinksThroughItsLastNinetyFramesAndEnds) {
    struct Case {
        int timer, alpha;
        bool dead;
    };
    const Case cases[] = {{209, 255, false}, {210, 255, false}, {213, 0, false},
                          {214, 255, false}, {300, 0, false},   {301, 255, true}};
    for (const Case& k : cases) {
        MagicMedal& m = MedalOnHer(MAGIC_FIRE, 300.0f, k.timer);
        m.Move();
        EXPECT_EQ(m.m_Alpha, k.alpha) << k.timer;
        EXPECT_EQ(m.m_Dead == 1, k.dead) << k.timer;
        m.m_Dead = 1;
    }
}

// The fourth argument, 5, sets it hopping: it rises after one frame, and 60 frames later it has
// stopped more than 50 px right of where it began.
TEST_F(MedalTest, AHopStartsUpwardAndSlowsToAStop) {
    MagicMedal* m = Spawn<MagicMedal>(13, 300.0f, 380.0f, MAGIC_FIRE, 5.0f);
    ASSERT_NE(m, nullptr);
    m_Sandbox.Frame();
    EXPECT_LT(m->m_Vy, 0.0f);
    for (int frame = 0; frame < 60; ++frame) m_Sandbox.Frame();
    EXPECT_FLOAT_EQ(m->m_Vx, 0.0f);
    EXPECT_GT(m->m_X, 350.0f);
}

class MedalMakerTest : public PickupTest {
protected:
    MedalMaker* m_Maker = nullptr;
    void SetUp() override {
        PickupTest::SetUp();
        // The dispenser stands at y 420; its spot, checked below, is 65 px higher, at y 355.
        m_Maker = Spawn<MedalMaker>(10, 600.0f, 420.0f, MAGIC_FIRE);
        ASSERT_NE(m_Maker, nullptr);
    }
};

// Six fire medals stop it and five do not; six ice medals do not count; a fixed medal on its spot
// stops it too.
TEST_F(MedalMakerTest, KeepsAtMostSixMedalsOfItsKindAndNoneOnItsSpot) {
    struct Case {
        int sameKind, otherKind;
        bool onSpot;
        bool spawns;
    };
    const Case cases[] = {
        {0, 0, false, true}, {5, 0, false, true}, {6, 0, false, false}, {0, 6, false, true}, {0, 0, true, false},
    };
    for (const Case& k : cases) {
        auto& list = g_CharacterManager.m_StageObjects;
        // Removes every medal left by the last case, so each count starts from zero.
        list.erase(std::remove_if(list.begin(), list.end(), [](const auto& o) { return o->m_Kind == 13; }),
                   list.end());
        for (int i = 0; i < k.sameKind; ++i) Spawn<MagicMedal>(13, 100.0f + 80.0f * i, 100.0f, MAGIC_FIRE);
        for (int i = 0; i < k.otherKind; ++i) Spawn<MagicMedal>(13, 100.0f + 80.0f * i, 200.0f, MAGIC_ICE);
        if (k.onSpot) Spawn<MagicMedal>(13, 600.0f, 355.0f, MAGIC_FIRE, 0.0f, 0.0f, 0.0f, 1);
        const size_t before = list.size();
        // 60 is the timer at which it acts.
        m_Maker->m_Timer = 60;
        m_Maker->Move();
        ASSERT_EQ(list.size() > before, k.spawns) << k.sameKind << " " << k.otherKind << " " << k.onSpot;
        if (!k.spawns) continue;
        const auto& made = *list.back();
        EXPECT_EQ(made.m_Kind, 13);
        EXPECT_EQ(made.m_Mode, MAGIC_FIRE);
        EXPECT_EQ(made.m_MapInt[4], 1);  // fixed
        EXPECT_EQ(made.m_Active, 1);
        EXPECT_FLOAT_EQ(made.m_PrevX, 600.0f);
        EXPECT_FLOAT_EQ(made.m_PrevY, 355.0f);
        // After making a medal its timer restarts from -120.
        EXPECT_EQ(m_Maker->m_Timer, -120);
    }
}

TEST_F(MedalMakerTest, WorksOnWholeMinutesAndWaitsOutHerPickUpPose) {
    // None of these timers is the one it acts on, so no medal comes.
    for (int timer : {0, 59, 90, 121}) {
        m_Maker->m_Timer = timer;
        m_Maker->Move();
        EXPECT_EQ(CountObjects(13), 0) << timer;
    }
    Hero().m_AnimState = POSE_MEDAL;
    m_Maker->m_Timer = 60;
    // In her medal pose, Draw puts the timer back to -90 rather than letting it make a medal.
    m_Maker->Draw();
    EXPECT_EQ(m_Maker->m_Timer, -90);
    // Running stage frames, the first medal comes at timer 60.
    Hero().m_AnimState = 0;
    m_Maker->m_Timer = 0;
    // Each stage frame adds one to the timer, so from 0 the medal comes on the sixtieth frame.
    for (int frame = 0; frame < 59; ++frame) m_Sandbox.Frame();
    EXPECT_EQ(CountObjects(13), 0);
    m_Sandbox.Frame();
    EXPECT_EQ(CountObjects(13), 1);
}

}  // namespace
