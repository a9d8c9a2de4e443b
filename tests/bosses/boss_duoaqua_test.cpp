// Aqua of the world-3 duo on the real stage scene, in an arena wider than the view: what each
// command does first, her water ball, the dash's ends, what she smashes, the duo attack off
// Marin's parasol, the bounce off the heroine's parasol, and a seeded run traced twice.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "bosses/AquaWaterBall.h"
#include "bosses/Boss2World.h"
#include "bosses/World3BossAqua.h"
#include "bosses/World3BossMarin.h"
#include "core/SaveData.h"
#include "framework/draw/DrawQueue.h"
#include "framework/draw/SpriteSet.h"
#include "framework/sound/SeCooldown.h"
#include "framework/util/Random.h"
#include "gimmicks/GimmickKit.h"
#include "player/MagicKind.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/BossBase.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/EnemyBullet.h"
#include "stagecore/OccupancyGrid.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"
#include "stagecore/StageSelect.h"
#include "support/PlayerSandbox.h"

namespace boss_duoaqua_test {

// Spawn ids go to SpawnObject, while the KIND_ values are what a spawned object reports in m_Kind.
// For example, a ball spawned with id 510 is counted as kind 509, as the straight-flight test
// checks.
constexpr int ID_AQUA = 275, ID_MARIN = 274, ID_WATER_BALL = 510;
constexpr int KIND_HEART = 17;  // what a dropped heart reports as its kind
constexpr int KIND_WATER_BALL = 509, KIND_SHOCK_WAVE = 212, KIND_AWA_BIG = 216;
// The obstacle ids used by the smash tests and the spike kicked by the spike dash.
constexpr int ID_BRAKE_BLOCK = 74, ID_ICE_BULLET = 421, ID_ICE_PALL = 511, ID_TOGE_MOVE = 37;

// 48 x 33 cells (1920 x 1320 px), wider than the view; the floor's top at y 1200, no side walls.
constexpr int kCols = 48, kRows = 33;
// Rows 30 to 32 of Arena are solid, and each row is 40 px tall, so the floor's top is 30 * 40 =
// 1200.
constexpr float kFloorTop = 1200.0f;
// Each partner's centre sits this far above the floor's top so that she spawns standing on it;
// Marin's offset is larger than Aqua's.
constexpr float kAquaY = kFloorTop - 34.0f;
constexpr float kMarinY = kFloorTop - 40.0f;

// Builds the map text: 33 rows of 48 cells, with '#' from row 30 down and '.' above. A single '@'
// sits at column 16 of row 29, just above the floor.
std::string Arena() {
    std::string rows;
    for (int r = 0; r < kRows; ++r) {
        std::string row(kCols, r >= 30 ? '#' : '.');
        if (r == 29) row[16] = '@';
        rows += row + "\n";
    }
    // The header keys come first, then "grid" and the rows; the legend line maps '#' to chip 1.
    return "name=arena\nmusic=0\nbackground=0\nchipset=0\nlegend # chip 1\ngrid\n" + rows;
}

// The controller as the partners see it: kind 255 and a timer, and nothing else.
class cStillController : public cBossBase {
public:
    // The constructor fixes kind 255, and every hook is empty, so the controller never moves its
    // own timer. Whatever a test then reads in m_Timer was written by Aqua.
    cStillController() { m_Kind = 255; }
    void Update() override {}
    void Hit() override {}
    void Step() override {}
    void Draw() override {}
};

class DuoAquaTest : public ::testing::Test {
protected:
    testsupport::cPlayerSandbox m_Sandbox;

    // Stage globals outlive a test, so everything a test counts is reset here. Several tests call
    // SetUp again at the top of each case of a loop, so each case starts fresh.
    void SetUp() override {
        g_Boss.reset();  // no controller unless a test places one
        std::string error;
        ASSERT_TRUE(m_Sandbox.Load(Arena(), &error)) << error;
        // Save value 21 is the one the HUD test treats as the level; fixing it at 1 keeps the
        // bosses' scaling the same in every test.
        g_SaveData.m_SlotValues[0][21] = 1;
        g_WorldNo = 3;
        g_StageNo = 6;
        // Sound-effect cooldowns are cleared so a sound played in one test cannot hold back the
        // next.
        for (int& c : g_SeCooldown) c = 0;
        g_CharacterManager.ResetEnemyBullets();
        g_CharacterManager.ResetEffects();
        // Coins are freed so the down test's count of 10 sees only coins dropped by Aqua.
        for (auto& c : g_CharacterManager.m_Coins) c->m_Active = 0;
        // What she is dealt is not the point here.
        Hero().m_Hp = Hero().m_MaxHp = 100000;
        // About a million frames, far past the longest run here (2400 frames).
        Hero().m_InvincibleFrames = 1 << 20;
        // Every test starts from the same random sequence; tests that need another one reseed
        // after placing their objects.
        SeedRandom(1);
    }
    // A controller placed by the parasol test would otherwise stay in g_Boss for the next test.
    void TearDown() override { g_Boss.reset(); }

    testsupport::cRecordingPlayer& Hero() { return m_Sandbox.Heroine(); }

    // Made active at once unless `placed`: the partners, always active, come as the map places
    // them, whose active flag would also count as their heart already dropped.
    static cEnemyObjectBase& Spawn(int id, float x, float y, int mode = 0, float speed = 0.0f, float paramA = 0.0f,
                                   float paramB = 0.0f, bool placed = false) {
        // The final argument is 1 for an object made active at once and 0 for a placed one, as the
        // comment above describes.
        g_CharacterManager.SpawnObject(id, x, y, mode, speed, paramA, paramB, 0, 0, 0, 0, 0, 0, 0.0f, 0.0f, 0.0f, 0.0f,
                                       placed ? 0.0f : 1.0f);
        // Takes the last stage object, so this relies on SpawnObject appending the new object.
        return *g_CharacterManager.m_StageObjects.back();
    }
    // Aqua standing on the floor at x, given `command` as the controller gives it.
    static World3Boss_Aqua& AquaAt(float x, int command = 99) {
        auto& a = static_cast<World3Boss_Aqua&>(Spawn(ID_AQUA, x, kAquaY, 0, 0.0f, 0.0f, 0.0f, true));
        // With 1000 HP the half-HP line of the free-command test falls at exactly 500.
        a.m_Hp = a.m_MaxHp = 1000.0f;
        Give(a, command);
        // Refreshes the box at the new position, because the smash tests call SmashObstacles with
        // no frame run first.
        a.UpdateHitBox();
        return a;
    }
    // Marin on the floor at x with a command she does nothing with, so she stays put.
    static cEnemyObjectBase& StillMarinAt(float x) {
        cEnemyObjectBase& m = Spawn(ID_MARIN, x, kMarinY, 0, 0.0f, 0.0f, 0.0f, true);
        m.m_Hp = m.m_MaxHp = 1000.0f;
        Give(m, 99);
        m.UpdateHitBox();
        return m;
    }
    // State and timer are zeroed so the command begins at its first step, as it would when the
    // controller hands it over.
    static void Give(cEnemyObjectBase& o, int command) {
        o.m_Mode = command;
        o.m_State = 0;
        o.m_Timer = 0;
    }
    void HeroAt(float x, float y = kFloorTop - 30.0f) {
        auto& p = Hero();
        // Previous and current positions are set together so the next frame sees no movement from
        // the move.
        p.m_X = p.m_PrevX = x;
        p.m_Y = p.m_PrevY = y;
        p.UpdateHitBox();
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) m_Sandbox.Frame();
    }
    // Frames of the whole stage until `done`, at most `limit`; the number run, -1 if never.
    int FramesUntil(int limit, const std::function<bool()>& done) {
        for (int f = 1; f <= limit; ++f) {
            m_Sandbox.Frame();
            if (done()) return f;
        }
        return -1;
    }
};

// Counts stage objects of the kind that are not dead, so a burst or smashed object drops out at
// once.
int CountLive(int kind) {
    int n = 0;
    for (const auto& o : g_CharacterManager.m_StageObjects) n += o->m_Kind == kind && !o->m_Dead;
    return n;
}
// A bullet's look is read from m_Facing. Only active bullets whose state is not 0 count.
std::vector<const EnemyBullet*> Bullets(int look) {
    std::vector<const EnemyBullet*> out;
    for (const auto& b : g_CharacterManager.m_EnemyBullets)
        if (b->m_Active && b->m_State != 0 && b->m_Facing == look) out.push_back(b.get());
    return out;
}
int CountBullets(int look) { return static_cast<int>(Bullets(look).size()); }

// ---- each command's main path ----

TEST_F(DuoAquaTest, EachCommandDoesItsOwnThing) {
    struct Case {
        int command;
        int limit;
        const char* what;
        std::function<int()> count;  // the most seen on any frame
        int expect;
    };
    // Each count is kept as the most seen on any frame, because balls and shock waves die during
    // the command.
    const Case cases[] = {
        {1, 300, "four water balls", [] { return CountLive(KIND_WATER_BALL); }, 4},
        {3, 400, "a stomp's two shock waves", [] { return CountLive(KIND_SHOCK_WAVE); }, 2},
        {4, 400, "three straight fists", [] { return CountBullets(47); }, 3},
        {5, 400, "the same stomp as 3", [] { return CountLive(KIND_SHOCK_WAVE); }, 2},
        {7, 600, "five aimed shots", [] { return CountBullets(48); }, 5},
    };
    // SetUp is run again for each case so that objects, bullets and the random seed from the
    // previous case do not carry over.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "command " << c.command << ": " << c.what);
        SetUp();
        HeroAt(500.0f);
        World3Boss_Aqua& a = AquaAt(900.0f, c.command);
        int most = 0;
        // Each ends by itself in the free command.
        const int frames = FramesUntil(c.limit, [&] {
            most = std::max(most, c.count());
            // Command 5 is expected to run as command 3 for as long as it is not back in the free
            // command.
            if (c.command == 5 && a.m_Mode != 0) {
                EXPECT_EQ(a.m_Mode, 3);
            }
            // The search stops on her return to the free command, 0; a -1 result means the command
            // outlasted its limit.
            return a.m_Mode == 0;
        });
        EXPECT_GT(frames, 0);
        EXPECT_EQ(most, c.expect);
    }
}

TEST_F(DuoAquaTest, TheWaterBallsFlyAtTheHeroineFromHerHand) {
    HeroAt(300.0f);
    World3Boss_Aqua& a = AquaAt(900.0f, 1);
    ASSERT_GT(FramesUntil(200, [] { return CountLive(KIND_WATER_BALL) == 1; }), 0);
    // The newest stage object is the ball just thrown.
    const cEnemyObjectBase& ball = *g_CharacterManager.m_StageObjects.back();
    EXPECT_EQ(a.m_Facing, 9);  // throwing to the left
    // As the straight-flight test shows, speed 3 with angle 16384 moves a ball 3 px a frame
    // straight down. So m_Vx here holds the speed, not a horizontal velocity.
    EXPECT_FLOAT_EQ(ball.m_Vx, 3.0f);
    // The angle in m_ParamA must be within 400 units of her current aim at the heroine.
    EXPECT_NEAR(ball.m_ParamA, static_cast<float>(a.AngleToPlayer(0)), 400.0f);
    // Her walk of the first 100 frames went toward the heroine.
    EXPECT_LT(a.m_X, 900.0f - 300.0f);
}

TEST_F(DuoAquaTest, TheFreeCommandChoosesTheDuoAttackOnlyAtHalfHpOrLess) {
    struct Case {
        float hp;
        uint32_t range;
    };
    HeroAt(500.0f);
    World3Boss_Aqua& a = AquaAt(900.0f, 0);
    bool sawEight = false;
    // HP of 500 or less lets the choice range over 8 commands, so the duo attack (8) can come up;
    // at 501 and above the range is 7.
    for (const Case& c : {Case{500.0f, 8}, Case{501.0f, 7}, Case{1000.0f, 7}, Case{1.0f, 8}}) {
        for (uint32_t seed = 1; seed <= 40; ++seed) {
            SCOPED_TRACE(testing::Message() << "hp " << c.hp << " seed " << seed);
            Give(a, 0);
            a.m_Hp = c.hp;
            // A timer of 200 makes this single Move choose; the choice resets the timer to 0, as
            // checked below.
            a.m_Timer = 200;
            SeedRandom(seed);
            // The prediction assumes SeedRandom seeds an mt19937 and that the choice uses its
            // first draw.
            std::mt19937 predict(seed);
            a.Move();
            // The first draw, shifted right by one, modulo the range, plus one. This gives 1 to 7
            // above half HP and 1 to 8 at or below it.
            const int expect = 1 + static_cast<int>((predict() >> 1) % c.range);
            EXPECT_EQ(a.m_Mode, expect);
            EXPECT_EQ(a.m_Timer, 0);
            if (c.range == 7) {
                EXPECT_NE(a.m_Mode, 8);
            }
            sawEight |= a.m_Mode == 8;
        }
    }
    // Over 40 seeds at half HP or less, at least one must pick the duo attack.
    EXPECT_TRUE(sawEight);
}

TEST_F(DuoAquaTest, TheTriplePunchHopsOnlyWhenTheHeroineStandsWellAbove) {
    struct Case {
        float heroAbove;
        bool hops;
    };
    // Hopping needs the heroine more than 120 px above Aqua's previous y. At exactly 120 she does
    // not hop, and a heroine below her never makes her hop.
    for (const Case& c : {Case{121.0f, true}, Case{120.0f, false}, Case{0.0f, false}, Case{-200.0f, false}}) {
        SCOPED_TRACE(c.heroAbove);
        SetUp();
        World3Boss_Aqua& a = AquaAt(900.0f, 4);
        // The height is measured from a.m_PrevY, the same value Move compares against.
        HeroAt(500.0f, a.m_PrevY - c.heroAbove);
        a.m_Timer = 1;
        a.Move();
        // She runs left at 4 toward the heroine at x 500, whether she hops or not.
        EXPECT_FLOAT_EQ(a.m_Vx, -4.0f);
        EXPECT_EQ(a.m_Facing, 3);
        if (c.hops) {
            EXPECT_FLOAT_EQ(a.m_Vy, -10.0f);
        } else {
            // Not hopping only rules out an upward kick, so any velocity from gravity is allowed.
            EXPECT_GT(a.m_Vy, -1.0f);
        }
    }
}

TEST_F(DuoAquaTest, WalkingLeftSheStopsBeforeHerFiveAimedShots) {
    HeroAt(300.0f);
    World3Boss_Aqua& a = AquaAt(1100.0f, 7);
    // State 1 is the stop before the shots; the two extra frames let her settle into the standing
    // pose.
    ASSERT_GT(FramesUntil(300, [&] { return a.m_State == 1; }), 0);
    Frames(2);
    const float stood = a.m_X;
    EXPECT_EQ(a.m_Facing, 0);
    ASSERT_GT(FramesUntil(200, [&] { return a.m_Mode == 0; }), 0);
    // Mended: she no longer slides on in the standing pose.
    EXPECT_FLOAT_EQ(a.m_X, stood);
    // All five aimed shots, look 48, are still live when she returns to the free command.
    EXPECT_EQ(CountBullets(48), 5);
}

TEST_F(DuoAquaTest, TheDownCommandKeepsHerFallingHarmlessInTheDownPose) {
    // Command 20 is given while she is 200 px up, in another pose, harmful and moving at 5. After
    // 60 frames all of that must be undone while she stays in command 20.
    World3Boss_Aqua& a = AquaAt(900.0f, 20);
    a.m_Y = a.m_PrevY = kAquaY - 200.0f;
    a.m_Facing = 7;
    a.m_HurtsPlayer = 1;
    a.m_Vx = 5.0f;
    Frames(60);
    EXPECT_EQ(a.m_Facing, 13);
    EXPECT_EQ(a.m_HurtsPlayer, 0);
    EXPECT_FLOAT_EQ(a.m_Vx, 0.0f);
    EXPECT_NEAR(a.m_Y, kAquaY, 1.0f);
    EXPECT_EQ(a.m_Mode, 20);
}

// ---- the dash ----

TEST_F(DuoAquaTest, TheDashEndsAtTheViewsEdgesAndTheRightOnePutsHerAtTheMapsEdge) {
    struct Case {
        float heroX;
        int crashId;
    };
    // A heroine at 1100 is right of Aqua at 700, so she dashes right and ends with crash id 12. At
    // 300 she dashes left and ends with 13.
    for (const Case& c : {Case{1100.0f, 12}, Case{300.0f, 13}}) {
        SCOPED_TRACE(c.heroX);
        SetUp();
        HeroAt(c.heroX);
        Frames(90);  // the camera settles on her
        World3Boss_Aqua& a = AquaAt(700.0f, 2);
        // The view's left and right edges in world pixels, read once after the camera has settled.
        const float viewLeft = g_StageScene.m_View[0], viewRight = g_StageScene.m_View[1];
        ASSERT_LT(viewRight, static_cast<float>(g_MapWidthPx) - 100.0f);  // the map is wider than the view
        // The dash proper (state 1) starts within 25 frames and makes her harmful.
        ASSERT_GT(FramesUntil(25, [&] { return a.m_State == 1; }), 0);
        EXPECT_EQ(a.m_HurtsPlayer, 1);
        float boxLeft = 0.0f, boxRight = 0.0f;
        ASSERT_GT(FramesUntil(200,
                              [&] {
                                  if (a.m_State == 1) {
                                      EXPECT_FLOAT_EQ(std::fabs(a.m_Vx), 8.0f);
                                      // The box is recorded on every dash frame, so after the loop
                                      // it holds her last box before the crash.
                                      boxLeft = a.m_BoxLeft;
                                      boxRight = a.m_BoxRight;
                                  }
                                  return a.m_State == 2;
                              }),
                  0);
        EXPECT_EQ(a.m_Facing, c.crashId);
        if (c.crashId == 12) {
            // At the right end her box stayed inside the view, and she is then moved to 40 px from
            // the map's right edge: 1920 - 40 = 1880.
            EXPECT_LE(boxRight, viewRight);
            EXPECT_FLOAT_EQ(a.m_X, static_cast<float>(g_MapWidthPx) - 40.0f);
        } else {
            EXPECT_GE(boxLeft, viewLeft);
            // At the left end she stays near the view's edge and is not moved to the map's edge:
            // her x lies between viewLeft + 30 and viewLeft + 49.
            EXPECT_LT(a.m_X, viewLeft + 40.0f + 9.0f);
            EXPECT_GT(a.m_X, viewLeft + 30.0f);
        }
        // The crash and recovery take no more than 125 frames before she returns to the free
        // command.
        Frames(125);
        EXPECT_EQ(a.m_Mode, 0);
    }
}

TEST_F(DuoAquaTest, TheSpikeDashKicksSpikesAlongAtSixTenthsOfHerSpeed) {
    HeroAt(1200.0f);
    Frames(2);
    World3Boss_Aqua& a = AquaAt(600.0f, 6);
    // The spike stands 200 px ahead in the direction of her dash toward the heroine at x 1200.
    cEnemyObjectBase& spike = Spawn(ID_TOGE_MOVE, 800.0f, kFloorTop - 20.0f);
    float kicked = 0.0f;
    ASSERT_GT(FramesUntil(200,
                          [&] {
                              // Only the first non-zero speed is kept, the one set by her kick.
                              if (spike.m_Vx != 0.0f && kicked == 0.0f) kicked = spike.m_Vx;
                              return a.m_State == 2;
                          }),
              0);
    // Her dash speed 8 times 0.6 gives 4.8.
    EXPECT_FLOAT_EQ(kicked, 8.0f * 0.6f);
    ASSERT_GT(FramesUntil(110, [&] { return a.m_Mode == 0; }), 0);
}

// ---- what she smashes ----

TEST_F(DuoAquaTest, HerDashAndJumpsSmashWhatIsJustAheadOfHer) {
    struct Case {
        const char* what;
        int id;
        float ahead;  // the obstacle's centre, from hers, in the direction she moves
        float vx;
        bool smashed;
    };
    // A block or ice block 60 px ahead is smashed but one 80 px ahead is not, and nothing behind
    // her is smashed. An ice pillar is smashed at 30 px but not at 100.
    const Case cases[] = {
        {"block just ahead", ID_BRAKE_BLOCK, 60.0f, 8.0f, true},
        {"block just ahead, moving left", ID_BRAKE_BLOCK, 60.0f, -8.0f, true},
        {"block out of reach", ID_BRAKE_BLOCK, 80.0f, 8.0f, false},
        {"block behind her", ID_BRAKE_BLOCK, -60.0f, 8.0f, false},
        {"ice block just ahead", ID_ICE_BULLET, 60.0f, 8.0f, true},
        {"ice pillar she runs into", ID_ICE_PALL, 30.0f, 8.0f, true},
        {"ice pillar beside her", ID_ICE_PALL, 100.0f, 8.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        World3Boss_Aqua& a = AquaAt(700.0f);
        a.m_Vx = c.vx;
        const float dir = c.vx > 0.0f ? 1.0f : -1.0f;
        // The obstacle is placed along her direction of travel at her own height.
        cEnemyObjectBase& o = Spawn(c.id, 700.0f + dir * c.ahead, kAquaY);
        o.UpdateHitBox();
        // The grid cell under the obstacle's centre, with cells 40 px wide and offset by 20. For
        // example, x 760 gives (760 - 20) / 40 = 18.5, which truncates to 18.
        const int col = static_cast<int>((o.m_PrevX - 20.0f) / 40.0f), row = static_cast<int>((o.m_PrevY - 20.0f) / 40.0f);
        if (c.id == ID_BRAKE_BLOCK) {
            // A brake block marks its cell as occupied, which a smash must clear.
            ASSERT_EQ(g_OccupancyGrid.At(col, row), 1);
        }
        a.SmashObstacles();
        EXPECT_EQ(o.m_Dead != 0, c.smashed);
        if (c.id == ID_BRAKE_BLOCK) {
            EXPECT_EQ(g_OccupancyGrid.At(col, row), c.smashed ? 0 : 1);
        }
        if (c.id == ID_ICE_PALL) {
            // A smashed ice pillar rings out 6 bullets of look 1.
            EXPECT_EQ(CountBullets(1), c.smashed ? 6 : 0);
            g_CharacterManager.ResetEnemyBullets();
        }
    }
}

TEST_F(DuoAquaTest, AtSixOrMoreSheDamagesTheIceBlocksSheOverlaps) {
    struct Case {
        float vx;
        bool damaged;
    };
    // The threshold is the speed's size, so -6 damages like 6, while 5.9 does not.
    for (const Case& c : {Case{6.0f, true}, Case{-6.0f, true}, Case{5.9f, false}}) {
        SCOPED_TRACE(c.vx);
        SetUp();
        World3Boss_Aqua& a = AquaAt(700.0f);
        cEnemyObjectBase& ice = Spawn(ID_ICE_BULLET, 700.0f, kAquaY);
        ice.m_Hp = ice.m_MaxHp = 100.0f;
        // Zeroed so that her hit can land on this very Move.
        ice.m_InvincibleFrames = 0;
        ice.UpdateHitBox();
        a.m_Vx = c.vx;
        a.Move();  // command 99: nothing but her frame's shared steps
        // One hit takes 10 HP and gives the ice 100 invincibility frames, so one frame of overlap
        // damages it only once; it is not killed.
        EXPECT_FLOAT_EQ(ice.m_Hp, c.damaged ? 90.0f : 100.0f);
        EXPECT_EQ(ice.m_InvincibleFrames, c.damaged ? 100 : 0);
        EXPECT_EQ(ice.m_Dead, 0);
    }
}

// ---- the water ball ----

TEST_F(DuoAquaTest, AWaterBallFliesStraightAndItsVerticalSpeedStaysZero) {
    // Speed 3 with angle 16384 sends the ball straight down.
    cEnemyObjectBase& ball = Spawn(ID_WATER_BALL, 600.0f, 900.0f, 0, 3.0f, 16384.0f);
    EXPECT_EQ(ball.m_Kind, KIND_WATER_BALL);
    EXPECT_EQ(ball.m_HurtsPlayer, 1);
    EXPECT_EQ(ball.m_Damageable, 0);
    Frames(10);
    EXPECT_NEAR(ball.m_X, 600.0f, 0.01f);
    // 10 frames at 3 px each move it 30 px down, from 900 to 930, with x unchanged.
    EXPECT_NEAR(ball.m_Y, 930.0f, 0.01f);
    // The motion comes from speed and angle, so vy is never used and stays 0.
    EXPECT_FLOAT_EQ(ball.m_Vy, 0.0f);
    EXPECT_EQ(ball.m_Dead, 0);
}

TEST_F(DuoAquaTest, ABallPutIntoItsBurstStateRingsOutStraightShotsThenGoes) {
    struct Case {
        float paramB;
        int shots;
    };
    // paramB sets the number of shots, and 0 stands for 6 (the ball's paramB reads 6 afterward). A
    // negative value gives no shots.
    for (const Case& c : {Case{0.0f, 6}, Case{4.0f, 4}, Case{-3.0f, 0}}) {
        SCOPED_TRACE(c.paramB);
        SetUp();
        cEnemyObjectBase& ball = Spawn(ID_WATER_BALL, 600.0f, 900.0f, 0, 3.0f, 0.0f, c.paramB);
        // A few frames of flight first, so the burst starts from a ball already moving.
        Frames(3);
        ball.SetState(1);  // what Marin's parasol does
        m_Sandbox.Frame();
        EXPECT_EQ(ball.m_Dead, 0);
        EXPECT_EQ(ball.m_TouchedElement, 6);
        const auto shots = Bullets(45);
        ASSERT_EQ(static_cast<int>(shots.size()), c.shots);
        for (size_t i = 0; i < shots.size(); ++i) {
            EXPECT_EQ(shots[i]->m_State, 1);  // straight
            // Each shot flies straight at speed 5.
            EXPECT_FLOAT_EQ(shots[i]->m_Vx, 5.0f);
        }
        if (c.paramB == 0.0f) {
            EXPECT_FLOAT_EQ(ball.m_ParamB, 6.0f);
        }
        // Gone one frame later, without a second ring.
        g_CharacterManager.ResetEnemyBullets();
        m_Sandbox.Frame();
        EXPECT_EQ(CountLive(KIND_WATER_BALL), 0);
        EXPECT_EQ(CountBullets(45), 0);
    }
}

TEST_F(DuoAquaTest, OnlyABallThatFallsOfItsOwnBurstsOnMarinsParasol) {
    struct Case {
        const char* what;
        float speed, vy;
        bool bursts;
    };
    const Case cases[] = {
        {"falling by its own vy", 0.0f, 4.0f, true},
        // Kept: a thrown ball flies with vy 0, so the parasol lets it through.
        {"thrown straight down", 3.0f, 0.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        StillMarinAt(700.0f);
        // The ball starts 160 px above Marin, right over her.
        cEnemyObjectBase& ball = Spawn(ID_WATER_BALL, 700.0f, 1000.0f, 0, c.speed, 16384.0f);
        // The first case falls under its own vy with no speed; the second flies down by speed and
        // angle with vy 0.
        ball.m_Vy = c.vy;
        const int frames = FramesUntil(60, [] { return CountBullets(45) > 0; });
        EXPECT_EQ(frames > 0, c.bursts);
        if (c.bursts) {
            EXPECT_EQ(CountBullets(45), 6);
            m_Sandbox.Frame();
            EXPECT_EQ(CountLive(KIND_WATER_BALL), 0);
        }
    }
}

// ---- the heroine's parasol ----

TEST_F(DuoAquaTest, HerFallBouncesOffTheHeroinesParasolOnlyWhenItIsTheActiveMagic) {
    struct Case {
        const char* what;
        int command, fallState;
        // slot0 and slot1 are the heroine's two magic slots, and active picks which one is in use.
        // The parasol counts only when it sits in the active slot.
        int slot0, slot1, active;
        bool bounces;
        int bounceState;
    };
    const Case cases[] = {
        {"stomp, parasol active", 3, 2, MAGIC_AQUA_PARASOL, 0, 0, true, 1},
        {"stomp, parasol in the other slot", 3, 2, MAGIC_AQUA_PARASOL, 0, 1, false, 0},
        {"stomp, no parasol", 3, 2, 0, 0, 0, false, 0},
        {"duo attack's dive, parasol active", 8, 6, 0, MAGIC_AQUA_PARASOL, 1, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        // The still controller starts at timer 200. A bounce sets its timer to 50; without a
        // bounce it stays at 200.
        g_Boss = std::make_unique<cStillController>();
        g_Boss->m_Timer = 200;
        HeroAt(700.0f);
        Hero().m_MagicKind[0] = c.slot0;
        Hero().m_MagicKind[1] = c.slot1;
        Hero().m_ActiveSlot = c.active;
        World3Boss_Aqua& a = AquaAt(700.0f, c.command);
        // She starts 300 px above her standing height, in the falling state of her command: 2 for
        // the stomp, 6 for the duo attack's dive.
        a.m_Y = a.m_PrevY = kAquaY - 300.0f;
        a.m_State = c.fallState;
        a.m_Timer = 39;
        a.m_Facing = 4;
        // She drops from rest, so the first upward velocity can only come from a bounce.
        a.m_Vx = a.m_Vy = 0.0f;
        int bounced = -1;
        const int frames = FramesUntil(60, [&] {
            // The state is recorded on the first frame she moves up; the stomp bounces into 1 and
            // the dive into 0.
            if (a.m_Vy < 0.0f) bounced = a.m_State;
            // The search ends on a bounce or on landing, whichever comes first.
            return bounced >= 0 || a.m_Landed;
        });
        ASSERT_GT(frames, 0);
        if (!c.bounces) {
            EXPECT_EQ(bounced, -1);
            EXPECT_EQ(g_Boss->m_Timer, 200);
            continue;
        }
        EXPECT_EQ(bounced, c.bounceState);
        EXPECT_EQ(a.m_Mode, c.command);
        // A bounce launches her at -13, keeps her in her command and leaves her invincible for
        // more than 15 frames.
        EXPECT_FLOAT_EQ(a.m_Vy, -13.0f);
        EXPECT_EQ(g_Boss->m_Timer, 50);
        EXPECT_GT(a.m_InvincibleFrames, 15);
        // Bounced away from the view's centre side she came from, up into the air.
        EXPECT_LT(a.m_Y, kAquaY - 60.0f);
    }
}

// ---- the duo attack ----

TEST_F(DuoAquaTest, TheDuoAttackJumpsOntoMarinsParasolThenStompsTheHeroine) {
    // Aqua at 450, Marin at 700 and the heroine at 1150, so both jumps go right.
    HeroAt(1150.0f);
    cEnemyObjectBase& marin = StillMarinAt(700.0f);
    World3Boss_Aqua& a = AquaAt(450.0f, 8);
    // FindMarinX finds the still Marin placed above.
    EXPECT_FLOAT_EQ(World3Boss_Aqua::FindMarinX(), 700.0f);
    std::vector<int> states;
    int bubbles = 0;
    float bubbleX = 0.0f;
    const int frames = FramesUntil(600, [&] {
        // Only changes of state are recorded, so the vector lists the order of the steps.
        if (states.empty() || states.back() != a.m_State) states.push_back(a.m_State);
        for (const auto& o : g_CharacterManager.m_StageObjects)
            if (o->m_Kind == KIND_AWA_BIG && !o->m_Dead && bubbles == 0) {
                ++bubbles;
                bubbleX = o->m_PrevX;
            }
        return a.m_State == 7;
    });
    ASSERT_GT(frames, 0);
    // Up to Marin, down onto her parasol, off it at the heroine, down on her.
    const std::vector<int> expect = {1, 2, 5, 6, 7};
    EXPECT_EQ(states, expect);
    EXPECT_EQ(bubbles, 1);
    // The bubble comes out at Marin, within 3 px of her x.
    EXPECT_NEAR(bubbleX, marin.m_X, 3.0f);
    // The final dive lands within 30 px of the heroine.
    EXPECT_NEAR(a.m_X, Hero().m_X, 30.0f);
    m_Sandbox.Frame();
    // The frame after landing brings 4 shock waves and 24 bullets of look 8, twice the two waves
    // of a plain stomp.
    EXPECT_EQ(CountLive(KIND_SHOCK_WAVE), 4);
    EXPECT_EQ(CountBullets(8), 24);
    // She stays in the command, walking at the heroine, until the controller's next one.
    Frames(200);
    EXPECT_EQ(a.m_Mode, 8);
    EXPECT_EQ(a.m_State, 8);
    // Her walk speed while she stays in state 8.
    EXPECT_FLOAT_EQ(std::fabs(a.m_Vx), 3.0f);
}

TEST_F(DuoAquaTest, WithoutMarinTheDuoAttackComesDownOnTheHeroine) {
    // With no Marin her x counts as 0: she jumps left, away from the heroine.
    HeroAt(1700.0f);
    // The heroine is 300 px right of Aqua, yet she goes left toward x 0.
    World3Boss_Aqua& a = AquaAt(1400.0f, 8);
    EXPECT_FLOAT_EQ(World3Boss_Aqua::FindMarinX(), 0.0f);
    std::vector<int> states;
    ASSERT_GT(FramesUntil(400,
                          [&] {
                              if (states.empty() || states.back() != a.m_State) states.push_back(a.m_State);
                              return a.m_State == 3;
                          }),
              0);
    // She never reaches the parasol states 5 and 6; after the jump (1, 2) she falls straight into
    // the stomp, 3.
    EXPECT_EQ(states, (std::vector<int>{1, 2, 3}));
    // She ends more than 500 px left of where she started.
    EXPECT_LT(a.m_X, 1400.0f - 500.0f);
    m_Sandbox.Frame();
    // Two waves, the same as a plain stomp.
    EXPECT_EQ(CountLive(KIND_SHOCK_WAVE), 2);
    ASSERT_GT(FramesUntil(200, [&] { return a.m_Mode == 0; }), 0);
}

// ---- going down and drawing ----

TEST_F(DuoAquaTest, ShotDownSheTakesHerOwnDownPoseWithCoinsAndOneHeartOnce) {
    World3Boss_Aqua& a = AquaAt(900.0f, 99);
    // One frame makes the placed body active before the hit.
    Frames(1);
    ASSERT_EQ(a.m_Active, 1);
    // 8 damage on 5 HP would go below zero, but the HP stops at 0.
    a.m_Hp = 5.0f;
    a.m_Facing = 3;
    a.TakeDamage(8.0f);
    EXPECT_EQ(a.m_Hp, 0.0f);
    EXPECT_EQ(a.m_Facing, 13);  // hers, not Marin's 14/15
    int coins = 0;
    for (const auto& c : g_CharacterManager.m_Coins) coins += c->m_Active != 0;
    EXPECT_EQ(coins, 10);
    // Invincibility is cleared so the second hit lands. The coin count staying at 10 shows the
    // drop happens only once.
    a.m_InvincibleFrames = 0;
    a.TakeDamage(3.0f);
    int again = 0;
    for (const auto& c : g_CharacterManager.m_Coins) again += c->m_Active != 0;
    EXPECT_EQ(again, 10);
    Frames(3);
    // The boss-style defeat of the object step: one heart, the body kept.
    EXPECT_EQ(CountLive(KIND_HEART), 1);
    EXPECT_EQ(CountLive(duo::KIND_AQUA), 1);
    EXPECT_EQ(a.m_Facing, 13);
}

TEST_F(DuoAquaTest, SheIsDrawnAsTheWorldTwoAquaWithTheStandRaisedAndStarsWhenDown) {
    gimmickkit::MakeSpriteSets({SPR_AQUA_1, SPR_AQUA_2, SPR_AQUA_3, SPR_AQUA_4, SPR_AQUA_5, SPR_AQUA_6, SPR_AQUA_7,
                                SPR_DOT_87, SPR_WATER_BALL});
    // With the camera at 0, draw positions equal world positions.
    g_Camera.m_X = g_Camera.m_Y = 0.0f;
    World3Boss_Aqua& a = AquaAt(900.0f);
    // The world-2 Aqua serves as the reference, drawn from the same position, pose and animation
    // frame.
    Boss_2World model;
    // Returns the first queued request in the given sprite set, or null.
    auto body = [](int set) -> const stDrawRequest* {
        for (const stDrawRequest& r : g_DrawQueue)
            if (r.m_Set == SpriteSetAt(set)) return &r;
        return nullptr;
    };
    struct Case {
        int facing, set;
        float raised;
    };
    // Poses 0 and 1 are drawn 4 px higher than the reference; the others are drawn at the same
    // height.
    for (const Case& c : {Case{0, SPR_AQUA_1, 4.0f}, Case{1, SPR_AQUA_1, 4.0f}, Case{3, SPR_AQUA_2, 0.0f},
                          Case{9, SPR_AQUA_3, 0.0f}, Case{11, SPR_AQUA_4, 0.0f}, Case{12, SPR_AQUA_7, 0.0f}}) {
        SCOPED_TRACE(c.facing);
        for (cEnemyObjectBase* o : {static_cast<cEnemyObjectBase*>(&a), static_cast<cEnemyObjectBase*>(&model)}) {
            o->m_PrevX = 900.0f;
            o->m_PrevY = kAquaY;
            o->m_Facing = c.facing;
            o->m_AnimFrame = 2;
            o->m_AnimTimer = 0;
        }
        g_DrawQueue.clear();
        model.Draw();
        ASSERT_NE(body(c.set), nullptr);
        const stDrawRequest expect = *body(c.set);
        g_DrawQueue.clear();
        a.Draw();
        const stDrawRequest* got = body(c.set);
        ASSERT_NE(got, nullptr);
        EXPECT_EQ(got->m_Frame, expect.m_Frame);
        EXPECT_FLOAT_EQ(got->m_X, expect.m_X);
        EXPECT_FLOAT_EQ(got->m_Y, expect.m_Y - c.raised);
        // The SPR_DOT_87 stars are queued only for poses 12 and above.
        EXPECT_EQ(body(SPR_DOT_87) != nullptr, c.facing >= 12);
    }
    // The ball: frame 0 at twice its size, dimmed.
    cEnemyObjectBase& ball = Spawn(ID_WATER_BALL, 600.0f, 900.0f, 0, 3.0f, 0.0f);
    g_DrawQueue.clear();
    ball.Draw();
    const stDrawRequest* b = body(SPR_WATER_BALL);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->m_Frame, 0);
    EXPECT_EQ(b->m_X, 600.0f);
    EXPECT_EQ(b->m_Y, 900.0f);
    EXPECT_EQ(b->m_ScaleX, 2.0f);
    // The same value as GREY in the HUD test.
    EXPECT_EQ(b->m_Color, 0xff404040u);
    gimmickkit::DropSpriteSets();
}

// ---- a seeded run ----

TEST_F(DuoAquaTest, ASeededRunGivesTheSameTraceTwice) {
    auto run = [&](uint32_t seed) {
        // Each run starts from a fresh fixture, with Marin standing still and Aqua in the free
        // command.
        SetUp();
        HeroAt(500.0f);
        StillMarinAt(800.0f);
        World3Boss_Aqua& a = AquaAt(1000.0f, 0);
        // Reseeded after the objects are placed, so both runs draw the same numbers from their
        // first frame on.
        SeedRandom(seed);
        std::vector<std::string> lines;
        for (int f = 0; f < 2400; ++f) {
            m_Sandbox.Frame();
            char buf[128];
            // The random index in each line makes any difference in how many numbers were drawn
            // show up, even when positions still agree.
            std::snprintf(buf, sizeof buf, "%d m%d s%d x%.2f y%.2f id%d objs%zu r%d", f, a.m_Mode, a.m_State, a.m_X,
                          a.m_Y, a.m_Facing, g_CharacterManager.m_StageObjects.size(), GetRandomState().m_Index);
            lines.push_back(buf);
        }
        return lines;
    };
    const auto first = run(5);
    const auto second = run(5);
    ASSERT_EQ(first.size(), second.size());
    // Stops at the first line that differs and reports its frame.
    for (size_t i = 0; i < first.size(); ++i) ASSERT_EQ(first[i], second[i]) << i;
    // The run went through several of her commands.
    int commands = 0;
    for (int m = 1; m <= 8; ++m) {
        // The spaces around the tag keep, say, m2 from matching m20.
        const std::string tag = " m" + std::to_string(m) + " ";
        for (const auto& l : first)
            if (l.find(tag) != std::string::npos) {
                ++commands;
                break;
            }
    }
    // At least three different commands from 1 to 8 appear in the run.
    EXPECT_GE(commands, 3);
}

}  // namespace boss_duoaqua_test
