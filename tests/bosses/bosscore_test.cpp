// What every boss shares: its life cycle on the stage scene, the hits and the stun gauge, the
// level-scaled phase HP, the heart of an emptied bar and the end-of-fight clean-ups.
#include <algorithm>
#include <cfloat>
#include <cmath>

#include "BossKit.h"
#include "core/SaveGlobal.h"

namespace bosscore_test {

using namespace bosskit;

// ---- life cycle ----

TEST_F(BossTest, ASecondBossReplacesTheFirst) {
    Load(kTwoBosses);
    EXPECT_EQ(g_Destroyed, 1);  // the first, deleted when the second was made
    EXPECT_FLOAT_EQ(Boss().m_X, 26 * 40 + 20);
    EXPECT_EQ(Boss().m_BossState, BOSS_WAITING);
    for (const auto& o : g_CharacterManager.m_StageObjects) EXPECT_NE(o->m_Kind, kKitBossId);  // in no list
}

TEST_F(BossTest, TheAppearanceCountsItsFramesThenTheFightStarts) {
    Load();
    Frame();
    EXPECT_EQ(Boss().m_BossState, BOSS_WAITING);
    EXPECT_EQ(Boss().m_Timer, 0);  // the timer runs from boss state 1 on
    EXPECT_EQ(Boss().m_Invulnerable, 1);
    Run(kAppearFrames - 1);
    EXPECT_EQ(Boss().m_BossState, BOSS_FIGHTING);
    EXPECT_EQ(Boss().m_Invulnerable, 0);
    EXPECT_FLOAT_EQ(Boss().m_Hp, 142.0f);
    EXPECT_FLOAT_EQ(Boss().m_TrailHp, 142.0f);
    Frame();
    EXPECT_EQ(TraceOf(g_Frame).at(0).substr(0, 9), "hub t=1 x");
}

// A boss placed from inside a boss's own action replaces it, but the old one is released only
// when the stage's call returns (the sanitizer build sees any use after that).
TEST_F(BossTest, ABossSpawnedFromInsideAnActionIsReleasedAfterTheCall) {
    Load();
    RunToFight();
    Boss().BindAction(&cBossBase::Pattern1_4);
    Frame();
    EXPECT_TRUE(g_AliveAfterReplacement);
    EXPECT_EQ(g_Destroyed, 1);  // released once the stage's call returned
    ASSERT_NE(g_Boss.get(), nullptr);
    EXPECT_EQ(Boss().m_BossState, BOSS_WAITING);
    EXPECT_FLOAT_EQ(Boss().m_X, 26 * 40 + 20 + 100);
    Run(kAppearFrames + 1);
    EXPECT_EQ(Boss().m_BossState, BOSS_FIGHTING);
}

TEST_F(BossTest, AStageEmptiedFromInsideABossCallReleasesTheBossAfterIt) {
    Load();
    RunToFight();
    Boss().BindAction(&cBossBase::Pattern1_5);
    Frame();
    EXPECT_TRUE(g_AliveAfterReplacement);
    EXPECT_EQ(g_Destroyed, 1);
    EXPECT_EQ(g_Boss, nullptr);
}

TEST_F(BossTest, ABoundPatternRunsFromTheNextFrameWithTimerOne) {
    Load();
    RunToFight();
    Boss().SetAction(1, 3);
    Frame();
    EXPECT_EQ(TraceOf(g_Frame), std::vector<std::string>{"turn t=1 x=1060.00 y=380.00"});
    Frame();
    EXPECT_EQ(TraceOf(g_Frame).size(), 1u);  // the hub does not run in the frame that bound it
    EXPECT_TRUE(Boss().m_FinishedFrameAfterBind);
    Frame();
    EXPECT_EQ(TraceOf(g_Frame), std::vector<std::string>{"hub t=1 x=1060.00 y=380.00"});
}

TEST_F(BossTest, AStunnedBossRunsNoActionAndAStaggeredOneNoUpdate) {
    Load();
    RunToFight();
    cKitBoss& b = Boss();
    b.m_PiyoriFrames[0] = 30;
    b.m_PiyoriTimer = 30;
    const int timer = b.m_Timer;
    Run(29);
    EXPECT_EQ(b.m_StunReactions, 1);
    EXPECT_EQ(b.m_Timer, timer + 29);  // the frame count goes on
    for (int f = g_Frame - 28; f <= g_Frame; ++f) EXPECT_TRUE(TraceOf(f).empty()) << f;
    Frame();
    EXPECT_EQ(b.m_StunEnds, 1);
    EXPECT_EQ(b.m_Timer, 0);
    Frame();
    EXPECT_EQ(TraceOf(g_Frame), std::vector<std::string>{"hub t=1 x=1060.00 y=380.00"});

    const int updates = b.m_Updates, hits = b.m_Hits, steps = b.m_Steps;
    b.m_StunFrames = 7;  // staggered: Step takes 2 a frame
    Run(3);
    EXPECT_EQ(b.m_Updates, updates);
    EXPECT_EQ(b.m_Hits, hits + 3);
    EXPECT_EQ(b.m_Steps, steps + 3);
    EXPECT_EQ(b.m_StunFrames, 1);
    Frame();
    EXPECT_EQ(b.m_Updates, updates);  // 1 left at the frame's update; Step takes it to -1
    Frame();
    EXPECT_EQ(b.m_Updates, updates + 1);
}

TEST_F(BossTest, ADeadBossIsNeitherUpdatedHitNorDrawn) {
    Load();
    RunToFight();
    cKitBoss& b = Boss();
    const int updates = b.m_Updates, hits = b.m_Hits, steps = b.m_Steps, draws = b.m_Draws;
    b.m_Dead = 1;
    cPlayerBullet& shot = Shot(b.m_PrevX, b.m_PrevY);
    Run(5);
    EXPECT_EQ(b.m_Updates, updates);
    EXPECT_EQ(b.m_Hits, hits);
    EXPECT_EQ(b.m_Steps, steps);
    EXPECT_EQ(b.m_Draws, draws);
    EXPECT_EQ(shot.m_HitsLeft, 1);
    EXPECT_EQ(g_Boss.get(), &b);  // it stays in the slot until the next stage or boss
}

TEST_F(BossTest, PauseOpensOnlyWhileTheBossFights) {
    Load();
    RunToFight();
    for (int state : {BOSS_WAITING, BOSS_TALK, BOSS_FIGHTING, BOSS_AFTER_TALK, BOSS_DEFEATED}) {
        g_StageScene.m_State = g_StageScene.m_PrevState = STAGE_PLAY;
        g_StageScene.m_StateFrames = 5;
        Boss().m_BossState = state;
        Boss().BindAction(&cBossBase::Pattern1_9);  // an empty action keeps the state
        Frame(BTN_MENU);
        EXPECT_EQ(g_StageScene.m_State, state == BOSS_FIGHTING ? STAGE_PAUSE : STAGE_PLAY) << state;
    }
}

// The talk before the fight: her control is skipped while the boss is in state 1, which
// includes the first frame after the talk, when the fight-start action runs.
TEST_F(BossTest, HerControlIsSkippedInTheTalkStateAndTheFrameAfterIt) {
    Load();
    Boss().m_TalkFirst = true;
    Run(kAppearFrames);
    ASSERT_EQ(Boss().m_BossState, BOSS_TALK);
    const int controls = m_Heroine.m_Controls;
    g_Player.m_Locked = 1;
    Frame();  // the stage is back in play: the fight-start action runs
    EXPECT_EQ(m_Heroine.m_Controls, controls);
    EXPECT_EQ(Boss().m_BossState, BOSS_FIGHTING);
    EXPECT_EQ(g_Player.m_Locked, 0);
    EXPECT_EQ(g_StageScene.m_StateFrames, -5);
    Run(4);  // the held frames run no play
    EXPECT_EQ(m_Heroine.m_Controls, controls);
    for (int f = g_Frame - 3; f <= g_Frame; ++f) EXPECT_TRUE(TraceOf(f).empty()) << f;
    Frame();
    EXPECT_EQ(m_Heroine.m_Controls, controls + 1);
    // Kept: the fight start binds the hub without restarting the timer, so its first frame
    // reads 2 after a talk.
    EXPECT_EQ(TraceOf(g_Frame), std::vector<std::string>{"hub t=2 x=1060.00 y=380.00"});
}

// ---- hits and the stun gauge ----

TEST_F(BossTest, AHitWhileInvulnerableOnlyClampsHp) {
    Load();
    RunToFight();
    cKitBoss& b = Boss();
    b.m_Invulnerable = 1;
    b.m_Hp = -3.0f;
    b.m_PiyoriGauge = 5.0f;
    b.m_PiyoriIdle = 40.0f;
    b.TakeHit(10.0f, 20.0f);
    EXPECT_EQ(b.m_Hp, 0.0f);
    EXPECT_EQ(b.m_PiyoriGauge, 5.0f);
    EXPECT_EQ(b.m_PiyoriIdle, 40.0f);
    EXPECT_EQ(b.m_TrailWait, 0);
    EXPECT_EQ(gimmickkit::CountEffects(201), 0);

    b.m_Invulnerable = 0;
    b.m_Hp = 50.0f;
    b.m_InvincibleFrames = 2;  // invincibility frames guard the same way
    b.TakeHit(10.0f, 20.0f);
    EXPECT_EQ(b.m_Hp, 50.0f);
    b.m_InvincibleFrames = 0;
    b.TakeHit(10.0f, 20.0f);
    EXPECT_EQ(b.m_Hp, 40.0f);
    EXPECT_EQ(b.m_LastDamage, 10);
    EXPECT_EQ(gimmickkit::CountEffects(201), 1);
}

TEST_F(BossTest, AShotDuringInvincibilityFramesPassesThroughUnused) {
    Load();
    RunToFight();
    cKitBoss& b = Boss();
    b.m_InvincibleFrames = 5;
    const float hp = b.m_Hp;
    cPlayerBullet& shot = Shot(b.m_PrevX + 10.0f, b.m_PrevY);
    b.Hit();
    EXPECT_EQ(shot.m_HitsLeft, 1);
    EXPECT_EQ(b.m_Hp, hp);
    EXPECT_EQ(b.m_ShotHit, 0);
    EXPECT_FLOAT_EQ(b.m_ContactX, b.m_PrevX + 10.0f);  // it touched all the same

    b.m_InvincibleFrames = 0;
    b.m_BossState = BOSS_DEFEATED;  // a defeated boss takes no shots
    b.Hit();
    EXPECT_EQ(shot.m_HitsLeft, 1);
    b.m_BossState = BOSS_FIGHTING;
    b.Hit();
    EXPECT_EQ(shot.m_HitsLeft, 0);
    EXPECT_FLOAT_EQ(b.m_Hp, hp - 4.0f);
    EXPECT_EQ(b.m_InvincibleFrames, 6);  // the shot's hit interval
    EXPECT_EQ(b.m_ShotHit, 1);
}

TEST_F(BossTest, APlainShotKnocksTheCarriedMagicOffAndDamagesInOneFrame) {
    Load();
    RunToFight();
    cKitBoss& b = Boss();
    b.m_CarriedMagic = 7;
    const float hp = b.m_Hp;
    Shot(b.m_PrevX, b.m_PrevY, 5.0f);
    b.Hit();
    EXPECT_EQ(b.m_CarriedMagic, 0);
    EXPECT_EQ(g_HitStopFrames, 10);
    EXPECT_FLOAT_EQ(b.m_Hp, hp - 5.0f);
    int medals = 0;
    for (const auto& o : g_CharacterManager.m_StageObjects) {
        if (o->m_Kind != 13) continue;
        ++medals;
        EXPECT_EQ(o->m_Mode, 7);
        EXPECT_FLOAT_EQ(o->m_Y, b.m_PrevY - 18.0f);
    }
    EXPECT_EQ(medals, 1);

    Shot(b.m_PrevX, b.m_PrevY);
    b.m_InvincibleFrames = 0;
    b.Hit();  // nothing left to knock off
    int after = 0;
    for (const auto& o : g_CharacterManager.m_StageObjects) after += o->m_Kind == 13;
    EXPECT_EQ(after, 1);
}

TEST_F(BossTest, TheGaugeStunsAtTheThresholdAndTheRateMovesWithTheStun) {
    Load();
    RunToFight();
    cKitBoss& b = Boss();
    b.m_PiyoriThreshold[0] = 30.0f;
    b.m_PiyoriFrames[0] = 20;
    b.m_PiyoriGauge = 20.0f;
    b.m_Facing = 3;
    b.TakeHit(1.0f, 9.5f);
    EXPECT_EQ(b.m_PiyoriTimer, 0);
    b.TakeHit(1.0f, 0.5f);  // exactly at the threshold
    EXPECT_EQ(b.m_PiyoriTimer, 20);
    EXPECT_EQ(b.m_PiyoriGauge, 30.0f);
    EXPECT_FLOAT_EQ(b.m_DamageRate, 1.5f);
    EXPECT_EQ(b.m_Facing, 13);
    EXPECT_EQ(b.m_PiyoriDecayDelay, 152);
    EXPECT_EQ(g_Camera.m_ShakeFrames, 10);

    const float hp = b.m_Hp;
    b.TakeHit(2.0f, 50.0f);  // while stunned: damage at the raised rate, nothing on the gauge
    EXPECT_FLOAT_EQ(b.m_Hp, hp - 3.0f);
    EXPECT_EQ(b.m_PiyoriGauge, 30.0f);
    EXPECT_EQ(b.m_PiyoriTimer, 20);

    for (int i = 0; i < 20; ++i) b.UpdatePiyori();
    EXPECT_EQ(b.m_PiyoriTimer, 0);
    EXPECT_EQ(b.m_PiyoriGauge, 0.0f);
    EXPECT_FLOAT_EQ(b.m_DamageRate, 1.1f);  // each stun leaves 0.1 behind

    // A phase break ends a stun without taking the bonus back.
    b.m_PiyoriGauge = 29.0f;
    b.TakeHit(1.0f, 1.0f);
    ASSERT_GT(b.m_PiyoriTimer, 0);
    EXPECT_FLOAT_EQ(b.m_DamageRate, 1.6f);  // no cap on the stun's bonus
    b.BreakPhase();
    EXPECT_EQ(b.m_PiyoriTimer, 0);
    EXPECT_FLOAT_EQ(b.m_DamageRate, 1.6f);
    EXPECT_EQ(b.m_Phase, 1);
    EXPECT_EQ(b.m_Hp, 1.0f);
}

TEST_F(BossTest, AddDamageRateStopsAtOneAndAHalf) {
    cBossBase b;
    const struct {
        float start, add, expect;
    } rows[] = {{1.0f, 0.2f, 1.2f}, {1.4f, 0.2f, 1.5f}, {1.6f, 0.1f, 1.5f}, {1.0f, -0.3f, 0.7f}};
    for (const auto& r : rows) {
        b.m_DamageRate = r.start;
        b.AddDamageRate(r.add);
        EXPECT_FLOAT_EQ(b.m_DamageRate, r.expect) << r.start << " + " << r.add;
    }
}

TEST_F(BossTest, TheGaugeFallsOnlyAfterTheQuietTime) {
    cBossBase b;
    b.m_PiyoriDecayDelay = 3;
    b.m_PiyoriGauge = 1.5f;
    b.DecayPiyoriGauge();
    b.DecayPiyoriGauge();
    EXPECT_EQ(b.m_PiyoriGauge, 1.5f);
    b.DecayPiyoriGauge();
    EXPECT_EQ(b.m_PiyoriGauge, 0.5f);
    b.DecayPiyoriGauge();
    EXPECT_EQ(b.m_PiyoriGauge, 0.0f);
}

// The trailing bar holds for 10 x damage + 60 frames (damage before the multiplier), then
// falls 0.2 a frame down to the HP.
TEST_F(BossTest, TheTrailingBarWaitsThenFalls) {
    cBossBase b;
    b.m_Hp = b.m_TrailHp = 100.0f;
    b.m_DamageRate = 1.5f;
    b.TakeHit(4.0f, 0.0f);
    EXPECT_FLOAT_EQ(b.m_Hp, 94.0f);
    EXPECT_EQ(b.m_TrailWait, 100);
    for (int f = 1; f < 100; ++f) {
        b.Step();
        ASSERT_EQ(b.m_TrailHp, 100.0f) << f;
    }
    b.Step();
    EXPECT_FLOAT_EQ(b.m_TrailHp, 99.8f);
    for (int f = 0; f < 40; ++f) b.Step();
    EXPECT_FLOAT_EQ(b.m_TrailHp, 94.0f);  // it stops at the HP
}

// ---- phase HP ----

TEST_F(BossTest, PhaseHpScalesWithTheEnemyLevel) {
    const struct {
        int slotLevel, offset, enjoy;
        float base;
        int exp;
        float power;
        float hp;
        int expAfter;
        float powerAfter;
    } rows[] = {
        {1, 0, 0, 200.0f, 0, 0.0f, 142.0f, 0, 0.0f},
        {1, 0, 1, 200.0f, 0, 0.0f, 113.6f, 0, 0.0f},
        {0, 0, 0, 200.0f, 0, 0.0f, 1.0f, 0, 0.0f},
        {0, -3, 0, 200.0f, 0, 0.0f, 1.0f, 0, 0.0f},
        {2, 1, 0, 100.0f, 5, 2.0f, 219.0f, 8, 6.12f},  // L 3: exp 15/2 + 3/2, power 6 x 1.02
        {1, 0, 0, 100.0f, -3, 1.0f, 71.0f, 1, 1.5f},   // -3/2 + 0 = -1, raised to 1
        // Beyond the float range: held at the largest float rather than an endless bar.
        {2, 0, 0, 3e38f, 0, 0.0f, FLT_MAX, 0, 0.0f},
        {2000000000, 0, 0, 100.0f, 0, 1e30f, 4.00000014e18f, 0, FLT_MAX},
    };
    for (const auto& r : rows) {
        g_SaveData.m_SlotValues[0][21] = r.slotLevel;
        g_LevelOffset = r.offset;
        g_EnjoyMode = r.enjoy;
        cBossBase b;
        b.m_PhaseHp[2] = r.base;
        b.m_Exp = r.exp;
        b.m_Power = r.power;
        b.m_TrailWait = 9;
        b.SetupPhaseHp(2);
        const std::string row = std::to_string(r.slotLevel) + "+" + std::to_string(r.offset) + " easy " +
                                std::to_string(r.enjoy);
        EXPECT_FLOAT_EQ(b.m_Hp, r.hp) << row;
        EXPECT_FLOAT_EQ(b.m_MaxHp, r.hp) << row;
        EXPECT_FLOAT_EQ(b.m_TrailHp, r.hp) << row;
        EXPECT_EQ(b.m_TrailWait, 0) << row;
        EXPECT_EQ(b.m_Level, r.slotLevel + r.offset) << row;
        EXPECT_EQ(b.m_Exp, r.expAfter) << row;
        if (r.power != 0.0f) {
            EXPECT_NEAR(b.m_Power, r.powerAfter, 1e-5 * std::max(1.0f, r.powerAfter)) << row;
        }
    }
    g_LevelOffset = 0;
    g_EnjoyMode = 0;
}

// ---- phase breaks ----

TEST_F(BossTest, APhaseBreakScattersItsCoinsExceptInWorldThree) {
    const struct {
        int world, phase, coins;
    } rows[] = {{1, 0, 10}, {2, 3, 20}, {3, 0, 0}, {1, 5, 30}};
    for (const auto& r : rows) {
        for (auto& c : g_CharacterManager.m_Coins) c->m_Active = 0;
        g_WorldNo = r.world;
        cBossBase b;
        b.m_Phase = r.phase;
        b.m_Stock = 0;
        b.BreakPhase();
        int active = 0;
        for (const auto& c : g_CharacterManager.m_Coins) active += c->m_Active != 0;
        EXPECT_EQ(active, r.coins) << r.world << " " << r.phase;
        EXPECT_EQ(b.m_Phase, r.phase + 1);
        EXPECT_EQ(b.m_Stock, 0);  // never below 0
    }
}

// The heart of an emptied bar hops up and lands, under either gravity, inside the map.
TEST_F(BossTest, TheHeartOfAnEmptiedBarStaysInsideTheMap) {
    for (int gravity : {1, -1}) {
        SCOPED_TRACE(gravity);
        Load();
        g_StageScene.SetGravity(gravity);  // the tiles' boxes turn with it
        PutHeroine(100.0f, 200.0f);
        cKitBoss& b = Boss();
        b.m_PrevX = 640.0f;
        b.m_PrevY = gravity > 0 ? 360.0f : 120.0f;
        b.DropHeart();
        ASSERT_FALSE(g_CharacterManager.m_StageObjects.empty());
        const cEnemyObjectBase* heart = g_CharacterManager.m_StageObjects.back().get();
        ASSERT_EQ(heart->m_Kind, 17);
        EXPECT_FLOAT_EQ(heart->m_ParamA, -4.0f * static_cast<float>(gravity));
        float highest = heart->m_Y, lowest = heart->m_Y;
        for (int f = 0; f < 180; ++f) {
            m_Box.Frame();
            ASSERT_FALSE(g_CharacterManager.m_StageObjects.empty()) << f;
            heart = g_CharacterManager.m_StageObjects.back().get();
            highest = std::min(highest, heart->m_Y);
            lowest = std::max(lowest, heart->m_Y);
        }
        EXPECT_GE(highest, 80.0f);  // below the ceiling
        EXPECT_LE(lowest, 400.0f);  // above the floor row
        EXPECT_TRUE(heart->m_Landed);  // on the floor (or the ceiling)
        g_StageScene.SetGravity(1);
    }
}

// ---- clean-ups at a fight's end ----

TEST_F(BossTest, ClearEnemiesTakesDamageableObjectsAndBossShots) {
    Load();
    const struct {
        int kind;
        uint8_t damageable;
        bool removed;
    } rows[] = {{1, 1, true}, {200, 0, false}, {406, 0, true}, {411, 0, true}, {412, 0, true},
                {427, 0, true}, {432, 0, true}, {410, 0, false}, {17, 0, false}};
    std::vector<cEnemyObjectBase*> placed;
    for (const auto& r : rows) {
        cEnemyObjectBase& o = m_Box.Add(300.0f, 300.0f);
        o.m_Kind = r.kind;
        o.m_Damageable = r.damageable;
        placed.push_back(&o);
    }
    Boss().ClearEnemies();
    for (size_t i = 0; i < placed.size(); ++i) EXPECT_EQ(placed[i]->m_Dead != 0, rows[i].removed) << rows[i].kind;
}

TEST_F(BossTest, ReopenDoorsUnlocksEveryNormalDoor) {
    Load();
    cEnemyObjectBase& door = m_Box.Add(300.0f, 300.0f);
    door.m_Kind = 200;
    door.m_MapInt[4] = 1;
    cEnemyObjectBase& other = m_Box.Add(400.0f, 300.0f);
    other.m_Kind = 201;
    other.m_MapInt[4] = 1;
    Boss().ReopenDoors();
    EXPECT_EQ(door.m_MapInt[4], 0);
    EXPECT_EQ(other.m_MapInt[4], 1);
}

// ---- a seeded fight ----

TEST_F(BossTest, OneSeedGivesTheSameTraceTwice) {
    const auto first = SeededTrace(5, 150);
    const auto second = SeededTrace(5, 150);
    ASSERT_EQ(first, second);
    EXPECT_NE(first, SeededTrace(6, 150));
    int walks = 0, turns = 0, spawns = 0;
    for (const std::string& line : first) {
        walks += line.find(" walk t=1 ") != std::string::npos;
        turns += line.find(" turn t=1 ") != std::string::npos;
        spawns += line.find(" spawn ") != std::string::npos;
    }
    EXPECT_GT(walks, 2);
    EXPECT_GT(turns, 2);
    EXPECT_EQ(spawns, walks);
}

}  // namespace bosscore_test
