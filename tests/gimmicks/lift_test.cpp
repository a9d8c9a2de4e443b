// The lifts: their creation defaults; the sideways lift's patrol and its rider (slow motion
// too); the rider found in the hit pass and carried by the next Move, before her collision;
// the falling lift, its sound, its return and its return under reversed gravity; the up and
// down lift's double timer; the circling lift; the balance pair; the pendulum; the rail lift
// on a loop with corners, its start piece, and its stop-on-leave option; the widths and the
// drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "GimmickKit.h"
#include "framework/draw/DrawQueue.h"
#include "game/ObjectCreators.h"
#include "gimmicks/LineDir.h"
#include "gimmicks/Lifts.h"
#include "gimmicks/MovingBlocks.h"
#include "player/HeroKit.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/MapTile.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"
#include "support/ObjectSandbox.h"
#include "support/PlayerSandbox.h"

namespace lift_test {

using gimmickkit::CountEffects;
using testsupport::cObjectSandbox;
using testsupport::cPlayerSandbox;
using testsupport::cRecordingPlayer;

// Placement values by their record numbers.
struct stPlace {
    int p10 = 0;       // m_Mode
    float p9 = 0.0f;   // m_Vx
    float p11 = 0.0f;  // m_ParamA
    int p13 = 0, p14 = 0, p15 = 0;  // m_MapInt[4..6]
    int p0 = 0;        // m_MapInt[1]
    int p2 = 0;        // m_MapInt[3]
};

int Count(const std::vector<std::string>& played, const std::string& name) {
    return static_cast<int>(std::count(played.begin(), played.end(), name));
}

// Lifts made by the factory, run by the sandbox's object passes, with a heroine placed by hand.
class LiftTest : public ::testing::Test {
protected:
    cRecordingPlayer m_Heroine;
    cObjectSandbox m_Objects;
    herokit::cSoundLog m_Sounds;

    void SetUp() override {
        InstallObjectCreators();
        SetPlayerBase(&m_Heroine);
        g_GravitySign = 1;
        g_SlowFrames = g_FreezeFrames = 0;
        g_MapWidthPx = 4000;
        g_MapHeightPx = 2000;
        g_Camera.m_X = g_Camera.m_Y = 0.0f;
        g_CharacterManager.m_StageObjects.clear();
        gimmickkit::MakeSpriteSets({SPR_OBJECT, SPR_DOT_160, SPR_HURIKO_LIFT, SPR_GAUGE});
        Away();
    }
    void TearDown() override {
        SetPlayerBase(nullptr);
        gimmickkit::DropSpriteSets();
        g_GravitySign = 1;
        g_SlowFrames = 0;
    }

    cEnemyObjectBase& Spawn(int id, float x, float y, const stPlace& p = {}) {
        g_CharacterManager.SpawnObject(id, x, y, p.p10, p.p9, p.p11, 0.0f, p.p13, p.p14, p.p15, p.p0, 0, p.p2, 0.0f,
                                       0.0f, 0.0f, 0.0f, 1.0f);
        return *g_CharacterManager.m_StageObjects.back();
    }
    template <class T>
    T& SpawnAs(int id, float x, float y, const stPlace& p = {}) {
        return dynamic_cast<T&>(Spawn(id, x, y, p));
    }

    // Her feet on the lift's top, at rest, over its centre.
    void StandOn(const cEnemyObjectBase& lift, float dx = 0.0f) {
        const float g = static_cast<float>(g_GravitySign);
        m_Heroine.m_X = m_Heroine.m_PrevX = lift.m_X + dx;
        m_Heroine.m_Y = m_Heroine.m_PrevY = lift.m_BoxTop - g * static_cast<float>(m_Heroine.m_HalfH);
        m_Heroine.m_Vx = m_Heroine.m_Vy = 0.0f;
        m_Heroine.m_OnGround = 1;
        m_Heroine.m_Airborne = 0;
        m_Heroine.UpdateHitBox();
    }
    void Away() {
        m_Heroine.m_X = m_Heroine.m_PrevX = -5000.0f;
        m_Heroine.m_Y = m_Heroine.m_PrevY = -5000.0f;
        m_Heroine.m_Vx = m_Heroine.m_Vy = 0.0f;
        m_Heroine.UpdateHitBox();
    }
    // Every object's Draw, as the stage's draw pass runs it.
    void DrawAll() {
        for (auto& o : g_CharacterManager.m_StageObjects) o->Draw();
    }
};

// ---- creation ----

TEST_F(LiftTest, CreatorsSetTheLiftDefaultsAndKindCodes) {
    struct Row {
        int id, kind;
        float halfX;
        int solidTop, onGrid, noCollide, bounce;
    };
    // LineLift (24) reports KaitenLift's kind 23: kept, scans by kind rely on it.
    const Row rows[] = {
        {20, 20, 60, 1, 0, 0, 1}, {21, 21, 60, 1, 1, 1, 1}, {22, 22, 60, 1, 0, 1, 1}, {23, 23, 90, 1, 1, 1, 0},
        {24, 23, 60, 1, 0, 1, 0}, {25, 25, 60, 1, 1, 1, 1}, {35, 35, 90, 1, 1, 1, 0}, {50, 50, 20, 0, 1, 0, 1},
        {55, 50, 20, 0, 1, 0, 1}, {60, 50, 20, 0, 1, 0, 1}, {56, 51, 20, 0, 1, 0, 1}, {59, 51, 20, 0, 1, 0, 1},
    };
    for (const Row& r : rows) {
        const cEnemyObjectBase& o = Spawn(r.id, 100.0f, 100.0f);
        SCOPED_TRACE("id " + std::to_string(r.id));
        EXPECT_EQ(o.m_Kind, r.kind);
        EXPECT_EQ(o.m_HalfX, r.halfX);
        EXPECT_EQ(o.m_HalfH, 20.0f);
        EXPECT_EQ(o.m_SolidTop, r.solidTop);
        EXPECT_EQ(o.m_SolidBlock, 0);
        EXPECT_EQ(o.m_OnGrid, r.onGrid);
        EXPECT_EQ(o.m_NoCollide, r.noCollide);
        EXPECT_EQ(o.m_BounceAtEdges, r.bounce);
        EXPECT_EQ(o.m_AlwaysActive, 1);
        EXPECT_EQ(o.m_HurtsPlayer, 0);
        EXPECT_EQ(o.m_Damageable, 0);
    }
}

TEST_F(LiftTest, DrawSetsTheHalfWidthFromTheWidthFieldAndDrawsItsRowOfCells) {
    // Lift_sayuu, KaitenLift and HurikoLift read field 14 (the last two take 4 for 0), the
    // others field 11.
    struct Row {
        int id;
        stPlace place;
        float halfX;
        int cells;
        float srcY;
        int priority;
    };
    const Row rows[] = {
        {20, {.p14 = 5}, 100, 5, 200, 40267}, {23, {}, 80, 4, 240, 40269},          {35, {.p14 = 2}, 40, 2, 240, 40269},
        {21, {.p11 = 3}, 60, 3, 240, 40269},  {22, {.p11 = 6}, 120, 6, 200, 40269}, {24, {.p11 = 2}, 40, 2, 280, 40269},
        {25, {.p11 = 4}, 80, 4, 320, 40269},
    };
    g_Camera.m_X = 30.0f;
    g_Camera.m_Y = 10.0f;
    for (const Row& r : rows) {
        SCOPED_TRACE("id " + std::to_string(r.id));
        cEnemyObjectBase& o = Spawn(r.id, 400.0f, 300.0f, r.place);
        g_DrawQueue.clear();
        o.Draw();
        EXPECT_EQ(o.m_HalfX, r.halfX);
        // Left end, middles, right end: 40 px cells side by side on the lift's row.
        std::vector<float> xs, srcXs;
        for (const stDrawRequest& q : g_DrawQueue) {
            if (q.m_Set != g_SpriteSets[SPR_OBJECT].get()) continue;
            xs.push_back(q.m_Destination.x);
            srcXs.push_back(q.m_Source.x);
            EXPECT_EQ(q.m_Source.y, r.srcY);
            EXPECT_EQ(q.m_Destination.y, 300.0f - 20.0f - 10.0f);
            EXPECT_EQ(q.m_Priority, r.priority);
        }
        std::vector<float> want, wantSrc;
        for (int k = 0; k < r.cells; ++k) {
            want.push_back(400.0f - r.halfX + 40.0f * static_cast<float>(k) - 30.0f);
            wantSrc.push_back(k == 0 ? 0.0f : k == r.cells - 1 ? 80.0f : 40.0f);
        }
        EXPECT_EQ(xs, want);
        EXPECT_EQ(srcXs, wantSrc);
    }
    cEnemyObjectBase& kaiten = Spawn(23, 0, 0);
    EXPECT_EQ(kaiten.m_MapInt[5], 0);
    kaiten.Draw();
    EXPECT_EQ(kaiten.m_MapInt[5], 4);  // written back
}

TEST_F(LiftTest, PendulumDrawsTenChainLinksAndItsPivot) {
    HurikoLift& lift = SpawnAs<HurikoLift>(35, 1000.0f, 600.0f, {.p11 = 16384, .p13 = 205});
    lift.Move();
    g_DrawQueue.clear();
    lift.Draw();
    std::vector<float> linkYs;
    int pivots = 0;
    for (const stDrawRequest& q : g_DrawQueue) {
        if (q.m_Set == g_SpriteSets[SPR_DOT_160].get()) {
            EXPECT_EQ(q.m_X, lift.m_PivotX);
            linkYs.push_back(q.m_Y - lift.m_PivotY);
            EXPECT_EQ(q.m_Priority, 40272);
        } else if (q.m_Set == g_SpriteSets[SPR_HURIKO_LIFT].get()) {
            ++pivots;
            EXPECT_EQ(q.m_ScaleX, 0.5f);
        }
    }
    // Links 20 px apart (205 / 10 in whole numbers), from the pivot down.
    ASSERT_EQ(linkYs.size(), 10u);
    for (int i = 0; i < 10; ++i) EXPECT_NEAR(linkYs[size_t(i)], 20.0f * static_cast<float>(i), 1e-3) << i;
    EXPECT_EQ(pivots, 1);
}

// ---- Lift_sayuu ----

// Frames in each stretch of the patrol: accelerating to top speed, cruising, slowing to a
// stop, accelerating the other way.
std::vector<int> PatrolStretches(const std::vector<float>& vx, float top) {
    std::vector<int> stretches;
    size_t f = 0;
    auto run = [&](auto pred) {
        int n = 0;
        while (f < vx.size() && pred(vx[f])) ++n, ++f;
        stretches.push_back(n);
    };
    run([&](float v) { return v > -top; });
    run([&](float v) { return v == -top; });
    run([&](float v) { return v < 0.0f && v > -top; });
    run([&](float v) { return v >= 0.0f && v < top; });
    return stretches;
}

TEST_F(LiftTest, SayuuPatrolsWithItsTimerCountingTwicePerFrame) {
    Lift_sayuu& lift = SpawnAs<Lift_sayuu>(20, 1000.0f, 400.0f, {.p14 = 3, .p0 = 3});
    std::vector<float> vx;
    m_Objects.Run(200, [&](int) { vx.push_back(lift.m_Vx); });
    EXPECT_EQ(lift.m_MapInt[4], 120);  // the default cruise, written back
    // Thirty steps of 0.1 fall a hair short of 3 in floats, so the 31st frame reaches the top
    // speed; the cruise of 120 counts lasts 60 frames after it (the lift adds its own count
    // to the activation pass's); then 30 frames slow it to a stop and 30 more speed it up.
    EXPECT_EQ(PatrolStretches(vx, 3.0f), (std::vector<int>{30, 61, 30, 30}));
}

TEST_F(LiftTest, SayuuCarriesItsRiderByItsStepAndByHalfInSlowMotion) {
    for (int slow : {0, 5}) {
        SCOPED_TRACE(slow);
        g_CharacterManager.m_StageObjects.clear();
        Lift_sayuu& lift = SpawnAs<Lift_sayuu>(20, 1000.0f, 400.0f, {.p14 = 3, .p0 = 3});
        lift.m_Vx = -2.0f;
        lift.m_Riding = 1;
        StandOn(lift);
        g_SlowFrames = slow;
        const float before = m_Heroine.m_X;
        lift.Move();
        const float step = lift.m_Vx;  // after this frame's change of speed
        EXPECT_NEAR(m_Heroine.m_X - before, slow ? step * 0.5f : step, 1e-3);
        // Not riding: not carried.
        lift.m_Riding = 0;
        const float x = m_Heroine.m_X;
        lift.Move();
        EXPECT_EQ(m_Heroine.m_X, x);
    }
}

TEST_F(LiftTest, SayuuRiderTestNeedsHerFeetExactlyOnTheTop) {
    Lift_sayuu& lift = SpawnAs<Lift_sayuu>(20, 1000.0f, 400.0f, {.p14 = 3});
    lift.UpdateHitBox();
    struct Case {
        float dy, dx;
        int riding;
    };
    for (const Case& c : {Case{0, 0, 1}, Case{0.5f, 0, 0}, Case{-0.5f, 0, 0}, Case{0, 74, 1}, Case{0, 75, 0}}) {
        StandOn(lift, c.dx);
        m_Heroine.m_Y += c.dy;
        m_Heroine.UpdateHitBox();
        lift.Hit();
        EXPECT_EQ(lift.m_Riding, c.riding) << c.dy << " " << c.dx;
    }
}

// ---- JougeLift ----

TEST_F(LiftTest, JougeCruisesHalfItsPlacedTimeAndCarriesHerUpAndDown) {
    JougeLift& lift = SpawnAs<JougeLift>(22, 1000.0f, 800.0f, {.p10 = 0, .p11 = 3, .p13 = 40, .p0 = 2});
    int cruise = 0, firstCruise = -1;
    m_Objects.Run(80, [&](int f) {
        if (lift.m_Mode == 2 && lift.m_Vy == -2.0f) {
            ++cruise;
            if (firstCruise < 0) firstCruise = f;
        }
    });
    // 0.08 a frame reaches 2 on frame 25; a cruise of 40 counts lasts 20 frames, the lift
    // adding its own count to the activation pass's.
    EXPECT_EQ(firstCruise, 25);
    EXPECT_EQ(cruise, 20);
    EXPECT_EQ(lift.m_Vx, 0.0f);
    // Riding: CarryPlayer moves her with the lift's vertical step.
    lift.m_Vy = -2.0f;
    lift.m_Mode = 2;
    lift.m_Riding = 1;
    StandOn(lift);
    const float y = m_Heroine.m_Y;
    lift.Move();
    EXPECT_FLOAT_EQ(m_Heroine.m_Y - y, -2.0f);
}

// ---- FallLift ----

TEST_F(LiftTest, FallLiftRiddenFallsToItsTopSpeedWithOneLandingSound) {
    FallLift& lift = SpawnAs<FallLift>(21, 1000.0f, 400.0f, {.p11 = 3});
    lift.Draw();
    StandOn(lift);
    std::vector<float> vy;
    for (int f = 1; f <= 120; ++f) {
        m_Objects.Frame();
        vy.push_back(lift.m_Vy);
        // She stays on it: her feet follow its top.
        StandOn(lift);
        m_Heroine.m_Vy = lift.m_Vy;
    }
    EXPECT_EQ(lift.m_MapInt[1], 5);  // the default top speed, written back
    EXPECT_EQ(Count(m_Sounds.Played(), "lift_on"), 1);
    // The hit pass of frame 1 finds her on it; its Move falls from frame 2, 0.05 faster each
    // frame, and on the 100th frame of its fall it reaches 5.
    EXPECT_EQ(vy[0], 0.0f);
    EXPECT_FLOAT_EQ(vy[1], 0.05f);
    EXPECT_FLOAT_EQ(vy[99], 4.95f);
    EXPECT_EQ(vy[100], 5.0f);
    EXPECT_EQ(vy[119], 5.0f);
    EXPECT_EQ(lift.m_Mode, 1);
}

TEST_F(LiftTest, FallLiftComesBackWithAnEffectOnceOffTheMapEitherWay) {
    struct Case {
        int gravity;
        float spawnY, startY;  // where it was placed, where it is now
        bool back;
    };
    const Case cases[] = {
        {1, 400.0f, 2000.0f + 295.0f, true},
        {1, 400.0f, 2000.0f + 290.0f, false},
        // Mended: falling upward under reversed gravity it was lost above the map.
        {-1, 400.0f, -295.0f, true},
        {-1, 400.0f, -290.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gravity * c.startY);
        g_CharacterManager.m_StageObjects.clear();
        g_CharacterManager.ResetEffects();
        g_GravitySign = c.gravity;
        FallLift& lift = SpawnAs<FallLift>(21, 1000.0f, c.spawnY, {.p11 = 3});
        lift.m_Mode = c.gravity == 1 ? 1 : 2;
        lift.m_Y = c.startY;
        lift.m_Vy = c.gravity * 5.0f;
        lift.Move();
        if (c.back) {
            EXPECT_EQ(lift.m_Mode, 0);
            EXPECT_EQ(lift.m_X, 1000.0f);
            EXPECT_EQ(lift.m_Y, c.spawnY);
            EXPECT_EQ(lift.m_Vy, 0.0f);
            EXPECT_EQ(CountEffects(104), 1);
        } else {
            EXPECT_EQ(lift.m_Mode, c.gravity == 1 ? 1 : 2);
            EXPECT_EQ(CountEffects(104), 0);
        }
    }
}

TEST_F(LiftTest, FallLiftWaitsAgainAfterComingBackAndFallsOnTheNextLanding) {
    FallLift& lift = SpawnAs<FallLift>(21, 1000.0f, 1900.0f, {.p11 = 3});
    StandOn(lift);
    m_Objects.Frame();
    Away();
    m_Objects.Run(400);
    EXPECT_EQ(lift.m_Mode, 0);
    EXPECT_EQ(lift.m_Y, 1900.0f);
    m_Objects.Run(30);
    EXPECT_EQ(lift.m_Y, 1900.0f);
    StandOn(lift);
    m_Objects.Run(3);
    EXPECT_GT(lift.m_Y, 1900.0f);
    EXPECT_EQ(Count(m_Sounds.Played(), "lift_on"), 2);
}

// ---- KaitenLift ----

TEST_F(LiftTest, KaitenCirclesAndInModeOneReturnsToItsSpawnAtAngleZero) {
    KaitenLift& lift = SpawnAs<KaitenLift>(23, 1000.0f, 400.0f, {.p10 = 1, .p9 = 4.0f, .p11 = 1024, .p13 = 256});
    // Four turns of -256 bring the heading to 0 exactly: back at the spawn point.
    for (int f = 1; f <= 3; ++f) lift.Move();
    EXPECT_NE(lift.m_X, 1000.0f);
    lift.Move();
    EXPECT_EQ(lift.m_ParamA, 0.0f);
    EXPECT_EQ(lift.m_X, 1000.0f);
    EXPECT_EQ(lift.m_Y, 400.0f);
    EXPECT_EQ(lift.m_PrevX, 1000.0f);
    // Mode 0 keeps turning by +turn and never snaps back.
    KaitenLift& other = SpawnAs<KaitenLift>(23, 2000.0f, 400.0f, {.p9 = 4.0f, .p11 = 0, .p13 = 256});
    for (int f = 1; f <= 256; ++f) other.Move();
    EXPECT_EQ(other.m_ParamA, 65536.0f);  // no wrap
}

TEST_F(LiftTest, KaitenCarriesItsRiderAlongTheHeadingAfterTheTurn) {
    KaitenLift& lift = SpawnAs<KaitenLift>(23, 1000.0f, 400.0f, {.p9 = 3.0f, .p11 = 16384 - 512, .p13 = 512});
    lift.m_Riding = 1;
    StandOn(lift);
    const float x = m_Heroine.m_X;
    lift.Move();
    // Heading 16384 after the turn: straight down, 3 px; the lift itself moved along the
    // heading before the turn.
    EXPECT_FLOAT_EQ(lift.m_Vy, 3.0f);
    EXPECT_NEAR(m_Heroine.m_X, x, 1e-4);
    m_Heroine.m_GoalReached = 1;
    lift.m_Vy = 0.0f;
    lift.Move();
    EXPECT_EQ(lift.m_Vy, 0.0f);  // after the goal she is no longer carried
}

// ---- TenbinLift ----

TEST_F(LiftTest, BalancePairSinksWhileRiddenAndCreepsBackAfterTheRiderLeaves) {
    TenbinLift& a = SpawnAs<TenbinLift>(25, 1000.0f, 400.0f, {.p11 = 3, .p13 = 7});
    TenbinLift& b = SpawnAs<TenbinLift>(25, 1400.0f, 400.0f, {.p11 = 3, .p13 = 7});
    TenbinLift& stranger = SpawnAs<TenbinLift>(25, 1800.0f, 400.0f, {.p11 = 3, .p13 = 8});
    for (int f = 1; f <= 60; ++f) {
        StandOn(a);
        m_Objects.Frame();
    }
    EXPECT_EQ(a.m_Mode, 1);
    EXPECT_EQ(Count(m_Sounds.Played(), "lift_on"), 1);
    const float sunk = a.m_Y - 400.0f;
    EXPECT_GT(sunk, 50.0f);
    EXPECT_FLOAT_EQ(b.m_Y - 400.0f, -sunk);  // the partner rose as far
    EXPECT_EQ(stranger.m_Y, 400.0f);           // another pair number: untouched
    Away();
    m_Objects.Frame();  // the hit pass misses her
    EXPECT_EQ(a.m_Mode, 1);
    m_Objects.Frame();  // the next Move starts the return
    EXPECT_EQ(a.m_Mode, 3);
    // Coasting to a stop, then 0.4 px a frame back toward its spawn height from count 80.
    m_Objects.Run(79);
    const float coasted = a.m_Y, partner = b.m_Y;
    EXPECT_EQ(a.m_Vx, 0.0f);
    m_Objects.Run(1);
    EXPECT_NEAR(a.m_Y - coasted, -0.4f, 1e-3);
    m_Objects.Run(1000);
    EXPECT_NEAR(a.m_Y, 400.0f, 0.5f);
    // The creep moves the partner the other way.
    EXPECT_NEAR(b.m_Y - partner, -(a.m_Y - coasted), 1e-2);
}

TEST_F(LiftTest, LoneBalanceLiftMovesNothingElse) {
    TenbinLift& a = SpawnAs<TenbinLift>(25, 1000.0f, 400.0f, {.p11 = 3, .p13 = 7});
    cEnemyObjectBase& sayuu = Spawn(20, 1400.0f, 400.0f, {.p14 = 3});
    for (int f = 1; f <= 30; ++f) {
        StandOn(a);
        m_Objects.Frame();
    }
    EXPECT_GT(a.m_Y, 400.0f);
    EXPECT_EQ(sayuu.m_Y, 400.0f);
}

// ---- HurikoLift ----

TEST_F(LiftTest, PendulumRiddenFromRestGetsAKickAndSwings) {
    HurikoLift& lift = SpawnAs<HurikoLift>(35, 1000.0f, 600.0f, {.p11 = 16384, .p13 = 200});
    lift.Move();  // the first Move hangs it from its pivot
    EXPECT_FLOAT_EQ(lift.m_PivotX, 1000.0f);
    EXPECT_FLOAT_EQ(lift.m_PivotY, 400.0f);
    EXPECT_EQ(lift.m_MapInt[3], 16384);
    std::vector<int> swings;
    float minX = lift.m_X, maxX = lift.m_X;
    for (int f = 0; f < 200; ++f) {
        lift.m_Riding = 1;
        lift.Move();
        swings.push_back(lift.m_Swing);
        minX = std::min(minX, lift.m_X);
        maxX = std::max(maxX, lift.m_X);
    }
    // At the bottom the pulls first cancel out (5, then -5 to 0); the kick of 20 follows.
    EXPECT_EQ(swings[0], 5);
    EXPECT_EQ(swings[1], -20);
    EXPECT_LT(minX, 1000.0f);
    EXPECT_GT(maxX, 1000.0f);
    // Every point of the swing stays on the circle of the chain.
    EXPECT_NEAR(std::hypot(lift.m_X - lift.m_PivotX, lift.m_Y - lift.m_PivotY), 200.0f, 0.5f);
}

TEST_F(LiftTest, PendulumLeftAloneSlowsAndStopsWhereItIs) {
    HurikoLift& lift = SpawnAs<HurikoLift>(35, 1000.0f, 600.0f, {.p11 = 16384});
    lift.Move();
    EXPECT_EQ(lift.m_MapInt[4], 200);  // the default chain
    struct Case {
        int swing, next;
    };
    // 1 a frame, 3 while at 80 or more after the first; inside [-3, 3] it stops.
    for (const Case& c : {Case{100, 97}, Case{81, 78}, Case{80, 79}, Case{3, 2}, Case{2, 0}, Case{-2, 0},
                          Case{-3, -2}, Case{-80, -79}, Case{-81, -78}}) {
        lift.m_Riding = 0;
        lift.m_Swing = c.swing;
        lift.Move();
        EXPECT_EQ(lift.m_Swing, c.next) << c.swing;
    }
    lift.m_Swing = 120;
    int frames = 0;
    while (lift.m_Swing != 0 && frames < 500) {
        lift.Move();
        ++frames;
    }
    EXPECT_EQ(frames, 14 + 75 + 2);  // 120 to 78 by 3, to 3 by 1, then 2 and 0
    const float x = lift.m_X, y = lift.m_Y;
    lift.Move();
    EXPECT_EQ(lift.m_X, x);
    EXPECT_EQ(lift.m_Y, y);
}

TEST_F(LiftTest, PendulumCarriesItsRiderAndTheObjectsOnIt) {
    HurikoLift& lift = SpawnAs<HurikoLift>(35, 1000.0f, 600.0f, {.p11 = 16384 - 4000});
    lift.Move();
    lift.m_Swing = 200;
    lift.m_Riding = 1;
    StandOn(lift);
    cEnemyObjectBase& crate = m_Objects.Add(lift.m_X + 30.0f, lift.m_BoxTop - 20.0f);
    const float x0 = lift.m_X, y0 = lift.m_Y, herX = m_Heroine.m_X, herY = m_Heroine.m_Y;
    const float crateX = crate.m_X;
    lift.Move();
    EXPECT_EQ(lift.m_Swing, 205);  // right of the pivot: pulled by +5
    const float sx = lift.m_X - x0, sy = lift.m_Y - y0;
    ASSERT_LT(sx, 0.0f);
    ASSERT_GT(sy, 0.0f);
    EXPECT_NEAR(m_Heroine.m_X - herX, sx, 1e-3);
    EXPECT_NEAR(m_Heroine.m_Y - herY, sy, 1e-3);
    EXPECT_NEAR(m_Heroine.m_Vy, sy, 1e-3);
    EXPECT_EQ(crate.m_BoxBottom, lift.m_BoxTop);  // set on the sinking top
    EXPECT_NEAR(crate.m_X - crateX, sx, 1e-3);
    // Airborne she takes the step as speed as well: a sinking lift slows her fall.
    m_Heroine.m_Airborne = 1;
    m_Heroine.m_Vx = m_Heroine.m_Vy = 0.0f;
    const float x1 = lift.m_X;
    lift.Move();
    const float sx2 = lift.m_X - x1;
    EXPECT_NEAR(m_Heroine.m_Vx, sx2, 1e-3);
    EXPECT_NEAR(m_Heroine.m_Vy, 0.0f, 1e-3);  // +sy for the sinking step, -sy as she is in the air
}

// ---- rail pieces and LineLift ----

TEST_F(LiftTest, StartPieceStepsOneTileInItsDirectionOnItsFirstDraw) {
    struct Case {
        int dir;
        float dx, dy;
    };
    for (const Case& c : {Case{2, 0, 40}, Case{4, -40, 0}, Case{6, 40, 0}, Case{8, 0, -40}, Case{5, 0, 0}}) {
        SCOPED_TRACE(c.dir);
        cEnemyObjectBase& start = Spawn(56, 500.0f, 300.0f, {.p10 = c.dir});
        start.Draw();
        EXPECT_EQ(start.m_X, 500.0f + c.dx);
        EXPECT_EQ(start.m_Y, 300.0f + c.dy);
        EXPECT_EQ(start.m_SpawnX, start.m_X);  // through SetPosition
        EXPECT_EQ(start.m_Timer, 10);
        start.Draw();
        EXPECT_EQ(start.m_X, 500.0f + c.dx);  // once only
        EXPECT_EQ(start.m_Y, 300.0f + c.dy);
    }
}

TEST_F(LiftTest, RailPiecesDrawTheirCodesCell) {
    struct Case {
        int id, code;
        float srcX, srcY;
    };
    const Case cases[] = {{50, 1, 560, 560}, {50, 2, 400, 600}, {51, 3, 520, 560}, {52, 4, 400, 560},
                          {53, 7, 480, 560}, {54, 9, 440, 560}, {60, 5, 600, 560}, {56, 2, 440, 600},
                          {57, 4, 480, 600}, {58, 6, 520, 600}, {59, 8, 560, 600}};
    g_Camera.m_X = 100.0f;
    g_Camera.m_Y = 50.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.id) + " code " + std::to_string(c.code));
        cEnemyObjectBase& piece = Spawn(c.id, 500.5f, 300.5f, {.p10 = c.code});
        piece.m_Timer = 10;  // past the start piece's step
        g_DrawQueue.clear();
        piece.Draw();
        ASSERT_EQ(g_DrawQueue.size(), 1u);
        const stDrawRequest& q = g_DrawQueue[0];
        EXPECT_EQ(q.m_Priority, 40277);
        EXPECT_EQ(q.m_Source.x, c.srcX);
        EXPECT_EQ(q.m_Source.y, c.srcY);
        EXPECT_EQ(q.m_Destination.x, 500.0f - 20.0f - 100.0f);
        EXPECT_EQ(q.m_Destination.y, 300.0f - 20.0f - 50.0f);
    }
}

// A rail loop, in tiles: the start piece placed at (1, 2) steps to (2, 2) on its first draw
// and hands out "right"; corner 9 at (6, 2) turns the lift down, corner 3 at (6, 5) left,
// corner 1 at (2, 5) up, and the start piece right again. The lift waits on (2, 2).
//   S - - 9
//   |     |
//   |     |
//   1 - - 3
class RailLoopTest : public LiftTest {
protected:
    static float Px(int col) { return 40.0f * static_cast<float>(col) + 20.0f; }
    LineLift* m_Lift = nullptr;

    void Build(int speed, int stopOnLeave = 0) {
        Spawn(56 + 2, Px(1), Px(2), {.p10 = LINEDIR_RIGHT});  // start piece, steps to (2, 2)
        Spawn(50, Px(6), Px(2), {.p10 = LINEDIR_CORNER_9});
        Spawn(50, Px(6), Px(5), {.p10 = LINEDIR_CORNER_3});
        Spawn(50, Px(2), Px(5), {.p10 = LINEDIR_CORNER_1});
        for (int col = 3; col <= 5; ++col) {
            Spawn(50, Px(col), Px(2), {.p10 = 4});
            Spawn(50, Px(col), Px(5), {.p10 = 4});
        }
        Spawn(50, Px(6), Px(3), {.p10 = 2});
        Spawn(50, Px(6), Px(4), {.p10 = 2});
        Spawn(50, Px(2), Px(3), {.p10 = 2});
        Spawn(50, Px(2), Px(4), {.p10 = 2});
        m_Lift = &SpawnAs<LineLift>(24, Px(2), Px(2), {.p11 = 3, .p15 = stopOnLeave, .p0 = speed});
        DrawAll();
    }
    // Lands her on the lift (its Hit sees her feet on its top) and leaves.
    void LandOnce() {
        StandOn(*m_Lift);
        m_Objects.Frame();
        Away();
    }
};

TEST_F(RailLoopTest, WaitsUntilLandedOnThenGoesRoundTheLoopTurningAtCorners) {
    Build(4);
    m_Objects.Run(20);
    EXPECT_EQ(m_Lift->m_Mode, LINEDIR_STOP);
    EXPECT_EQ(m_Lift->m_X, Px(2));
    LandOnce();
    EXPECT_EQ(m_Lift->m_Running, 1);
    EXPECT_EQ(Count(m_Sounds.Played(), "lift_on"), 1);
    // Where each direction began, in tiles.
    std::vector<std::string> legs;
    int mode = m_Lift->m_Mode;
    EXPECT_EQ(mode, LINEDIR_RIGHT);
    for (int f = 0; f < 200; ++f) {
        m_Objects.Frame();
        if (m_Lift->m_Mode != mode) {
            mode = m_Lift->m_Mode;
            legs.push_back(std::to_string(mode) + "@" + std::to_string(static_cast<int>(m_Lift->m_X) / 40) + "," +
                           std::to_string(static_cast<int>(m_Lift->m_Y) / 40));
        }
    }
    // 4 x 3 tiles of loop at 4 px a frame: 140 frames a lap; right, down, left, up, right...
    ASSERT_GE(legs.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(legs.begin(), legs.begin() + 5),
              (std::vector<std::string>{"2@6,2", "4@6,5", "8@2,5", "6@2,2", "2@6,2"}));
    EXPECT_EQ(Count(m_Sounds.Played(), "lift_on"), 1);
}

TEST_F(RailLoopTest, BackAtTheStartPieceItSnapsOntoItAndTakesItsDirection) {
    Build(3);  // 3 px a frame does not meet the pieces' centres exactly
    LandOnce();
    bool snapped = false;
    for (int f = 0; f < 400 && !snapped; ++f) {
        const int timer = m_Lift->m_Timer;
        m_Objects.Frame();
        const bool nearStart = std::fabs(m_Lift->m_X - Px(2)) <= 3.0f && std::fabs(m_Lift->m_Y - Px(2)) <= 3.0f;
        if (nearStart && timer > 1 && f > 10) {
            EXPECT_EQ(m_Lift->m_Mode, LINEDIR_RIGHT);
            EXPECT_EQ(m_Lift->m_X, Px(2));
            EXPECT_EQ(m_Lift->m_Y, Px(2));
            snapped = true;
        }
    }
    EXPECT_TRUE(snapped);
    // The snap is not a new spawn point: a return flight still puts it at its placement.
    EXPECT_EQ(m_Lift->m_SpawnX, Px(2));
}

TEST_F(RailLoopTest, StopsFortyFramesAfterTheRiderLeavesAndResumesInTheSavedDirection) {
    Build(2, 1);
    StandOn(*m_Lift);
    m_Objects.Frame();
    EXPECT_EQ(m_Lift->m_Mode, LINEDIR_RIGHT);
    Away();  // she jumps off
    int stoppedAt = 0;
    for (int f = 1; f <= 60 && !stoppedAt; ++f) {
        m_Objects.Frame();
        if (!m_Lift->m_Running) stoppedAt = f;
    }
    EXPECT_EQ(stoppedAt, 40);
    EXPECT_EQ(m_Lift->m_SavedDir, LINEDIR_RIGHT);
    EXPECT_EQ(m_Lift->m_Mode, LINEDIR_STOP);
    const float x = m_Lift->m_X;
    m_Objects.Run(30);
    EXPECT_EQ(m_Lift->m_X, x);
    StandOn(*m_Lift);
    m_Objects.Frame();
    EXPECT_EQ(m_Lift->m_Running, 1);
    EXPECT_EQ(m_Lift->m_Mode, LINEDIR_RIGHT);
    EXPECT_EQ(Count(m_Sounds.Played(), "lift_on"), 2);
    StandOn(*m_Lift);
    m_Objects.Frame();
    EXPECT_GT(m_Lift->m_X, x);
}

TEST_F(RailLoopTest, ReturnFlightPutsItBackToWaitAtItsPlacement) {
    Build(4);
    LandOnce();
    m_Objects.Run(20);
    ASSERT_NE(m_Lift->m_X, Px(2));
    m_Heroine.m_Returning = 1;
    m_Objects.Frame();
    m_Heroine.m_Returning = 0;
    EXPECT_EQ(m_Lift->m_X, Px(2));
    EXPECT_EQ(m_Lift->m_Y, Px(2));
    EXPECT_EQ(m_Lift->m_Mode, LINEDIR_STOP);
    EXPECT_EQ(m_Lift->m_Running, 0);
    LandOnce();
    EXPECT_EQ(m_Lift->m_Mode, LINEDIR_RIGHT);
}

TEST_F(LiftTest, LineLiftCarriesHerAndTheCameraHalfInSlowMotion) {
    struct Case {
        int dir, slow;
        float herDx, herDy, camDy;
    };
    const Case cases[] = {
        {LINEDIR_RIGHT, 0, 4, 0, 0}, {LINEDIR_LEFT, 0, -4, 0, 0}, {LINEDIR_UP, 0, 0, -4, -4},
        {LINEDIR_DOWN, 0, 0, 4, 4},  {LINEDIR_RIGHT, 3, 2, 0, 0}, {LINEDIR_UP, 3, 0, -2, -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.dir) + " slow " + std::to_string(c.slow));
        LineLift& lift = SpawnAs<LineLift>(24, 1000.0f, 400.0f, {.p10 = c.dir, .p11 = 3, .p0 = 4});
        lift.m_Riding = 1;
        StandOn(lift);
        g_SlowFrames = c.slow;
        g_Camera.m_Y = 100.0f;
        const float x = m_Heroine.m_X, y = m_Heroine.m_Y;
        lift.Move();
        EXPECT_FLOAT_EQ(m_Heroine.m_X - x, c.herDx);
        EXPECT_FLOAT_EQ(m_Heroine.m_Y - y, c.herDy);
        EXPECT_FLOAT_EQ(g_Camera.m_Y - 100.0f, c.camDy);
        g_SlowFrames = 0;
    }
}

TEST_F(LiftTest, LineLiftPressedIntoAWallPushesHerBack) {
    LineLift& lift = SpawnAs<LineLift>(24, 1000.0f, 400.0f, {.p10 = LINEDIR_LEFT, .p11 = 3, .p0 = 4});
    lift.m_Riding = 1;
    StandOn(lift);
    m_Heroine.m_WallContact = 1;
    m_Heroine.m_WallLeft = 1;
    const float x = m_Heroine.m_X;
    lift.Move();
    EXPECT_EQ(m_Heroine.m_X, x);       // against the wall: not moved
    EXPECT_EQ(m_Heroine.m_Vx, 4.0f);   // pushed back by the lift's step
    g_SlowFrames = 3;
    m_Heroine.m_Vx = 0.0f;
    lift.Move();
    EXPECT_EQ(m_Heroine.m_X, x + 2.0f);  // in slow motion a half step back instead
    EXPECT_EQ(m_Heroine.m_Vx, 0.0f);
}

// A stage of open air over a floor, the heroine's start four rows over a lift (or on another
// row of its column).
std::string LiftStage(const std::string& legend, int heroRow = 4) {
    std::string grid;
    for (int row = 0; row < 14; ++row) {
        std::string line(60, row == 13 ? '#' : '.');
        if (row == heroRow) line[30] = '@';
        if (row == 8) line[30] = 'L';
        grid += line + "\n";
    }
    return "name=t\nmusic=1\nbackground=20\nchipset=0\nlegend # chip 1\nlegend L object " + legend + "\ngrid\n" + grid;
}

cEnemyObjectBase* FindKind(int kind) {
    for (auto& o : g_CharacterManager.m_StageObjects)
        if (o->m_Kind == kind) return o.get();
    return nullptr;
}

TEST(LiftStageTest, RiderFoundInTheHitPassIsCarriedByTheNextMoveBeforeHerCollision) {
    cPlayerSandbox box;
    ASSERT_TRUE(box.Load(LiftStage("20 p14=3 p0=3 p13=120")));
    auto* lift = dynamic_cast<Lift_sayuu*>(FindKind(20));
    ASSERT_NE(lift, nullptr);
    cRecordingPlayer& p = box.Heroine();
    int landed = 0;
    std::vector<float> herDx, liftVx;
    for (int f = 1; f <= 200; ++f) {
        const float x = p.m_X;
        const uint8_t ridingBefore = lift->m_Riding;
        box.Frame();
        if (!landed && lift->m_Riding) {
            landed = f;
            // Found in this frame's hit pass: this frame's Move did not carry her yet.
            EXPECT_EQ(ridingBefore, 0);
            EXPECT_EQ(p.m_X, x);
        } else if (landed) {
            herDx.push_back(p.m_X - x);
            liftVx.push_back(lift->m_Vx);
            // Carried before her collision: her feet stay exactly on the top.
            ASSERT_EQ(lift->m_Riding, 1) << "frame " << f;
            ASSERT_EQ(p.m_Box.m_Bottom, lift->m_BoxTop) << "frame " << f;
        }
    }
    ASSERT_GT(landed, 0);
    ASSERT_EQ(herDx.size(), liftVx.size());
    for (size_t i = 0; i < herDx.size(); ++i) ASSERT_NEAR(herDx[i], liftVx[i], 1e-3) << "frame " << landed + 1 + i;
    // No key was held, yet she went with the lift through its turn.
    EXPECT_LT(*std::min_element(herDx.begin(), herDx.end()), -2.9f);
    EXPECT_GT(*std::max_element(herDx.begin(), herDx.end()), 0.0f);
}

TEST(LiftStageTest, RisingLiftKeepsHerFeetOnItsTop) {
    cPlayerSandbox box;
    // Up and down over 2 px a frame, cruising 60 counts.
    ASSERT_TRUE(box.Load(LiftStage("22 p11=3 p0=2 p13=60")));
    auto* lift = dynamic_cast<JougeLift*>(FindKind(22));
    ASSERT_NE(lift, nullptr);
    cRecordingPlayer& p = box.Heroine();
    int ridden = 0;
    float lowest = lift->m_Y, highest = lift->m_Y;
    for (int f = 1; f <= 240; ++f) {
        box.Frame();
        if (lift->m_Riding) ++ridden;
        lowest = std::max(lowest, lift->m_Y);
        highest = std::min(highest, lift->m_Y);
    }
    EXPECT_GT(lowest - highest, 60.0f);
    EXPECT_GT(ridden, 200);
    EXPECT_EQ(p.m_Box.m_Bottom, lift->m_BoxTop);
}

// Runs 90 frames under reversed gravity with her starting under a rising rail carrier (the
// rail lift or the rail block): the frame she first rides it, and the frames after that which
// end with her off its face.
struct cReversedRide {
    int landed = 0;
    std::vector<int> offFrames;
};
template <class Carrier>
cReversedRide RideUnderReversedGravity(cPlayerSandbox& box, const Carrier& carrier) {
    const cRecordingPlayer& p = box.Heroine();
    cReversedRide ride;
    g_StageScene.SetGravity(-1);
    for (int f = 1; f <= 90; ++f) {
        box.Frame();
        if (carrier.m_Riding && !ride.landed) ride.landed = f;
        if (ride.landed && !(carrier.m_Riding && p.m_Box.m_Bottom == carrier.m_BoxTop)) ride.offFrames.push_back(f);
    }
    g_StageScene.SetGravity(1);
    return ride;
}

// Mended: under reversed gravity a rail lift going up set her against its far face, inside the
// lift, until the hit pass landed her on it again. She hangs under it, and it takes her up
// with her feet on its face: after its move (as the objects after it see her) and after the
// frame, and she rides it every frame.
TEST(LiftStageTest, UnderReversedGravityARisingRailLiftKeepsHerOnItsFace) {
    cPlayerSandbox box;
    // She starts under the lift, which goes up from the start.
    ASSERT_TRUE(box.Load(LiftStage("24 p10=8 p11=3 p0=2", 12)));
    auto* lift = dynamic_cast<LineLift*>(FindKind(23));  // the kind code it shares with the turning lift
    ASSERT_NE(lift, nullptr);
    cRecordingPlayer& p = box.Heroine();
    // Moved after the lift: how far her feet are into it once it has moved her.
    float deepest = -1000.0f;
    box.AddTouchObject(200.0f, 100.0f, {}).m_Pattern = [&](testsupport::cSandboxObject&) {
        if (!lift->m_Riding) return;
        const float feet = p.m_Y - static_cast<float>(p.m_HalfH);  // her box's top edge, gravity up
        deepest = std::max(deepest, lift->m_BoxTop - feet);
    };
    const float start = lift->m_Y;
    const cReversedRide ride = RideUnderReversedGravity(box, *lift);
    ASSERT_GT(ride.landed, 0);
    EXPECT_EQ(ride.offFrames, std::vector<int>{});
    EXPECT_LE(deepest, 0.0f) << "inside the lift after its move";
    EXPECT_GT(start - lift->m_Y, 150.0f);
}

// The rail block likewise: set on its face before its move, she was left a step off it after,
// and the hit pass found her riding only one frame in three.
TEST(LiftStageTest, UnderReversedGravityARisingRailBlockKeepsHerOnItsFace) {
    cPlayerSandbox box;
    // She starts under the block, which goes up once she lands on it.
    ASSERT_TRUE(box.Load(LiftStage("49 p10=8 p0=3 p11=3 p12=1", 12)));
    auto* block = dynamic_cast<LineBlock*>(FindKind(49));
    ASSERT_NE(block, nullptr);
    const float start = block->m_Y;
    const cReversedRide ride = RideUnderReversedGravity(box, *block);
    ASSERT_GT(ride.landed, 0);
    EXPECT_EQ(ride.offFrames, std::vector<int>{});
    EXPECT_GT(start - block->m_Y, 150.0f);
}

// The demo stage of the lifts: every kind is there, and its rail loop is closed: a lap of the
// rail lift brings it back onto its start piece.
TEST_F(LiftTest, DemoStageHoldsEveryLiftAndAClosedRailLoop) {
    std::string error;
    ASSERT_TRUE(m_Objects.Load(testsupport::DemoStageLayout(7, 2), &error)) << error;
    std::set<int> kinds;
    LineLift* rail = nullptr;
    for (auto& o : g_CharacterManager.m_StageObjects) {
        kinds.insert(o->m_Kind);
        if (auto* l = dynamic_cast<LineLift*>(o.get())) rail = l;
    }
    for (int kind : {20, 21, 22, 23, 25, 35, 50, 51, 210}) EXPECT_TRUE(kinds.count(kind)) << kind;
    ASSERT_NE(rail, nullptr);
    DrawAll();
    const float x = rail->m_X, y = rail->m_Y;
    StandOn(*rail);
    m_Objects.Frame();
    Away();
    EXPECT_EQ(rail->m_Mode, LINEDIR_RIGHT);
    std::vector<int> modes{rail->m_Mode};
    bool back = false;
    for (int f = 0; f < 2000 && !back; ++f) {
        m_Objects.Frame();
        if (rail->m_Mode != modes.back()) modes.push_back(rail->m_Mode);
        back = modes.size() > 1 && rail->m_X == x && rail->m_Y == y;
    }
    EXPECT_TRUE(back);
    EXPECT_EQ(modes, (std::vector<int>{LINEDIR_RIGHT, LINEDIR_UP, LINEDIR_LEFT, LINEDIR_DOWN, LINEDIR_RIGHT}));
}

TEST_F(LiftTest, PendulumReturnFlightPutsItBackAtRestAtItsStart) {
    HurikoLift& lift = SpawnAs<HurikoLift>(35, 1000.0f, 600.0f, {.p11 = 20000});
    lift.Move();
    for (int f = 0; f < 40; ++f) {
        lift.m_Riding = 1;
        lift.Move();
    }
    ASSERT_NE(lift.m_Swing, 0);
    m_Heroine.m_Returning = 1;
    lift.m_Riding = 0;
    lift.Move();
    // Back at the starting angle and the spawn point; the frame's free swing from rest moves
    // nothing.
    EXPECT_EQ(lift.m_Swing, 0);
    EXPECT_EQ(lift.m_ParamA, 20000.0f);
    EXPECT_EQ(lift.m_X, 1000.0f);
    EXPECT_EQ(lift.m_Y, 600.0f);
}

TEST_F(LiftTest, PendulumFirstMoveDuringAReturnFlightKeepsItsPlacedAngle) {
    // Mended: the reset took the starting angle before the first Move had saved it, so the
    // pendulum hung from a pivot beside it at angle 0 for the rest of the stay.
    m_Heroine.m_Returning = 1;
    HurikoLift& lift = SpawnAs<HurikoLift>(35, 1000.0f, 600.0f, {.p11 = 16384});
    lift.Move();
    EXPECT_EQ(lift.m_MapInt[3], 16384);
    EXPECT_FLOAT_EQ(lift.m_PivotX, 1000.0f);
    EXPECT_FLOAT_EQ(lift.m_PivotY, 400.0f);
}

TEST_F(LiftTest, FallLiftRiderTestByGravity) {
    // Its fall speed of 2 widens the test: by 3 under normal gravity, by 2 under reversed.
    struct Case {
        int gravity;
        float gap;  // her feet past the lift's top, in her fall direction
        float vy;   // her speed in her fall direction
        int onGround;
        int riding;
    };
    const Case cases[] = {
        {1, 3.0f, 0, 0, 1},  {1, -3.0f, 0, 0, 1},  {1, 3.5f, 0, 0, 0}, {1, 0, -1, 0, 0}, {1, 0, -1, 1, 1},
        {-1, 2.0f, 0, 0, 1}, {-1, -2.0f, 0, 0, 1}, {-1, 2.5f, 0, 0, 0}, {-1, 0, -1, 0, 0}, {-1, 0, -1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.gravity) + " gap " + std::to_string(c.gap) + " vy " + std::to_string(c.vy) +
                     (c.onGround ? " on ground" : ""));
        g_GravitySign = c.gravity;
        g_CharacterManager.m_StageObjects.clear();
        FallLift& lift = SpawnAs<FallLift>(21, 1000.0f, 400.0f, {.p11 = 3});
        lift.m_Mode = c.gravity == 1 ? 1 : 2;
        lift.m_Vy = 2.0f * static_cast<float>(c.gravity);
        lift.UpdateHitBox();
        StandOn(lift);
        m_Heroine.m_Y += c.gap * static_cast<float>(c.gravity);
        m_Heroine.m_Vy = c.vy * static_cast<float>(c.gravity);
        m_Heroine.m_OnGround = static_cast<uint8_t>(c.onGround);
        m_Heroine.UpdateHitBox();
        lift.Hit();
        EXPECT_EQ(lift.m_Riding, c.riding);
    }
}

}  // namespace lift_test
