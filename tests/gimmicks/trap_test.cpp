// Spikes and traps: the spike contact by facing and gravity, damage by the level offset (0 in
// the hub, with the hurt reaction), the deadly hazards through the after-hit invincibility and
// easy mode's return flight, the ball chain's clamped count, the death field's travelling box
// and its double-speed start delay, the gear freeing the cells of what it grinds, the spike
// floor's cycle, and the speed fields acting once per frame on objects and shots.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "GimmickKit.h"
#include "core/SaveGlobal.h"
#include "framework/draw/DrawQueue.h"
#include "gimmicks/Traps.h"
#include "player/MagicKind.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/EnemyBullet.h"
#include "stagecore/OccupancyGrid.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"
#include "support/PlayerSandbox.h"

namespace trap_test {

constexpr int HP = 1000;

using testsupport::cPlayerSandbox;
using testsupport::cRecordingPlayer;

// A room 30 x 12 tiles with walls at both ends and its floor's top at y 440, plus blocks at
// the listed cells.
std::string Room(const std::vector<std::pair<int, int>>& blocks = {}) {
    std::vector<std::string> rows(12, "#............................#");
    rows[9][2] = '@';
    rows[11] = std::string(30, '#');
    for (auto [col, row] : blocks) rows[static_cast<size_t>(row)][static_cast<size_t>(col)] = '#';
    std::string text = "name=t\nmusic=0\nbackground=0\nchipset=0\nlegend # chip 1\ngrid\n";
    for (const std::string& r : rows) text += r + "\n";
    return text;
}

// Cell (col, row)'s centre.
constexpr float CellX(int col) { return static_cast<float>(col * 40 + 20); }
constexpr float CellY(int row) { return static_cast<float>(row * 40 + 20); }

// The spike cell of most tests: column 10, row 7, its box x 400-440, y 280-320.
constexpr int SPIKE_COL = 10, SPIKE_ROW = 7;
constexpr float SX = CellX(SPIKE_COL), SY = CellY(SPIKE_ROW);

class TrapTest : public ::testing::Test {
protected:
    cPlayerSandbox m_Sandbox;

    void SetUp() override { Load(Room()); }
    void TearDown() override {
        g_EnjoyMode = 0;
        g_GravitySign = 1;
        g_LevelOffset = 0;
    }

    void Load(const std::string& layout) {
        std::string error;
        ASSERT_TRUE(m_Sandbox.Load(layout, &error)) << error;
        g_CharacterManager.ResetEffects();
        g_CharacterManager.ResetEnemyBullets();
        g_CharacterManager.ResetPlayerBullets();
        g_EnjoyMode = 0;
        g_LevelOffset = 0;
        g_GravitySign = 1;
        Fresh();
    }

    cRecordingPlayer& Hero() { return m_Sandbox.Heroine(); }

    // Full HP, no invincibility, no damage recorded, no miss pending.
    void Fresh() {
        cRecordingPlayer& p = Hero();
        p.m_Hp = p.m_MaxHp = HP;
        p.m_InvincibleFrames = p.m_InvincibleMagicFrames = 0;
        p.m_Returning = 0;
        p.m_GoalReached = 0;
        p.m_Damage.clear();
        p.m_MagicKind[0] = p.m_MagicKind[1] = 0;
        p.m_ActiveSlot = 0;
        g_StageScene.m_MissPending = 0;
        g_StageScene.m_State = STAGE_PLAY;
    }

    // Her position now and at the end of the last frame, with this speed, her box made.
    void Place(float x, float y, float vx = 0.0f, float vy = 0.0f) {
        cRecordingPlayer& p = Hero();
        p.m_X = p.m_PrevX = x;
        p.m_Y = p.m_PrevY = y;
        p.m_Vx = vx;
        p.m_Vy = vy;
        p.m_AnimState = 0;
        p.UpdateHitBox();
    }

    // The factory's newest object, as its class.
    template <class T>
    static T& Spawn(int id, float x, float y, int mode = 0, float speed = 0.0f, float paramA = 0.0f,
                    float paramB = 0.0f, int int13 = 0, int int0 = 0) {
        auto& list = g_CharacterManager.m_StageObjects;
        const size_t before = list.size();
        g_CharacterManager.SpawnObject(id, x, y, mode, speed, paramA, paramB, int13, 0, 0, int0, 0, 0, 0.0f, 0.0f,
                                       0.0f, 0.0f, 1.0f);
        EXPECT_EQ(list.size(), before + 1);
        T* made = dynamic_cast<T*>(list.back().get());
        EXPECT_NE(made, nullptr);
        return *made;
    }
};

// ---- Spikes by facing and gravity -------------------------------------------------------

struct stSpikeCase {
    const char* name;
    int facing;
    int gravity;
    float x, y, vx, vy;
    bool ball;           // the ball magic in her active slot
    bool solidRight;     // a solid cell right of the spike's
    bool hurts;
};

// Her box is x -/+ 15, y -/+ 27; under reversed gravity her top (head) is on the larger y, so
// on the upward spike's side she meets it head first, and under the downward one feet first.
const stSpikeCase SPIKE_CASES[] = {
    {"UpStandingOn", 8, 1, SX, SY - 47, 0, 0, false, false, true},
    {"UpRising", 8, 1, SX, SY - 47, 0, -3, false, false, false},
    {"UpRisingAsBall", 8, 1, SX, SY - 47, 0, -3, true, false, true},
    {"UpTwoPixelsIn", 8, 1, SX, SY - 45, 0, 0, false, false, false},
    {"UpReversedHeadFirst", 8, -1, SX, SY - 47, 0, 1, false, false, true},
    {"DownHeadUnder", 2, 1, SX, SY + 47, 0, -1, false, false, true},
    {"DownFalling", 2, 1, SX, SY + 47, 0, 2, false, false, false},
    {"DownReversedStanding", 2, -1, SX, SY + 47, 0, 0, false, false, true},
    {"DownReversedRisingAsBall", 2, -1, SX, SY + 47, 0, 3, true, false, true},
    {"LeftWalkingIn", 4, 1, SX - 35, SY, 2, 0, false, false, true},
    {"LeftOnePixelShort", 4, 1, SX - 36, SY, 0, 0, false, false, true},
    {"LeftTwoPixelsShort", 4, 1, SX - 37, SY, 0, 0, false, false, false},
    {"LeftWalkingAway", 4, 1, SX - 35, SY, -2, 0, false, false, false},
    {"LeftReversed", 4, -1, SX - 35, SY, 0, 0, false, false, true},
    {"RightExactly", 6, 1, SX + 35, SY, -1, 0, false, false, true},
    {"RightOnePixelOff", 6, 1, SX + 36, SY, 0, 0, false, false, false},
    {"RightWalkingAway", 6, 1, SX + 35, SY, 2, 0, false, false, false},
    {"RightReversed", 6, -1, SX + 35, SY, 0, 0, false, false, true},
    // Standing on the solid block beside an upward spike, only her box's edge over it.
    {"UpEdgeFromSolidNeighbour", 8, 1, SX + 25, SY - 47, 0, 0, false, true, false},
    {"UpCentreOverSpikeBesideSolid", 8, 1, SX + 15, SY - 47, 0, 0, false, true, true},
    {"UpEdgeFromOpenSide", 8, 1, SX + 25, SY - 47, 0, 0, false, false, true},
};

class SpikeFacing : public TrapTest, public ::testing::WithParamInterface<stSpikeCase> {};

TEST_P(SpikeFacing, HurtsTwiceTheLevelOffsetOnlyOnItsPointedSide) {
    const stSpikeCase& c = GetParam();
    g_GravitySign = c.gravity;
    g_LevelOffset = 15;
    if (c.solidRight) g_OccupancyGrid.Set(SPIKE_COL + 1, SPIKE_ROW, 1);
    Toge_Normal& spike = Spawn<Toge_Normal>(65 + c.facing / 2 - 1, SX, SY, c.facing);
    EXPECT_EQ(g_OccupancyGrid.At(SPIKE_COL, SPIKE_ROW), 1) << "its cell is solid";
    if (c.ball) Hero().m_MagicKind[0] = MAGIC_BALL;
    Place(c.x, c.y, c.vx, c.vy);
    spike.Hit();
    if (c.hurts) {
        EXPECT_EQ(Hero().m_Damage, std::vector<int>{30});
    } else {
        EXPECT_TRUE(Hero().m_Damage.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, SpikeFacing, ::testing::ValuesIn(SPIKE_CASES),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(TrapTest, SpikesLeaveHerAloneWhileInvincibleReturningOrAtTheGoal) {
    Toge_Normal& spike = Spawn<Toge_Normal>(65, SX, SY, 8);
    for (int which = 0; which < 4; ++which) {
        Fresh();
        Place(SX, SY - 47);
        cRecordingPlayer& p = Hero();
        if (which == 0) p.m_InvincibleFrames = 1;
        if (which == 1) p.m_InvincibleMagicFrames = 1;
        if (which == 2) p.m_Returning = 1;
        if (which == 3) p.m_GoalReached = 1;
        spike.Hit();
        EXPECT_TRUE(p.m_Damage.empty()) << which;
    }
}

// ---- Damage by the level offset -----------------------------------------------------------

// The hub's offset 0 still hurts: the hurt pose and the after-hit invincibility, no HP lost.
// After the world-3 door (offset 15) the spike, the ball and the chain cost 30, 30 and 750.
TEST_F(TrapTest, OrdinaryHazardsScaleWithTheLevelOffset) {
    Toge_Normal& spike = Spawn<Toge_Normal>(65, SX, SY, 8);
    TogeBall& ball = Spawn<TogeBall>(36, CellX(16), SY, 0);
    Togeball_Bar& chain = Spawn<Togeball_Bar>(144, CellX(22), SY, 0, 0.0f, 0.0f, 3.0f);
    chain.Move();
    struct stHazard {
        cEnemyObjectBase* object;
        float x, y;
    };
    const stHazard hazards[] = {{&spike, SX, SY - 47}, {&ball, CellX(16), SY}, {&chain, CellX(22) + 80, SY}};
    const int expected[2][3] = {{0, 0, 0}, {30, 30, 750}};
    for (int offset : {0, 15}) {
        g_LevelOffset = offset;
        for (int h = 0; h < 3; ++h) {
            Fresh();
            Place(hazards[h].x, hazards[h].y);
            hazards[h].object->Hit();
            const int want = expected[offset == 15][h];
            cRecordingPlayer& p = Hero();
            EXPECT_EQ(p.m_Damage, std::vector<int>{want}) << offset << " " << h;
            EXPECT_EQ(p.m_Hp, HP - want) << offset << " " << h;
            EXPECT_EQ(p.m_InvincibleFrames, p.m_InvincibleLength) << "the hurt reaction, " << h;
            EXPECT_EQ(p.m_AnimState & ~1, POSE_HURT) << h;
        }
    }
}

// ---- The deadly hazards -------------------------------------------------------------------

TEST_F(TrapTest, DeadlyHazardsKillThroughTheAfterHitInvincibility) {
    Toge_Death& death = Spawn<Toge_Death>(69, SX, SY, 8);
    TogeBall& ball = Spawn<TogeBall>(36, CellX(16), SY, 2);
    Toge_Move& thrown = Spawn<Toge_Move>(37, CellX(22), SY, 2);
    Togeball_Bar& chain = Spawn<Togeball_Bar>(144, CellX(4), CellY(3), 2, 0.0f, 16384.0f, 2.0f);
    chain.Move();
    struct stCase {
        cEnemyObjectBase* object;
        float x, y;
        int damage;
    };
    // On the deadly spike's points: its box is y -/+ 16 and she stands on the ground. The
    // chain hangs straight down; she touches its last ball.
    const stCase cases[] = {{&death, SX, SY - 16 - 27, 9999}, {&ball, CellX(16), SY, 9999},
                            {&thrown, CellX(22), SY, 10}, {&chain, CellX(4), CellY(3) + 80.0f, 1000}};
    for (const stCase& c : cases) {
        Fresh();
        Place(c.x, c.y);
        cRecordingPlayer& p = Hero();
        p.m_OnGround = 1;
        p.m_InvincibleFrames = 60;
        c.object->Hit();
        EXPECT_EQ(p.m_Damage, std::vector<int>{c.damage}) << c.object->m_Kind;
        EXPECT_EQ(p.m_Hp, std::max(0, HP - c.damage)) << c.object->m_Kind;
        EXPECT_EQ(p.m_Returning, 0);

        // The invincibility magic still protects.
        Fresh();
        Place(c.x, c.y);
        p.m_OnGround = 1;
        p.m_InvincibleMagicFrames = 60;
        c.object->Hit();
        EXPECT_EQ(p.m_Hp, HP) << c.object->m_Kind;
        EXPECT_EQ(p.m_InvincibleMagicFrames, 60);
    }
}

TEST_F(TrapTest, InEasyModeDeadlyHazardsSendHerBackOnTheReturnFlight) {
    g_EnjoyMode = 1;
    g_LevelOffset = 10;
    Toge_Death& death = Spawn<Toge_Death>(69, SX, SY, 8);
    TogeBall& ball = Spawn<TogeBall>(36, CellX(16), SY, 2);
    Toge_Move& thrown = Spawn<Toge_Move>(37, CellX(22), SY, 5);
    struct stCase {
        cEnemyObjectBase* object;
        float x, y;
        int damage;
    };
    const stCase cases[] = {{&death, SX, SY - 16 - 27, 10}, {&ball, CellX(16), SY, 20}, {&thrown, CellX(22), SY, 1}};
    for (const stCase& c : cases) {
        Fresh();
        Place(c.x, c.y);
        Hero().m_OnGround = 1;
        c.object->Hit();
        EXPECT_EQ(Hero().m_Damage, std::vector<int>{c.damage}) << c.object->m_Kind;
        EXPECT_EQ(Hero().m_Returning, 1) << c.object->m_Kind;
    }
}

// Facing 8 under normal gravity kills only a heroine standing on ground; a jump that grazes
// the points does not.
TEST_F(TrapTest, TheDeadlyUpwardSpikeNeedsHerOnTheGround) {
    Toge_Death& death = Spawn<Toge_Death>(69, SX, SY, 8);
    Place(SX, SY - 43, 0.0f, 1.0f);
    Hero().m_OnGround = 0;
    death.Hit();
    EXPECT_TRUE(Hero().m_Damage.empty());
    Hero().m_OnGround = 1;
    death.Hit();
    EXPECT_EQ(Hero().m_Damage, std::vector<int>{9999});
}

// ---- The ball chain -----------------------------------------------------------------------

TEST_F(TrapTest, TheBallChainTurnsAfterItsFirstTwoFrames) {
    Togeball_Bar& chain = Spawn<Togeball_Bar>(144, SX, SY, 0, 8192.0f, 0.0f, 2.0f);
    chain.m_Timer = 1;
    chain.Move();
    EXPECT_FLOAT_EQ(chain.m_BallX[2], SX + 80.0f);
    EXPECT_FLOAT_EQ(chain.m_BallY[2], SY);
    // Two eighths of a turn: a quarter, straight down.
    chain.m_Timer = 2;
    chain.Move();
    chain.Move();
    EXPECT_NEAR(chain.m_BallX[2], SX, 0.01f);
    EXPECT_NEAR(chain.m_BallY[2], SY + 80.0f, 0.01f);
}

// Mended: a placed last index beyond the 20 balls is clamped to the last ball; a negative one
// makes no balls at all (Move, Hit and Draw alike).
TEST_F(TrapTest, TheBallChainsCountIsClampedToItsTwentyBalls) {
    gimmickkit::MakeSpriteSets({SPR_TOGE_BALL});
    struct stCase {
        float lastIndex;
        int balls;
    };
    for (const stCase& c : {stCase{25.0f, 20}, stCase{19.0f, 20}, stCase{0.0f, 1}, stCase{-1.0f, 0}}) {
        Togeball_Bar& chain = Spawn<Togeball_Bar>(144, CellX(3), SY, 0, 0.0f, 0.0f, c.lastIndex);
        EXPECT_EQ(chain.BallCount(), c.balls) << c.lastIndex;
        chain.Move();
        g_DrawQueue.clear();
        chain.Draw();
        EXPECT_EQ(g_DrawQueue.size(), static_cast<size_t>(c.balls)) << c.lastIndex;
        // The last ball hurts; nothing past it does.
        for (int i : {c.balls - 1, c.balls}) {
            if (i < 0) continue;
            Fresh();
            Place(CellX(3) + 40.0f * static_cast<float>(i), SY);
            chain.Hit();
            EXPECT_EQ(Hero().m_Damage.size(), i < c.balls ? 1u : 0u) << c.lastIndex << " ball " << i;
        }
        chain.m_Dead = 1;
    }
    gimmickkit::DropSpriteSets();
}

// ---- The death field ---------------------------------------------------------------------

// Kept: the field counts its timer a second time, so a start delay of 20 frames runs out after
// 10 stage frames.
TEST_F(TrapTest, TheDeathFieldsStartDelayRunsAtDoubleSpeed) {
    DeathField& field = Spawn<DeathField>(38, CellX(20), CellY(3), 6, 5.0f, 0.0f, 0.0f, 0, 20);
    std::vector<float> xs;
    for (int f = 0; f < 12; ++f) {
        m_Sandbox.Frame();
        xs.push_back(field.m_X);
    }
    for (int f = 0; f < 9; ++f) EXPECT_EQ(xs[size_t(f)], CellX(20)) << f;
    EXPECT_EQ(xs[9], CellX(20) + 5.0f);
    EXPECT_EQ(xs[10], CellX(20) + 10.0f);
}

// Mended: the field kills where it is, not where it was placed.
TEST_F(TrapTest, TheDeathFieldsBoxTravelsWithIt) {
    Load(Room({{14, 7}}));
    DeathField& field = Spawn<DeathField>(38, SX, SY, 6, 10.0f);
    TogeBall& ball = Spawn<TogeBall>(36, CellX(13), SY);
    Toge_Normal& block = Spawn<Toge_Normal>(65, CellX(13), SY, 8);
    EXPECT_EQ(g_OccupancyGrid.At(14, 7), 1);
    EXPECT_EQ(g_OccupancyGrid.At(13, 7), 1);
    for (int f = 0; f < 5; ++f) field.Move();
    ASSERT_EQ(field.m_X, SX + 50.0f);
    field.m_PrevX = field.m_X;

    Place(SX, SY);  // the spawn point
    field.Hit();
    EXPECT_TRUE(Hero().m_Damage.empty());
    EXPECT_EQ(ball.m_Dead, 0) << "the ball at x 540 is outside the box 450-490";

    Place(SX + 55.0f, SY);
    field.Hit();
    EXPECT_EQ(Hero().m_Damage, std::vector<int>{1});

    for (int f = 0; f < 6; ++f) field.Move();
    field.m_PrevX = field.m_X;
    field.Hit();
    EXPECT_EQ(ball.m_Dead, 1);
    EXPECT_EQ(block.m_Dead, 1);
    EXPECT_EQ(g_OccupancyGrid.At(13, 7), 0);
    EXPECT_GT(gimmickkit::CountEffects(25), 0);

    for (int f = 0; f < 4; ++f) field.Move();
    field.m_PrevX = field.m_X;
    field.Hit();
    int removed = 0;
    for (auto& t : g_CharacterManager.m_Tiles) removed += t->m_Removed && t->m_Col == 14 && t->m_Row == 7;
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(g_OccupancyGrid.At(14, 7), 0) << "no invisible wall left behind";
}

// ---- The screw bar --------------------------------------------------------------------------

// The heroine's own contact test sees the bar turned by its angle: stood on end, it reaches
// her 80 px above its centre and not 80 px beside it.
TEST_F(TrapTest, TheScrewBarHurtsAlongItsTurnedLength) {
    struct stCase {
        float dx, dy;
        bool hurts;
    };
    for (const stCase& c : {stCase{0.0f, -80.0f, true}, stCase{80.0f, 0.0f, false}}) {
        Fresh();
        ScrewTogebar& bar = Spawn<ScrewTogebar>(120, SX, SY, 0, 0.0f, 16384.0f, 0.0f, 100, 10);
        Place(SX + c.dx, SY + c.dy);
        m_Sandbox.Frame();
        EXPECT_EQ(bar.m_Angle, 16384);
        EXPECT_EQ(bar.m_HalfX, 100.0f);
        EXPECT_EQ(bar.m_HalfH, 10.0f);
        EXPECT_EQ(Hero().m_Damage.empty(), !c.hurts) << c.dx << " " << c.dy;
        bar.m_Dead = 1;
        m_Sandbox.Frame();
    }
}

// ---- The gear ---------------------------------------------------------------------------

// Mended: the cell under the gear was cleared instead of the ground thing's own one.
TEST_F(TrapTest, TheGearFreesTheCellsOfWhatItGrinds) {
    Load(Room({{12, 7}}));
    Toge_Normal& block = Spawn<Toge_Normal>(65, CellX(8), SY, 8);
    TogeBall& ball = Spawn<TogeBall>(36, CellX(9), CellY(5));
    cEnemyObjectBase& goal = Spawn<cEnemyObjectBase>(211, CellX(11), CellY(5));
    TogeGear& gear = Spawn<TogeGear>(142, CellX(9), SY + 10.0f, 0, 0.0f, 0.0f, 1000.0f);
    g_OccupancyGrid.Set(9, 7, 1);  // the gear's own cell, which is not what it grinds
    ASSERT_EQ(g_OccupancyGrid.At(8, 7), 1);
    gear.Hit();
    EXPECT_EQ(block.m_Dead, 1);
    EXPECT_EQ(g_OccupancyGrid.At(8, 7), 0);
    EXPECT_EQ(g_OccupancyGrid.At(9, 7), 1);
    EXPECT_EQ(ball.m_Dead, 0) << "90 px away";
    EXPECT_EQ(gimmickkit::CountEffects(57), 30);

    // Along 0 at 40 px a frame once its delay is over: the tile at column 12, then the goal
    // it passes.
    gear.m_ParamB = 0.0f;
    gear.m_Vx = 40.0f;
    gear.m_Y = gear.m_PrevY = SY;
    for (int f = 0; f < 3; ++f) {
        gear.Move();
        gear.Hit();
    }
    int removed = 0;
    for (auto& t : g_CharacterManager.m_Tiles) removed += t->m_Removed && t->m_Col == 12 && t->m_Row == 7;
    EXPECT_EQ(removed, 1);
    EXPECT_EQ(g_OccupancyGrid.At(12, 7), 0);
    gear.m_Y = CellY(5);
    gear.Hit();
    EXPECT_EQ(goal.m_Dead, 0) << "goals and doors are spared";
}

// ---- The spike floor ------------------------------------------------------------------------

TEST_F(TrapTest, TheSpikeFloorIsOutAfterEachRise) {
    // In the cell over the floor's row; she stands on the ground below it, so her feet meet
    // its points.
    TogeFloor_Time& timed = Spawn<TogeFloor_Time>(122, SX, SY, 8, 0.0f, 60.0f, 30.0f);
    std::vector<int> hurt;
    for (int f = 1; f <= 220; ++f) {
        timed.Move();
        Fresh();
        Place(SX, SY + 20.0f - 27.0f);
        timed.Hit();
        if (!Hero().m_Damage.empty()) hurt.push_back(f);
    }
    // 60 frames in, 9 rising, 30 out, 9 retracting: a cycle of 108 frames.
    std::vector<int> want;
    for (int f = 69; f < 99; ++f) want.push_back(f);
    for (int f = 69 + 108; f < 99 + 108; ++f) want.push_back(f);
    EXPECT_EQ(hurt, want);

    TogeFloor_Time& always = Spawn<TogeFloor_Time>(122, CellX(16), SY, 8);
    for (int f = 0; f < 50; ++f) {
        always.Move();
        Fresh();
        Place(CellX(16), SY + 20.0f - 27.0f);
        always.Hit();
        EXPECT_EQ(Hero().m_Damage, std::vector<int>{1}) << f;
    }
}

// ---- Speed fields -------------------------------------------------------------------------

TEST_F(TrapTest, OverlappingSpeedFieldsPushABulletOnceAndTheHeroineOncePerField) {
    for (int mode : {0, 1}) {
        SpeedField& a = Spawn<SpeedField>(428, SX, SY, mode, 0.0f, 0.0f, 120.0f);
        SpeedField& b = Spawn<SpeedField>(428, SX + 40.0f, SY, mode, 0.0f, 0.0f, 120.0f);
        g_CharacterManager.SpawnEnemyBullet(SX + 20.0f, SY, EBMOVE_STRAIGHT, 1, 10.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0, 1.0f);
        EnemyBullet* bullet = nullptr;
        for (auto& e : g_CharacterManager.m_EnemyBullets)
            if (e->m_Active) bullet = e.get();
        ASSERT_NE(bullet, nullptr);
        bullet->m_SpeedFieldDone = 0;
        const float bx = bullet->m_X;

        // She moved 8 px right this frame.
        Place(SX, SY);
        Hero().m_X = SX + 8.0f;
        a.Hit();
        b.Hit();
        const float sign = mode == 0 ? -1.0f : 1.0f;
        EXPECT_FLOAT_EQ(bullet->m_X, bx + sign * 6.0f) << "0.6 of its speed, once";
        EXPECT_FLOAT_EQ(Hero().m_X, mode == 0 ? SX + 2.0f : SX + 18.0f) << "halved or grown twice";

        // Its next Hit frees it for the next frame.
        bullet->m_Active = 0;
        a.m_Dead = b.m_Dead = 1;
        g_CharacterManager.PurgeDeleted();
    }
}

TEST_F(TrapTest, ASpeedFieldPushesObjectsAndShotsOncePerFrame) {
    SpeedField& a = Spawn<SpeedField>(428, SX, SY, 0, 0.0f, 0.0f, 120.0f);
    SpeedField& b = Spawn<SpeedField>(428, SX, SY, 0, 0.0f, 0.0f, 120.0f);
    TogeBall& ball = Spawn<TogeBall>(36, SX + 50.0f, SY);
    ball.m_X = SX + 60.0f;  // 10 px this frame
    g_CharacterManager.SpawnPlayerBullet(SX - 30.0f, SY, 0, 12.0f, 0.0f, 0.0f);
    cPlayerBullet* shot = nullptr;
    for (auto& s : g_CharacterManager.m_PlayerBullets)
        if (s->m_Active) shot = s.get();
    ASSERT_NE(shot, nullptr);
    a.Hit();
    b.Hit();
    EXPECT_FLOAT_EQ(ball.m_X, SX + 55.0f);
    EXPECT_FLOAT_EQ(shot->m_X, SX - 36.0f) << "0.5 of its speed, back";
    // A far object is left alone.
    TogeBall& far = Spawn<TogeBall>(36, SX + 300.0f, SY);
    far.m_X = SX + 310.0f;
    a.Hit();
    EXPECT_FLOAT_EQ(far.m_X, SX + 310.0f);
}

TEST_F(TrapTest, ASpeedFieldDriftsAndEndsAfter1200Frames) {
    SpeedField& f = Spawn<SpeedField>(428, SX, SY, 1, 3.0f, 16384.0f, 100.0f);
    f.m_Timer = 1199;
    f.Move();
    EXPECT_NEAR(f.m_Y, SY + 3.0f, 1e-3);
    EXPECT_EQ(f.m_Dead, 0);
    f.m_Timer = 1200;
    f.Move();
    EXPECT_EQ(f.m_Dead, 1);
}

// ---- The moving spike ---------------------------------------------------------------------

TEST_F(TrapTest, AMovingSpikeFallsBouncesAndEndsAtItsLifetime) {
    Toge_Move& spike = Spawn<Toge_Move>(37, CellX(10), CellY(5), 3, 2.0f, 60.0f, -3.0f);
    bool bounced = false;
    for (int f = 1; f <= 59; ++f) {
        spike.m_Timer = f;
        spike.Move();
        const float falling = spike.m_Vy;
        spike.ClearContacts();
        spike.Hit();
        spike.m_PrevX = spike.m_X;
        spike.m_PrevY = spike.m_Y;
        if (falling > 0.0f && spike.m_Vy < 0.0f) {
            bounced = true;
            EXPECT_NEAR(spike.m_Vy, -0.8f * falling, 1e-3) << f;
        }
    }
    EXPECT_TRUE(bounced);
    EXPECT_EQ(spike.m_Scale, 2.0f) << "look 3 is big";
    EXPECT_EQ(spike.m_Radius, 38.0f);
    EXPECT_EQ(spike.m_Dead, 0);
    spike.m_Timer = 60;
    spike.Move();
    EXPECT_EQ(spike.m_Dead, 1);
    EXPECT_EQ(gimmickkit::CountEffects(38), 1);
}

}  // namespace trap_test
