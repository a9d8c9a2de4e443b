// The effect rings: the cursor rule, what a spawn writes, the reset and the effect pass.
#include "StageFixture.h"

#include "game/GameHooks.h"
#include "sprites/EffectHost.h"
#include "sprites/EffectKind.h"
#include "stagecore/Camera.h"
#include "stagecore/PlayerBase.h"

namespace effects_test {

using Effects = StageTest;

// Places one effect through CreateEffect with the other arguments fixed: value 0, both integer
// arguments 0, alpha 255, alpha step 0, scale 1, second value 0 and life 0.
void Spawn(int kind, float x = 100.0f, float y = 100.0f) {
    Manager().CreateEffect(x, y, kind, 0.0f, 0, 0, 255, 0, 1.0f, 0.0f, 0);
}

// Spawning 2400 effects fills slots 0 to 2399 in order and brings the cursor back to 0, so the
// cursor wraps at 2400 although the array has a slot 2400. With every slot running, the next spawn
// skips slots 0 to 3 and overwrites slot 4, leaving the cursor one past it.
TEST_F(Effects, AFullRingOverwritesAfterFourRunningSlots) {
    for (int i = 0; i < 2400; ++i) Spawn(1 + i % 2);
    for (int i = 0; i < 2400; ++i) ASSERT_EQ(Manager().m_Effects[i]->m_Kind, 1 + i % 2) << i;
    EXPECT_EQ(Manager().m_Effects[2400]->m_Active, 0);  // never handed out
    EXPECT_EQ(Manager().m_EffectCursor, 0);
    Spawn(9);
    EXPECT_EQ(Manager().m_Effects[4]->m_Kind, 9);
    EXPECT_EQ(Manager().m_EffectCursor, 5);
}

TEST_F(Effects, APersistentSlotIsPassedOverOnce) {
    // Slots 0-3 running, 4 and 5 persistent (not running): 4 is passed over, 5 taken.
    for (int i = 0; i < 4; ++i) Manager().m_Effects[i]->m_Active = 1;
    Manager().m_Effects[4]->m_Persistent = 1;
    Manager().m_Effects[4]->m_Kind = 3;
    Manager().m_Effects[5]->m_Persistent = 1;
    Manager().m_Effects[5]->m_Kind = 3;
    // Slot 5 ends with its persistent flag clear after taking kind 9, so the spawn writes that
    // flag rather than keeping the slot's old one.
    Spawn(9);
    EXPECT_EQ(Manager().m_Effects[4]->m_Kind, 3);
    EXPECT_EQ(Manager().m_Effects[5]->m_Kind, 9);
    EXPECT_EQ(Manager().m_Effects[5]->m_Persistent, 0);
    EXPECT_EQ(Manager().m_EffectCursor, 6);
}

// The search for a slot wraps past the end: from cursor 2398, both 2398 and 2399 are running, so
// slot 0 is taken and the cursor moves to 1.
TEST_F(Effects, CursorWrapsWhilePassingOver) {
    Manager().m_EffectCursor = 2398;
    Manager().m_Effects[2398]->m_Active = 1;
    Manager().m_Effects[2399]->m_Active = 1;
    Spawn(9);
    EXPECT_EQ(Manager().m_Effects[0]->m_Kind, 9);
    EXPECT_EQ(Manager().m_EffectCursor, 1);
}

TEST_F(Effects, SpawnWritesItsFieldsAndStartsClean) {
    cEffectObject& e = *Manager().m_Effects[0];
    // Fields are first filled with other values so that each expectation shows a field the spawn
    // wrote, not one that merely started clean.
    e.m_Frames = e.m_Age = e.m_Spin = 9;
    e.m_Work[0] = e.m_Work[1] = e.m_Work[3] = e.m_Work[4] = 5.0f;
    e.m_Color[0] = e.m_Color[1] = e.m_Color[2] = 77;
    e.m_CullSize[0] = 300;
    Manager().CreateEffect(12.5f, -4.0f, 104, 2.5f, 70000, 70000, 200, -3, 1.5f, 0.75f, 44);
    EXPECT_EQ(e.m_Kind, 104);
    EXPECT_EQ(e.m_Active, 1);
    EXPECT_EQ(e.m_Frames, 0);
    EXPECT_EQ(e.m_Age, 0);
    EXPECT_EQ(e.m_Spin, 0);
    EXPECT_EQ(e.m_X, 12.5f);
    EXPECT_EQ(e.m_Y, -4.0f);
    EXPECT_EQ(e.m_Value, 2.5f);
    EXPECT_EQ(e.m_Angle, 70000.0f);
    // The fifth and sixth arguments are both 70000; m_Angle and m_Work[2] keep it as a float,
    // while m_IntValue holds 4464, which is 70000 minus 65536, so that field keeps only the low 16
    // bits.
    EXPECT_EQ(e.m_IntValue, 4464);
    EXPECT_EQ(e.m_Work[2], 70000.0f);
    EXPECT_EQ(e.m_Alpha, 200);
    EXPECT_EQ(e.m_AlphaStep, -3);
    EXPECT_EQ(e.m_Scale, 1.5f);
    EXPECT_EQ(e.m_Value2, 0.75f);
    EXPECT_EQ(e.m_Life, 44);
    // The cull size goes back to 40 on both axes whatever it held before.
    EXPECT_EQ(e.m_CullSize[0], 40);
    EXPECT_EQ(e.m_CullSize[1], 40);
    for (int w : {0, 1, 3, 4}) EXPECT_EQ(e.m_Work[w], 0.0f) << w;
    for (int c : e.m_Color) EXPECT_EQ(c, 0);
    EXPECT_EQ(e.m_Persistent, 0);
}

// In the front ring every listed kind but 98, 140 and 1 comes out persistent. Each spawn on the
// empty ring lands in the cursor's old slot, so the slot is read at the cursor minus 1.
TEST_F(Effects, PersistentKindsOfEachRing) {
    for (int kind : {3, 7, 14, 59, 85, 100, 110, 111, 120, 125, 141, 98, 140, 1}) {
        Spawn(kind);
        const bool persistent = kind != 98 && kind != 140 && kind != 1;
        EXPECT_EQ(Manager().m_Effects[Manager().m_EffectCursor - 1]->m_Persistent, persistent) << kind;
    }
    // The back ring keeps a different set: 98 is persistent there while 59, 125 and 141 are not.
    for (int kind : {3, 7, 14, 85, 98, 100, 110, 111, 120, 59, 125, 141}) {
        Manager().SpawnBackEffect(kind, 0, 0, 0, 0, 0, 0, 0);
        const bool persistent = kind != 59 && kind != 125 && kind != 141;
        EXPECT_EQ(Manager().m_BackEffects[Manager().m_BackEffectCursor - 1]->m_Persistent, persistent) << kind;
    }
}

// SpawnBackEffect writes kind, full alpha, angle and work slots 1 to 4 from its arguments; work
// slot 0, alpha step, scale, value and life keep what they held, and the back cursor advances by
// one.
TEST_F(Effects, BackSpawnWritesItsFieldsAndLeavesTheRest) {
    cEffectObject& e = *Manager().m_BackEffects[0];
    e.m_AlphaStep = 4;
    e.m_Scale = 3.0f;
    e.m_Value = 8.0f;
    e.m_Life = 12;
    e.m_Work[0] = 6.0f;
    Manager().SpawnBackEffect(21, 5, 6, 1.5f, 1234.5f, 2.5f, 3.5f, 4.5f);
    EXPECT_EQ(e.m_Kind, 21);
    EXPECT_EQ(e.m_Alpha, 255);
    EXPECT_EQ(e.m_Angle, 1234.5f);
    EXPECT_EQ(e.m_Work[0], 6.0f);
    EXPECT_EQ(e.m_Work[1], 1.5f);
    EXPECT_EQ(e.m_Work[2], 2.5f);
    EXPECT_EQ(e.m_Work[3], 3.5f);
    EXPECT_EQ(e.m_Work[4], 4.5f);
    EXPECT_EQ(e.m_AlphaStep, 4);
    EXPECT_EQ(e.m_Scale, 3.0f);
    EXPECT_EQ(e.m_Value, 8.0f);
    EXPECT_EQ(e.m_Life, 12);
    EXPECT_EQ(Manager().m_BackEffectCursor, 1);
}

// Each row sets the freeze and slow counters for one UpdateEffects pass. The back age rises on
// every pass; the front age holds while freeze frames are set and with 3 slow frames, but rises
// with 2 slow frames and no freeze. m_Frames on both rings counts every pass.
TEST_F(Effects, AgesFollowGameTimeFramesDoNot) {
    Spawn(1);
    Manager().SpawnBackEffect(1, 0, 0, 0, 0, 0, 0, 0);
    const cEffectObject& front = *Manager().m_Effects[0];
    const cEffectObject& back = *Manager().m_BackEffects[0];
    struct Case {
        int freeze, slow, frontAge, backAge;
    };
    // Ages after each pass, cumulative.
    const Case cases[] = {{0, 0, 1, 1}, {2, 0, 1, 2}, {0, 3, 1, 3}, {0, 2, 2, 4}, {1, 2, 2, 5}};
    int frames = 0;
    for (const Case& c : cases) {
        g_FreezeFrames = c.freeze;
        g_SlowFrames = c.slow;
        Manager().UpdateEffects();
        ++frames;
        EXPECT_EQ(front.m_Age, c.frontAge);
        EXPECT_EQ(back.m_Age, c.backAge);
        EXPECT_EQ(front.m_Frames, frames);
        EXPECT_EQ(back.m_Frames, frames);
    }
}

TEST_F(Effects, KindsWithoutBehaviourNeverEnd) {
    // 83 is no kind of its own but has a behaviour now, the sparkle the orb kind starts.
    for (int kind : {0, 136, 95, 400, -3}) Spawn(kind);
    // Kinds 0, 136, 95, 400 and -3 have nothing that ends them, so after 500 passes each is still
    // running and its frame counter equals the pass count.
    for (int i = 0; i < 500; ++i) Manager().UpdateEffects();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(Manager().m_Effects[i]->m_Active, 1);
        EXPECT_EQ(Manager().m_Effects[i]->m_Frames, 500);
    }
    EXPECT_FALSE(IsEffectKind(83));
    EXPECT_FALSE(IsEffectKind(0));
    EXPECT_TRUE(IsEffectKind(300));
    int count = 0;
    // IsEffectKind is true for exactly 150 ids from -10 to 999, rejecting 0 and 83 and accepting
    // 300.
    for (int k = -10; k < 1000; ++k) count += IsEffectKind(k);
    EXPECT_EQ(count, 150);
}

// With the camera at x 1000, 920 stays and 919.5 is released, so the left bound is camera x minus
// 80 with the edge itself kept; below, 779.5 stays and 780 goes. The persistent effect at 800
// survives though it lies further left, and each released slot has its kind set to 0.
TEST_F(Effects, ActivationReleasesEffectsLeftOfTheView) {
    g_Camera.m_X = 1000.0f;
    g_Camera.m_Y = 0.0f;
    Spawn(1, 900.0f, 100.0f);  // 100 px left of the view, inside camX - 40 - 40
    Spawn(1, 1000.0f - 80.0f, 100.0f);
    Spawn(1, 1000.0f - 80.5f, 100.0f);
    Spawn(3, 800.0f, 100.0f);  // persistent
    Spawn(1, 1500.0f, 780.0f);  // the lower edge takes no half height
    Spawn(1, 1500.0f, 779.5f);
    Manager().UpdateActivation();
    const uint8_t expected[] = {0, 1, 0, 1, 0, 1};
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(Manager().m_Effects[i]->m_Active, expected[i]) << i;
        if (!expected[i]) {
            EXPECT_EQ(Manager().m_Effects[i]->m_Kind, 0) << i;
        }
    }
    // A free slot inside the window is set running with kind 0.
    EXPECT_EQ(Manager().m_Effects[100]->m_Active, 0);
    Manager().m_Effects[100]->m_X = 1200.0f;
    Manager().UpdateActivation();
    EXPECT_EQ(Manager().m_Effects[100]->m_Active, 1);
}

// ResetEffects clears every front slot, persistent kind 3 included, and restores full alpha, but
// the cursor stays at 10 and the back ring's effect keeps running with its kind.
TEST_F(Effects, ResetLeavesTheBackRingAndTheCursor) {
    for (int i = 0; i < 10; ++i) Spawn(3);
    Manager().SpawnBackEffect(2, 0, 0, 0, 0, 0, 0, 0);
    Manager().ResetEffects();
    for (auto& e : Manager().m_Effects) {
        EXPECT_EQ(e->m_Active + e->m_Persistent + e->m_Kind + e->m_Frames + e->m_Age, 0);
        EXPECT_EQ(e->m_Alpha, 255);
    }
    EXPECT_EQ(Manager().m_EffectCursor, 10);
    EXPECT_EQ(Manager().m_BackEffects[0]->m_Active, 1);
    EXPECT_EQ(Manager().m_BackEffects[0]->m_Kind, 2);
}

// AddAlpha clamps the sum into 0 to 255, and the clamp applies even with a zero delta, so a start
// of 300 ends at 255. Kill clears the running flag, the persistent flag and the kind but leaves
// the position.
TEST(EffectRecord, AddAlphaClampsAndKillFreesTheSlot) {
    cEffectObject e;
    EXPECT_EQ(e.m_Scale, 1.0f);
    struct Case {
        int start, delta, result;
    };
    for (const Case& c : {Case{250, 10, 255}, Case{10, -20, 0}, Case{100, 5, 105}, Case{0, 0, 0}, Case{300, 0, 255}}) {
        e.m_Alpha = c.start;
        e.AddAlpha(c.delta);
        EXPECT_EQ(e.m_Alpha, c.result) << c.start << " " << c.delta;
    }
    e.m_Active = e.m_Persistent = 1;
    e.m_Kind = 7;
    e.m_X = 5.0f;
    e.Kill();
    EXPECT_EQ(e.m_Active + e.m_Persistent + e.m_Kind, 0);
    EXPECT_EQ(e.m_X, 5.0f);
}

// Through the game's hooks the kinds' followers land in the ring itself.
TEST_F(Effects, FollowersOfStartedKindsFillTheRing) {
    InstallGameHooks();
    Spawn(EFF_BIG_EXPLOSION);
    Spawn(EFF_BIG_EXPLOSION);
    Manager().UpdateEffects();
    // On its first pass each big explosion spawns 19 followers into the front ring, so the cursor
    // goes from 2 to 40.
    EXPECT_EQ(Manager().m_EffectCursor, 2 + 2 * 19);
    // Three hundred more passes add no followers, as the later cursor value shows, and both
    // explosions are still running in their slots.
    for (int i = 0; i < 300; ++i) Manager().UpdateEffects();
    int running = 0;
    for (const auto& e : Manager().m_Effects) running += e->m_Active && e->m_Kind == EFF_BIG_EXPLOSION;
    EXPECT_EQ(running, 2);  // they stay, silent, until released
    EXPECT_EQ(Manager().m_Effects[0]->m_Kind, EFF_BIG_EXPLOSION);

    Spawn(EFF_SPARK_BURST_12);
    Manager().UpdateEffects();
    const int afterFirst = Manager().m_EffectCursor;
    // The spark burst takes slot 40, moving the cursor to 41, and its first pass adds 13
    // followers.
    EXPECT_EQ(afterFirst, 41 + 13);
    for (int f = 2; f <= 5; ++f) Manager().UpdateEffects();
    // Passes two to five add one effect in all, and by then slot 40 has been released back to kind
    // 0.
    EXPECT_EQ(Manager().m_EffectCursor, afterFirst + 1);
    EXPECT_EQ(Manager().m_Effects[40]->m_Kind, 0);
    ResetEffectHost();
}

// Through the game's hooks the overlays read the heroine and the time state.
TEST_F(Effects, OverlaysReadTheHeroineAndTheTimeState) {
    InstallGameHooks();
    PlayerBase().m_Hp = 1;
    PlayerBase().m_AnimState = 1;  // facing left
    g_SlowFrames = 30;
    Spawn(EFF_HURT_OVERLAY);
    Spawn(EFF_TIME_OVERLAY);
    Spawn(EFF_PLAYER_POSE);
    // One pass sets all three: the hurt overlay's alpha rises from its start, the time overlay
    // picks its picture with 30 slow frames left, and the pose effect's Work[1] reflects the
    // heroine facing left.
    Manager().UpdateEffects();
    EXPECT_EQ(Manager().m_Effects[0]->m_Alpha, 104);   // at 1 HP it starts at 100
    EXPECT_EQ(Manager().m_Effects[1]->m_IntValue, 3);  // the slow-motion picture
    EXPECT_EQ(Manager().m_Effects[2]->m_Work[1], 1.0f);

    // With magic kind 20 in the active slot and an attack under way, a new time overlay shows
    // picture 4 although slow frames are still set.
    PlayerBase().m_ActiveSlot = 1;
    PlayerBase().m_MagicKind[1] = 20;
    PlayerBase().m_Attacking = 1;
    Spawn(EFF_TIME_OVERLAY);
    Manager().UpdateEffects();
    EXPECT_EQ(Manager().m_Effects[3]->m_IntValue, 4);  // the speed-up magic wins
    // The slow counter is cleared so later tests do not inherit slow motion.
    g_SlowFrames = 0;
    ResetEffectHost();
}

}  // namespace effects_test
