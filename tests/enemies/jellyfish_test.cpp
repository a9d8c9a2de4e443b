// The jellyfish: creator rows, the walks per mode, hops and ledge jumps, the ledge turn, the
// wait for the heroine, the discharge timeline, the large ones' push, the carried magic and the
// picture.
#include <cmath>

#include "KurageKit.h"
#include "framework/draw/DrawQueue.h"
#include "player/MagicKind.h"

namespace jellyfish_test {

using kuragekit::EnemyTest;
using kuragekit::stPlace;

// Surface heights the tests assume for the loaded layout: a jellyfish standing on one has its
// centre at the top minus its half height, so 400 - 20 = 380 for a small one and 400 - 37 = 363
// for a large one.
constexpr float FLOOR_TOP = 400.0f;
constexpr float LEDGE_TOP = 240.0f;

// Every test starts with the object box loaded from kuragekit::FLOOR_LAYOUT; the floor, the ledge
// and the gaps the tests walk into all come from that layout.
class Jellyfish : public EnemyTest {
protected:
    void SetUp() override {
        EnemyTest::SetUp();
        std::string error;
        // A fatal failure here skips the test body, so no case runs on an empty box; the loader's
        // message is printed with the failure.
        ASSERT_TRUE(m_Box.Load(kuragekit::FLOOR_LAYOUT, &error)) << error;
    }
};

// Each row is one creator id checked right after spawning at levels 1 and 10, with no frame run.
// Ids 1 and 44 both make kind 1, and 112 is the only row with doubled HP and two extra coins.
TEST_F(Jellyfish, CreatorRowsAtLevelOneAndTen) {
    struct Row {
        int id, kind;
        float radius, half, hp1, hp10;
        int exp1, exp10, coins;
        uint8_t hurts, stompable, stayInMap;
        // The kind of magic the jellyfish carries; only id 113 carries one, and no row starts with
        // an initial magic.
        int magic;
    };
    // Creator HP 0.3 gives 1 at level 1 (0.213, raised to the floor) and 2.4 at level 10;
    // experience 1 at level 1 gives none.
    const Row rows[] = {
        {1, 1, 16, 20, 1.0f, 2.4f, 0, 10, 1, 1, 1, 0, 0},
        {44, 1, 16, 20, 1.0f, 2.4f, 0, 10, 1, 1, 1, 0, 0},
        {2, 2, 16, 20, 1.0f, 2.4f, 0, 10, 1, 1, 1, 1, 0},
        {3, 3, 16, 20, 1.0f, 2.4f, 0, 10, 1, 1, 1, 1, 0},
        {4, 4, 16, 20, 1.0f, 2.4f, 0, 10, 1, 1, 1, 1, 0},
        {5, 5, 16, 20, 3.55f, 40.0f, 1, 20, 5, 1, 1, 1, 0},
        {6, 6, 16, 20, 1.0f, 2.4f, 1, 15, 1, 1, 1, 1, 0},
        {7, 7, 16, 20, 1.0f, 2.4f, 0, 10, 1, 1, 1, 1, 0},
        {108, 108, 35, 37, 7.1f, 80.0f, 2, 25, 9, 0, 0, 1, 0},
        {109, 109, 35, 37, 7.1f, 80.0f, 2, 25, 9, 0, 0, 1, 0},
        {110, 110, 35, 37, 7.1f, 80.0f, 2, 25, 9, 0, 0, 1, 0},
        {111, 111, 35, 37, 7.1f, 80.0f, 2, 25, 9, 0, 0, 1, 0},
        {112, 112, 35, 37, 14.2f, 160.0f, 3, 40, 9 + 2, 0, 1, 1, 0},
        {113, 113, 35, 37, 7.1f, 80.0f, 3, 35, 9, 0, 0, 1, MAGIC_SPARK},
    };
    // The object list is not cleared between spawns, but no frame runs, so earlier objects cannot
    // change the fields of the new one.
    for (const Row& r : rows) {
        for (int level : {1, 10}) {
            cEnemyObjectBase& o = Spawn(r.id, 100, 100, {}, level);
            SCOPED_TRACE(testing::Message() << "id " << r.id << " level " << level);
            EXPECT_EQ(o.m_Level, level);
            EXPECT_EQ(o.m_Kind, r.kind);
            EXPECT_EQ(o.m_Facing, 0);
            EXPECT_EQ(o.m_Radius, r.radius);
            EXPECT_EQ(o.m_HalfX, r.half);
            EXPECT_EQ(o.m_HalfH, r.half);
            // HP comes from a per-level float scaling, so it is compared within 1e-4; max HP must
            // equal HP at creation.
            EXPECT_NEAR(o.m_Hp, level == 1 ? r.hp1 : r.hp10, 1e-4);
            EXPECT_EQ(o.m_MaxHp, o.m_Hp);
            EXPECT_EQ(o.m_Exp, level == 1 ? r.exp1 : r.exp10);
            EXPECT_EQ(o.m_DropCoins[0], r.coins);
            EXPECT_EQ(o.m_DropLifeUp, 0);
            EXPECT_EQ(o.m_HurtsPlayer, r.hurts);
            EXPECT_EQ(o.m_Stompable, r.stompable);
            EXPECT_EQ(o.m_StayInMap, r.stayInMap);
            EXPECT_EQ(o.m_Damageable, 1);
            EXPECT_EQ(o.m_Platform, 1);
            EXPECT_EQ(o.m_BounceAtEdges, 1);
            EXPECT_EQ(o.m_CarriedMagic, r.magic);
            EXPECT_EQ(o.m_InitialMagic, 0);
        }
    }
}

// A case is an id, a placement mode, and whether 40 frames at speed 2 move it at all. Hangers must
// keep their exact spawn point.
TEST_F(Jellyfish, WalksOrHangsByMode) {
    struct Case {
        int id, mode;
        bool walks;
    };
    const Case cases[] = {
        {1, 0, true},   {1, 3, true},   {2, 0, true},   {2, 1, false},  {2, 2, true},   {2, 3, false},
        {3, 0, true},   {4, 0, true},   {5, 0, true},   {5, 1, false},  {6, 0, true},   {6, 1, false},
        {6, 2, true},   {7, 0, false},  {108, 4, true}, {109, 7, true}, {110, 1, true}, {111, 1, true},
        {112, 0, true}, {112, 2, false}, {113, 2, true}, {113, 3, false},
    };
    for (const Case& c : cases) {
        g_CharacterManager.m_StageObjects.clear();
        // Spawned at y 300, well above the floor's standing height of 380, so a walker is also
        // expected to fall.
        cEnemyObjectBase& o = Spawn(c.id, 200, 300, {c.mode, 2.0f});
        // 40 frames at 2 px would cover 80 px; the test asks for only 60, so a walker that turns
        // once on the way still passes.
        Run(40);
        SCOPED_TRACE(testing::Message() << "id " << c.id << " mode " << c.mode);
        if (c.walks) {
            // Walkers turned by a ledge test in the air go the other way.
            EXPECT_GE(std::fabs(o.m_X - 200.0f), 60.0f);
            EXPECT_NE(o.m_Y, 300.0f);
        } else {
            EXPECT_EQ(o.m_X, 200.0f);
            EXPECT_EQ(o.m_Y, 300.0f);
        }
    }
}

// Spawned at x 100 going left at 3 px per frame, so 60 frames would reach 100 - 180 = -80. Mode 0
// must go past x 0, while mode 1 must stay inside and end up moving right.
TEST_F(Jellyfish, NormalKurageLeavesTheMapUnlessModeOne) {
    for (int mode : {0, 1}) {
        g_CharacterManager.m_StageObjects.clear();
        cEnemyObjectBase& o = Spawn(1, 100, FLOOR_TOP - 20, {mode, -3.0f});
        float minX = o.m_X;
        for (int f = 0; f < 60; ++f) {
            Frame();
            minX = std::min(minX, o.m_X);
        }
        if (mode == 0) {
            EXPECT_LT(minX, 0.0f);
        } else {
            EXPECT_GE(minX, 0.0f);
            EXPECT_GT(o.m_Vx, 0.0f);  // turned at the edge
        }
    }
}

// A case gives one Move's vertical speed and parameter A from a standstill. For id 3, a parameter
// A of 0 becomes -10 and the speed is -10 + 0.3 = -9.7. A given -14 is kept and gives -13.7, and
// reversed gravity mirrors it to 9.7.
TEST_F(Jellyfish, HopsAndLedgeJumpsSetTheVerticalSpeed) {
    struct Case {
        int id, gravity;
        float paramA;
        float vyAfter, paramAAfter;
    };
    // The hop is -9 whatever the gravity; the ledge jump follows the gravity, then the walk's
    // 0.3 step is added.
    const Case cases[] = {
        {4, 1, 0.0f, -9.0f, 0.0f},      {4, -1, 0.0f, -9.0f, 0.0f},     {110, -1, 0.0f, -9.0f, 0.0f},
        {3, 1, 0.0f, -9.7f, -10.0f},    {3, 1, -14.0f, -13.7f, -14.0f}, {3, -1, 0.0f, 9.7f, -10.0f},
        {111, 1, 0.0f, -9.7f, -10.0f},
    };
    for (const Case& c : cases) {
        // The gravity sign is global and is set anew for every case, so no case depends on the one
        // before.
        g_GravitySign = c.gravity;
        cEnemyObjectBase& o = Spawn(c.id, 200, 100, {0, 0.0f, c.paramA});
        o.m_Landed = 1;  // at a ledge: with no speed nothing supports the leading corner
        // A single Move rather than a frame, so the speed holds exactly the jump plus one walk
        // step.
        o.Move();
        EXPECT_NEAR(o.m_Vy, c.vyAfter, 1e-4) << c.id << " g " << c.gravity;
        EXPECT_EQ(o.m_ParamA, c.paramAAfter) << c.id;
    }
}

// Going right at 3 px from x 1100 for 120 frames gives up to 360 px. A jumper must be past x 1360
// and standing on the floor, while a walker must be gone or below it.
TEST_F(Jellyfish, LedgeJumperClearsTheGapWhereAWalkerFalls) {
    struct Case {
        int id;
        bool crosses;
    };
    for (const Case& c : {Case{3, true}, Case{111, true}, Case{1, false}}) {
        g_CharacterManager.m_StageObjects.clear();
        cEnemyObjectBase& o = Spawn(c.id, 1100, 300, {0, 3.0f});
        // Kept as an id: a fallen object can leave the list, and Find then returns null instead of
        // the reference going stale.
        const int id = o.m_Id;
        Run(120);
        cEnemyObjectBase* after = Find(id);
        if (c.crosses) {
            ASSERT_NE(after, nullptr);
            EXPECT_GT(after->m_X, 1360.0f) << c.id;
            EXPECT_NEAR(after->m_Y + after->m_HalfH, FLOOR_TOP, 0.5f) << c.id;
        } else {
            EXPECT_TRUE(after == nullptr || after->m_Y > FLOOR_TOP) << c.id;
        }
    }
}

// A stayer must change direction at least four times in 300 frames and never sink below its
// standing height on the ledge. Id 1 walks off instead.
TEST_F(Jellyfish, LedgeTurnKeepsItOnItsPlatform) {
    struct Case {
        int id, mode;
        bool stays;
    };
    for (const Case& c : {Case{2, 0, true}, Case{2, 2, true}, Case{109, 0, true}, Case{1, 0, false}}) {
        g_CharacterManager.m_StageObjects.clear();
        // Half heights as in the creator rows: 37 for the large id 109, 20 for the small ones.
        const float half = c.id == 109 ? 37.0f : 20.0f;
        cEnemyObjectBase& o = Spawn(c.id, 500, LEDGE_TOP - half, {c.mode, 2.0f});
        const int id = o.m_Id;
        int turns = 0;
        float lastVx = 2.0f, maxY = 0.0f;
        for (int f = 0; f < 300; ++f) {
            Frame();
            cEnemyObjectBase* p = Find(id);
            if (!p) break;
            if (p->m_Vx != lastVx) ++turns;
            lastVx = p->m_Vx;
            maxY = std::max(maxY, p->m_Y);
        }
        if (c.stays) {
            EXPECT_GE(turns, 4) << c.id;
            EXPECT_NEAR(maxY, LEDGE_TOP - half, 0.5f) << c.id;
        } else {
            EXPECT_GT(maxY, LEDGE_TOP) << c.id;
        }
    }
}

// Each falls from x 1280 with no speed. Id 1 must be gone or have no HP; the others must be more
// than 120 px below the map with HP left.
TEST_F(Jellyfish, OnlyTheBaseHitKillsAFallBelowTheMap) {
    struct Case {
        int id;
        bool survives;
    };
    for (const Case& c : {Case{1, false}, Case{2, true}, Case{108, true}, Case{109, true}}) {
        g_CharacterManager.m_StageObjects.clear();
        const int id = Spawn(c.id, 1280, 300, {0, 0.0f}).m_Id;
        Run(90);
        cEnemyObjectBase* o = Find(id);
        if (c.survives) {
            ASSERT_NE(o, nullptr) << c.id;
            EXPECT_GT(o->m_Y, static_cast<float>(g_MapHeightPx + 120)) << c.id;
            EXPECT_GT(o->m_Hp, 0.0f) << c.id;
        } else {
            EXPECT_TRUE(o == nullptr || o->m_Hp <= 0.0f) << c.id;
        }
    }
}

// Id 7 waits until the heroine is within parameter A, where 0 stands for 200. From x 800, a
// heroine at 1000 starts it and 1001 does not; with 100, 900 starts it and 901 does not. A heroine
// on the left makes it walk at -3.
TEST_F(Jellyfish, DistanceKurageWaitsForTheHeroineThenWalksForGood) {
    struct Case {
        float sight, heroineX;
        bool starts;
        float vx;
    };
    const Case cases[] = {
        {0, 1001, false, 3}, {0, 1000, true, 3}, {0, 600, true, -3}, {100, 901, false, 3}, {100, 900, true, 3},
    };
    for (const Case& c : cases) {
        g_CharacterManager.m_StageObjects.clear();
        PutHeroine(c.heroineX, 380);
        cEnemyObjectBase& o = Spawn(7, 800, 380, {0, 3.0f, c.sight});
        Run(5);
        EXPECT_EQ(o.m_State, c.starts ? 1 : 0) << c.sight << " " << c.heroineX;
        EXPECT_EQ(o.m_Vx, c.vx) << c.sight << " " << c.heroineX;
        EXPECT_EQ(o.m_ParamA, c.sight == 0 ? 200.0f : c.sight);
        if (!c.starts) {
            EXPECT_EQ(o.m_X, 800.0f);
        }
    }
    // Once walking it never stops, even when she leaves.
    PutHeroine(3500, 380);
    // The last case's object: it has started and walks right at 3 px, so 10 frames must add
    // exactly 30 px.
    cEnemyObjectBase& o = *g_CharacterManager.m_StageObjects.back();
    const float x = o.m_X;
    Run(10);
    EXPECT_FLOAT_EQ(o.m_X, x + 30.0f);
}

// Checks fall on frames 10, 20 and so on. A discharge lasts 150 frames and the next can start 160
// frames after it ends, so starts are 310 apart: 10 and 320. A heroine 142 px away is missed at
// frame 10; she moves to 141 px at frame 15 and is caught at 20.
TEST_F(Jellyfish, DischargeChecksEveryTenFramesAndWaitsOneSixtyAfter) {
    struct Case {
        int id;
        float heroineFrom, heroineTo;  // her x, and from frame 15 on
        std::vector<int> starts;      // frames a discharge starts, of 400
    };
    const Case cases[] = {
        {6, 900, 900, {10, 320}},
        {6, 942, 941, {20, 330}},  // 142 px is too far, 141 near enough
        {6, 942, 942, {}},
        {113, 900, 900, {10, 320}},
    };
    for (const Case& c : cases) {
        g_CharacterManager.m_StageObjects.clear();
        g_CharacterManager.ResetEffects();
        // Every case counts its frames from 0 again, as the expected starts at 10 and 20 assume.
        m_Frame = 0;
        PutHeroine(c.heroineFrom, 380);
        // Each kind stands on the floor: 380 for the small one, 363 for the large one.
        cEnemyObjectBase& o = Spawn(c.id, 800, c.id == 6 ? 380 : 363, {0, 0.0f});
        std::vector<int> starts;
        int prev = 0;
        for (int f = 1; f <= 400; ++f) {
            if (f == 15) PutHeroine(c.heroineTo, 380);
            Frame();
            // Only the change from state 0 to 1 counts as a start, not each frame of discharging.
            if (o.m_State == 1 && prev == 0) starts.push_back(f);
            // The flags follow the state from its first Move on: it cannot be stomped while
            // discharging, and the large one hurts only then.
            if (o.m_State == 1 && prev == 1) {
                EXPECT_EQ(o.m_Platform, 0);
                EXPECT_EQ(o.m_HurtsPlayer, 1);
            } else if (o.m_State == 0 && prev == 0 && f > 1) {
                EXPECT_EQ(o.m_Platform, 1);
                EXPECT_EQ(o.m_HurtsPlayer, c.id == 6 ? 1 : 0);
            }
            // The effect count is cleared only at the start of each case, so 150 frames with two
            // effects every third frame give 50 of each.
            if (!starts.empty() && f == starts[0] + 150) {
                // Two effects every third frame of the 150.
                EXPECT_EQ(CountEffects(56), 50);
                EXPECT_EQ(CountEffects(52), 50);
                EXPECT_EQ(o.m_State, 0);
            }
            prev = o.m_State;
        }
        EXPECT_EQ(starts, c.starts) << c.id << " " << c.heroineFrom;
    }
}

// Starting at x 570 on the ledge going right at 2 px, 40 frames reach the ledge's end. Only a
// parameter A of 1 makes it turn there.
TEST_F(Jellyfish, SmallDischargerTurnsAtALedgeOnlyWhenAsked) {
    for (float turn : {0.0f, 1.0f}) {
        g_CharacterManager.m_StageObjects.clear();
        cEnemyObjectBase& o = Spawn(6, 570, LEDGE_TOP - 20, {0, 2.0f, turn});
        bool turned = false;
        for (int f = 0; f < 40; ++f) {
            Frame();
            turned = turned || o.m_Vx < 0.0f;
        }
        EXPECT_EQ(turned, turn >= 1.0f);
    }
}

// Within 40 px the heroine is pushed at 13 px per frame away from it. At 41 px, or while her magic
// makes her invincible, she is not pushed. Each push starts one effect 69 and six effect 57.
TEST_F(Jellyfish, LargeOnesPushTheHeroineAwayUnlessHerMagicShieldsHer) {
    struct Case {
        int id;
        float dx;
        int shield;
        float vx;
    };
    const Case cases[] = {
        {108, 30, 0, 13}, {108, -30, 0, -13}, {108, 40, 0, 13}, {108, 41, 0, 0}, {108, 30, 100, 0},
        {109, 30, 0, 13}, {110, 30, 0, 13},   {111, 30, 0, 13}, {112, 30, 0, 13}, {113, 30, 0, 13},
        {1, 30, 0, 0},  // small ones hurt instead
    };
    for (const Case& c : cases) {
        g_CharacterManager.m_StageObjects.clear();
        g_CharacterManager.ResetEffects();
        const float y = c.id == 1 ? 380 : 363;
        cEnemyObjectBase& o = Spawn(c.id, 800, y, {1, 0.0f});
        o.m_Landed = 0;
        for (int f = 0; f < 3; ++f) {
            // She is put back every frame, so each of the three frames pushes from the same
            // distance.
            PutHeroine(800 + c.dx, y);
            m_Heroine.m_InvincibleMagicFrames = c.shield;
            Frame();
            EXPECT_EQ(m_Heroine.m_Vx, c.vx) << c.id << " " << c.dx << " frame " << f;
        }
        const int pushes = c.vx != 0 ? 3 : 0;
        EXPECT_EQ(CountEffects(69), pushes) << c.id;
        EXPECT_EQ(CountEffects(57), 6 * pushes) << c.id;
    }
}

// A fire shot only damages, while a shot with no magic takes the spark out. The taken spark
// appears as one new object of kind 13 whose mode is the spark's magic kind.
TEST_F(Jellyfish, PlainShotKnocksTheSparkOutOfTheLargeDischarger) {
    cEnemyObjectBase& o = Spawn(113, 800, 363, {1, 0.0f});
    ShotAt(800, 363, MAGIC_FIRE, 4);
    Frame();
    EXPECT_EQ(o.m_CarriedMagic, MAGIC_SPARK);  // another kind only damages
    ASSERT_TRUE(s_Spawns.empty());
    // Clears the fire shot, so only the plain shot can hit on the next frame.
    g_CharacterManager.ResetPlayerBullets();
    ShotAt(800, 363, MAGIC_NONE, 1);
    Frame();
    EXPECT_EQ(o.m_CarriedMagic, 0);
    ASSERT_EQ(s_Spawns.size(), 1u);
    EXPECT_EQ(s_Spawns[0].kind, 13);
    EXPECT_EQ(s_Spawns[0].mode, MAGIC_SPARK);
    // Kept: the creator sets only the carried kind, so a respawn brings none back.
    o.m_CarriedMagic = MAGIC_SPARK;
    o.Respawn();
    EXPECT_EQ(o.m_CarriedMagic, 0);
}

// Draw advances the frame once the timer reaches the period. At 2 px that is 5, so timer 5 steps
// and 4 does not; id 113 uses 9 - 2 = 7 and draws at double scale. Facing 2 is right, and 3 is
// left or standing. Only the small normal one draws 2 px lower.
TEST_F(Jellyfish, PictureFacesTheWalkAndStepsFasterWhenFaster) {
    gimmickkit::MakeSpriteSets({SPR_NORMAL_KURAGE, SPR_BIRIBIRI_KURAGE, SPR_TOUGH_KURAGE});
    struct Case {
        int id;
        float vx;
        int animTimer, frameBefore, frameAfter, facing;
        float scale, offsetY;
        int set;
    };
    const Case cases[] = {
        {1, 2.0f, 5, 0, 1, 2, 1.0f, 2.0f, SPR_NORMAL_KURAGE},     // period 5
        {1, 2.0f, 4, 0, 0, 2, 1.0f, 2.0f, SPR_NORMAL_KURAGE},
        {1, -6.5f, 2, 3, 0, 3, 1.0f, 2.0f, SPR_NORMAL_KURAGE},    // period at least 2; wraps after 3
        {1, 0.0f, 7, 1, 2, 3, 1.0f, 2.0f, SPR_NORMAL_KURAGE},     // standing: faces left
        {5, 2.0f, 5, 0, 1, 2, 1.0f, 0.0f, SPR_TOUGH_KURAGE},
        {113, 2.0f, 6, 0, 0, 2, 2.0f, 0.0f, SPR_BIRIBIRI_KURAGE}, // period 9 - 2 = 7
        {113, 2.0f, 7, 0, 1, 2, 2.0f, 0.0f, SPR_BIRIBIRI_KURAGE},
        {112, 2.0f, 5, 0, 1, 2, 2.0f, 0.0f, SPR_TOUGH_KURAGE},
    };
    for (const Case& c : cases) {
        // Objects pile up across cases, but Draw is called only on the new one, which must put
        // exactly one request in the cleared queue.
        cEnemyObjectBase& o = Spawn(c.id, 300, 200);
        o.m_Vx = c.vx;
        o.m_AnimTimer = c.animTimer;
        o.m_AnimFrame = static_cast<int16_t>(c.frameBefore);
        g_DrawQueue.clear();
        o.Draw();
        SCOPED_TRACE(testing::Message() << c.id << " vx " << c.vx << " timer " << c.animTimer);
        EXPECT_EQ(o.m_AnimFrame, c.frameAfter);
        EXPECT_EQ(o.m_Facing, c.facing);
        EXPECT_EQ(o.m_Scale, c.scale);
        EXPECT_EQ(o.m_DrawOffsetY, c.offsetY);
        ASSERT_EQ(g_DrawQueue.size(), 1u);
        EXPECT_EQ(g_DrawQueue[0].m_Set, g_SpriteSets[c.set].get());
        EXPECT_EQ(g_DrawQueue[0].m_Frame, c.frameAfter);
        EXPECT_EQ(g_DrawQueue[0].m_ScaleX, c.scale);
    }
    gimmickkit::DropSpriteSets();
}

}  // namespace jellyfish_test
