// Birds: the creators and the level, the small bird's three flights, and each big bird's
// attacks as the shots they spawn over one cycle.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "LandBirdKit.h"
#include "player/MagicKind.h"
#include "stagecore/ObjectMath.h"

namespace {

using landbird::Frames;
using landbird::stShotRecord;

class BirdTest : public landbird::cEnemyTest {
protected:
    void SetUp() override {
        cEnemyTest::SetUp();
        m_Heroine.m_HitOffsetY = 0.0f;
    }
};

TEST_F(BirdTest, CreatorsAndLevel) {
    const landbird::stClassRow rows[] = {
        {42, 42, 18, 20, 20, 1, MAGIC_NONE, MAGIC_NONE, 1, 1, 1.0f, 3.2f, 1, 15},
        {189, 189, 33, 38, 41, 5, MAGIC_NONE, MAGIC_NONE, 1, 1, 3.55f, 40.0f, 3, 35},
        {190, 190, 33, 38, 41, 5, MAGIC_FIRE, MAGIC_FIRE, 1, 1, 3.55f, 40.0f, 4, 45},
        {191, 191, 33, 38, 41, 5, MAGIC_ICE, MAGIC_ICE, 1, 1, 3.55f, 40.0f, 4, 45},
        {192, 192, 33, 38, 41, 5, MAGIC_THUNDER, MAGIC_THUNDER, 1, 1, 3.55f, 40.0f, 4, 45},
        {193, 193, 33, 38, 41, 5, MAGIC_SWORD, MAGIC_SWORD, 1, 1, 7.1f, 80.0f, 4, 45},
    };
    ExpectClassRows(rows);
    for (const auto& r : rows) {
        const auto& a = Spawn(r.id, 400, 300);
        EXPECT_EQ(a.m_ReflectAtEdges, 1);
        // Only the water bird keeps the base's bounce at edges.
        EXPECT_EQ(a.m_BounceAtEdges, r.id == 191 ? 1 : 0);
    }
    EXPECT_EQ(Spawn(42, 400, 300).m_UsesPlatforms, 0);
}

TEST_F(BirdTest, StraightBirdFliesAlongItsAngle) {
    auto& bird = Spawn(42, 400, 300, 0, 3.0f, 16384.0f);
    Run(10);
    EXPECT_FLOAT_EQ(bird.m_X, 400.0f);
    EXPECT_FLOAT_EQ(bird.m_Y, 330.0f);
    EXPECT_FLOAT_EQ(bird.m_Vy, 0.0f);  // it does not ride platforms, so the step is not kept
}

TEST_F(BirdTest, ReaimingBirdTurnsOnlyOutsideTheBoxAndAtMostEvery61Frames) {
    PlaceHeroine(500, 300);
    auto& inside = Spawn(42, 1000, 300, 1, 0.0f, 1000.0f);  // inside 1070 x 720
    auto& outside = Spawn(42, 1100, 300, 1, 0.0f, 1000.0f);
    Run(60);
    EXPECT_FLOAT_EQ(outside.m_ParamA, 1000.0f);
    Run(1);
    EXPECT_FLOAT_EQ(outside.m_ParamA, 32768.0f);  // frame 61: toward her, to its left
    EXPECT_EQ(outside.m_Timer, 0);
    PlaceHeroine(1100, 600);
    Run(60);
    EXPECT_FLOAT_EQ(outside.m_ParamA, 32768.0f);
    Run(1);
    EXPECT_FLOAT_EQ(outside.m_ParamA, 16384.0f);
    Run(200);
    EXPECT_FLOAT_EQ(inside.m_ParamA, 1000.0f);
}

TEST_F(BirdTest, HomingBirdHangsStillAfterItsHomingFrames) {
    PlaceHeroine(900, 300);
    auto& bird = Spawn(42, 400, 300, 2, 2.0f, 0.0f);
    Run(179);
    const float x179 = bird.m_X;
    Run(1);
    EXPECT_GT(bird.m_X, x179);  // frame 180 still homes
    const float x180 = bird.m_X, y180 = bird.m_Y;
    Run(200);
    EXPECT_FLOAT_EQ(bird.m_X, x180);
    EXPECT_FLOAT_EQ(bird.m_Y, y180);
}

TEST_F(BirdTest, WhiteBirdDivesUpOrDownByWhereItIsAtFrame40) {
    struct {
        float birdY, heroineY, angle, dy;
    } const cases[] = {{450, 300, 49152, -1}, {250, 400, 16384, +1}};
    for (const auto& c : cases) {
        m_Box.Load(landbird::FLAT_STAGE);
        m_Frame = 0;
        PlaceHeroine(600, c.heroineY);
        auto& bird = Spawn(189, 600, c.birdY, 1, 2.0f, 0.0f);
        Run(1);
        EXPECT_EQ(bird.m_State, 1);
        EXPECT_EQ(bird.m_BalloonIcon, 1);
        const float y = bird.m_Y;
        Run(38);
        EXPECT_FLOAT_EQ(bird.m_Y, y);  // hovering
        Run(10);
        EXPECT_FLOAT_EQ(bird.m_ParamA, c.angle);
        EXPECT_FLOAT_EQ(bird.m_Y, y + c.dy * 2.0f * 9.0f);  // frames 40..48 of the attack
        PlaceHeroine(600, c.birdY - 1000 * c.dy);  // where she goes afterwards does not matter
        Run(5);
        EXPECT_FLOAT_EQ(bird.m_ParamA, c.angle);
        EXPECT_FLOAT_EQ(bird.m_Y, y + c.dy * 2.0f * 14.0f);
    }
}

TEST_F(BirdTest, FireBirdRingSixStillFireballsLaunchedTogether) {
    PlaceHeroine(900, 300);
    auto& bird = Spawn(190, 600, 300, 0, 0.0f, 0.0f);
    const std::vector<stShotRecord> ring = Run(360);
    ASSERT_EQ(ring.size(), 6u);
    EXPECT_EQ(Frames(ring), (std::vector<int>{260, 280, 300, 320, 340, 360}));
    for (size_t k = 0; k < ring.size(); ++k) {
        const int a = 10922 * static_cast<int>(k + 1);
        EXPECT_NEAR(ring[k].x, 600.0f + objmath::Cos(a) * 80.0f, 1e-3) << k;
        EXPECT_NEAR(ring[k].y, 300.0f + objmath::Sin(a) * 80.0f, 1e-3) << k;
        EXPECT_EQ(ring[k].move, EBMOVE_ACCEL);
        EXPECT_EQ(ring[k].look, 40);
        EXPECT_FLOAT_EQ(ring[k].speed, 0.0f);
        EXPECT_EQ(ring[k].angle, 0);  // toward her at the attack's first frame
        EXPECT_FLOAT_EQ(ring[k].lifetime, 400.0f);
    }
    EXPECT_EQ(bird.m_State, 2);
    // A still look-40 bullet far away and a near bullet of another look stay where they are.
    g_CharacterManager.SpawnEnemyBullet(800, 300, EBMOVE_ACCEL, 40, 0, 0, 0, 0, 0, 0, 1.0f);
    EnemyBullet& far = *g_CharacterManager.m_EnemyBullets[g_CharacterManager.m_EnemyBulletCursor - 1];
    g_CharacterManager.SpawnEnemyBullet(610, 300, EBMOVE_ACCEL, 39, 0, 0, 0, 0, 0, 0, 1.0f);
    EnemyBullet& other = *g_CharacterManager.m_EnemyBullets[g_CharacterManager.m_EnemyBulletCursor - 1];
    Run(29);
    EXPECT_FLOAT_EQ(g_CharacterManager.m_EnemyBullets[0]->m_Vx, 0.0f);
    Run(1);  // frame 30 of the release
    for (int i = 0; i < 6; ++i) {
        EXPECT_FLOAT_EQ(g_CharacterManager.m_EnemyBullets[i]->m_Vx, 3.0f) << i;
        EXPECT_FLOAT_EQ(g_CharacterManager.m_EnemyBullets[i]->m_MapFloat[0], 0.04f) << i;
    }
    EXPECT_FLOAT_EQ(far.m_Vx, 0.0f);
    EXPECT_FLOAT_EQ(other.m_Vx, 0.0f);
    Run(90);
    EXPECT_EQ(bird.m_State, 0);
}

TEST_F(BirdTest, FireBirdFansAndVolley) {
    // Mode 1: the heroine below it; the fan goes down at frame 30 of the attack.
    PlaceHeroine(600, 500);
    auto& down = Spawn(190, 600, 300, 1, 1.0f, 0.0f);
    std::vector<stShotRecord> fan = Run(31);
    ASSERT_EQ(fan.size(), 3u);
    const int angles[] = {16384, 16384 - 1500, 16384 + 1500};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(fan[i].frame, 31);
        EXPECT_EQ(fan[i].angle, angles[i]);
        EXPECT_FLOAT_EQ(fan[i].speed, 4.0f);
        EXPECT_FLOAT_EQ(fan[i].step, 0.04f);
        EXPECT_FLOAT_EQ(fan[i].lifetime, 200.0f);
        // Facing 11 (the heroine not to its right): the origin is 15 px to its left, 25 up.
        EXPECT_FLOAT_EQ(fan[i].x, 586.0f);  // it cruised 1 px on its first frame
        EXPECT_FLOAT_EQ(fan[i].y, 275.0f);
    }
    const float y = down.m_Y;
    Run(209);
    EXPECT_FLOAT_EQ(down.m_Y, y);  // it hovers up to frame 239 of the attack
    Run(1);
    EXPECT_FLOAT_EQ(down.m_Y, y + 1.0f);  // then leaves along the fan

    // Mode 3: six aimed shots, frames 30 to 105 of the attack, scattered by up to 2000.
    m_Box.Load(landbird::FLAT_STAGE);
    m_Frame = 0;
    PlaceHeroine(900, 300);
    auto& volley = Spawn(190, 600, 300, 3, 1.0f, 0.0f);
    const std::vector<stShotRecord> shots = Run(420);
    EXPECT_EQ(Frames(shots), (std::vector<int>{210, 225, 240, 255, 270, 285}));
    for (const auto& s : shots) {
        EXPECT_EQ(s.look, 40);
        EXPECT_FLOAT_EQ(s.speed, 2.0f);
        EXPECT_FLOAT_EQ(s.lifetime, 250.0f);
        const int d = s.angle - static_cast<int>(volley.m_ParamA);
        EXPECT_TRUE(d >= -2000 && d <= 2000) << d;
    }
    EXPECT_EQ(volley.m_State, 0);  // back to cruising at frame 240 of the attack
}

TEST_F(BirdTest, WaterBirdRingsAndLobs) {
    auto& rings = Spawn(191, 600, 300, 0, 0.0f, 0.0f);
    std::vector<stShotRecord> shots = Run(440);
    ASSERT_EQ(shots.size(), 42u);
    for (size_t i = 0; i < shots.size(); ++i) {
        EXPECT_EQ(shots[i].frame, 276 + 9 * static_cast<int>(i / 6)) << i;
        EXPECT_EQ(shots[i].angle, 10922 * static_cast<int>(i % 6)) << i;
        EXPECT_EQ(shots[i].look, 1);
        EXPECT_FLOAT_EQ(shots[i].lifetime, 90.0f);
        EXPECT_FLOAT_EQ(shots[i].y, 304.0f);
    }
    EXPECT_EQ(rings.m_State, 0);  // frame 200 of the attack ends it

    m_Box.Load(landbird::FLAT_STAGE);
    m_Frame = 0;
    Spawn(191, 600, 300, 1, 0.0f, 0.0f);
    shots = Run(440);
    EXPECT_EQ(Frames(shots), (std::vector<int>{276, 285, 294, 303, 312, 321, 330, 339, 348}));
    for (const auto& s : shots) {
        EXPECT_EQ(s.move, EBMOVE_LOB);
        EXPECT_EQ(s.look, 8);
        EXPECT_FLOAT_EQ(s.y, 250.0f);
        EXPECT_TRUE(s.angle >= 46152 && s.angle <= 52152) << s.angle;
    }
}

TEST_F(BirdTest, ThunderBirdCurvesSpeedFanAndLightning) {
    PlaceHeroine(900, 300);
    Spawn(192, 600, 300, 0, 0.0f, 0.0f);  // m_ParamB 0: 240 cruising frames
    std::vector<stShotRecord> shots = Run(300);
    ASSERT_EQ(shots.size(), 3u);
    const int turns[] = {0, 21845, 43690};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(shots[i].frame, 270);
        EXPECT_EQ(shots[i].move, EBMOVE_CURVE);
        EXPECT_EQ(shots[i].angle, turns[i]);
        EXPECT_FLOAT_EQ(shots[i].step, 450.0f);
        EXPECT_FLOAT_EQ(shots[i].lifetime, 400.0f);
        EXPECT_EQ(shots[i].turnFrames, 78);
    }

    m_Box.Load(landbird::FLAT_STAGE);
    m_Frame = 0;
    Spawn(192, 600, 300, 2, 0.0f, 0.0f, 100.0f);
    shots = Run(200);
    ASSERT_EQ(shots.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(shots[i].frame, 130);
        EXPECT_FLOAT_EQ(shots[i].speed, 2.0f * static_cast<float>(i + 1));
        EXPECT_FLOAT_EQ(shots[i].x, 580.0f);  // a bird at rest cruises facing left: 20 px to its left
        EXPECT_FLOAT_EQ(shots[i].y, 285.0f);
        EXPECT_EQ(shots[i].turnFrames, 240);
        EXPECT_FLOAT_EQ(shots[i].lifetime, 240.0f);
    }

    // Mode 1: not before 61 cruising frames, and only with her within 60 px sideways.
    m_Box.Load(landbird::FLAT_STAGE);
    m_Frame = 0;
    PlaceHeroine(1200, 500);
    auto& bolt = Spawn(192, 600, 300, 1, 0.0f, 0.0f);
    Run(100);
    EXPECT_EQ(bolt.m_State, 0);
    PlaceHeroine(640, 500);
    shots = Run(1);
    EXPECT_EQ(bolt.m_State, 1);
    shots = Run(200);
    EXPECT_EQ(Frames(shots), (std::vector<int>{141, 161, 181}));
    for (const auto& s : shots) {
        EXPECT_FLOAT_EQ(s.y, g_StageScene.m_View[2] - 160.0f);
        EXPECT_TRUE(s.x >= 540.0f && s.x <= 660.0f) << s.x;
        EXPECT_EQ(s.angle, 16384);
        EXPECT_FLOAT_EQ(s.speed, 16.0f);
    }
}

TEST_F(BirdTest, MagicSwitchByModeOnceOnly) {
    struct {
        int id, mode, magic;
    } const cases[] = {{192, 0, MAGIC_FORCE_RING}, {192, 1, MAGIC_THUNDER}, {192, 2, MAGIC_FORCE_RING},
                       {193, 0, MAGIC_SLOW},       {193, 1, MAGIC_ARROW},   {193, 2, MAGIC_SLOW},
                       {193, 3, MAGIC_SLOW},       {193, 7, MAGIC_SLOW},    {192, 7, MAGIC_THUNDER}};
    for (const auto& c : cases) {
        auto& b = Spawn(c.id, 600, 300, c.mode, 0.0f, 0.0f, 0.0f, 0, 1.0f);
        Run(1);
        EXPECT_EQ(b.m_CarriedMagic, c.magic) << c.id << " mode " << c.mode;
        EXPECT_EQ(b.m_InitialMagic, c.magic);
        EXPECT_FLOAT_EQ(b.m_MapFloat[0], 2.0f);
        b.m_CarriedMagic = MAGIC_NONE;  // knocked out by a plain shot
        Run(1);
        EXPECT_EQ(b.m_CarriedMagic, MAGIC_NONE);
        b.m_Dead = 1;
    }
}

TEST_F(BirdTest, StrongBirdAimedShotRingAndCharge) {
    PlaceHeroine(900, 300);
    Spawn(193, 600, 300, 0, 0.0f, 0.0f);
    std::vector<stShotRecord> shots = Run(320);
    ASSERT_EQ(shots.size(), 1u);
    EXPECT_EQ(shots[0].frame, 300);
    EXPECT_EQ(shots[0].look, 28);
    EXPECT_EQ(shots[0].angle, 0);
    EXPECT_FLOAT_EQ(shots[0].lifetime, 600.0f);
    EXPECT_FLOAT_EQ(shots[0].y, 304.0f);

    m_Box.Load(landbird::FLAT_STAGE);
    m_Frame = 0;
    Spawn(193, 600, 300, 1, 0.0f, 0.0f);
    shots = Run(320);
    ASSERT_EQ(shots.size(), 10u);
    for (int k = 0; k < 10; ++k) {
        EXPECT_EQ(shots[k].angle, 6553 * k);
        EXPECT_EQ(shots[k].look, 38);
        EXPECT_FLOAT_EQ(shots[k].y, 290.0f);
    }

    // Mode 3 cruises at twice its speed and charges from frame 40 of the attack, for good.
    m_Box.Load(landbird::FLAT_STAGE);
    m_Frame = 0;
    PlaceHeroine(900, 500);
    auto& charge = Spawn(193, 400, 300, 3, 1.0f, 0.0f);
    Run(10);
    EXPECT_FLOAT_EQ(charge.m_X, 420.0f);
    Run(110);
    EXPECT_EQ(charge.m_State, 1);
    EXPECT_EQ(charge.m_TintR, 64);  // no flash before a charge
    const float x = charge.m_X, y = charge.m_Y;
    Run(39);
    EXPECT_FLOAT_EQ(charge.m_X, x);
    Run(1);
    EXPECT_GT(charge.m_X, x);
    EXPECT_GT(charge.m_Y, y);
    Run(300);
    EXPECT_EQ(charge.m_State, 1);
}

}  // namespace
