// The last boss's third and fourth bars in her shaft: each pattern's way to the next, the ring's
// gaps, the gravity turned once per cycle, the forks drawn from the game's generator, the chains'
// aim, the fish rows, the finale's threshold, its streams joining in and its gravity, and a stun
// in the last bar restarting the interrupted pattern; then both on the real stage scene.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "CoelaKit.h"
#include "stagecore/MapTile.h"
#include "stagecore/ObjectMath.h"
#include "stagecore/StageBackground.h"

namespace boss_coela34_test {

using namespace coelakit;

constexpr int kMessage = 208, kWind = 406, kOrb = 424, kReflecting = 427, kHoming = 431, kChain = 432;
constexpr int kSwordfish = 106, kRedFish = 85, kBubble = 506, kWaterLob = 412, kDecoy = 500;

// r as the boss draws it, from a generator of the test's own.
int PredictMod(std::mt19937& g, int n) { return static_cast<int>((g() >> 1) % static_cast<uint32_t>(n)); }
double PredictUnit(std::mt19937& g) { return static_cast<double>(g() % 100000001u) / 100000000.0; }

class CoelaLateTest : public CoelaTest {
protected:
    // Boss frames until the bound action changes; the frames run, or -1 past `limit`.
    static int FramesToNextAction(int limit) {
        const BossAction start = Boss().m_Action;
        for (int f = 1; f <= limit; ++f) {
            BossFrames(1);
            if (Boss().m_Action != start) return f;
        }
        return -1;
    }
    // The upper arena: the boss at (x, y), the heroine far to the left unless placed.
    void Upper(int phase, BossAction action, float x = 800.0f, float y = 560.0f) {
        Fighting(phase, action, x, y);
        HeroAt(100.0f, 900.0f);
    }
};

// ---- every pattern's way through ----

TEST_F(CoelaLateTest, EachPatternSpawnsItsObjectsAndHandsOverOnTime) {
    struct Case {
        int phase;
        BossAction action;
        float x, y;  // the boss's start
        int frames;  // until the next action is bound
        BossAction next;
        int kind, count;  // what it spawned (kind 0: nothing checked)
        int kind2, count2;
    };
    const Case cases[] = {
        {2, Slot(3, 1), 900.0f, 600.0f, 240, Slot(3, 2), 0, 0, 0, 0},         // the hub walks for 240 frames
        {2, Slot(3, 2), 800.0f, 560.0f, 351, Slot(3, 3), kMessage, 1, 0, 0},  // the gravity and its message
        // Away from her (she is left) until x passes W - 460 = 1220 at frame 212, then 180 frames.
        {2, Slot(3, 3), 800.0f, 560.0f, 392, Slot(3, 4), kReflecting, 1, 0, 0},
        {2, Slot(3, 6), 800.0f, 560.0f, 671, Slot(3, 2), kOrb, 4, 0, 0},
        {2, Slot(3, 7), 800.0f, 560.0f, 671, Slot(3, 2), kHoming, 1, 0, 0},
        {3, Slot(4, 1), 800.0f, 560.0f, 351, Slot(4, 2), 0, 0, 0, 0},
        {3, Slot(4, 2), 800.0f, 560.0f, 820, Slot(4, 3), 0, 0, 0, 0},
        // Level with the band: 100 frames of walking, 60 of wind-up, 300 of chains.
        {3, Slot(4, 3), 800.0f, 960.0f, 460, Slot(4, 4), kChain, 4, 0, 0},
        {3, Slot(4, 4), 800.0f, 480.0f, 760, Slot(4, 1), kSwordfish, 14, kRedFish, 7},
    };
    for (const Case& c : cases) {
        Upper(c.phase, c.action, c.x, c.y);
        SCOPED_TRACE(ActionName(Boss()));
        const int before = CountKind(c.kind), before2 = CountKind(c.kind2);
        EXPECT_EQ(FramesToNextAction(2000), c.frames);
        EXPECT_TRUE(Boss().m_Action == c.next) << ActionName(Boss());
        if (c.kind) {
            EXPECT_EQ(CountKind(c.kind) - before, c.count);
        }
        if (c.kind2) {
            EXPECT_EQ(CountKind(c.kind2) - before2, c.count2);
        }
    }
}

TEST_F(CoelaLateTest, ReflectingShotLeavesDownRightOrUpLeftByHerMirrorBit) {
    for (const bool herLeft : {true, false}) {
        SCOPED_TRACE(herLeft ? "she is left" : "she is right");
        Upper(2, Slot(3, 3));
        HeroAt(herLeft ? 100.0f : 1500.0f, 900.0f);
        ASSERT_GT(FramesToNextAction(600), 0);
        const auto shots = ObjectsOfKind(kReflecting);
        ASSERT_FALSE(shots.empty());
        const cEnemyObjectBase& s = *shots.back();
        // She backed away from the heroine to the side, then faced her: mirrored when she is left.
        const float h = herLeft ? 1.0f : 0.0f;
        EXPECT_FLOAT_EQ(s.m_ParamA, 8192.0f + 32768.0f * h);
        EXPECT_FLOAT_EQ(s.m_Vx, 4.0f);
        for (auto* o : shots) o->m_Dead = 1;
    }
}

// ---- the ring of pattern 3-4 ----

TEST_F(CoelaLateTest, RingLeavesThreeShotGapsInEveryTen) {
    Upper(2, Slot(3, 4));
    Boss_6World& b = Boss();
    b.m_State = 1;
    b.m_Timer = 39;
    BossFrames(1);
    const auto shots = LiveShots();
    ASSERT_EQ(shots.size(), 70u);
    std::set<int> angles;
    for (const EnemyBullet* s : shots) {
        angles.insert(s->m_Angle);
        EXPECT_EQ(s->m_State, 7);
        EXPECT_EQ(s->m_Look, 45);
        EXPECT_FLOAT_EQ(s->m_Vx, 3.0f);
        EXPECT_FLOAT_EQ(s->m_MapFloat[0], 0.01f);
        EXPECT_FLOAT_EQ(s->m_MapFloat[1], 1800.0f);
        EXPECT_EQ(s->m_MapInt[4], 1800);
        EXPECT_EQ(s->m_CullOffscreen, 1);  // released off screen
        EXPECT_FLOAT_EQ(s->m_X, b.m_PrevX);
        EXPECT_FLOAT_EQ(s->m_Y, b.m_PrevY - 2.0f);
    }
    for (int i : {0, 4, 8, 9, 10, 14, 18, 94, 98, 99}) EXPECT_EQ(angles.count(655 * i), 1u) << i;
    for (int i : {5, 6, 7, 15, 16, 17, 95, 96, 97}) EXPECT_EQ(angles.count(655 * i), 0u) << i;
}

// ---- the gravity cycle ----

TEST_F(CoelaLateTest, GravityTurnsAtFrame160OfEachCycleAndTheMessageShowsOnce) {
    stStageBackground& bg = g_StageBackground;
    for (int l = 0; l < 3; ++l) bg.m_Red[l] = bg.m_Green[l] = bg.m_Blue[l] = 64;
    bg.m_Red[1] = 10;  // already below the floor: it does not rise
    Upper(2, Slot(3, 1), 900.0f, 600.0f);
    // Two whole cycles: hub, then 3-2 .. 3-6 or 3-7, then 3-2 again; she stays far away.
    std::vector<int> flips;  // the frame of the running 3-2 at each flip
    int twoFrames = 0, cycles = 0, frame = 0;
    int sign = g_GravitySign;
    while (cycles < 2 && frame < 5000) {
        BossFrames(1);
        ++frame;
        const bool inGravity = Boss().m_Action == Slot(3, 2);
        if (inGravity) ++twoFrames;
        if (g_GravitySign != sign) {
            EXPECT_TRUE(inGravity);
            flips.push_back(Boss().m_Timer);
            sign = g_GravitySign;
        }
        if (!inGravity && twoFrames > 0) {
            ++cycles;
            twoFrames = 0;
            if (cycles < 2) {
                // Straight on to the next cycle's gravity pattern.
                Boss().SetAction(3, 2);
            }
        }
    }
    ASSERT_EQ(cycles, 2);
    EXPECT_EQ(flips, (std::vector<int>{160, 160}));
    EXPECT_EQ(g_GravitySign, 1);  // turned over and back
    EXPECT_EQ(CountKind(kMessage), 1);
    EXPECT_EQ(Boss().m_MessageShown, 1);
    // The first two layers dimmed to their floors, the third untouched.
    for (int l = 0; l < 2; ++l) {
        EXPECT_EQ(bg.m_Red[l], l == 1 ? 10 : 20);
        EXPECT_EQ(bg.m_Green[l], 20);
        EXPECT_EQ(bg.m_Blue[l], 40);
    }
    EXPECT_EQ(bg.m_Red[2], 64);
    EXPECT_EQ(bg.m_Blue[2], 64);
}

TEST_F(CoelaLateTest, GravityPatternOfTheLastBarTurnsAtFrame160AndHoldsItsBand) {
    Upper(3, Slot(4, 1), 800.0f, 560.0f);
    int flipAt = -1;
    for (int f = 1; f <= 350; ++f) {
        BossFrames(1);
        if (flipAt < 0 && g_GravitySign == -1) flipAt = f;
    }
    EXPECT_EQ(flipAt, 160);
    EXPECT_GE(Boss().m_Y, 870.0f - 2.0f);
    EXPECT_LE(Boss().m_Y, 890.0f + 2.0f);
}

// ---- the forks ----

TEST_F(CoelaLateTest, ForksFollowHerDistanceAndTheGeneratorsDraw) {
    struct Case {
        BossAction action;
        int state, timer;
        float dx;        // her horizontal distance
        int last;        // the stored last pattern
        bool random;     // 3-6 or 3-7 by a draw; else 3-5 without one
    };
    const Case cases[] = {
        {Slot(3, 4), 1, 339, 300.0f, 4, false},  // within 300: the wind column
        {Slot(3, 4), 1, 339, 301.0f, 4, true},
        {Slot(3, 4), 1, 339, 700.0f, 6, true},   // a stun left 6 stored: one redraw when it hits 6
        {Slot(3, 5), 2, 0, 40.0f, 5, true},      // after the wind column always a corner
    };
    for (uint32_t seed : {1u, 5u, 77u, 2024u}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " dx " << c.dx << " last " << c.last);
            Upper(2, c.action);
            Boss_6World& b = Boss();
            b.m_State = c.state;
            b.m_Timer = c.timer;
            b.m_LastPattern = c.last;
            HeroAt(b.m_X + c.dx, 560.0f);
            SeedRandom(seed);
            std::mt19937 predict(seed);
            BossFrames(1);
            int expect = 5;
            if (c.random) {
                expect = 6 + PredictMod(predict, 2);
                if (expect == c.last) expect = 6 + PredictMod(predict, 2);
            }
            EXPECT_TRUE(b.m_Action == Slot(3, expect)) << ActionName(b) << " expected 3-" << expect;
            EXPECT_EQ(GetRandom(), static_cast<uint32_t>(predict()));  // no draw beyond these
        }
    }
}

TEST_F(CoelaLateTest, CornerIsChosenByOneFractionDraw) {
    for (uint32_t seed : {1u, 3u, 99u, 4242u}) {
        for (const BossAction action : {Slot(3, 6), Slot(3, 7)}) {
            Upper(2, action);
            SeedRandom(seed);
            std::mt19937 predict(seed);
            BossFrames(1);
            EXPECT_EQ(Boss().m_Mode, static_cast<int>(3.0 * PredictUnit(predict))) << seed;
            EXPECT_EQ(Boss().m_State, 1);
        }
    }
}

TEST_F(CoelaLateTest, CornerApproachStopsInsideTheBandFromEitherSide) {
    const float w = static_cast<float>(g_MapWidthPx);
    struct Case {
        int mode;
        float x, y;
        float vx, vy;
    };
    const Case cases[] = {
        {0, 800.0f, 720.0f, -2.0f, -2.0f},       // to (240, 560) from below right
        {1, 800.0f, 400.0f, 2.0f, 2.0f},         // to (W - 240, 560) from above left
        {2, 100.0f, 1000.0f, 2.0f, -2.0f},       // to (240, 880) from below left
        {3, w - 100.0f, 720.0f, -2.0f, 2.0f},    // to (W - 240, 880), the corner f must be exactly 1 for
        {0, 245.0f, 555.0f, 0.0f, 0.0f},         // inside both bands: still
        {2, 230.0f, 890.0f, 0.0f, 0.0f},         // on the bands' edges: still
        {1, w - 249.0f, 880.0f, 0.0f, -2.0f},    // x inside, y below
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " at " << c.x << ", " << c.y);
        Upper(2, Slot(3, 6), c.x, c.y);
        Boss_6World& b = Boss();
        b.m_State = 1;
        b.m_Mode = c.mode;
        b.RunAction();
        EXPECT_FLOAT_EQ(b.m_Vx, c.vx);
        EXPECT_FLOAT_EQ(b.m_Vy, c.vy);
    }
}

// ---- the wind column ----

TEST_F(CoelaLateTest, WindColumnWaitsUntilSheComesWithin120) {
    Upper(2, Slot(3, 5));
    Boss_6World& b = Boss();
    HeroAt(700.0f, 560.0f);  // left of the boss: it backs away to the right
    BossFrames(400);
    EXPECT_EQ(b.m_State, 0);
    EXPECT_FLOAT_EQ(b.m_Vx, 2.0f);
    EXPECT_FLOAT_EQ(b.m_X, 800.0f + 2.0f * 400.0f);
    HeroAt(b.m_X - 120.0f, 560.0f);
    BossFrames(1);
    ASSERT_EQ(b.m_State, 1);
    const float x = b.m_PrevX, y = b.m_PrevY;
    const int before = CountKind(kWind);
    BossFrames(90);
    const auto winds = ObjectsOfKind(kWind);
    ASSERT_EQ(static_cast<int>(winds.size()) - before, 80);
    std::map<float, std::set<float>> byY;  // y -> the directions at that height
    for (const cEnemyObjectBase* o : winds) {
        EXPECT_FLOAT_EQ(o->m_X, x);
        EXPECT_EQ(o->m_Mode, 1);
        EXPECT_FLOAT_EQ(o->m_ParamB, 30.0f);
        byY[o->m_Y].insert(o->m_ParamA);
    }
    ASSERT_EQ(byY.size(), 40u);
    EXPECT_FLOAT_EQ(byY.begin()->first, y - 800.0f);
    EXPECT_FLOAT_EQ(byY.rbegin()->first, y - 800.0f + 39.0f * 40.0f);
    for (const auto& [row, dirs] : byY) EXPECT_EQ(dirs, (std::set<float>{0.0f, 32768.0f})) << row;
}

// ---- the last bar ----

TEST_F(CoelaLateTest, ShotSprayDrawsLookThenAngleOnEvenFramesAndFansAtHerTwice) {
    for (uint32_t seed : {1u, 8u, 321u}) {
        SCOPED_TRACE(seed);
        Upper(3, Slot(4, 2));
        HeroAt(500.0f, 900.0f);
        Boss_6World& b = Boss();
        b.m_State = 1;
        b.m_Timer = 59;
        SeedRandom(seed);
        std::mt19937 predict(seed);
        BossFrames(1);  // timer 60: one sprayed shot
        auto shots = LiveShots();
        ASSERT_EQ(shots.size(), 1u);
        const int look = 8 + static_cast<int>(3.0 * PredictUnit(predict));
        EXPECT_EQ(shots[0]->m_Look, look);
        EXPECT_EQ(shots[0]->m_Angle, PredictMod(predict, 65537));
        EXPECT_FLOAT_EQ(shots[0]->m_Vx, 1.0f);
        EXPECT_FLOAT_EQ(shots[0]->m_MapFloat[0], 0.04f);
        BossFrames(1);  // timer 61: none
        EXPECT_EQ(LiveShots().size(), 1u);
        g_CharacterManager.ResetEnemyBullets();
    }
    for (const int fanTimer : {170, 310}) {
        Upper(3, Slot(4, 2));
        HeroAt(500.0f, 900.0f);
        Boss_6World& b = Boss();
        b.m_State = 1;
        b.m_Timer = fanTimer - 1;
        const int aim = b.AngleToPlayer(0);
        BossFrames(1);
        std::set<int> fan;
        for (const EnemyBullet* s : LiveShots()) {
            if (s->m_Vx != 0.5f) continue;  // the sprayed shot of the same frame
            EXPECT_EQ(s->m_Look, fanTimer == 170 ? 8 : 9);
            EXPECT_FLOAT_EQ(s->m_MapFloat[0], 0.02f);
            fan.insert(s->m_Angle);
        }
        std::set<int> expect;
        for (int k = 0; k < 17; ++k) expect.insert(aim + 3855 * k);
        EXPECT_EQ(fan, expect) << fanTimer;
        g_CharacterManager.ResetEnemyBullets();
    }
}

TEST_F(CoelaLateTest, ChainsAimAtTheDecoyWhenOneIsOut) {
    for (const bool decoy : {false, true}) {
        SCOPED_TRACE(decoy ? "decoy" : "heroine");
        Upper(3, Slot(4, 3), 800.0f, 960.0f);
        HeroAt(300.0f, 700.0f);
        Boss_6World& b = Boss();
        b.m_State = 2;
        b.m_Timer = 99;
        float tx = Hero().m_PrevX, ty = Hero().m_PrevY + Hero().m_HitOffsetY;
        if (decoy) {
            // Level with the third chain's start and right of it: that chain points at angle 0.
            const float h = static_cast<float>(b.m_Facing & 1);
            tx = b.m_PrevX + 80.0f - 160.0f * h + 300.0f;
            ty = b.m_PrevY + 80.0f;
            g_CharacterManager.SpawnObject(kDecoy, tx, ty, 0, 0.0f, 0.0f, 0.0f, 0, 0, 0, 0, 0, 0, 0.0f, 0.0f, 0.0f,
                                           0.0f, 1.0f);
            auto decoys = ObjectsOfKind(kDecoy);
            ASSERT_EQ(decoys.size(), 1u);
            decoys[0]->m_X = tx;
            decoys[0]->m_Y = ty;
        }
        const size_t first = g_CharacterManager.m_StageObjects.size();
        BossFrames(1);
        std::vector<cEnemyObjectBase*> chains;
        for (size_t i = first; i < g_CharacterManager.m_StageObjects.size(); ++i)
            if (g_CharacterManager.m_StageObjects[i]->m_Kind == kChain) chains.push_back(g_CharacterManager.m_StageObjects[i].get());
        ASSERT_EQ(chains.size(), 4u);
        for (int mode = 0; mode < 4; ++mode) {
            const cEnemyObjectBase& c = *chains[mode];
            EXPECT_EQ(c.m_Mode, mode);
            EXPECT_FLOAT_EQ(c.m_ParamB, 40.0f);
            const float dx = tx - c.m_X, dy = ty - c.m_Y;
            const float len = std::sqrt(dx * dx + dy * dy);
            const int a = static_cast<int>(c.m_ParamA);
            // The direction points at the target.
            EXPECT_NEAR(objmath::Cos(a) * dx + objmath::Sin(a) * dy, len, len * 0.002f) << mode;
        }
        if (decoy) {
            EXPECT_FLOAT_EQ(chains[2]->m_ParamA, 0.0f);
        }
        // The start points around her, mirrored by her facing.
        const float h = static_cast<float>(b.m_Facing & 1);
        EXPECT_FLOAT_EQ(chains[0]->m_Y, b.m_PrevY - 270.0f);
        EXPECT_FLOAT_EQ(chains[1]->m_Y, b.m_PrevY + 270.0f);
        EXPECT_FLOAT_EQ(chains[0]->m_X, b.m_PrevX - 80.0f + 160.0f * h);
        EXPECT_FLOAT_EQ(chains[3]->m_X, b.m_PrevX + 80.0f - 160.0f * h);
        EXPECT_FLOAT_EQ(chains[3]->m_Y, b.m_PrevY - 80.0f);
        for (auto& o : g_CharacterManager.m_StageObjects)
            if (o->m_Kind == kChain || o->m_Kind == kDecoy) o->m_Dead = 1;
    }
}

TEST_F(CoelaLateTest, FishCrossInRowsFromBothSides) {
    Upper(3, Slot(4, 4), 800.0f, 480.0f);
    ASSERT_GT(FramesToNextAction(1000), 0);
    std::vector<float> sword, red;
    for (const cEnemyObjectBase* o : ObjectsOfKind(kSwordfish)) {
        EXPECT_FLOAT_EQ(o->m_SpawnX, -80.0f);
        EXPECT_FLOAT_EQ(o->m_ParamA, 0.0f);
        sword.push_back(o->m_SpawnY);
    }
    for (const cEnemyObjectBase* o : ObjectsOfKind(kRedFish)) {
        EXPECT_FLOAT_EQ(o->m_SpawnX, static_cast<float>(g_MapWidthPx) - 40.0f);
        EXPECT_FLOAT_EQ(o->m_ParamA, 32768.0f);
        red.push_back(o->m_SpawnY);
    }
    std::vector<float> swordRows, redRows;
    for (int k = 0; k < 14; ++k) swordRows.push_back(80.0f * static_cast<float>(k));
    for (int k = 0; k < 7; ++k) redRows.push_back(1080.0f - 160.0f * static_cast<float>(k));
    EXPECT_EQ(sword, swordRows);
    EXPECT_EQ(red, redRows);
}

// ---- the finale ----

TEST_F(CoelaLateTest, FinaleStartsOnlyBelowMaxHpOver1_8) {
    struct Case {
        BossAction action;
        int state, timer;
        bool below;  // HP just below max / 1.8, else exactly it
        BossAction expect;
    };
    const Case cases[] = {
        {Slot(4, 1), 0, 10, false, Slot(4, 1)},
        {Slot(4, 1), 0, 10, true, Slot(4, 8)},
        {Slot(4, 1), 1, 0, false, Slot(4, 2)},   // its hand-over to 4-2
        {Slot(4, 1), 1, 0, true, Slot(4, 8)},    // tested after it: the finale wins
        {Slot(4, 2), 1, 100, false, Slot(4, 2)},
        {Slot(4, 2), 1, 100, true, Slot(4, 8)},
        {Slot(4, 3), 2, 10, false, Slot(4, 3)},
        {Slot(4, 3), 2, 10, true, Slot(4, 8)},
        {Slot(4, 4), 2, 10, false, Slot(4, 4)},
        {Slot(4, 4), 2, 10, true, Slot(4, 8)},
    };
    for (const Case& c : cases) {
        Upper(3, c.action);
        Boss_6World& b = Boss();
        SCOPED_TRACE(ActionName(b) + (c.below ? " below" : " at"));
        b.m_State = c.state;
        b.m_Timer = c.timer;
        const float limit = b.m_MaxHp / 1.8f;
        b.m_Hp = c.below ? std::nextafter(limit, 0.0f) : limit;
        BossFrames(1);
        EXPECT_TRUE(b.m_Action == c.expect) << ActionName(b);
        if (c.below) {
            EXPECT_EQ(b.m_Timer, 0);
        }
    }
}

TEST_F(CoelaLateTest, FinaleStreamsJoinInOverTimeAndGravityTurnsTwice) {
    g_StageScene.SetGravity(-1);
    Upper(3, Slot(4, 8), 800.0f, 560.0f);
    Boss_6World& b = Boss();
    HeroAt(400.0f, 700.0f);
    const float rateBefore = b.m_DamageRate;
    BossFrames(1);
    // Already in the band: straight into the streams, the entry frame at timer 0, normal gravity.
    ASSERT_EQ(b.m_State, 1);
    ASSERT_EQ(b.m_Timer, 0);
    EXPECT_EQ(g_GravitySign, 1);
    EXPECT_EQ(b.m_PassThroughTops, 1);
    EXPECT_NEAR(b.m_DamageRate, 0.31f, 1e-5f) << rateBefore;  // set to 0.3, then the first +0.01

    std::map<int, int> firstByLook;       // look -> first timer it was shot
    std::map<int, std::vector<int>> aAngles;  // stream a's angles at its first frames
    std::vector<int> bubbles, lobs, chains, flips;
    int sign = g_GravitySign;
    auto record = [&](int t) {
        for (const EnemyBullet* s : LiveShots()) {
            EXPECT_EQ(s->m_State, 12);
            EXPECT_EQ(s->m_CullOffscreen, 0);  // kept off screen
            firstByLook.emplace(s->m_Look, t);
            if (s->m_Look == 8 && t <= 100) aAngles[t].push_back(s->m_Angle);
        }
        g_CharacterManager.ResetEnemyBullets();
    };
    record(0);
    int counts[3] = {CountKind(kBubble), CountKind(kWaterLob), CountKind(kChain)};
    // The entry frame already made the first ring of bubbles.
    EXPECT_EQ(counts[0], 10);
    bubbles.push_back(0);
    while (b.m_Timer < 6700) {
        BossFrames(1);
        const int t = b.m_Timer;
        record(t);
        const int now[3] = {CountKind(kBubble), CountKind(kWaterLob), CountKind(kChain)};
        if (now[0] != counts[0]) {
            EXPECT_EQ(now[0] - counts[0], 10);
            bubbles.push_back(t);
        }
        if (now[1] != counts[1]) lobs.push_back(t);
        if (now[2] != counts[2]) chains.push_back(t);
        std::copy(std::begin(now), std::end(now), std::begin(counts));
        if (g_GravitySign != sign) {
            flips.push_back(t * g_GravitySign);
            sign = g_GravitySign;
        }
    }
    ASSERT_TRUE(b.m_Action == Slot(4, 8));
    // Each stream's first shot: the first multiple of its period past 0, 440, 1040, 1840, 2640.
    EXPECT_EQ(firstByLook, (std::map<int, int>{{8, 0}, {9, 469}, {36, 1058}, {46, 1890}, {45, 2666}}));
    EXPECT_EQ(bubbles, (std::vector<int>{0, 600, 1200, 1800, 2400, 3000, 3600, 4200, 4800, 5400, 6000, 6600}));
    EXPECT_EQ(lobs, (std::vector<int>{1900, 3800, 5700}));
    EXPECT_EQ(chains, (std::vector<int>{6600}));
    EXPECT_EQ(flips, (std::vector<int>{-3000, 4500}));  // reversed at 3000, normal again at 4500
    // Stream a: opposite pairs, turning on by 3600 each time.
    ASSERT_EQ(aAngles[50].size(), 2u);
    ASSERT_EQ(aAngles[100].size(), 2u);
    EXPECT_EQ(std::abs(aAngles[50][1] - aAngles[50][0]), 32768);
    EXPECT_EQ(std::min(aAngles[100][0], aAngles[100][1]) - std::min(aAngles[50][0], aAngles[50][1]), 3600);
}

TEST_F(CoelaLateTest, KeptOddities) {
    // The finale's starting angle is drawn on the entry frame and again on the next: stream a
    // leaves first from the first draw, then on from the second.
    for (uint32_t seed : {1u, 13u}) {
        Upper(3, Slot(4, 8), 800.0f, 560.0f);
        Boss_6World& b = Boss();
        SeedRandom(seed);
        std::map<int, std::set<int>> streamA;
        int drawnAgain = -1;
        while (b.m_Timer < 50 || b.m_State != 1) {
            BossFrames(1);
            if (b.m_State == 1 && b.m_Timer == 1) drawnAgain = b.m_Work[0];
            for (const EnemyBullet* s : LiveShots())
                if (s->m_Look == 8) streamA[b.m_Timer].insert(s->m_Angle);
            g_CharacterManager.ResetEnemyBullets();
        }
        ASSERT_EQ(streamA[0].size(), 2u);
        const int firstPair = *streamA[0].begin();
        EXPECT_EQ(streamA[50], (std::set<int>{drawnAgain + 3600, drawnAgain + 3600 + 32768})) << seed;
        EXPECT_NE(*streamA[50].begin(), firstPair + 3600) << seed;  // not the first pair turned on
    }
    // The shot spray's walk to the view's centre steps once itself and once more as velocity.
    Upper(3, Slot(4, 2), 1200.0f, 560.0f);
    BossFrames(1);
    EXPECT_LT(Boss().m_Vx, 0.0f);
    EXPECT_FLOAT_EQ(Boss().m_X, 1200.0f + 2.0f * Boss().m_Vx);
}

// ---- a stun in the last bar ----

TEST_F(CoelaLateTest, StunRestartsTheInterruptedPatternOnlyInTheLastBar) {
    struct Case {
        int phase;
        BossAction action;
        BossAction after;
    };
    const Case cases[] = {
        {3, Slot(4, 2), Slot(4, 2)},
        {3, Slot(4, 8), Slot(4, 8)},  // she fell while stunned: the finale walks back first
        {2, Slot(3, 4), Slot(3, 1)},
    };
    for (const Case& c : cases) {
        Upper(c.phase, c.action);
        Boss_6World& b = Boss();
        SCOPED_TRACE(ActionName(b));
        BossFrames(200);
        ASSERT_NE(b.m_State, 0);
        b.m_PiyoriTimer = b.m_PiyoriFrames[b.m_Phase];
        const int limit = b.m_PiyoriTimer + 10;
        int f = 0;
        while (b.m_PiyoriTimer > 0 && f++ < limit) BossFrames(1);
        ASSERT_EQ(b.m_PiyoriTimer, 0);
        EXPECT_TRUE(b.m_Action == c.after) << ActionName(b);
        BossFrames(1);
        EXPECT_EQ(b.m_State, 0);
        EXPECT_EQ(b.m_Timer, 1);
    }
}

// ---- on the real stage scene ----

TEST_F(CoelaLateTest, OnTheStageSceneTheThirdBarCyclesAndTheFinaleFillsTheScreen) {
    // She is held where she starts, in the camera's view: the shaft has no ceiling, and reversed
    // gravity would carry her out of it.
    const auto hold = [this] { HeroAt(kHeroStartX); };
    hold();
    Fighting(2, Slot(3, 1), 900.0f, 600.0f);
    std::vector<std::string> visited{ActionName(Boss())};
    int flips = 0, sign = g_GravitySign, flipTimer = -1;
    FramesUntil(1300, [&] {
        if (!g_Boss) return true;
        hold();
        if (ActionName(Boss()) != visited.back()) visited.push_back(ActionName(Boss()));
        if (g_GravitySign != sign) {
            ++flips;
            sign = g_GravitySign;
            flipTimer = Boss().m_Timer;
        }
        return false;
    });
    ASSERT_GE(visited.size(), 4u);
    EXPECT_EQ(std::vector<std::string>(visited.begin(), visited.begin() + 4),
              (std::vector<std::string>{"p3_1", "p3_2", "p3_3", "p3_4"}));
    EXPECT_EQ(flips, 1);
    EXPECT_EQ(flipTimer, 160);

    ASSERT_NE(g_Boss, nullptr);
    Fighting(3, Slot(4, 8), 800.0f, 560.0f);
    FramesUntil(700, [&] {
        hold();
        return !g_Boss;
    });
    ASSERT_NE(g_Boss, nullptr);
    EXPECT_TRUE(Boss().m_Action == Slot(4, 8));
    EXPECT_EQ(Boss().m_State, 1);
    EXPECT_GT(LiveShots().size(), 30u);
}

}  // namespace boss_coela34_test
