// The first stage's giant jellyfish on the real play frame: when it appears, its walk and
// volleys, a stun's pause, the break with its coins, the drift and the exit that opens the
// doors, and a seeded fight that plays out the same twice.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/FrameLoop.h"
#include "core/SaveData.h"
#include "framework/sound/SeCooldown.h"
#include "framework/util/Random.h"
#include "game/ObjectCreators.h"
#include "stagecore/BossBase.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/Coin.h"
#include "stagecore/PlayerBase.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"
#include "stagecore/StageSelect.h"
#include "core/SaveGlobal.h"
#include "support/ObjectSandbox.h"

namespace {

constexpr int TYPE_NORMAL_KURAGE = 1;
constexpr int TYPE_NORMAL_DOOR = 200;
constexpr int TYPE_LIFE_UP = 430;

// 60 x 18 cells with the floor's top at y 600; the boss hangs at (1620, 500) above it, within
// 1,900 px of the view at (0, 0); a locked door at the right.
const char* const kArena =
    "name=arena\nmusic=1\nbackground=20\nchipset=0\n"
    "legend # chip 1\nlegend J object 250\nlegend D object 200 p9=2 p10=1 p13=1\n"
    "grid\n"
    "#..........................................................#\n"
    "#..........................................................#\n"
    "#..........................................................#\n"
    "#..........................................................#\n"
    "#..........................................................#\n"
    "#..........................................................#\n"
    "#..........................................................#\n"
    "#..........................................................#\n"
    "#..........................................................#\n"
    "#..........................................................#\n"
    "#..........................................................#\n"
    "#..........................................................#\n"
    "#.......................................J..................#\n"
    "#.@........................................................#\n"
    "#.......................................................D..#\n"
    "############################################################\n"
    "############################################################\n"
    "############################################################\n";

// Where the fight starts: the 42nd play frame, the boss already in view.
constexpr int kFightFrame = 42;

class FirstStageBoss : public ::testing::Test {
protected:
    testsupport::cObjectSandbox* m_Box = nullptr;
    cPlayerBase m_Heroine;
    int m_Frame = 0;

    void SetUp() override {
        InstallObjectCreators();
        SetPlayerBase(&m_Heroine);
        StartArena(1);
    }
    void TearDown() override {
        delete m_Box;
        SetPlayerBase(nullptr);
    }

    // Everything the fight reads, fresh: the arena, the pools, the camera, the level (1) and
    // the random sequence.
    void StartArena(uint32_t seed) {
        delete m_Box;
        m_Box = new testsupport::cObjectSandbox();
        std::string error;
        ASSERT_TRUE(m_Box->Load(kArena, &error)) << error;
        ASSERT_TRUE(g_Boss);
        g_CharacterManager.ResetEffects();
        g_CharacterManager.ResetEnemyBullets();
        g_CharacterManager.ResetPlayerBullets();
        for (const auto& c : g_CharacterManager.m_Coins) c->m_Active = 0;
        g_Camera.m_X = g_Camera.m_Y = 0.0f;
        g_Camera.m_Locked = 0;
        g_SaveData.m_Slot = 0;
        g_SaveData.m_SlotValues[0][21] = 1;
        g_LevelOffset = 0;
        g_EnjoyMode = 0;
        g_WorldNo = 1;
        g_FreezeFrames = g_SlowFrames = g_HitStopFrames = 0;
        for (int& c : g_SeCooldown) c = 0;
        g_StageScene.m_State = g_StageScene.m_PrevState = STAGE_PLAY;
        g_StageScene.m_StateFrames = 5;
        PutHeroine(300.0f);
        SeedRandom(seed);
        m_Frame = 0;
    }

    void PutHeroine(float x) {
        m_Heroine.m_X = m_Heroine.m_PrevX = x;
        m_Heroine.m_Y = m_Heroine.m_PrevY = 570.0f;
    }

    cBossBase& Boss() { return *g_Boss; }

    // One play frame of the stage scene; returns the jellyfish thrown in it.
    int Frame() {
        const int before = Count(TYPE_NORMAL_KURAGE);
        g_StageScene.PlayFrame();
        g_CharacterManager.PurgeDeleted();
        ++m_Frame;
        return Count(TYPE_NORMAL_KURAGE) - before;
    }
    void RunTo(int frame) {
        while (m_Frame < frame) Frame();
    }

    static int Count(int kind) {
        int n = 0;
        for (const auto& o : g_CharacterManager.m_StageObjects) n += o->m_Kind == kind;
        return n;
    }
    static int ActiveCoins() {
        int n = 0;
        for (const auto& c : g_CharacterManager.m_Coins) n += c->m_Active != 0;
        return n;
    }
    static cEnemyObjectBase& Door() {
        for (const auto& o : g_CharacterManager.m_StageObjects)
            if (o->m_Kind == TYPE_NORMAL_DOOR) return *o;
        ADD_FAILURE() << "no door";
        return *g_CharacterManager.m_StageObjects.front();
    }
    // Empties the bar (a hit the boss does not resist).
    void Defeat() {
        Boss().m_InvincibleFrames = 0;
        Boss().TakeHit(Boss().m_Hp / Boss().m_DamageRate + 1.0f, 0.0f);
        ASSERT_EQ(Boss().m_Hp, 0.0f);
    }
};

// ---- the appearance ----

TEST_F(FirstStageBoss, InViewFromTheStartItStillWaitsFortyTwoFrames) {
    const float x = Boss().m_X;
    RunTo(kFightFrame - 1);
    EXPECT_EQ(Boss().m_BossState, BOSS_WAITING);
    EXPECT_EQ(g_Camera.m_Locked, 0);
    Frame();
    EXPECT_EQ(Boss().m_BossState, BOSS_FIGHTING);
    // Kept: right of camX + 1280 it is nudged 3 px, once, and walks into the view later.
    EXPECT_EQ(Boss().m_X, x - 3.0f);
    // The fight at level 1: 50 × 0.01 + 50 × 0.7, a full bar, damage × 0.8, the view held.
    EXPECT_FLOAT_EQ(Boss().m_Hp, 35.5f);
    EXPECT_FLOAT_EQ(Boss().m_MaxHp, 35.5f);
    EXPECT_FLOAT_EQ(Boss().m_TrailHp, 35.5f);
    EXPECT_FLOAT_EQ(Boss().m_DamageRate, 0.8f);
    EXPECT_EQ(Boss().m_Invulnerable, 0);
    EXPECT_EQ(Boss().m_Phase, 0);
    EXPECT_EQ(g_Camera.m_Locked, 1);
}

// The window around the view at (1000, 500), with the boss's half height of 80; the fight
// starts on the 42nd call for a boss inside it and never for one outside it.
TEST_F(FirstStageBoss, AppearanceWindowAndTheNudgeAtItsSides) {
    struct Case {
        float x, y;
        bool starts;
        float xAfter;
    };
    const Case cases[] = {
        {1000 - 120, 800, true, 1000 - 120 + 3},  // left edge included; at or left of camX: +3
        {1000 - 120.5f, 800, false, 0},
        {1000, 800, true, 1003},
        {1000.5f, 800, true, 1000.5f},
        {1000 + 1280 - 0.5f, 800, true, 1000 + 1280 - 0.5f},
        {1000 + 1280, 800, true, 1000 + 1280 - 3},  // kept: one 3-px nudge, still out of view
        {1000 + 1899.5f, 800, true, 1000 + 1899.5f - 3},
        {1000 + 1900, 800, false, 0},
        {1500, 500 - 80 - 120, true, 1500},
        {1500, 500 - 80 - 120.5f, false, 0},
        {1500, 500 + 840 + 80 - 0.5f, true, 1500},
        {1500, 500 + 840 + 80, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + ", " + std::to_string(c.y));
        g_CharacterManager.SpawnObject(250, c.x, c.y, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);
        g_Camera.m_X = 1000.0f;
        g_Camera.m_Y = 500.0f;
        for (int i = 1; i < kFightFrame; ++i) Boss().Update();
        EXPECT_EQ(Boss().m_BossState, BOSS_WAITING);
        Boss().Update();
        EXPECT_EQ(Boss().m_BossState, c.starts ? BOSS_FIGHTING : BOSS_WAITING);
        if (c.starts) {
            EXPECT_EQ(Boss().m_X, c.xAfter);
        }
    }
}

// ---- the walk and the volleys ----

struct stVolley {
    int firstFrame = 0, lastFrame = 0, size = 0;
};

TEST_F(FirstStageBoss, VolleysGrowFromTwoToSixThenStartAgainAtTwo) {
    std::vector<stVolley> volleys;
    std::vector<float> speeds;
    while (volleys.size() < 8 && m_Frame < 5000) {
        const int thrown = Frame();
        if (!thrown) continue;
        ASSERT_EQ(thrown, 1);
        if (volleys.empty() || m_Frame - volleys.back().lastFrame > 50) volleys.push_back({m_Frame, m_Frame, 0});
        stVolley& v = volleys.back();
        EXPECT_TRUE(v.size == 0 || m_Frame - v.lastFrame == 50) << m_Frame;
        v.lastFrame = m_Frame;
        ++v.size;
        speeds.push_back(g_CharacterManager.m_StageObjects.back()->m_InitialVx);
    }
    ASSERT_EQ(volleys.size(), 8u);
    volleys.pop_back();  // cut short by the loop
    std::vector<int> sizes;
    for (const stVolley& v : volleys) sizes.push_back(v.size);
    EXPECT_EQ(sizes, (std::vector<int>{2, 3, 4, 5, 6, 2, 3}));
    // The first walk: bound on the fight frame, state set up on the next, 240 walking frames,
    // and the first jellyfish on the frame the walk ends; then 240 frames between volleys.
    EXPECT_EQ(volleys[0].firstFrame, kFightFrame + 1 + 240);
    for (size_t i = 1; i < volleys.size(); ++i) EXPECT_EQ(volleys[i].firstFrame - volleys[i - 1].lastFrame, 240) << i;
    // Thrown the way it faces: at 3 px a frame toward the heroine, here on its left.
    EXPECT_EQ(speeds.front(), -3.0f);
}

TEST_F(FirstStageBoss, ItWalksTowardTheHeroineAndThrowsFacingHer) {
    PutHeroine(2200.0f);  // right of the boss
    RunTo(kFightFrame + 2);
    EXPECT_EQ(Boss().m_Vx, 2.0f);
    EXPECT_EQ(Boss().m_Facing, 2);
    const float x = Boss().m_X;
    Frame();
    EXPECT_FLOAT_EQ(Boss().m_X, x + 2.0f);
    int thrown = 0;
    while (!thrown && m_Frame < 400) thrown = Frame();
    ASSERT_EQ(thrown, 1);
    EXPECT_EQ(g_CharacterManager.m_StageObjects.back()->m_InitialVx, 3.0f);
    // At the throw's 40th frame it turns to her again: she went round to its left.
    PutHeroine(100.0f);
    for (int i = 0; i < 39; ++i) Frame();
    EXPECT_EQ(Boss().m_Facing, 2);
    Frame();
    EXPECT_EQ(Boss().m_Facing, 3);
    for (int i = 0; i < 9; ++i) EXPECT_EQ(Frame(), 0);
    EXPECT_EQ(Frame(), 1);
    EXPECT_EQ(g_CharacterManager.m_StageObjects.back()->m_InitialVx, -3.0f);
}

// A stun in the middle of the volley of four: the body and the throws stop for the whole stun
// while the timer still counts; afterwards the pattern starts over, so the next volley is two.
TEST_F(FirstStageBoss, AStunPausesTheVolleyAndThePatternStartsOver) {
    int thrown = 0;
    while (thrown < 2 + 3 + 1 && m_Frame < 2000) thrown += Frame();
    ASSERT_EQ(thrown, 6);
    cBossBase& b = Boss();
    b.m_InvincibleFrames = 0;
    b.TakeHit(0.0f, b.m_PiyoriThreshold[0]);  // exactly the threshold stuns
    ASSERT_EQ(b.m_PiyoriTimer, b.m_PiyoriFrames[0]);
    const float x = b.m_X, y = b.m_Y;
    const int timer = b.m_Timer;
    const int stun = b.m_PiyoriFrames[0];
    int during = 0;
    for (int i = 1; i < stun; ++i) {
        during += Frame();
        ASSERT_EQ(b.m_Timer, timer + i);
    }
    EXPECT_EQ(during, 0);
    EXPECT_EQ(b.m_X, x);
    EXPECT_EQ(b.m_Y, y);
    EXPECT_EQ(b.m_State, 2);
    // The stun's last frame: the pattern is back at its start and sets out at once.
    Frame();
    EXPECT_EQ(b.m_PiyoriTimer, 0);
    EXPECT_EQ(b.m_State, 1);
    EXPECT_FLOAT_EQ(b.m_DamageRate, 0.8f + 0.5f - 0.4f);
    std::vector<int> frames;
    const int start = m_Frame;
    while (m_Frame < start + 240 + 50 + 100) {
        if (Frame()) frames.push_back(m_Frame - start);
    }
    EXPECT_EQ(frames, (std::vector<int>{240, 290}));
}

// ---- the break, the drift and the exit ----

TEST_F(FirstStageBoss, AnEmptyBarBreaksScattersTenCoinsDriftsAndLeavesOpeningTheDoor) {
    RunTo(kFightFrame + 30);
    ASSERT_EQ(Door().m_MapInt[4], 1);
    Defeat();
    Frame();
    cBossBase& b = Boss();
    EXPECT_EQ(b.m_Phase, 1);
    EXPECT_EQ(b.m_Stock, 0);
    EXPECT_EQ(b.m_HurtsPlayer, 0);
    EXPECT_EQ(ActiveCoins(), 10);
    EXPECT_EQ(Count(TYPE_LIFE_UP), 0);  // this boss drops no heart
    EXPECT_EQ(b.m_BossState, BOSS_FIGHTING);

    // Its first drifting frame: the next bar's HP shows full, and nothing hurts it.
    float x = b.m_X, y = b.m_Y;
    Frame();
    EXPECT_FLOAT_EQ(b.m_MaxHp, 250.0f * 0.01f + 250.0f * 0.7f);
    EXPECT_EQ(b.m_Hp, b.m_MaxHp);
    EXPECT_EQ(b.m_Invulnerable, 1);
    b.TakeHit(50.0f, 0.0f);
    EXPECT_EQ(b.m_Hp, b.m_MaxHp);
    // Up toward the view's middle line and left into the view, 2 px a frame.
    for (int t = 1; t <= 60; ++t) {
        EXPECT_FLOAT_EQ(b.m_X, x - 2.0f * t) << t;
        EXPECT_FLOAT_EQ(b.m_Y, y - 2.0f * t) << t;
        if (t < 60) Frame();
    }
    x = b.m_X - 2.0f;
    Frame();  // the 61st: the exit is bound
    EXPECT_EQ(b.m_Dead, 0);
    EXPECT_EQ(Door().m_MapInt[4], 1);
    EXPECT_FLOAT_EQ(b.m_DamageRate, 0.5f);
    EXPECT_EQ(b.m_ParamA, 32768.0f);
    EXPECT_EQ(b.m_Invulnerable, 0);
    Frame();  // gone, the door open
    EXPECT_EQ(b.m_Dead, 1);
    EXPECT_EQ(b.m_Hp, 0.0f);
    EXPECT_EQ(Door().m_MapInt[4], 0);
    EXPECT_EQ(b.m_BossState, BOSS_FIGHTING);

    // Dead: the stage no longer runs it.
    const int timer = b.m_Timer;
    const float bx = b.m_X, by = b.m_Y;
    for (int i = 0; i < 30; ++i) Frame();
    EXPECT_EQ(b.m_Timer, timer);
    EXPECT_EQ(b.m_X, bx);
    EXPECT_EQ(b.m_Y, by);
    EXPECT_EQ(b.m_Dead, 1);
}

TEST_F(FirstStageBoss, AStunnedBossStillBreaksWhenItsBarEmpties) {
    RunTo(kFightFrame + 10);
    Boss().m_InvincibleFrames = 0;
    Boss().TakeHit(0.0f, 5000.0f);
    ASSERT_GT(Boss().m_PiyoriTimer, 0);
    Frame();
    Defeat();
    Frame();
    EXPECT_EQ(Boss().m_Phase, 1);
    EXPECT_EQ(Boss().m_PiyoriTimer, 0);
    EXPECT_EQ(ActiveCoins(), 10);
}

// ---- one seed, one fight ----

std::string TraceOf(const cBossBase& b, int frame) {
    std::string line = std::to_string(frame) + " s" + std::to_string(b.m_BossState) + " p" + std::to_string(b.m_State) +
                       " t" + std::to_string(b.m_Timer) + " " + testsupport::TraceLine(b) +
                       " hp=" + std::to_string(b.m_Hp) + " f" + std::to_string(b.m_Facing);
    for (const auto& o : g_CharacterManager.m_StageObjects)
        line += " [" + std::to_string(o->m_Kind) + " " + testsupport::TraceLine(*o) + "]";
    for (const auto& c : g_CharacterManager.m_Coins)
        if (c->m_Active) line += " c" + std::to_string(c->m_X) + "," + std::to_string(c->m_Y);
    return line;
}

TEST_F(FirstStageBoss, OneSeedGivesTheSameFrameTraceTwice) {
    auto run = [&] {
        StartArena(1);
        std::vector<std::string> trace;
        while (m_Frame < 900 && !Boss().m_Dead) {
            if (m_Frame == 700) Defeat();
            Frame();
            trace.push_back(TraceOf(Boss(), m_Frame));
        }
        return trace;
    };
    const std::vector<std::string> first = run();
    const std::vector<std::string> second = run();
    ASSERT_EQ(first.size(), second.size());
    EXPECT_EQ(first.size(), 700u + 1 + 61 + 1);
    for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << "frame " << i + 1;
}

}  // namespace
