// Lamdae, the world-5 boss, in a small arena on the real stage scene: the appearance without
// talk, the random choice and its one redraw, the hubs, the switch to the second group, the
// charges through pillars, the pillar, crystal bit and sword objects, the defeat, the results
// screen and its post, and a seeded fight traced twice.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iterator>
#include <map>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "bosses/Boss5World.h"
#include "bosses/LamdaeObjects.h"
#include "core/App.h"
#include "core/FrameLoop.h"
#include "core/SaveData.h"
#include "core/Wipe.h"
#include "framework/draw/DrawQueue.h"
#include "framework/draw/SpriteSet.h"
#include "framework/input/Input.h"
#include "framework/sound/SeCooldown.h"
#include "framework/util/Random.h"
#include "gimmicks/GimmickKit.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/EnemyBullet.h"
#include "stagecore/PlayerBullet.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"
#include "stagecore/StageSelect.h"
#include "support/PackBuilder.h"
#include "support/PlayerSandbox.h"
#include "FightLeftovers.h"
#include "support/TempDir.h"

namespace boss_lamdae_test {

// One view: walls at both sides, a ceiling, the floor's top at y 600; the heroine on the left,
// Lamdae on the right.
std::string Arena() {
    // The grid is 32 cells wide, and this all-wall line is its ceiling row.
    std::string rows = std::string(32, '#') + "\n";
    // Rows 1 to 14 are open air, with one wall cell at each side.
    for (int r = 1; r < 15; ++r) {
        std::string row = "#" + std::string(30, '.') + "#";
        // Row 13 is two rows above the first solid row, so both start just above the ground. The
        // heroine's marker is in column 4 and the boss's object marker in column 26; SetUp checks
        // that the marker became a Boss_5World.
        if (r == 13) row[4] = '@', row[26] = 'L';
        rows += row + "\n";
    }
    // Rows 15 to 17 are solid, and the top of row 15 is the floor surface the tests call
    // kFloorTop.
    for (int r = 15; r < 18; ++r) rows += std::string(32, '#') + "\n";
    // The header keys come before the grid. The legend lines map the wall character to chip 1 and
    // the boss marker to object 259.
    return "name=arena\nmusic=0\nbackground=0\nchipset=0\nlegend # chip 1\nlegend L object 259\ngrid\n" + rows;
}

constexpr float kFloorTop = 600.0f;
// These object kinds are matched against m_Kind by Objects(): the ice pillar, the crystal bit, the
// sword hit area and the heart dropped on defeat.
constexpr int kIcePall = 511, kCrystalBit = 512, kSwordHit = 514, kLifeUp = 17;

BossAction Slot(int group, int pattern) { return cBossBase::PatternSlot(group, pattern); }

// Scans groups 0 to 4 and patterns 1 to 9, so Slot(2, 7) reads "p2_7" and Slot(0, 1) reads
// "change_1". Empty slots are null and are skipped, so a null m_Action cannot match one. The
// appearance and the ending are named separately, and anything else reads "?".
std::string ActionName(const cBossBase& b) {
    for (int g = 0; g <= 4; ++g)
        for (int p = 1; p <= 9; ++p)
            if (Slot(g, p) && b.m_Action == Slot(g, p))
                return (g == 0 ? "change" : "p" + std::to_string(g)) + "_" + std::to_string(p);
    if (b.m_Action == static_cast<BossAction>(&Boss_5World::Appear)) return "appear";
    if (b.m_Action == static_cast<BossAction>(&Boss_5World::Ending)) return "ending";
    return "?";
}

// Inactive pool entries and entries in state 0 count as idle and are left out, so only shots in
// flight are returned.
std::vector<EnemyBullet*> LiveShots() {
    std::vector<EnemyBullet*> out;
    for (const auto& b : g_CharacterManager.m_EnemyBullets)
        if (b->m_Active && b->m_State != 0) out.push_back(b.get());
    return out;
}

// Objects marked dead stay in the list until PurgeDeleted removes them, so they are filtered out
// here.
std::vector<cEnemyObjectBase*> Objects(int kind) {
    std::vector<cEnemyObjectBase*> out;
    for (const auto& o : g_CharacterManager.m_StageObjects)
        if (o->m_Kind == kind && !o->m_Dead) out.push_back(o.get());
    return out;
}

// Only the speed and two parameters are set; every other spawn argument is zero and the last is 1.
// Copying the position into the previous position and refreshing the box lets a first-frame hit
// test see the object at the spawn point. The returned reference points into a unique_ptr held by
// the manager, so it stays usable until PurgeDeleted destroys that object.
cEnemyObjectBase& SpawnAt(int kind, float x, float y, float speed = 0.0f, float a = 0.0f, float b = 0.0f) {
    g_CharacterManager.SpawnObject(kind, x, y, 0, speed, a, b, 0, 0, 0, 0, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
    cEnemyObjectBase& o = *g_CharacterManager.m_StageObjects.back();
    o.m_PrevX = o.m_X;
    o.m_PrevY = o.m_Y;
    o.UpdateHitBox();
    return o;
}

// A seed whose first draws give these values: each pair is (n, wanted (r >> 1) mod n). The
// game's generator is the standard MT19937, so a seed scripts the draws.
uint32_t SeedGiving(const std::vector<std::pair<uint32_t, uint32_t>>& draws) {
    // Each seed gets a fresh MT19937, and the wanted draws are checked in order, stopping at the
    // first mismatch. For {{6, 2}, {6, 4}}, the first output must give (r >> 1) % 6 == 2 and the
    // second must give 4. If no seed below five million fits, the failure is recorded without
    // ending the test and seed 1 is returned.
    for (uint32_t seed = 1; seed < 5000000; ++seed) {
        std::mt19937 g(seed);
        bool ok = true;
        for (const auto& [n, v] : draws)
            if (((g() >> 1) % n) != v) {
                ok = false;
                break;
            }
        if (ok) return seed;
    }
    ADD_FAILURE() << "no seed scripts these draws";
    return 1;
}

// Whatever this test adds to the posting entry.
std::vector<std::u16string> g_Posts;
// Stands in for the posting entry: it keeps each text and reports success with 1.
int FakePost(const char16_t* text) {
    g_Posts.emplace_back(text);
    return 1;
}

class LamdaeTest : public ::testing::Test {
protected:
    testsupport::cPlayerSandbox m_Sandbox;

    // Slot value 21 set to 1 matches the level-1 maximum HP of 142 that the appearance test
    // expects; the posting test raises it to 2.
    void SetUp() override {
        g_SaveData.m_Slot = 0;
        g_SaveData.m_SlotValues[0][21] = 1;
        g_LevelOffset = 0;
        g_EnjoyMode = 0;
        g_WorldNo = 5;
        g_StageNo = 9;
        std::string error;
        ASSERT_TRUE(m_Sandbox.Load(Arena(), &error)) << error;
        // The huge HP pool keeps her alive through long runs, so a stray hit cannot end a test
        // early.
        Hero().m_Hp = Hero().m_MaxHp = 100000;
        // Boss() casts without checking and relies on this assertion.
        ASSERT_NE(dynamic_cast<Boss_5World*>(g_Boss.get()), nullptr);
        // With no posting entry by default, only the posting tests record texts. Zeroed sound
        // cooldowns keep one test's sounds from muting the next test's.
        g_PostMessage = nullptr;
        g_Posts.clear();
        std::fill(std::begin(g_SeCooldown), std::end(g_SeCooldown), 0);
    }
    // What a fight leaves behind would draw numbers in the next test's frames: shots still
    // flying, a shake running, the scroll mode the fight set.
    void TearDown() override {
        g_PostMessage = nullptr;
        g_PostPageAddress.clear();
        // A pressed button left in the input would otherwise reach the next test's first frame.
        g_Input[0].m_Pressed = 0;
        g_CharacterManager.ResetEnemyBullets();
        g_CharacterManager.ResetPlayerBullets();
        g_CharacterManager.ResetEffects();
        g_Camera.m_ShakeFrames = 0;
        g_Camera.m_ShakeAngle = 0;
        g_Camera.m_ShakeStrength = 0.0f;
        g_Camera.m_ScrollMode = SCROLL_FOLLOW;
        // The stop, freeze and slow counters are cleared so the next test's frames start without
        // pending waits.
        g_HitStopFrames = g_FreezeFrames = g_SlowFrames = 0;
        g_GameMode = GAME_MODE_TITLE;
    }

    static Boss_5World& Boss() { return static_cast<Boss_5World&>(*g_Boss); }
    testsupport::cRecordingPlayer& Hero() { return m_Sandbox.Heroine(); }

    // He stands on the floor at x, in the fight (phase 1, one bar), with `action` from its start.
    static Boss_5World& Fighting(float x, BossAction action) {
        Boss_5World& b = Boss();
        b.m_X = b.m_PrevX = x;
        b.m_Y = b.m_PrevY = kFloorTop - b.m_HalfH;
        b.m_Vx = b.m_Vy = 0.0f;
        b.m_Active = 1;
        b.m_Phase = 1;
        b.m_BossState = BOSS_FIGHTING;
        b.m_Invulnerable = 0;
        b.m_Hp = b.m_MaxHp = 100.0f;
        b.m_Stock = 1;
        b.m_Action = action;
        b.m_Timer = 0;
        b.m_State = 0;
        b.m_LastPattern = 1;
        b.m_PiyoriGauge = 0.0f;
        b.m_PiyoriIdle = 0.0f;
        b.UpdateHitBox();
        return b;
    }
    void HeroAt(float x) {
        auto& p = Hero();
        p.m_X = p.m_PrevX = x;
        // She stands 30 above the floor top, at y 570.
        p.m_Y = p.m_PrevY = kFloorTop - 30.0f;
        p.m_Returning = 0;
    }
    // Returns the 1-based number of the first frame after which `done` holds, or -1 if it never
    // holds within `limit`; a result of 1 means it held after the very first frame.
    int FramesUntil(int limit, const std::function<bool()>& done) {
        for (int f = 1; f <= limit; ++f) {
            m_Sandbox.Frame();
            if (done()) return f;
        }
        return -1;
    }
};

// ---- the appearance ----

TEST_F(LamdaeTest, TheFightStartsOnTheSixtiethFrameInViewWithoutTalk) {
    Boss_5World& b = Boss();
    // She is locked during the appearance, and the test checks that she is released only on the
    // frame the fight starts.
    Hero().m_Locked = 1;
    b.m_PrevX = b.m_X = 1060.0f;
    b.m_PrevY = 560.0f;
    // Frames with him outside the widened view are not counted.
    g_Camera.m_X = 1060.0f + 130.0f;
    // Ten updates with the camera 130 to his right leave the timer at 0 and him still waiting.
    for (int i = 0; i < 10; ++i) b.Update();
    EXPECT_EQ(b.m_Timer, 0);
    EXPECT_EQ(b.m_Action, static_cast<BossAction>(&Boss_5World::Appear));
    EXPECT_EQ(b.m_BossState, BOSS_WAITING);

    g_Camera.m_X = 1060.0f + 120.0f;  // exactly at the window's left edge: inside
    g_Camera.m_Y = 0.0f;
    // Updates 1 to 59 inside the window keep him waiting and invulnerable, so the update that
    // follows is the 60th.
    for (int i = 1; i < 60; ++i) {
        b.Update();
        ASSERT_EQ(b.m_BossState, BOSS_WAITING) << i;
        ASSERT_EQ(b.m_Invulnerable, 1) << i;
    }
    EXPECT_EQ(Hero().m_Locked, 1);
    b.Update();
    EXPECT_EQ(b.m_BossState, BOSS_FIGHTING);
    EXPECT_EQ(b.m_Action, Slot(1, 1));
    EXPECT_EQ(b.m_Timer, 0);
    EXPECT_EQ(Hero().m_Locked, 0);
    EXPECT_EQ(g_StageScene.m_State, STAGE_PLAY);  // no talk scene
    EXPECT_EQ(g_Camera.m_ScrollMode, SCROLL_ROUTE_X);
    // Kept: the phase is 1 from the start, so there is one bar.
    EXPECT_EQ(b.m_Phase, 1);
    EXPECT_EQ(b.m_Stock, 1);
    EXPECT_EQ(b.m_Invulnerable, 0);
    EXPECT_FLOAT_EQ(b.m_DamageRate, 0.5f);
    EXPECT_FLOAT_EQ(b.m_MaxHp, 142.0f);  // level 1, base 200
    EXPECT_FLOAT_EQ(b.m_Hp, 142.0f);
    // The no-damage flag is set when the fight starts.
    EXPECT_EQ(g_BossNoDamage, 1);
}

// Kept: with the phase at 1 the stun threshold and length come from the tables' second entries.
TEST_F(LamdaeTest, TheFightReadsTheSecondEntriesOfTheStunTables) {
    // The second argument of TakeHit feeds the stun gauge. The first 150 stays under threshold[1]
    // (1000), though threshold[0] (100) would already have stunned him. Once threshold[1] is
    // lowered to 100, the next hit stuns him for frames[1] (77) rather than frames[0] (50).
    Boss_5World& b = Fighting(800.0f, Slot(1, 1));
    b.m_PiyoriThreshold[0] = 100.0f;
    b.m_PiyoriThreshold[1] = 1000.0f;
    b.m_PiyoriFrames[0] = 50;
    b.m_PiyoriFrames[1] = 77;
    b.TakeHit(1.0f, 150.0f);
    EXPECT_EQ(b.m_PiyoriTimer, 0);
    b.m_PiyoriThreshold[1] = 100.0f;
    b.TakeHit(1.0f, 150.0f);
    EXPECT_EQ(b.m_PiyoriTimer, 77);
}

// ---- the random choice and its one redraw ----

TEST_F(LamdaeTest, SetRandomActionDrawsAgainOnlyWhenTheFirstDrawRepeatsTheLastPattern) {
    // The pattern drawn is low plus (r >> 1) mod n, with n = high - low + 1. In the first case n =
    // 6, so a draw of 2 gives 3 + 2 = 5. That repeats the last pattern, so a second draw of 4
    // gives 7. A second repeat is kept, and the reversed range has n = 1 and lands on 3.
    struct Case {
        const char* name;
        int group, low, high, last;
        std::vector<std::pair<uint32_t, uint32_t>> draws;
        int expect;
    };
    const Case cases[] = {
        {"repeat, then another", 2, 3, 8, 5, {{6, 2}, {6, 4}}, 7},
        {"repeat twice: the second stands", 2, 3, 8, 5, {{6, 2}, {6, 2}}, 5},
        {"no repeat: one draw", 2, 3, 8, 5, {{6, 1}}, 4},
        {"after a hub nothing repeats", 2, 3, 8, 1, {{6, 0}}, 3},
        {"group 1", 1, 4, 7, 4, {{4, 0}, {4, 3}}, 7},
        {"a reversed range takes the smaller end", 2, 8, 3, 1, {{1, 0}}, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Boss_5World& b = Fighting(800.0f, Slot(c.group, 1));
        b.m_LastPattern = c.last;
        // A nonzero timer and state check that the chosen pattern starts from zero.
        b.m_Timer = 33;
        b.m_State = 2;
        const uint32_t seed = SeedGiving(c.draws);
        SeedRandom(seed);
        // `predict` replays the same seed and skips exactly the scripted draws. GetRandom's next
        // value must then equal predict's next output, so a missing or extra draw inside
        // SetRandomAction breaks the check.
        std::mt19937 predict(seed);
        for (size_t i = 0; i < c.draws.size(); ++i) predict();
        b.SetRandomAction(c.group, c.low, c.high);
        EXPECT_EQ(b.m_Action, Slot(c.group, c.expect)) << ActionName(b);
        EXPECT_EQ(b.m_LastPattern, c.expect);
        EXPECT_EQ(b.m_Timer, 0);
        EXPECT_EQ(b.m_State, 0);
        EXPECT_EQ(GetRandom(), predict()) << "draws used";
    }
}

TEST_F(LamdaeTest, SetActionKeepsTheActionForAnUnknownPair) {
    // SetAction accepts none of these pairs, including group 0 and group 4 pattern 1, whose slots
    // exist elsewhere in this file. Each call leaves the action and the timer as they were.
    for (auto [g, p] : {std::pair{1, 8}, {2, 10}, {3, 9}, {4, 1}, {0, 1}, {1, 0}}) {
        Boss_5World& b = Fighting(800.0f, Slot(2, 5));
        b.m_Timer = 12;
        b.SetAction(g, p);
        EXPECT_EQ(b.m_Action, Slot(2, 5)) << g << "-" << p;
        EXPECT_EQ(b.m_Timer, 12);
    }
}

// ---- the group-1 hub ----

TEST_F(LamdaeTest, TheGroupOneHubTestsTheGaugeBeforeTheDistanceAndHalfHpOverridesBoth) {
    struct Case {
        const char* name;
        float gauge;  // share of the stun threshold
        int timer;    // before the frame
        float dx, hp;
        enum { NONE, NEAR, FAR, GAUGE, GROUP2 } rule;
        int draws;
    };
    // The frame sees the stored timer plus one, so "near at 90" stores 89. The cases show the
    // rules. The distance choice comes on the 90th hub frame, with a near pick at 200 and a far
    // pick at 300. A gauge at half its threshold picks from the 71st frame on. HP at or below half
    // switches to group 2 on any frame.
    const Case cases[] = {
        {"near at 90", 0.0f, 89, 200.0f, 100.0f, Case::NEAR, 1},
        {"far at 90", 0.0f, 89, 300.0f, 100.0f, Case::FAR, 1},
        {"before 90", 0.0f, 88, 300.0f, 100.0f, Case::NONE, 0},
        {"gauge after 70", 0.5f, 70, 300.0f, 100.0f, Case::GAUGE, -1},
        {"gauge at 70", 0.5f, 69, 300.0f, 100.0f, Case::NONE, 0},
        {"gauge below its share", 0.4f, 70, 300.0f, 100.0f, Case::NONE, 0},
        {"half HP after a choice", 0.0f, 89, 300.0f, 50.0f, Case::GROUP2, 1},
        {"half HP", 0.0f, 10, 300.0f, 50.0f, Case::GROUP2, 0},
        {"above half", 0.0f, 10, 300.0f, 50.5f, Case::NONE, 0},
    };
    // Four seeds exercise each random branch several ways: the chase against the 2-to-4 range, and
    // the redraw against no redraw.
    for (uint32_t seed : {1u, 7u, 99u, 1234u}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << c.name << " seed " << seed);
            Boss_5World& b = Fighting(800.0f, Slot(1, 1));
            b.m_Timer = c.timer;
            b.m_Hp = c.hp;
            // Last pattern 3 lies in the near and gauge ranges, so their redraws are reachable;
            // the far range of 4 to 7 cannot repeat it.
            b.m_LastPattern = 3;
            b.m_PiyoriGauge = b.m_PiyoriThreshold[1] * c.gauge;
            HeroAt(800.0f - c.dx);
            SeedRandom(seed);
            std::mt19937 predict(seed);
            // `next` copies the game's (r >> 1) % n draw on the replayed generator.
            auto next = [&](uint32_t n) { return static_cast<int>((predict() >> 1) % n); };
            b.Update();
            int expectGroup = 1, expect = 1;
            switch (c.rule) {
            case Case::NONE: break;
            case Case::NEAR:
                // The near range is 3 to 6.
                expect = 3 + next(4);
                if (expect == 3) expect = 3 + next(4);  // the one redraw
                break;
            case Case::FAR: expect = 4 + next(4); break;
            case Case::GAUGE:
                // The gauge rule makes one draw of 4. A 3 picks the chase, pattern 7. Any other
                // value leads to a draw of 3 giving 2 to 4, drawn once more on a 3.
                if (next(4) == 3) {
                    expect = 7;
                } else {
                    expect = next(3) + 2;
                    if (expect == 3) expect = next(3) + 2;
                }
                break;
            case Case::GROUP2:
                // These cases only count draws. "half HP after a choice" spends one draw of 4 on
                // the far choice its 90th frame triggers before the switch.
                for (int i = 0; i < c.draws; ++i) next(4);
                expectGroup = 2;
                break;
            }
            EXPECT_EQ(b.m_Action, Slot(expectGroup, expect)) << ActionName(b);
            EXPECT_EQ(GetRandom(), predict()) << "draws used";
        }
    }
}

// ---- the switch to group 2 ----

TEST_F(LamdaeTest, HalfHpDuringAGroupOnePatternSwitchesOnTheHubsFirstFrame) {
    Boss_5World& b = Fighting(800.0f, Slot(1, 4));
    HeroAt(300.0f);
    // At state 1 with timer 60, the pattern still has frames to run.
    b.m_State = 1;
    b.m_Timer = 60;
    b.m_Hp = 50.0f;  // exactly half
    const int end = FramesUntil(100, [&] { return b.m_Action != Slot(1, 4); });
    ASSERT_GT(end, 0);
    EXPECT_EQ(end, 31);  // the pattern ran out: 30 more frames and its closing frame
    // The pattern first hands back to the group-1 hub. That hub's first frame sees half HP and
    // switches, and one frame later the group-2 hub has drawn from 3 to 8.
    EXPECT_EQ(b.m_Action, Slot(1, 1));
    m_Sandbox.Frame();
    EXPECT_EQ(b.m_Action, Slot(2, 1));
    m_Sandbox.Frame();
    const std::string name = ActionName(b);
    EXPECT_TRUE(name >= "p2_3" && name <= "p2_8") << name;
}

TEST_F(LamdaeTest, AStunEndsInTheGroupTwoHubWhoseDrawSeesTheInterruptedPattern) {
    Boss_5World& b = Fighting(800.0f, Slot(1, 5));
    HeroAt(300.0f);
    b.m_LastPattern = 5;
    b.m_State = 0;
    b.m_Timer = 10;
    // m_Facing holds the pose number, and 9 is the charge wind-up pose in the pose table further
    // down.
    b.m_Facing = 9;
    // A 3-frame stun is set in entry 1, the entry phase 1 reads.
    b.m_PiyoriFrames[1] = 3;
    b.m_PiyoriTimer = 3;
    // The damage rate starts at 1 so that its reset to 0.6 at the stun's end is visible.
    b.m_DamageRate = 1.0f;
    b.Update();
    EXPECT_EQ(b.m_Facing, 17);  // stunned, still facing left
    b.Update();
    b.Update();
    EXPECT_EQ(b.m_PiyoriTimer, 0);
    EXPECT_EQ(b.m_Action, Slot(2, 1));  // above half HP, still group 2
    EXPECT_EQ(b.m_State, 0);
    EXPECT_EQ(b.m_Timer, 0);
    EXPECT_FLOAT_EQ(b.m_DamageRate, 0.6f);
    // The hub's draw hits the pattern the stun broke off (5), so it draws again.
    SeedRandom(SeedGiving({{6, 2}, {6, 4}}));
    // The seed's first draw gives 3 + 2 = 5, which repeats the broken-off pattern, so the redraw
    // of 4 gives 7.
    b.Update();
    EXPECT_EQ(b.m_Action, Slot(2, 7)) << ActionName(b);

    // From then on only group-2 patterns.
    HeroAt(200.0f);
    for (int f = 0; f < 1500; ++f) {
        m_Sandbox.Frame();
        const std::string name = ActionName(b);
        ASSERT_EQ(name.rfind("p2_", 0), 0u) << f << " " << name;
    }
}

// ---- the patterns ----

TEST_F(LamdaeTest, TheChaseSlashesThreeTimesEachAfterAtMost140FramesThenReturns) {
    Boss_5World& b = Fighting(1100.0f, Slot(1, 7));
    // He starts 1000 to her right, and she is put back at x 100 after every frame, so only the
    // pattern's own cap can end the first chase.
    HeroAt(100.0f);
    int slashes = 0, chase = 0, prevSwords = 0;
    std::vector<int> chases;
    const int back = FramesUntil(1200, [&] {
        // Frames in state 1 are chase frames, and the first state-2 frame after them records the
        // chase's length.
        if (b.m_State == 1) ++chase;
        if (b.m_State == 2 && chase > 0) {
            chases.push_back(chase);
            chase = 0;
        }
        const int swords = static_cast<int>(Objects(kSwordHit).size());
        // A slash is counted when the number of live sword hit areas rises.
        if (swords > prevSwords) ++slashes;
        prevSwords = swords;
        HeroAt(100.0f);
        return b.m_Action != Slot(1, 7);
    });
    ASSERT_GT(back, 0);
    EXPECT_EQ(b.m_Action, Slot(1, 1));
    EXPECT_EQ(slashes, 3);
    ASSERT_EQ(chases.size(), 3u);
    for (int c : chases) EXPECT_LE(c, 140);
    EXPECT_EQ(chases[0], 140);  // she is far: the first chase runs out
}

TEST_F(LamdaeTest, ThePillarPatternsRaiseIceAheadOrAtBothViewEdges) {
    struct Case {
        BossAction action;
        float herX;
        std::vector<float> xs;
        BossAction next;
    };
    // The two view-edge pillars stand 60 inside the view.
    const float left = g_StageScene.m_View[0] + 60.0f, right = g_StageScene.m_View[1] - 60.0f;
    // With him at 640, pattern 1_4 raises one pillar 50 ahead toward her: at 690 when she is at
    // 900 and at 590 when she is at 300.
    const Case cases[] = {{Slot(1, 4), 900.0f, {690.0f}, Slot(1, 1)},
                          {Slot(1, 4), 300.0f, {590.0f}, Slot(1, 1)},
                          {Slot(2, 3), 300.0f, {left, right}, Slot(2, 4)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.herX);
        Boss_5World& b = Fighting(640.0f, c.action);
        HeroAt(c.herX);
        while (!(b.m_State == 1 && b.m_Timer == 50)) b.Update();
        const auto pillars = Objects(kIcePall);
        ASSERT_EQ(pillars.size(), c.xs.size());
        for (size_t i = 0; i < pillars.size(); ++i) {
            EXPECT_FLOAT_EQ(pillars[i]->m_X, c.xs[i]);
            EXPECT_FLOAT_EQ(pillars[i]->m_Y, b.m_PrevY - 10.0f);
            EXPECT_EQ(pillars[i]->m_Active, 1);
        }
        while (b.m_Action == c.action) b.Update();
        EXPECT_EQ(b.m_Action, c.next) << ActionName(b);
        // Marking the pillars dead and purging them lets the next case count only its own pillars.
        for (cEnemyObjectBase* o : pillars) o->m_Dead = 1;
        g_CharacterManager.PurgeDeleted();
    }
}

TEST_F(LamdaeTest, TheGustsPushHerFourTimesWithinTheirReach) {
    struct Case {
        BossAction action;
        float distance;
        float push;
    };
    // Pattern 1_3 pushes at 200 but not at 260, and 2_4 reaches 260 but not 300. She is on his
    // left, so a push shows as a Vx of -20.
    const Case cases[] = {{Slot(1, 3), 200.0f, -20.0f},
                          {Slot(1, 3), 260.0f, 0.0f},
                          {Slot(2, 4), 260.0f, -20.0f},
                          {Slot(2, 4), 300.0f, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << ActionName(Fighting(640.0f, c.action)) << " at " << c.distance);
        Boss_5World& b = Boss();
        // Level with him, so the distance is along x only.
        auto& her = Hero();
        her.m_X = her.m_PrevX = 640.0f - c.distance;
        her.m_Y = her.m_PrevY = b.m_PrevY - her.m_HitOffsetY;
        // Her speed starts at zero, so a missing push reads as 0.
        her.m_Vx = 0.0f;
        while (b.m_Action == c.action) b.Update();
        EXPECT_FLOAT_EQ(her.m_Vx, c.push);
    }
}

TEST_F(LamdaeTest, TheTwinShotPatternsFirePairsBothWays) {
    struct Case {
        BossAction action;
        std::vector<int> volleys;
        float speed, lifetime;
        bool sword;
    };
    // Volleys come on state-1 timers: every 6 frames from 54 to 84 for 1_6, and every 4 frames
    // from 52 to 68 for 2_7.
    const Case cases[] = {{Slot(1, 6), {54, 60, 66, 72, 78, 84}, 5.0f, 160.0f, true},
                          {Slot(2, 7), {52, 56, 60, 64, 68}, 8.0f, 240.0f, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.speed);
        // Clearing the bullets makes the shot count start at zero.
        g_CharacterManager.ResetEnemyBullets();
        Boss_5World& b = Fighting(640.0f, c.action);
        HeroAt(300.0f);
        std::vector<int> volleys;
        bool sword = false;
        size_t shots = 0;
        while (b.m_Action == c.action) {
            b.Update();
            const auto now = LiveShots();
            // A rise in live shots during state 1 marks a volley, and each volley must add exactly
            // two shots. The newest shot flies right at the case's speed, with its lifetime in
            // m_MapFloat[1] and its y 13 below his previous y.
            if (b.m_State == 1 && now.size() > shots) {
                EXPECT_EQ(now.size() - shots, 2u) << b.m_Timer;
                volleys.push_back(b.m_Timer);
                const EnemyBullet& s = *now.back();
                EXPECT_FLOAT_EQ(s.m_Vx, c.speed);
                EXPECT_FLOAT_EQ(s.m_MapFloat[1], c.lifetime);
                EXPECT_FLOAT_EQ(s.m_Y, b.m_PrevY + 13.0f);
            }
            shots = now.size();
            if (!Objects(kSwordHit).empty()) sword = true;
        }
        EXPECT_EQ(volleys, c.volleys);
        EXPECT_EQ(sword, c.sword);
        for (cEnemyObjectBase* o : Objects(kSwordHit)) o->m_Dead = 1;
        g_CharacterManager.PurgeDeleted();
    }
}

TEST_F(LamdaeTest, AChargeBurstsEveryPillarItPassesThrough) {
    struct Case {
        BossAction action;
        int shards;
    };
    // Each passed pillar bursts into five shards for 1_5 and eight for 2_5.
    for (const Case& c : {Case{Slot(1, 5), 5}, Case{Slot(2, 5), 8}}) {
        SCOPED_TRACE(c.shards);
        g_CharacterManager.ResetEnemyBullets();
        Boss_5World& b = Fighting(600.0f, c.action);
        // He starts in state 2, facing with the charge pose 10, and moves 30 per frame.
        b.m_State = 2;
        b.m_Facing = 10;
        b.m_Vx = 30.0f;
        // The pillars at 610 and 630 lie inside one frame's move from 600 to 630, while the one at
        // 300 is behind him.
        cEnemyObjectBase& p1 = SpawnAt(kIcePall, 610.0f, b.m_Y - 10.0f);
        cEnemyObjectBase& p2 = SpawnAt(kIcePall, 630.0f, b.m_Y - 10.0f);
        cEnemyObjectBase& far = SpawnAt(kIcePall, 300.0f, b.m_Y - 10.0f);
        b.Update();
        EXPECT_EQ(p1.m_Dead, 1);
        EXPECT_EQ(p2.m_Dead, 1);
        EXPECT_EQ(far.m_Dead, 0);
        const auto shots = LiveShots();
        ASSERT_EQ(shots.size(), size_t(2 * c.shards));
        // The shards come out in pillar order; with 5 shards, indices 0 to 4 start at 610 and
        // indices 5 to 9 at 630.
        for (size_t i = 0; i < shots.size(); ++i) {
            const EnemyBullet& s = *shots[i];
            EXPECT_EQ(s.m_State, EBMOVE_LOB);
            EXPECT_EQ(s.m_Look, 1);
            EXPECT_GE(s.m_Angle, 44152);
            EXPECT_LE(s.m_Angle, 54152);
            EXPECT_FLOAT_EQ(s.m_X, i < size_t(c.shards) ? 610.0f : 630.0f);
        }
        for (cEnemyObjectBase* o : {&p1, &p2, &far}) o->m_Dead = 1;
        g_CharacterManager.PurgeDeleted();
    }
}

TEST_F(LamdaeTest, TheRingPutsSixBitsOnAHexagonAboveHimLeaving80FramesApart) {
    Boss_5World& b = Fighting(640.0f, Slot(2, 6));
    HeroAt(200.0f);
    while (!(b.m_State == 1 && b.m_Timer == 50)) b.Update();
    const auto bits = Objects(kCrystalBit);
    ASSERT_EQ(bits.size(), 6u);
    for (int k = 0; k < 6; ++k) {
        const cEnemyObjectBase& bit = *bits[size_t(k)];
        // The angle steps by 10922 per bit on the 65536 circle, from 10922 up to 65532 for the
        // sixth bit.
        const int a = 10922 * (k + 1);
        EXPECT_FLOAT_EQ(bit.m_ParamA, static_cast<float>(a));
        // The leave delays run 120, 200 and so on up to 520, so the bits leave 80 frames apart.
        EXPECT_FLOAT_EQ(bit.m_ParamB, static_cast<float>(120 + 80 * k));
        EXPECT_FLOAT_EQ(bit.m_Vx, 8.0f);
        // The bits sit on a radius-50 circle around his x of 640, 180 above his previous y.
        EXPECT_NEAR(bit.m_X, 640.0f + 50.0f * std::cos(a * 2.0 * M_PI / 65536.0), 0.01f);
        EXPECT_NEAR(bit.m_Y, b.m_PrevY - 180.0f + 50.0f * std::sin(a * 2.0 * M_PI / 65536.0), 0.01f);
        EXPECT_EQ(bit.m_Active, 1);
    }
    while (b.m_Action == Slot(2, 6)) b.Update();
    EXPECT_EQ(b.m_Action, Slot(2, 7));
}

// ---- what only a later phase would reach, bound directly ----

TEST_F(LamdaeTest, AStunEndsInTheHubOfItsPhase) {
    struct Case {
        int phase;
        BossAction hub;
    };
    // Phases 0, 1 and 2 end the stun in the hubs of groups 1, 2 and 3. In phase 3 the action stays
    // 2_6.
    for (const Case& c : {Case{0, Slot(1, 1)}, Case{1, Slot(2, 1)}, Case{2, Slot(3, 1)}, Case{3, Slot(2, 6)}}) {
        SCOPED_TRACE(c.phase);
        Boss_5World& b = Fighting(800.0f, Slot(2, 6));
        b.m_Phase = c.phase;
        // A single stun frame in that phase's entry means one update ends the stun.
        b.m_PiyoriFrames[c.phase] = 1;
        b.m_PiyoriTimer = 1;
        b.Update();
        EXPECT_EQ(b.m_Action, c.hub) << ActionName(b);
    }
}

TEST_F(LamdaeTest, TheThirdGroupRunsItsFixedChain) {
    Boss_5World& b = Fighting(800.0f, Slot(3, 1));
    HeroAt(500.0f);
    std::vector<std::string> seen{ActionName(b)};
    // The loop stops after ten distinct consecutive names or 4000 frames.
    for (int f = 0; f < 4000 && seen.size() < 10; ++f) {
        m_Sandbox.Frame();
        Hero().m_Hp = 100000;
        const std::string name = ActionName(b);
        if (name != seen.back()) seen.push_back(name);
    }
    // All eight patterns run in order, and the chain then continues from 3_3 rather than 3_1.
    EXPECT_EQ(seen, (std::vector<std::string>{"p3_1", "p3_2", "p3_3", "p3_4", "p3_5", "p3_6", "p3_7", "p3_8", "p3_3",
                                              "p3_4"}));
}

TEST_F(LamdaeTest, ThePhaseChangesRefillThenResumeAndTheLastEndsInTheTalkAndTheEnding) {
    struct Case {
        BossAction change;
        int frames;
        BossAction next;
    };
    // change_1 lasts 150 frames and then starts 2_1; change_2 lasts 140 frames and then starts
    // 3_1.
    for (const Case& c : {Case{Slot(0, 1), 150, Slot(2, 1)}, Case{Slot(0, 2), 140, Slot(3, 1)}}) {
        SCOPED_TRACE(c.frames);
        Boss_5World& b = Fighting(800.0f, c.change);
        // Starting at HP 1 makes the refill visible. HP holds for 60 frames, then gains 1 per
        // frame up to the maximum of 100: change_1 ends at 1 + 90 = 91 and change_2 at 81.
        b.m_Hp = 1.0f;
        int frames = 0;
        float hp60 = 0.0f;
        while (b.m_Action == c.change && frames < 400) {
            b.Update();
            ++frames;
            if (frames == 60) hp60 = b.m_Hp;
            if (b.m_Action == c.change) {
                ASSERT_EQ(b.m_Invulnerable, 1) << frames;
            }
        }
        EXPECT_EQ(frames, c.frames);
        EXPECT_FLOAT_EQ(hp60, 1.0f);  // the bar fills only after 60 frames
        EXPECT_FLOAT_EQ(b.m_Hp, std::min(1.0f + static_cast<float>(c.frames - 60), b.m_MaxHp));
        EXPECT_EQ(b.m_Action, c.next);
        EXPECT_EQ(b.m_Invulnerable, 0);
        EXPECT_FLOAT_EQ(b.m_DamageRate, 0.5f);
    }

    // The third change lasts 180 frames and ends the fight instead of refilling.
    Boss_5World& b = Fighting(800.0f, Slot(0, 3));
    int frames = 0;
    while (b.m_Action == Slot(0, 3) && frames < 400) {
        b.Update();
        ++frames;
    }
    EXPECT_EQ(frames, 180);
    EXPECT_EQ(b.m_BossState, BOSS_DEFEATED);
    EXPECT_FLOAT_EQ(b.m_DamageRate, 0.4f);
    ASSERT_EQ(b.m_Action, static_cast<BossAction>(&Boss_5World::AfterFight));
    // AfterFight opens the talk, and the next update finds the talk handed back and enters Ending.
    b.Update();
    EXPECT_EQ(b.m_BossState, BOSS_AFTER_TALK);
    EXPECT_EQ(g_StageScene.m_State, STAGE_TALK);
    b.Update();  // the talk has handed back
    EXPECT_EQ(b.m_BossState, BOSS_DEFEATED);
    EXPECT_EQ(b.m_Action, static_cast<BossAction>(&Boss_5World::Ending));
    EXPECT_EQ(b.m_State, 0);
}

TEST_F(LamdaeTest, TheUnselectedDefeatPatternActsOnlyAtZeroHp) {
    Boss_5World& b = Fighting(800.0f, Slot(4, 1));
    b.Update();
    EXPECT_EQ(b.m_Action, Slot(4, 1));
    EXPECT_EQ(b.m_BossState, BOSS_FIGHTING);
    // Zero HP after the frame's own check: the pattern sees it first on the next call.
    b.m_Hp = 0.0f;
    // RunAction runs only the pattern and skips Update's HP check, so the pattern's own zero-HP
    // branch acts: defeat, phase 2 and change_4.
    b.RunAction();
    EXPECT_EQ(b.m_BossState, BOSS_DEFEATED);
    EXPECT_EQ(b.m_Phase, 2);
    EXPECT_EQ(b.m_Action, Slot(0, 4));
}

TEST_F(LamdaeTest, TheLeapsCrossTheArenaAndLandInTheirNextPattern) {
    struct Case {
        BossAction leap;
        float x, vx;
        BossAction next;
    };
    // With her at 640, he leaps left at -15 from 900 and right at +15 from 400; 2_2 leaps at -14.
    const Case cases[] = {{Slot(1, 2), 900.0f, -15.0f, Slot(1, 6)},
                          {Slot(1, 2), 400.0f, 15.0f, Slot(1, 6)},
                          {Slot(2, 2), 900.0f, -14.0f, Slot(2, 1)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        Boss_5World& b = Fighting(c.x, c.leap);
        HeroAt(640.0f);
        // The speed is read once he reaches state 1.
        ASSERT_GT(FramesUntil(40, [&] { return b.m_State == 1; }), 0);
        EXPECT_FLOAT_EQ(b.m_Vx, c.vx);
        // Landing ends the leap, and the next pattern starts with Vx at 0.
        const int landed = FramesUntil(200, [&] { return b.m_Action != c.leap; });
        ASSERT_GT(landed, 1);
        EXPECT_EQ(b.m_Action, c.next) << ActionName(b);
        EXPECT_FLOAT_EQ(b.m_Vx, 0.0f);
    }
}

// ---- the objects ----

TEST_F(LamdaeTest, CrystalBitsLeaveInTurnAimedAtHerThenReachTheirTopSpeed) {
    // The last argument becomes ParamB, the leave delay, so the two bits leave 80 frames apart; 8
    // is their top speed.
    Lamdae_Crystalbit& first = static_cast<Lamdae_Crystalbit&>(SpawnAt(kCrystalBit, 640.0f, 300.0f, 8.0f, 0.0f, 20.0f));
    Lamdae_Crystalbit& second =
        static_cast<Lamdae_Crystalbit&>(SpawnAt(kCrystalBit, 640.0f, 300.0f, 8.0f, 0.0f, 100.0f));
    // The boss is made inactive and waiting so only the bits act.
    Boss().m_Active = 0;  // out of the way
    Boss().m_BossState = BOSS_WAITING;
    HeroAt(100.0f);
    int firstLeft = -1, secondLeft = -1;
    float firstAim = 0.0f, secondAim = 0.0f;
    std::vector<float> speeds;
    for (int f = 1; f <= 240; ++f) {
        m_Sandbox.Frame();
        if (firstLeft < 0 && first.m_State == 1) firstLeft = f;
        // On the frame after a bit leaves, its aim angle is in ParamA and it hurts her with
        // element 5 at full scale.
        if (f == firstLeft + 1) {
            firstAim = first.m_ParamA;
            EXPECT_EQ(first.m_HurtsPlayer, 1);
            EXPECT_EQ(first.m_TouchedElement, 5);
            EXPECT_FLOAT_EQ(first.m_Scale, 1.0f);
            HeroAt(1100.0f);  // she crosses over before the second leaves
        }
        if (secondLeft < 0 && second.m_State == 1) secondLeft = f;
        if (secondLeft > 0 && f == secondLeft + 1) secondAim = second.m_ParamA;
        // Speeds are recorded from the second bit's leaving frame: 0 on that frame, then 0.1 more
        // per frame. That gives 4.0 at index 40 and 7.9 at index 79, and 8 from index 81 on.
        if (secondLeft > 0) speeds.push_back(second.m_Vx);
        if (firstLeft < 0) {
            ASSERT_EQ(first.m_HurtsPlayer, 0);
        }
    }
    ASSERT_GT(firstLeft, 0);
    ASSERT_GT(secondLeft, 0);
    EXPECT_EQ(secondLeft - firstLeft, 80);
    // On the 65536 circle a negative cosine points left, toward her at 100, and a positive cosine
    // points right, toward 1100.
    EXPECT_LT(std::cos(firstAim * 2.0 * M_PI / 65536.0), 0.0) << "the first flies left, at her";
    EXPECT_GT(std::cos(secondAim * 2.0 * M_PI / 65536.0), 0.0) << "the second follows her right";
    ASSERT_GE(speeds.size(), 120u);
    EXPECT_FLOAT_EQ(speeds[0], 0.0f);  // the frame it leaves
    EXPECT_NEAR(speeds[40], 4.0f, 1e-3f);
    EXPECT_NEAR(speeds[79], 7.9f, 1e-3f);
    for (size_t i = 81; i < speeds.size(); ++i) EXPECT_FLOAT_EQ(speeds[i], 8.0f) << i;
}

TEST_F(LamdaeTest, APillarBreaksOnlyUnderElementalShots) {
    struct Case {
        const char* name;
        int element;
        bool hits;
    };
    for (const Case& c : {Case{"plain", 0, false}, Case{"fire", 1, true}, Case{"ice", 5, true}}) {
        SCOPED_TRACE(c.name);
        g_CharacterManager.ResetPlayerBullets();
        // The pillar's HP is read before the hit so the drop can be measured.
        IcePall& p = static_cast<IcePall&>(SpawnAt(kIcePall, 400.0f, 540.0f));
        const float hp = p.m_Hp;
        // The first pool slot is used directly; the pool was cleared just above.
        cPlayerBullet& s = *g_CharacterManager.m_PlayerBullets[0];
        s.m_Active = 1;
        s.m_Element = c.element;
        s.m_X = 400.0f - 25.0f - 10.0f - 5.0f;  // within the 10 px margin left of the box
        s.m_Y = 540.0f;
        s.m_Radius = 8.0f;
        // The shot has one hit left, deals 4 damage and sets a 12-frame interval.
        s.m_HitsLeft = 1;
        s.m_Damage = 4.0f;
        s.m_HitInterval = 12;
        // When a hit lands, the shot is spent, HP drops by 4 and the pillar is invincible for the
        // 12-frame interval. Its tint becomes 150 instead of 64 and ShotHit is set.
        p.Hit();
        EXPECT_EQ(s.m_HitsLeft, c.hits ? 0 : 1);
        EXPECT_FLOAT_EQ(p.m_Hp, c.hits ? hp - 4.0f : hp);
        EXPECT_EQ(p.m_InvincibleFrames, c.hits ? 12 : 0);
        EXPECT_EQ(p.m_TintR, c.hits ? 150 : 64);
        EXPECT_EQ(p.m_ShotHit, c.hits ? 1 : 0);
        p.m_Dead = 1;
        g_CharacterManager.PurgeDeleted();
    }
}

TEST_F(LamdaeTest, APillarSendsTheBossesOlderIceShotsUpward) {
    struct Case {
        const char* name;
        int look, age;
        bool replaced;
    };
    // Only look-1 shots older than 20 frames are replaced.
    const Case cases[] = {{"fresh", 1, 20, false}, {"older", 1, 21, true}, {"another look", 2, 60, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        g_CharacterManager.ResetEnemyBullets();
        IcePall& p = static_cast<IcePall&>(SpawnAt(kIcePall, 400.0f, 540.0f));
        // A straight shot is spawned 30 left of the pillar, at its height.
        g_CharacterManager.SpawnEnemyBullet(370.0f, 540.0f, EBMOVE_STRAIGHT, c.look, 5.0f, 0.0f, 0.0f, 160.0f, 0.0f,
                                            0, 1.0f);
        ASSERT_EQ(LiveShots().size(), 1u);
        EnemyBullet* shot = LiveShots()[0];
        shot->m_Timer = c.age;
        shot->m_PrevY = 540.0f;
        p.Hit();
        const auto after = LiveShots();
        ASSERT_EQ(after.size(), 1u);
        if (!c.replaced) {
            EXPECT_EQ(after[0], shot);
        } else {
            EXPECT_NE(after[0], shot);
            EXPECT_EQ(after[0]->m_Look, 1);
            EXPECT_FLOAT_EQ(after[0]->m_X, 400.0f);
            EXPECT_FLOAT_EQ(after[0]->m_Y, 553.0f);
            EXPECT_GE(after[0]->m_Angle, 32768);
            EXPECT_LE(after[0]->m_Angle, 65536);
            EXPECT_FLOAT_EQ(after[0]->m_MapFloat[1], 420.0f);  // a fresh lifetime
        }
        p.m_Dead = 1;
        g_CharacterManager.PurgeDeleted();
    }
}

TEST_F(LamdaeTest, ASwordHitAreaLasts15FramesAndSparesHerWhileInvincible) {
    Boss().m_Active = 0;
    Boss().m_BossState = BOSS_WAITING;
    for (bool invincible : {true, false}) {
        SCOPED_TRACE(invincible);
        HeroAt(400.0f);
        Hero().m_Damage.clear();
        Hero().m_InvincibleFrames = invincible ? 200 : 0;
        // The hit area is centred on her and is 140 wide.
        cEnemyObjectBase& sword = SpawnAt(kSwordHit, 400.0f, kFloorTop - 30.0f);
        EXPECT_FLOAT_EQ(sword.m_BoxRight - sword.m_BoxLeft, 140.0f);
        // The area disappears after 15 frames, and she takes damage only when she is not
        // invincible.
        const int gone = FramesUntil(40, [&] { return Objects(kSwordHit).empty(); });
        EXPECT_EQ(gone, 15);
        EXPECT_EQ(Hero().m_Damage.empty(), invincible);
    }
}

// ---- the defeat and the ending ----

TEST_F(LamdaeTest, HpZeroDropsOneHeartAndStartsTheEnding) {
    Boss_5World& b = Fighting(800.0f, Slot(2, 3));
    HeroAt(300.0f);
    b.m_Hp = 0.0f;
    // One update at HP 0 from pattern 2_3 runs the defeat.
    b.Update();
    EXPECT_EQ(b.m_Phase, 2);
    EXPECT_EQ(b.m_BossState, BOSS_DEFEATED);
    EXPECT_EQ(b.m_Action, static_cast<BossAction>(&Boss_5World::Ending));
    EXPECT_EQ(b.m_State, 0);
    // The defeat gives her 10 frames of magic invincibility and drops exactly one heart.
    EXPECT_EQ(Hero().m_InvincibleMagicFrames, 10);
    EXPECT_EQ(b.m_Stock, 0);
    const auto hearts = Objects(kLifeUp);
    ASSERT_EQ(hearts.size(), 1u);
    // Mended: the heart hops up instead of starting at the angle toward her as its speed.
    EXPECT_FLOAT_EQ(hearts[0]->m_ParamA, -4.0f);
}

TEST_F(LamdaeTest, TheWorldRecordOnlyRises) {
    struct Case {
        int reached, expect;
    };
    // The record becomes the larger of its old value and 5: 3 becomes 5, while 5 and 6 stay.
    for (const Case& c : {Case{3, 5}, Case{5, 5}, Case{6, 6}}) {
        SCOPED_TRACE(c.reached);
        g_SaveData.m_WorldReached[0] = c.reached;
        Boss_5World& b = Fighting(800.0f, static_cast<BossAction>(&Boss_5World::Ending));
        b.m_BossState = BOSS_DEFEATED;
        b.Update();
        EXPECT_EQ(g_SaveData.m_WorldReached[0], c.expect);
        EXPECT_EQ(g_StageScene.m_State, STAGE_BOSS_SCENE);
        // The scene goes back to play so the next case starts the same way.
        g_StageScene.m_State = STAGE_PLAY;
    }
}

TEST_F(LamdaeTest, TheEndingWaitsShowsTheResultsAndLeavesToTheTitleOnDecide) {
    // The temporary directory is the file root, so the save written on leaving lands there.
    testsupport::TempDir dir;
    testsupport::FileRoot root(dir.Path());
    g_GameMode = GAME_MODE_STAGE;
    // 3725 seconds is 1 h 2 min 5 s.
    g_SaveData.m_PlaySeconds[0] = 3725;
    Boss_5World& b = Fighting(800.0f, Slot(2, 3));
    HeroAt(300.0f);
    b.m_Facing = 10;
    b.m_Hp = 0.0f;
    // The first frame at HP 0 enters Ending, and the second starts the boss scene.
    m_Sandbox.Frame();
    ASSERT_EQ(b.m_Action, static_cast<BossAction>(&Boss_5World::Ending));
    m_Sandbox.Frame();
    EXPECT_EQ(g_StageScene.m_State, STAGE_BOSS_SCENE);
    EXPECT_EQ(Hero().m_Locked, 1);
    EXPECT_EQ(Hero().m_AnimState, 105);
    EXPECT_EQ(b.m_Facing, 1);  // he stands right of her
    // Timer 60 brings wipe pattern 7, and state 1 brings pattern 1. The frame after that sets the
    // clear time.
    ASSERT_GT(FramesUntil(200, [&] { return b.m_Timer == 60; }), 0);
    EXPECT_EQ(g_WipeManager.m_Pattern, 7);
    ASSERT_GT(FramesUntil(200, [&] { return b.m_State == 1; }), 0);
    EXPECT_EQ(g_WipeManager.m_Pattern, 1);
    m_Sandbox.Frame();
    EXPECT_EQ(b.m_ClearHours, 1);
    EXPECT_EQ(b.m_ClearMinutes, 2);
    EXPECT_EQ(b.m_ClearSeconds, 5);
    // Decide before the results have run 180 frames does nothing.
    while (b.m_Timer < 178) m_Sandbox.Frame();
    // This frame takes the timer from 178 to 179, so the press is ignored.
    m_Sandbox.Frame({BTN_DECIDE});
    EXPECT_EQ(b.m_Timer, 179);
    EXPECT_EQ(b.m_State, 1);
    m_Sandbox.Frame();
    // One plain frame brings the timer to 180, so this press moves him to state 3.
    m_Sandbox.Frame({BTN_DECIDE});
    ASSERT_EQ(b.m_State, 3);
    m_Sandbox.Frame();
    // Wipe 16 starts, and 299 frames later the scene reaches save-and-quit with the game mode back
    // at the title.
    EXPECT_EQ(g_WipeManager.m_Pattern, 16);
    const int left = FramesUntil(400, [&] { return g_StageScene.m_State == STAGE_SAVE_AND_QUIT; });
    EXPECT_EQ(left, 299);
    EXPECT_EQ(g_GameMode, GAME_MODE_TITLE);
    EXPECT_TRUE(std::filesystem::exists(dir.Path() / "save.dat"));
}

// ---- the results post ----

TEST_F(LamdaeTest, MenuPostsTheResultsFromTheResultsOnEvenWhileLeaving) {
    // These values appear in the expected text in this order: lives 7, misses 12, level 3, HP 40,
    // money spent 300, slot value 2, then the time of 1 h 2 min 5 s.
    g_SaveData.m_Lives[0] = 7;
    g_SaveData.m_Misses[0] = 12;
    g_SaveData.m_MoneySpent[0] = 300;
    g_SaveData.m_SlotValues[0][21] = 2;
    g_SaveData.m_PlaySeconds[0] = 3725;
    Hero().m_Level = 3;
    Hero().m_MaxHp = 40;
    struct Case {
        int state;
        bool entry;
        size_t posts;
    };
    // State 0 comes before the results and posts nothing. States 1 and 3 post only when an entry
    // is set.
    const Case cases[] = {{0, true, 0}, {1, true, 1}, {3, true, 1}, {1, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "state " << c.state << " entry " << c.entry);
        g_Posts.clear();
        g_PostMessage = c.entry ? &FakePost : nullptr;
        g_PostPageAddress = u"https://example.org/k2/";  // the setting from PostSettings.ini
        Boss_5World& b = Fighting(800.0f, static_cast<BossAction>(&Boss_5World::Ending));
        b.m_BossState = BOSS_DEFEATED;
        b.m_State = c.state;
        b.m_Timer = c.state == 1 ? 0 : 100;  // the results' first frame fixes the time
        // Holding the menu press over two updates posts twice, and the update after release posts
        // nothing.
        g_Input[0].m_Pressed = 1u << BTN_MENU;
        b.Update();
        EXPECT_EQ(g_Posts.size(), c.posts);
        b.Update();  // every press posts again
        EXPECT_EQ(g_Posts.size(), 2 * c.posts);
        g_Input[0].m_Pressed = 0;
        b.Update();
        EXPECT_EQ(g_Posts.size(), 2 * c.posts);
        if (c.state == 1 && c.entry) {
            const std::u16string want =
                u"【ぴもれたゲイル2】打開\u3000残かりそ：7人\u3000総ぽて数：12\u3000レベル：3\u3000HP：40\u3000"
                u"使ったお金：300\u3000敵レベル：＋2\nクリアタイム：1時間 2分 5秒\n "
                u"https://example.org/k2/ #ぴもれたゲイル2";
            EXPECT_TRUE(g_Posts[0] == want);
        }
    }
}

// Mended: the text is cut to its buffer, with room for the terminating NUL.
TEST_F(LamdaeTest, TheResultsTextIsCutToItsBuffer) {
    // INT_MIN in the first value gives the widest number, and a 1000-character address overflows
    // the buffer.
    const int values[9] = {INT_MIN, 1, 2, 3, 4, 5, 6, 7, 8};
    std::u16string longAddress(1000, u'a');
    // Eight guard characters past the capacity are filled with '#' so any write beyond the
    // capacity would show.
    char16_t buffer[RESULTS_TEXT_CAPACITY + 8];
    std::fill(std::begin(buffer), std::end(buffer), u'#');
    const size_t n = FormatResultsText(buffer, RESULTS_TEXT_CAPACITY, values, longAddress.c_str());
    // The count excludes the NUL, so it is the capacity minus 1, and the NUL sits in the last
    // slot.
    EXPECT_EQ(n, RESULTS_TEXT_CAPACITY - 1);
    EXPECT_EQ(buffer[RESULTS_TEXT_CAPACITY - 1], u'\0');
    for (size_t i = RESULTS_TEXT_CAPACITY; i < std::size(buffer); ++i) EXPECT_EQ(buffer[i], u'#');
    EXPECT_NE(std::u16string(buffer).find(u"残かりそ：-2147483648人"), std::u16string::npos);

    char16_t small[5];
    // A 5-character buffer takes the text's first four characters and a NUL.
    EXPECT_EQ(FormatResultsText(small, 5, values, u""), 4u);
    EXPECT_EQ(std::u16string(small), u"【ぴもれ");
}

// ---- the results screen ----

std::map<int, std::string> DigitRows() {
    std::map<int, std::string> rows;
    for (const stDrawRequest& r : g_DrawQueue) {
        if (r.m_Set != g_SpriteSets[SPR_SYS_225].get()) continue;
        std::string& row = rows[static_cast<int>(r.m_Y)];
        if (!row.empty()) row += ' ';
        row += std::to_string(static_cast<int>(r.m_X)) + ":" + std::to_string(r.m_Frame);
    }
    return rows;
}

TEST_F(LamdaeTest, TheResultsShowEachNumberWithinItsPlaces) {
    // The sprite sets are made so Draw has sets to queue against, and they are dropped at the end.
    gimmickkit::MakeSpriteSets({SPR_SYS_224, SPR_SYS_225});
    struct Case {
        const char* name;
        int seconds, lives, misses, money, spent;
        std::map<int, std::string> rows;
    };
    // Row 451 holds hours, minutes and seconds, then row 498 lives, 543 misses, 588 money and 633
    // money spent. 3599999 s is 999 h 59 min 59 s, and 360000 s is 100 h. Past their places, 4000
    // lives show 999, 100000 misses show 9999, 123456 money shows 99999, and -5 spent shows 0.
    const Case cases[] = {
        {"the clock's cap", 3599999, 7, 0, 0, 0,
         {{451, "1082:9 1100:9 1118:9 1167:5 1185:9 1220:5 1238:9"}, {498, "1126:7"}, {543, "1126:0"},
          {588, "1126:0"}, {633, "1126:0"}}},
        {"under a minute", 59, 105, 1234, 99999, 10000,
         {{451, "1100:0 1118:0 1167:0 1185:0 1220:5 1238:9"}, {498, "1106:1 1126:0 1146:5"},
          {543, "1126:1 1146:2 1166:3 1186:4"}, {588, "1126:9 1146:9 1166:9 1186:9 1206:9"},
          {633, "1126:1 1146:0 1166:0 1186:0 1206:0"}}},
        // Mended: 100,000 misses drew a frame 10 in the thousands place.
        {"numbers past their places", 100 * 3600, 4000, 100000, 123456, -5,
         {{451, "1082:1 1100:0 1118:0 1167:0 1185:0 1220:0 1238:0"}, {498, "1106:9 1126:9 1146:9"},
          {543, "1126:9 1146:9 1166:9 1186:9"}, {588, "1126:9 1146:9 1166:9 1186:9 1206:9"},
          {633, "1126:0"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cSaveData& d = g_SaveData;
        d.m_PlaySeconds[0] = c.seconds;
        d.m_Lives[0] = c.lives;
        d.m_Misses[0] = c.misses;
        d.m_Money[0] = c.money;
        d.m_MoneySpent[0] = c.spent;
        Boss_5World& b = Fighting(800.0f, static_cast<BossAction>(&Boss_5World::Ending));
        b.m_BossState = BOSS_DEFEATED;
        b.m_State = 1;
        b.m_Timer = 0;
        // The update on state 1 at timer 0 sets the clear time before Draw reads it.
        b.Update();
        // Clearing the queue leaves only this Draw's requests in it.
        g_DrawQueue.clear();
        b.Draw();
        EXPECT_EQ(DigitRows(), c.rows);
        for (const stDrawRequest& r : g_DrawQueue)
            if (r.m_Set == g_SpriteSets[SPR_SYS_225].get()) {
                EXPECT_LE(r.m_Frame, 9);
            }
    }
    gimmickkit::DropSpriteSets();
}

// Kept: the scene draws the boss twice per frame in the defeated sub-state, so the overlay
// fades in twice as fast.
TEST_F(LamdaeTest, TheOverlayFadesInByTwoPerDrawAndTheSceneDrawsHimTwice) {
    Boss_5World& b = Fighting(800.0f, static_cast<BossAction>(&Boss_5World::Ending));
    b.m_BossState = BOSS_DEFEATED;
    b.m_State = 1;
    b.m_Timer = 5;
    g_StageScene.m_State = g_StageScene.m_PrevState = STAGE_BOSS_SCENE;
    // One frame gives alpha 4: 2 per draw, drawn twice. After 100 more frames it stops at 255.
    m_Sandbox.Frame();
    EXPECT_EQ(b.m_ResultAlpha, 4);
    EXPECT_EQ(b.m_TintR, 64);
    for (int i = 0; i < 100; ++i) m_Sandbox.Frame();
    EXPECT_EQ(b.m_ResultAlpha, 255);
}

TEST_F(LamdaeTest, EachPoseStepsItsFramesPerDraw) {
    struct Case {
        int pose, draws;
        int frame, poseAfter;
    };
    const Case cases[] = {
        {0, 8, 1, 0},     {0, 32, 0, 0},    // stand: every 8th draw, four frames
        {3, 8, 1, 3},     {3, 48, 0, 3},    // walk: six frames
        {10, 4, 1, 10},   {10, 12, 0, 10},  // charge: every 4th draw, three frames
        {9, 1, 1, 9},     {9, 30, 1, 9},    // charge wind-up: at once to frame 1, held
        {5, 30, 0, 5},                      // leap: one frame
        {14, 5, 1, 14},   {15, 39, 7, 15},  // slash: every 5th draw, held at 7 ...
        {15, 40, 7, 1},                     // ... and back to standing at the 40th draw
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pose " << c.pose << " draws " << c.draws);
        // m_Facing holds the pose number used in the table above.
        Boss_5World& b = Fighting(800.0f, Slot(2, 1));
        // -1 differs from every pose in the table, so Draw sees a pose change on its first call.
        b.m_DrawnAnim = -1;
        b.m_Facing = c.pose;
        b.m_AnimFrame = 0;
        for (int i = 0; i < c.draws; ++i) b.Draw();
        EXPECT_EQ(b.m_AnimFrame, c.frame);
        EXPECT_EQ(b.m_Facing, c.poseAfter);
    }
}

// ---- a seeded fight, traced twice ----

std::vector<std::string> TraceFight(testsupport::cPlayerSandbox& sandbox, uint32_t seed, int frames) {
    // The fight's leftovers are cleared and the arena is reloaded so each trace starts from the
    // same scene before seeding.
    ClearFightLeftovers(sandbox);
    std::string error;
    EXPECT_TRUE(sandbox.Load(Arena(), &error)) << error;
    g_StageScene.m_State = STAGE_PLAY;
    g_StageScene.m_StateFrames = 5;
    SeedRandom(seed);
    std::vector<std::string> trace;
    for (int f = 0; f < frames; ++f) {
        auto& p = sandbox.Heroine();
        p.m_Hp = p.m_MaxHp = 100000;
        // She swings every 27 frames where she stands.
        sandbox.Frame(f % 27 == 0 ? std::initializer_list<int>{BTN_MAGIC} : std::initializer_list<int>{});
        // If the boss is gone the trace ends early; the size checks in the caller catch that.
        if (!g_Boss) break;
        const cBossBase& b = *g_Boss;
        char line[200];
        // Each frame gives one line: frame, action, state, position to three decimals, HP, live
        // shots and object count, so any drift in these shows as a mismatch.
        std::snprintf(line, sizeof line, "%d %s s%d x=%.3f y=%.3f hp=%.2f shots=%zu objects=%zu", f,
                      ActionName(b).c_str(), b.m_State, b.m_X, b.m_Y, b.m_Hp, LiveShots().size(),
                      g_CharacterManager.m_StageObjects.size());
        trace.emplace_back(line);
    }
    return trace;
}

TEST_F(LamdaeTest, OneSeedGivesTheSameFightTwice) {
    // This first run's trace is thrown away, so each compared run follows a completed run.
    TraceFight(m_Sandbox, 1, 2000);
    const auto first = TraceFight(m_Sandbox, 1, 2000);
    const auto second = TraceFight(m_Sandbox, 1, 2000);
    ASSERT_EQ(first.size(), 2000u);
    ASSERT_EQ(second.size(), 2000u);
    for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << i;
    std::vector<std::string> seen;
    for (const std::string& l : first) {
        // The action is the text between the first space and the first " s", so "12 p2_3 s1 x=..."
        // gives "p2_3".
        const std::string action = l.substr(l.find(' ') + 1, l.find(" s") - l.find(' ') - 1);
        if (std::find(seen.begin(), seen.end(), action) == seen.end()) seen.push_back(action);
    }
    // At least five distinct actions show that the trace covers several patterns, and seed 2 must
    // trace a different fight.
    EXPECT_GE(seen.size(), 5u);
    EXPECT_NE(first, TraceFight(m_Sandbox, 2, 2000));
}

}  // namespace boss_lamdae_test
