// The map-object base: defaults, the per-frame after-work and the small operations.
#include "StageFixture.h"

namespace {

TEST(ObjectBase, NewObjectHasTheDefaults) {
    cEnemyObjectBase o;
    EXPECT_EQ(o.m_Radius, 20.0f);
    EXPECT_EQ(o.m_HalfX, 20.0f);
    EXPECT_EQ(o.m_HalfH, 20.0f);
    EXPECT_EQ(o.m_Hp, 1.0f);
    EXPECT_EQ(o.m_MaxHp, 1.0f);
    EXPECT_EQ(o.m_Level, 1);
    EXPECT_EQ(o.m_Exp, 1);
    EXPECT_EQ(o.m_Power, 1.0f);
    EXPECT_EQ(o.m_Scale, 1.0f);
    EXPECT_EQ(o.m_Alpha, 255);
    EXPECT_EQ(o.m_TagAlpha, 255);
    EXPECT_EQ(o.m_Strength, 1);
    EXPECT_EQ(o.m_OwnGravity, 1);
    EXPECT_EQ(o.m_TintR, 64);
    EXPECT_EQ(o.m_TintG, 64);
    EXPECT_EQ(o.m_TintB, 64);
    EXPECT_EQ(o.m_Terminal, 12.0f);
    EXPECT_EQ(o.m_Accel, 0.5f);
    // The tile cell starts at -1, -1; the six flags in the first list start set and the thirteen
    // in the second start clear.
    EXPECT_EQ(o.m_TileCol, -1);
    EXPECT_EQ(o.m_TileRow, -1);
    for (uint8_t flag : {o.m_Stompable, o.m_UsesPlatforms, o.m_BounceAtEdges, o.m_StayInMap, o.m_StandsOnObjects,
                         o.m_Springable}) {
        EXPECT_EQ(flag, 1);
    }
    for (uint8_t flag : {o.m_Dead, o.m_Active, o.m_OnGrid, o.m_Respawns, o.m_IsBoss, o.m_AlwaysActive,
                         o.m_CullOffscreen, o.m_Damageable, o.m_SolidBlock, o.m_SolidTop, o.m_PassThroughTops,
                         o.m_NoCollide, o.m_ReflectAtEdges}) {
        EXPECT_EQ(flag, 0);
    }
    EXPECT_EQ(o.m_Frozen, 0);
    EXPECT_EQ(o.m_Kind, 0);
    EXPECT_EQ(o.m_X, 0.0f);
}

TEST(ObjectBase, TintRecoversPerChannel) {
    // Start value, then the value after each of a few Steps.
    struct Case {
        int start;
        std::vector<int> after;
    };
    // Traced from the rows: a channel above 150 drops by 7 per Step (200 to 193, 151 to 144), one
    // at or below 150 drops by 2 (150 to 148, 70 to 68), a drop stops at 64 (66 to 64), and one
    // below 64 jumps straight to 64 (10 to 64).
    const Case cases[] = {
        {10, {64, 64}},
        {64, {64}},
        {66, {64, 64}},
        {70, {68, 66, 64}},
        {200, {193, 186, 179, 172, 165, 158, 151, 144, 142}},
        {151, {144, 142}},
        {150, {148}},
    };
    for (const Case& c : cases) {
        cEnemyObjectBase o;
        o.SetTint(c.start, 64, c.start);
        for (int expected : c.after) {
            o.Step();
            EXPECT_EQ(o.m_TintR, expected) << "from " << c.start;
            EXPECT_EQ(o.m_TintB, expected) << "from " << c.start;
            EXPECT_EQ(o.m_TintG, 64);
        }
    }
    // With m_KeepTint set, Step leaves all three channels as they are.
    cEnemyObjectBase kept;
    kept.m_KeepTint = 1;
    kept.SetTint(200, 10, 90);
    kept.Step();
    EXPECT_EQ(kept.m_TintR, 200);
    EXPECT_EQ(kept.m_TintG, 10);
    EXPECT_EQ(kept.m_TintB, 90);
}

// SetPosition makes 100, 50 the previous position, so the frame's move is 4 right and 3 up. With
// slow frames set, Step halves it to 102 and 48.5 and then takes the result as the new previous
// position.
TEST(ObjectBase, SlowMotionHalvesTheFramesMove) {
    cEnemyObjectBase o;
    o.SetPosition(100.0f, 50.0f);
    o.m_X += 4.0f;
    o.m_Y -= 3.0f;
    g_SlowFrames = 3;
    o.Step();
    EXPECT_EQ(o.m_X, 102.0f);
    EXPECT_EQ(o.m_Y, 48.5f);
    EXPECT_EQ(o.m_PrevX, 102.0f);
    EXPECT_EQ(o.m_PrevY, 48.5f);

    // Without slow motion the full 4 px move stands.
    g_SlowFrames = 0;
    o.m_X += 4.0f;
    o.Step();
    EXPECT_EQ(o.m_X, 106.0f);
    EXPECT_EQ(o.m_PrevX, 106.0f);
}

// Knock-back with only a horizontal part stays at 5 through 50 Steps.
TEST(ObjectBase, KnockBackDecaysOnlyWithAVerticalPartAndWhileNotStunned) {
    cEnemyObjectBase sideways;
    sideways.m_KnockX = 5.0f;
    for (int i = 0; i < 50; ++i) sideways.Step();
    EXPECT_EQ(sideways.m_KnockX, 5.0f);

    // With both parts set each is scaled by 0.95 per Step: 5 becomes 4.75 and 2 becomes 1.9.
    cEnemyObjectBase both;
    both.m_KnockX = 5.0f;
    both.m_KnockY = 2.0f;
    both.Step();
    EXPECT_FLOAT_EQ(both.m_KnockX, 4.75f);
    EXPECT_FLOAT_EQ(both.m_KnockY, 1.9f);

    // Each part stops on its own once it is below a hundredth.
    cEnemyObjectBase small;
    // 0.0104 times 0.95 is about 0.00988, so X is zeroed while Y goes on to 0.95.
    small.m_KnockX = 0.0104f;
    small.m_KnockY = 1.0f;
    small.Step();
    EXPECT_EQ(small.m_KnockX, 0.0f);
    EXPECT_FLOAT_EQ(small.m_KnockY, 0.95f);

    // The stun counter after its own decrement decides.
    cEnemyObjectBase stunned;
    // The stun counter drops from 2 to 1 on the first Step, so knock-back holds; on the second it
    // reaches 0 and decay runs.
    stunned.m_KnockY = 2.0f;
    stunned.m_StunFrames = 2;
    stunned.Step();
    EXPECT_EQ(stunned.m_KnockY, 2.0f);
    stunned.Step();
    EXPECT_FLOAT_EQ(stunned.m_KnockY, 1.9f);
}

// Step takes invincibility to 0 and keeps the stun counter at 0, but the water counter goes below
// zero; with m_InWater set it stays at -1 on the next Step.
TEST(ObjectBase, StepCountsDownItsCounters) {
    cEnemyObjectBase o;
    o.m_InvincibleFrames = 1;
    o.m_StunFrames = 0;
    o.m_WaterFrames = 0;
    o.Step();
    EXPECT_EQ(o.m_InvincibleFrames, 0);
    EXPECT_EQ(o.m_StunFrames, 0);
    EXPECT_EQ(o.m_WaterFrames, -1);  // no lower bound here
    o.m_InWater = 1;
    o.Step();
    EXPECT_EQ(o.m_WaterFrames, -1);
}

// With positive HP nothing is logged; at 0 HP each Step calls a defeat hook again. Respawning
// takes precedence over falling, and die is called only when neither flag is set.
TEST(ObjectBase, DefeatDispatchesEveryFrameByFlags) {
    struct Case {
        uint8_t respawns, fallOnDeath;
        const char* expected;
    };
    for (const Case& c : {Case{0, 0, "o:die"}, Case{1, 0, "o:respawn"}, Case{0, 1, "o:fall"}, Case{1, 1, "o:respawn"}}) {
        std::vector<std::string> log;
        cProbe o(&log, "o");
        o.m_Respawns = c.respawns;
        o.m_FallOnDeath = c.fallOnDeath;
        o.Step();
        EXPECT_TRUE(log.empty());
        o.m_Hp = 0.0f;
        o.Step();
        o.Step();
        EXPECT_EQ(log, (std::vector<std::string>{c.expected, c.expected}));
    }
}

// A boss-flagged base object at 0 HP stops, sets MapFloat[4] to 1 as its mark, adds an active
// LifeUP at its x moving at 3 px, and throws thirteen effects into the front ring.
TEST_F(StageTest, BossStyleDefeatThrowsALifeUpOnce) {
    cEnemyObjectBase& o = AddStageObject(std::make_unique<cEnemyObjectBase>());
    o.m_IsBoss = 1;
    o.SetPosition(300.0f, 200.0f);
    o.m_Vx = 2.0f;
    o.m_Hp = 0.0f;
    o.Step();
    EXPECT_EQ(o.m_Vx, 0.0f);
    EXPECT_EQ(o.m_MapFloat[4], 1.0f);
    ASSERT_EQ(Manager().m_StageObjects.size(), 2u);
    const cEnemyObjectBase& life = *Manager().m_StageObjects[1];
    EXPECT_EQ(life.m_Kind, 17);  // a LifeUP (ids 16 and 430), which reports the coin's code
    EXPECT_EQ(life.m_X, 300.0f);
    EXPECT_EQ(life.m_Vx, 3.0f);
    EXPECT_EQ(life.m_Active, 1);
    // Six pairs of bursts and one flash.
    EXPECT_EQ(Manager().m_EffectCursor, 13);
    std::vector<int> kinds;
    for (int i = 0; i < 13; ++i) kinds.push_back(Manager().m_Effects[i]->m_Kind);
    // Kinds 127 and 40 alternate six times and kind 71 ends the list; the first burst has scale
    // 1.5 and alpha step -17.
    EXPECT_EQ(kinds, (std::vector<int>{127, 40, 127, 40, 127, 40, 127, 40, 127, 40, 127, 40, 71}));
    EXPECT_EQ(Manager().m_Effects[0]->m_Scale, 1.5f);
    EXPECT_EQ(Manager().m_Effects[0]->m_AlphaStep, -17);

    // The defeat has run: later frames throw nothing more, and the object stays.
    o.Step();
    EXPECT_EQ(Manager().m_StageObjects.size(), 2u);
    EXPECT_EQ(Manager().m_EffectCursor, 13);
    EXPECT_EQ(o.m_Dead, 0);
}

// Any nonzero mark, here 0.5, blocks the defeat even with HP below zero, so no object and no
// effect is added.
TEST_F(StageTest, BossStyleDefeatWithTheMarkAlreadySetThrowsNothing) {
    cEnemyObjectBase& o = AddStageObject(std::make_unique<cEnemyObjectBase>());
    o.m_IsBoss = 1;
    o.m_MapFloat[4] = 0.5f;
    o.m_Hp = -3.0f;
    o.Step();
    EXPECT_EQ(Manager().m_StageObjects.size(), 1u);
    EXPECT_EQ(Manager().m_EffectCursor, 0);
}

// SetState returns 0 here and zeros the timer and both animation counters even when the state does
// not change.
TEST(ObjectBase, SetStateZeroesTheCountersEvenForTheSameState) {
    cEnemyObjectBase o;
    o.m_State = 3;
    o.m_Timer = 40;
    o.m_AnimTimer = 7;
    o.m_AnimFrame = 2;
    EXPECT_EQ(o.SetState(3), 0);
    EXPECT_EQ(o.m_State, 3);
    EXPECT_EQ(o.m_Timer, 0);
    EXPECT_EQ(o.m_AnimTimer, 0);
    EXPECT_EQ(o.m_AnimFrame, 0);
}

TEST(ObjectBase, SetPositionAndHitBox) {
    cEnemyObjectBase o;
    o.m_HalfX = 10.0f;
    o.m_HalfH = 30.0f;
    // Gravity is flipped for this test and set back to 1 before it ends.
    g_GravitySign = -1;
    // SetPosition writes the box unmirrored; the hit box refresh follows gravity.
    o.SetPosition(100.0f, 200.0f);
    EXPECT_EQ(o.m_PrevX, 100.0f);
    EXPECT_EQ(o.m_SpawnY, 200.0f);
    EXPECT_EQ(o.m_BoxTop, 170.0f);
    EXPECT_EQ(o.m_BoxBottom, 230.0f);
    EXPECT_EQ(o.m_BoxLeft, 90.0f);
    EXPECT_EQ(o.m_BoxRight, 110.0f);
    o.m_X = 50.0f;
    // Move refreshes the box under flipped gravity, so top and bottom swap to 230 and 170, and
    // left follows the new x: 50 minus 10 is 40.
    o.Move();
    EXPECT_EQ(o.m_BoxTop, 230.0f);
    EXPECT_EQ(o.m_BoxBottom, 170.0f);
    EXPECT_EQ(o.m_BoxLeft, 40.0f);
    g_GravitySign = 1;
    o.UpdateHitBox();
    EXPECT_EQ(o.m_BoxTop, 170.0f);
}

// A damageable probe at 0 HP calls its die hook from Process.
TEST(ObjectBase, ProcessRunsTheFrozenRules) {
    std::vector<std::string> log;
    cProbe o(&log, "o");
    o.m_Damageable = 1;
    o.m_Hp = 0.0f;
    o.Process();
    EXPECT_EQ(log, (std::vector<std::string>{"o:die"}));

    cProbe frozen(nullptr, "f");
    frozen.m_Frozen = 1;
    frozen.m_Hp = 1.0f;
    // The frozen object skips Step, as its unchanged previous x shows, yet its box is refreshed
    // around x 5 with the default half width, 5 minus 20 giving -15; its timer of 100001 comes
    // back as 0.
    frozen.m_Timer = 100001;
    frozen.m_X = 5.0f;
    frozen.Process();
    EXPECT_EQ(frozen.m_Timer, 0);
    EXPECT_EQ(frozen.m_PrevX, 0.0f);  // no Step
    EXPECT_EQ(frozen.m_BoxLeft, -15.0f);

    // With 5 HP the frozen flag is cleared by a single Process.
    cProbe tough(nullptr, "t");
    tough.m_Frozen = 1;
    tough.m_Hp = 5.0f;
    tough.Process();
    EXPECT_EQ(tough.m_Frozen, 0);
}

}  // namespace
