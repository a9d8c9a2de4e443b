// Marin, the world-1 boss, in a small arena on the real stage scene: her entrance and talks,
// her choices by timer, HP, stun and random draws, the change of bar, the finale, her defeat
// and the clear, and what she does to the arena's water and to what falls on her.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <set>
#include <cstdio>
#include <string>
#include <vector>

#include "bosses/Boss1World.h"
#include "bosses/Boss1WorldKit.h"
#include "core/FrameLoop.h"
#include "core/SaveData.h"
#include "core/Wipe.h"
#include "framework/input/Input.h"
#include "framework/util/Random.h"
#include "framework/draw/DrawQueue.h"
#include "framework/draw/SpriteSet.h"
#include "game/ObjectCreators.h"
#include "gimmicks/GimmickKit.h"
#include "sprites/SpriteSetId.h"
#include "player/Player.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"
#include "stagecore/StageSelect.h"
#include "support/ObjectSandbox.h"
#include "support/Subprocess.h"

namespace boss_marin_test {

constexpr float kFloorY = 640.0f;  // where Marin stands in the arena below

// 32 x 18 tiles: walls on both sides, the floor's top at y 680, water along the floor. The
// heroine starts at the left, Marin at the right.
std::string Arena() {
    std::string text =
        "name=t\nmusic=1\nbackground=20\nchipset=0\nlegend # chip 1\nlegend M object 251\n"
        "legend W object 12 p9=30 p10=3\ngrid\n";
    for (int row = 0; row < 18; ++row) {
        std::string line(32, '.');
        line.front() = line.back() = '#';
        if (row == 17) line.assign(32, '#');
        if (row == 15) line[3] = '@', line[27] = 'M';
        if (row == 16) line[1] = 'W';
        text += line + "\n";
    }
    return text;
}

std::vector<int> g_Talks;  // scenarios started, in order
bool g_TalkDone = true;

class MarinTest : public ::testing::Test {
protected:
    testsupport::cObjectSandbox m_Box;

    void SetUp() override {
        InstallObjectCreators();
        SetPlayerBase(&g_Player);
        g_SaveData.m_Slot = 0;
        g_SaveData.m_Lives[0] = 5;
        g_SaveData.m_SlotValues[0][21] = 1;
        g_LevelOffset = 0;
        g_EnjoyMode = 0;
        g_WorldNo = 1;
        g_StageNo = 6;
        g_Talks.clear();
        g_TalkDone = true;
        g_StageHooks.m_TalkStart = [](int scenario) { g_Talks.push_back(scenario); };
        g_StageHooks.m_TalkFinished = [] { return g_TalkDone; };
        Start(1);
    }
    void TearDown() override {
        g_StageHooks.m_TalkStart = nullptr;
        g_StageHooks.m_TalkFinished = nullptr;
        g_Boss.reset();
        SetPlayerBase(nullptr);
        g_GravitySign = 1;
    }

    // The arena placed with the generator seeded: Marin waiting, the heroine on her start.
    void Start(uint32_t seed) {
        cStageScene& scene = g_StageScene;
        scene.m_State = scene.m_PrevState = STAGE_PLAY;
        scene.m_StateFrames = 5;
        scene.m_MissPending = 0;
        g_HitStopFrames = g_FreezeFrames = g_SlowFrames = 0;
        g_GravitySign = 1;
        g_Camera.m_ScrollMode = SCROLL_FOLLOW;
        g_Camera.m_Locked = 0;
        std::fill(std::begin(g_ButtonHold), std::end(g_ButtonHold), 0);
        g_CharacterManager.ResetEffects();
        g_CharacterManager.ResetEnemyBullets();
        g_CharacterManager.ResetPlayerBullets();
        std::string error;
        ASSERT_TRUE(m_Box.Load(Arena(), &error)) << error;
        g_Player.m_MaxHp = 100;
        g_Player.EnterStage();
        g_Player.ResetState();
        int x = static_cast<int>(g_Player.m_X), y = static_cast<int>(g_Player.m_Y);
        g_Player.SetPosition(x, y);
        ResetCameraToScrollPoint();
        SeedRandom(seed);
        ASSERT_NE(Marin(), nullptr);
    }

    static Boss_1World* Marin() { return dynamic_cast<Boss_1World*>(g_Boss.get()); }
    static void Frame() { g_StageScene.Update(); }
    static void Frames(int n) {
        for (int i = 0; i < n; ++i) Frame();
    }
    // Marin fighting in phase `phase` with `action` bound and her timer at `timer`; the stage
    // in play with the heroine at x.
    static Boss_1World& Fighting(int phase, BossAction action, int timer, float heroineX = 200.0f) {
        Boss_1World& b = *Marin();
        b.m_BossState = BOSS_FIGHTING;
        b.m_Phase = phase;
        b.m_Invulnerable = 0;
        b.SetupPhaseHp(phase);
        b.m_Action = action;
        b.m_Timer = timer;
        b.m_State = 0;
        b.SetPosition(900.0f, kFloorY);
        b.m_PrevX = b.m_X, b.m_PrevY = b.m_Y;
        b.UpdateHitBox();
        g_Player.m_X = g_Player.m_PrevX = heroineX;
        g_Player.m_Y = g_Player.m_PrevY = kFloorY;
        return b;
    }
};

// Names for traces and messages.
std::string ActionName(BossAction a) {
    struct stNamed {
        BossAction action;
        const char* name;
    };
    const stNamed named[] = {
        {static_cast<BossAction>(&Boss_1World::Appear), "Appear"},
        {static_cast<BossAction>(&Boss_1World::StartFight), "StartFight"},
        {static_cast<BossAction>(&Boss_1World::AfterFight), "AfterFight"},
        {static_cast<BossAction>(&Boss_1World::OnCleared), "OnCleared"},
        {&cBossBase::PhaseChange1, "PhaseChange1"},
        {&cBossBase::PhaseChange2, "PhaseChange2"},
    };
    for (const stNamed& n : named)
        if (n.action == a) return n.name;
    for (int g = 1; g <= 4; ++g)
        for (int p = 1; p <= 9; ++p)
            if (cBossBase::PatternSlot(g, p) == a) return "Pattern" + std::to_string(g) + "_" + std::to_string(p);
    return "?";
}

int CountObjects(int kind) {
    int n = 0;
    for (const auto& o : g_CharacterManager.m_StageObjects) n += o->m_Kind == kind && !o->m_Dead;
    return n;
}

int CountLiveBullets() {
    int n = 0;
    for (const auto& b : g_CharacterManager.m_EnemyBullets) n += b->m_Active != 0;
    return n;
}

cEnemyObjectBase* FindObject(int kind) {
    for (const auto& o : g_CharacterManager.m_StageObjects)
        if (o->m_Kind == kind) return o.get();
    return nullptr;
}

// ---- entrance and talks ----

// Sixty frames of entrance walk her 2 px right a frame with her control locked; then the talk
// before the fight runs with neither her control nor Marin's code, and the frame after it
// starts the fight: the first hub, boss state 2, her control back.
TEST_F(MarinTest, EntranceTalkThenFight) {
    Boss_1World& b = *Marin();
    const float x0 = g_Player.m_X;
    g_TalkDone = false;
    for (int f = 1; f < 60; ++f) {
        Frame();
        ASSERT_EQ(b.m_BossState, BOSS_WAITING) << f;
        ASSERT_EQ(g_Player.m_Locked, 1) << f;
        ASSERT_EQ(b.m_Invulnerable, 1) << f;
    }
    EXPECT_FLOAT_EQ(g_Player.m_X, x0 + 2.0f * 59.0f);
    EXPECT_TRUE(g_Talks.empty());
    EXPECT_EQ(g_Camera.m_Locked, 1);
    EXPECT_EQ(b.m_Stock, 2);

    Frame();
    EXPECT_EQ(g_Talks, std::vector<int>{1});
    EXPECT_EQ(b.m_BossState, BOSS_TALK);
    EXPECT_EQ(g_StageScene.m_State, STAGE_TALK);
    EXPECT_EQ(ActionName(b.m_Action), "StartFight");
    EXPECT_EQ(b.m_Invulnerable, 0);
    EXPECT_FLOAT_EQ(b.m_Hp, b.m_MaxHp);
    EXPECT_FLOAT_EQ(b.m_TrailHp, b.m_MaxHp);
    EXPECT_FLOAT_EQ(b.m_MaxHp, 142.0f);  // level 1, base 200
    EXPECT_FLOAT_EQ(b.m_DamageRate, 0.5f);
    const float heroineX = g_Player.m_X;

    Frames(30);  // the talk holds everything
    EXPECT_EQ(g_StageScene.m_State, STAGE_TALK);
    EXPECT_EQ(b.m_Timer, 0);
    EXPECT_EQ(g_Player.m_X, heroineX);

    g_TalkDone = true;
    int fight = -1;
    for (int f = 0; f < 10 && fight < 0; ++f) {
        Frame();
        if (b.m_BossState == BOSS_FIGHTING) fight = f;
    }
    ASSERT_GE(fight, 0) << "the fight never started";
    EXPECT_EQ(ActionName(b.m_Action), "Pattern1_1");
    EXPECT_EQ(g_Player.m_Locked, 0);
    EXPECT_LT(g_StageScene.m_StateFrames, 0);
    EXPECT_EQ(g_Talks, std::vector<int>{1});
}

// ---- choices ----

// The group-1 hub after 120 frames: far from her (240 px or more) a leap, parasol shots, the
// rain across the view (from the side she is on) or jellyfish around Marin; near her the
// jellyfish or the parasol shots. Each choice is the one a generator with that seed predicts.
TEST_F(MarinTest, TheHubsChoiceIsTheSeedsDraw) {
    struct stCase {
        float heroineX;
        bool far;
    };
    for (const stCase c : {stCase{200.0f, true}, stCase{1250.0f, true}, stCase{800.0f, false}}) {
        std::vector<bool> seen(4, false);
        for (uint32_t seed = 1; seed <= 60; ++seed) {
            SCOPED_TRACE(std::to_string(c.heroineX) + " seed " + std::to_string(seed));
            Boss_1World& b = Fighting(0, &cBossBase::Pattern1_1, 119, c.heroineX);
            SeedRandom(seed);
            const int r = static_cast<int>((GetRandom() >> 1) % 4);
            SeedRandom(seed);
            b.Update();
            seen[size_t(r)] = true;
            const int far[4] = {6, 5, 3, 4}, near[4] = {4, 4, 5, 5};
            const int want = c.far ? far[r] : near[r];
            ASSERT_EQ(b.m_Action, cBossBase::PatternSlot(1, want));
            ASSERT_EQ(b.m_Timer, 0);
            if (c.far && want == 3) {
                const bool right = c.heroineX < 900.0f;
                EXPECT_EQ(b.RainColumn(), g_StageScene.m_View[right ? 1 : 0]);
                EXPECT_EQ(b.m_State, right ? 0 : 1);
            } else {
                EXPECT_EQ(b.m_State, 0);
            }
        }
        EXPECT_EQ(std::count(seen.begin(), seen.end(), true), 4);
    }
}

// The second bar's hub: after 120 frames patterns 2-2 to 2-5 by the draw, and the damage
// multiplier up by 0.1.
TEST_F(MarinTest, TheSecondHubsChoiceIsTheSeedsDraw) {
    for (uint32_t seed = 1; seed <= 12; ++seed) {
        Boss_1World& b = Fighting(1, &cBossBase::Pattern2_1, 119);
        b.m_DamageRate = 0.5f;
        SeedRandom(seed);
        const int r = static_cast<int>((GetRandom() >> 1) % 4);
        SeedRandom(seed);
        b.Update();
        EXPECT_EQ(b.m_Action, cBossBase::PatternSlot(2, 2 + r)) << seed;
        EXPECT_FLOAT_EQ(b.m_DamageRate, 0.6f);
    }
}

// At 25 HP or less the second hub takes the finale 20 frames after each return, ahead of the
// stun-gauge rule; above 25 it does not.
TEST_F(MarinTest, TheFinaleComesTwentyFramesAfterEachReturnAtTwentyFiveHp) {
    struct stCase {
        float hp;
        float gauge;
        bool finale;
    };
    for (const stCase c : {stCase{25.0f, 0.0f, true}, stCase{3.0f, 900.0f, true}, stCase{25.5f, 0.0f, false}}) {
        SCOPED_TRACE(c.hp);
        Boss_1World& b = Fighting(1, &cBossBase::Pattern2_1, 0);
        for (int round = 0; round < 2; ++round) {
            b.SetAction(2, 1);  // a pattern's return
            b.m_Hp = c.hp;
            b.m_PiyoriGauge = c.gauge;
            for (int f = 1; f < 20; ++f) {
                b.Update();
                ASSERT_EQ(ActionName(b.m_Action), "Pattern2_1") << f;
            }
            b.Update();
            EXPECT_EQ(ActionName(b.m_Action), c.finale ? "Pattern2_7" : "Pattern2_1");
            if (c.finale) {
                EXPECT_EQ(b.m_Timer, 0);
            }
        }
    }
}

// With the stun gauge at half its threshold the first hub picks the leap or the parasol shots,
// but not in the first 30 frames of a visit.
TEST_F(MarinTest, AHalfFullGaugeSendsTheHubToTheLeapOrTheShots) {
    for (uint32_t seed = 1; seed <= 8; ++seed) {
        Boss_1World& b = Fighting(0, &cBossBase::Pattern1_1, 0, 800.0f);
        b.m_PiyoriGauge = b.m_PiyoriThreshold[0] * 0.5f;
        b.m_PiyoriIdle = -1000.0f;  // the gauge does not fall meanwhile
        SeedRandom(seed);
        for (int f = 1; f <= 30; ++f) b.Update();
        ASSERT_EQ(ActionName(b.m_Action), "Pattern1_1");
        SeedRandom(seed);
        const int r = static_cast<int>((GetRandom() >> 1) % 2);
        SeedRandom(seed);
        b.Update();
        EXPECT_EQ(b.m_Action, cBossBase::PatternSlot(1, r == 0 ? 2 : 5)) << seed;
    }
}

// A stun that runs out rebinds the hub of the phase (0: group 1, 1: group 2); other phases
// keep the action. While stunned the action does not run and she shows the stunned pose.
TEST_F(MarinTest, AStunEndingRebindsThePhasesHub) {
    struct stCase {
        int phase;
        BossAction running;
        const char* after;
    };
    const stCase cases[] = {
        {0, &cBossBase::Pattern1_3, "Pattern1_1"},
        {1, &cBossBase::Pattern2_4, "Pattern2_1"},
        {2, &cBossBase::Pattern2_4, "Pattern2_4"},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.phase);
        Boss_1World& b = Fighting(c.phase, c.running, 40);
        b.m_PiyoriTimer = 3;
        b.m_State = 1;
        b.Update();
        b.Update();
        EXPECT_EQ(b.m_Facing & ~1, 14);
        EXPECT_EQ(b.m_Timer, 42);  // counted, the pattern not run
        EXPECT_EQ(b.m_PiyoriTimer, 1);
        b.Update();
        EXPECT_EQ(b.m_PiyoriTimer, 0);
        EXPECT_EQ(ActionName(b.m_Action), c.after);
        EXPECT_EQ(b.m_Timer, 0);
        EXPECT_EQ(b.m_State, 0);
    }
}

// ---- the bars ----

// The first empty bar: a heart, one icon less, phase 1 and the change of bar, during which she
// cannot be hurt and does not move; after it the second bar is full and the hub of group 2
// runs. The second empty bar starts the defeat.
TEST_F(MarinTest, EmptyBarsLeadToTheSecondBarAndThenToTheDefeat) {
    Boss_1World& b = Fighting(0, &cBossBase::Pattern1_1, 10);
    b.m_Stock = 2;
    b.m_Hp = 0.0f;
    b.Update();
    EXPECT_EQ(b.m_Phase, 1);
    EXPECT_EQ(b.m_Stock, 1);
    EXPECT_EQ(ActionName(b.m_Action), "PhaseChange1");
    EXPECT_EQ(CountObjects(17), 1);  // the heart
    const float x = b.m_X, y = b.m_Y;
    for (int f = 1; f <= 151; ++f) {
        b.Update();
        ASSERT_EQ(b.m_Invulnerable, f <= 150 ? 1 : 0) << f;
        ASSERT_EQ(b.m_X, x) << f;
        ASSERT_EQ(b.m_Y, y) << f;
    }
    EXPECT_EQ(ActionName(b.m_Action), "Pattern2_1");
    EXPECT_FLOAT_EQ(b.m_MaxHp, 1.0f * 1.0f * 250.0f * 0.01f + 1.0f * 250.0f * 0.7f);
    EXPECT_FLOAT_EQ(b.m_Hp, b.m_MaxHp);
    EXPECT_FLOAT_EQ(b.m_DamageRate, 0.5f);
    EXPECT_EQ(b.m_Timer, 151);  // not restarted

    b.m_Hp = 0.0f;
    b.Update();
    EXPECT_EQ(b.m_Phase, 2);
    EXPECT_EQ(b.m_Stock, 0);
    EXPECT_EQ(ActionName(b.m_Action), "PhaseChange2");
    b.Update();
    EXPECT_EQ(b.m_BossState, BOSS_DEFEATED);
}

// While the bar changes, the pacing turns her at x 1000 and 900 without moving her; between
// them the last vx stays.
TEST_F(MarinTest, TheChangeOfBarPacesOnTheSpot) {
    struct stCase {
        float x, vx;
        int facing;
    };
    for (const stCase c : {stCase{1000.0f, -2.0f, 7}, stCase{900.0f, 2.0f, 6}, stCase{950.0f, 0.0f, 7}}) {
        Boss_1World& b = Fighting(1, &cBossBase::PhaseChange1, 79);
        b.m_X = c.x;
        b.m_Vx = 0.0f;
        b.Update();
        EXPECT_EQ(b.m_Vx, c.vx) << c.x;
        EXPECT_EQ(b.m_Facing, c.facing) << c.x;
        EXPECT_EQ(b.m_X, c.x);
    }
}

// ---- her patterns ----

// The leap goes up-right from left of x 720 and up-left from there on, whatever the heroine
// does, and lands in the hub.
TEST_F(MarinTest, TheLeapsSideIsSetByX720) {
    struct stCase {
        float x;
        float angle;
    };
    for (const stCase c : {stCase{719.0f, 58152.0f}, stCase{720.0f, 40152.0f}, stCase{300.0f, 58152.0f}}) {
        SCOPED_TRACE(c.x);
        Boss_1World& b = Fighting(0, &cBossBase::Pattern1_2, 0, c.x < 720.0f ? 100.0f : 1200.0f);
        b.m_X = b.m_PrevX = c.x;
        b.m_DamageRate = 0.5f;
        b.Update();
        b.Update();
        EXPECT_EQ(b.m_ParamA, c.angle);
        // Kept: state 0 restarts the timer, so the first-frame step runs twice.
        EXPECT_FLOAT_EQ(b.m_DamageRate, 0.6f);
        EXPECT_EQ(b.m_CarriedMagic, 18);
        const float x0 = b.m_X;
        for (int f = 0; f < 20; ++f) b.Update();
        EXPECT_EQ(b.m_X > x0, c.angle == 58152.0f);
        EXPECT_LT(b.m_Y, kFloorY);  // rising
    }
}

// The finale: the spiral widens to 180 px in its first 120 frames, 0.8 a frame after; shots
// fall in pairs every 8 frames up to its 1000th frame and none after; it ends with the spikes.
TEST_F(MarinTest, TheFinaleSpiral) {
    Boss_1World& b = Fighting(1, &cBossBase::Pattern2_7, 0);
    b.m_Hp = 20.0f;
    b.SetPosition(640.0f, kFloorY);
    b.m_PrevX = b.m_X;
    int f = 0;
    while (b.m_State == 0 && f < 200) b.Update(), ++f;
    ASSERT_EQ(f, 120);
    for (int t = 1; t < 120; ++t) b.Update();
    EXPECT_FLOAT_EQ(b.SpiralRadius(), 180.0f);
    b.Update();
    EXPECT_FLOAT_EQ(b.SpiralRadius(), 180.8f);
    EXPECT_EQ(b.SpiralAngle(), 16384 + 121 * 600);

    int shotsLate = 0;
    for (int t = 121; t <= 1499; ++t) {
        g_CharacterManager.ResetEnemyBullets();
        b.Update();
        const int n = CountLiveBullets();
        if (t > 1000) shotsLate += n;
        if (t <= 1000) {
            ASSERT_EQ(n, t % 8 == 0 ? 2 : 0) << t;
        }
    }
    EXPECT_EQ(shotsLate, 0);
    b.Update();
    EXPECT_EQ(b.m_State, 2);
    for (int t = 1; t <= 120; ++t) b.Update();
    EXPECT_EQ(ActionName(b.m_Action), "Pattern2_5");
}

// A jellyfish or spike falling onto her is thrown up at 9 and sideways away from her centre;
// one rising or falling slowly is left alone.
TEST_F(MarinTest, FallersBounceOffHer) {
    struct stCase {
        int kind;
        float dx, vy;
        int gravity;
        bool bounced;
    };
    const stCase cases[] = {
        {1, 10.0f, 5.0f, 1, true}, {37, -15.0f, 3.0f, 1, true}, {1, 10.0f, 2.0f, 1, false},
        {37, 0.0f, -6.0f, 1, false},
        {100, 0.0f, 5.0f, 1, false},  // a hermit crab is not thrown
        // Kept: under reversed gravity a faller (vy below 0) is not thrown.
        {1, 10.0f, -5.0f, -1, false},
    };
    for (const stCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.vy));
        g_GravitySign = c.gravity;
        Boss_1World& b = Fighting(0, &cBossBase::Pattern1_1, 1);
        const float above = 60.0f * static_cast<float>(c.gravity);
        g_CharacterManager.SpawnObject(c.kind, b.m_X + c.dx, b.m_Y - above, 0, 0.0f, 0.0f, 0.0f, 0, 0, 0, 0, 0, 0,
                                       0.0f, 0.0f, 0.0f, 0.0f, 1.0f);
        cEnemyObjectBase& o = *g_CharacterManager.m_StageObjects.back();
        o.m_PrevX = o.m_X, o.m_PrevY = o.m_Y;
        o.UpdateHitBox();
        o.m_Vx = 0.0f;
        o.m_Vy = c.vy;
        b.Hit();
        if (c.bounced) {
            EXPECT_EQ(o.m_Vy, -9.0f);
            EXPECT_FLOAT_EQ(o.m_Vx, c.dx / 15.0f);
        } else {
            EXPECT_EQ(o.m_Vy, c.vy);
        }
        o.m_Dead = 1;
        g_CharacterManager.PurgeDeleted();
    }
    g_GravitySign = 1;
}

// Her hit phase lowers the water 1 px every 15 frames, never below 50 px above the map's
// foot; her patterns raise it 2 px a step, never past 700 px above where it started.
TEST_F(MarinTest, TheWaterStaysWithinItsLimits) {
    cEnemyObjectBase* w = FindObject(12);
    ASSERT_NE(w, nullptr);
    w->m_Active = 1;
    const float floor = static_cast<float>(g_MapHeightPx) - 50.0f;
    Boss_1World& b = Fighting(0, &cBossBase::Pattern1_1, 0);
    struct stCase {
        float y;
        int timer;
        float after;
    };
    for (const stCase c : {stCase{600.0f, 15, 601.0f}, stCase{600.0f, 16, 600.0f}, stCase{floor - 0.5f, 30, floor},
                           stCase{floor, 45, floor}}) {
        w->m_Y = c.y;
        b.m_Timer = c.timer;
        b.Hit();
        EXPECT_EQ(w->m_Y, c.after) << c.y << " " << c.timer;
    }

    // Pattern 1-5 raises it every third frame from its 101st.
    w->m_Y = w->m_SpawnY;
    Boss_1World& s = Fighting(0, &cBossBase::Pattern1_5, 0);
    for (int f = 1; f <= 120; ++f) s.Update();
    EXPECT_EQ(w->m_Y, w->m_SpawnY - 2.0f * 7.0f);  // frames 102, 105, ... 117, 120
    for (int i = 0; i < 500; ++i) marinkit::RaiseWater();
    EXPECT_EQ(w->m_Y, w->m_SpawnY - 700.0f);
}

// ---- drawing ----

// Each pose draws from its sprite set at its offset (mirrored x for the left-facing id); the
// stunned pose draws frame 0 of its set and the dizzy stars 35 px above her.
TEST_F(MarinTest, EachPoseDrawsItsSetAtItsOffset) {
    gimmickkit::MakeSpriteSets({SPR_MARIN_1, SPR_MARIN_2, SPR_MARIN_3, SPR_MARIN_4, SPR_MARIN_5, SPR_MARIN_6,
                                SPR_MARIN_7, SPR_DOT_87});
    struct stCase {
        int facing, set;
        float dx, dy;
    };
    const stCase cases[] = {
        {0, SPR_MARIN_2, 0, 0},    {3, SPR_MARIN_1, 0, -3},    {7, SPR_MARIN_4, 0, -4},
        {8, SPR_MARIN_3, 0, -6},   {10, SPR_MARIN_6, 40, 11},  {11, SPR_MARIN_6, -40, 11},
        {12, SPR_MARIN_5, 20, -10}, {13, SPR_MARIN_5, -20, -10}, {15, SPR_MARIN_7, 0, 0},
    };
    g_Camera.m_X = g_Camera.m_Y = 0.0f;
    for (const stCase& c : cases) {
        SCOPED_TRACE(c.facing);
        Boss_1World& b = Fighting(0, &cBossBase::Pattern1_1, 1);
        b.m_Facing = c.facing;
        b.m_AnimFrame = 3;
        b.m_AnimTimer = 0;
        g_DrawQueue.clear();
        b.Draw();
        const stDrawRequest* body = nullptr;
        const stDrawRequest* stars = nullptr;
        for (const stDrawRequest& r : g_DrawQueue) {
            if (r.m_Set == SpriteSetAt(c.set)) body = &r;
            if (r.m_Set == SpriteSetAt(SPR_DOT_87)) stars = &r;
        }
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->m_X, 900.0f + c.dx);
        EXPECT_EQ(body->m_Y, kFloorY + c.dy);
        if (c.facing >= 14) {
            EXPECT_EQ(body->m_Frame, 0);
            ASSERT_NE(stars, nullptr);
            EXPECT_EQ(stars->m_X, 900.0f);
            EXPECT_EQ(stars->m_Y, kFloorY - 35.0f);
            EXPECT_EQ(stars->m_ScaleX, 1.5f);
            EXPECT_EQ(stars->m_Color, 0xff404040u);
            EXPECT_EQ(stars->m_Priority, 38767);
        } else {
            EXPECT_EQ(stars, nullptr);
            // A pose with fewer frames than the frame reached starts at its first.
            const int frames = c.set == SPR_MARIN_3 ? 2 : (c.set == SPR_MARIN_1 || c.set == SPR_MARIN_2 ? 6 : 4);
            EXPECT_EQ(body->m_Frame, 3 < frames ? 3 : 0);
        }
    }
    gimmickkit::DropSpriteSets();
}

// ---- defeat and clear ----

// The defeat scene holds her harmless for 180 frames, then the talk after the fight
// (scenario 3), then the clear: her victory pose and, from its 60th frame, the wipe and the
// way back to the hub.
TEST_F(MarinTest, DefeatTalkAndClearToTheHub) {
    Boss_1World& b = Fighting(1, &cBossBase::Pattern2_1, 10, 200.0f);
    b.m_Hp = 0.0f;
    b.Update();
    ASSERT_EQ(ActionName(b.m_Action), "PhaseChange2");
    for (int f = 1; f <= 181; ++f) {
        b.Update();
        ASSERT_EQ(b.m_BossState, BOSS_DEFEATED) << f;
        ASSERT_EQ(b.m_Invulnerable, 1) << f;
        ASSERT_EQ(g_Player.m_InvincibleMagicFrames, 10) << f;
    }
    EXPECT_EQ(ActionName(b.m_Action), "AfterFight");
    EXPECT_EQ(b.m_Facing, 15);  // right of her
    EXPECT_TRUE(g_Talks.empty());

    b.Update();
    EXPECT_EQ(g_Talks, std::vector<int>{3});
    EXPECT_EQ(b.m_BossState, BOSS_AFTER_TALK);
    EXPECT_EQ(g_StageScene.m_State, STAGE_TALK);
    EXPECT_EQ(g_StageScene.m_StateFrames, -5);
    g_StageScene.m_State = STAGE_PLAY;

    b.Update();
    EXPECT_EQ(b.m_BossState, BOSS_DEFEATED);
    EXPECT_EQ(ActionName(b.m_Action), "OnCleared");
    const int clears = g_SaveData.m_StageClears[0][1][6];
    for (int f = 1; f < 60; ++f) {
        b.Update();
        ASSERT_EQ(g_SaveData.m_StageClears[0][1][6], clears + 1) << "once, on the clear's first frame";
        ASSERT_EQ(g_StageScene.m_State, STAGE_PLAY) << f;
        ASSERT_EQ(g_Player.m_AnimState, 105) << f;
    }
    g_WipeManager.m_Pattern = 0;
    b.Update();
    EXPECT_EQ(g_StageScene.m_State, STAGE_TO_HUB);
    EXPECT_EQ(g_StageScene.m_StateFrames, 0);
    EXPECT_EQ(g_WipeManager.m_Pattern, 15);
    EXPECT_EQ(g_Talks, std::vector<int>{3});
}

// ---- reproducibility ----

// One seed gives the same frame trace (action, timer, position, objects, shots and how far the
// generator has gone) twice, on the whole stage scene from her entrance on. Each run is made in
// a child process of its own, so that it starts from the globals a fresh game has.
TEST_F(MarinTest, ASeedGivesTheSameTraceTwice) {
    auto run = [this](uint32_t seed) {
        return testsupport::RunInChild([this, seed] {
            Start(seed);
            std::string trace;
            for (int f = 0; f < 2400; ++f) {
                g_Player.m_Hp = g_Player.m_MaxHp;  // she stands through it all
                Frame();
                const Boss_1World* b = Marin();
                if (!b) return trace + "no boss\n";
                char buf[200];
                std::snprintf(buf, sizeof buf, "%s t=%d s=%d x=%.3f y=%.3f o=%zu b=%d r=%d\n",
                              ActionName(b->m_Action).c_str(), b->m_Timer, b->m_State, b->m_X, b->m_Y,
                              g_CharacterManager.m_StageObjects.size(), CountLiveBullets(), GetRandomState().m_Index);
                trace += buf;
            }
            return trace;
        });
    };
    const std::string first = run(5);
    const std::string second = run(5);
    ASSERT_EQ(std::count(first.begin(), first.end(), '\n'), 2400) << first.substr(first.size() > 300 ? first.size() - 300 : 0);
    EXPECT_EQ(first, second);
    EXPECT_EQ(first.find("no boss"), std::string::npos);
    std::set<std::string> patterns;
    for (size_t at = 0; at < first.size(); at = first.find('\n', at) + 1) patterns.insert(first.substr(at, first.find(' ', at) - at));
    EXPECT_GE(patterns.size(), 5u);  // the entrance, the fight's start, the hub and two patterns at least
    EXPECT_NE(first, run(6));
}

}  // namespace boss_marin_test
