// The wind gust, the shock wave, the bomb and the bursting shell, placed by factory id and run
// through the stage's object passes.
#include <gtest/gtest.h>

#include <algorithm>

#include "ProjectileKit.h"

namespace projectile_blast_test {

using projectilekit::ProjectileTest;

// Each test places one wind, shock wave, bomb or shell, often one case per loop pass, steps frames
// and reads the object's state, radius and lifetime, the heroine's speed and push, draw requests,
// spawned enemy bullets, effects and the sound log. Loops clear g_CharacterManager.m_StageObjects
// and, where a case counts them, effects, enemy bullets or sounds, so one case cannot leak into
// the next. Wind tests set g_GravitySign and g_Player fields directly before the frame that reads
// them. FLOOR is the floor's y; objects placed at FLOOR - 26 or FLOOR - 32 start a fixed height
// above it.
constexpr int WIND = 406, SHOCK_WAVE = 407, BOMB = 408, SHELL = 410;
constexpr float FLOOR = 600.0f;

// Counts exact matches of name in a sound log, returned as size_t so it compares directly with
// unsigned literals.
size_t CountPlayed(const std::vector<std::string>& log, const std::string& name) {
    return static_cast<size_t>(std::count(log.begin(), log.end(), name));
}

class Blasts : public ProjectileTest {};

// ---------------------------------------------------------------------------------------------
// The bomb

TEST_F(Blasts, BombBurnsItsFuseThenBlastsForEighteenFrames) {
    // The fuse: 199 frames in state 0 without hurting her; the state turns to 1 on frame 200, but
    // the blast sound comes only on a later frame.
    cEnemyObjectBase* bomb = Place(BOMB, 400, FLOOR - 26);
    ASSERT_NE(bomb, nullptr);
    std::vector<float> radius;
    for (int f = 1; f <= 199; ++f) {
        Frame();
        ASSERT_EQ(bomb->m_State, 0) << "frame " << f;
        ASSERT_EQ(bomb->m_HurtsPlayer, 0);
    }
    Frame();  // frame 200: the fuse ends
    EXPECT_EQ(bomb->m_State, 1);
    EXPECT_EQ(CountPlayed(m_Sounds.Played(), "bomb"), 0u);
    // lived counts total frames; the 260 cap stops the loop if the bomb never ends.
    int lived = 200;
    while (Present(bomb) && lived < 260) {
        Frame();
        ++lived;
        if (Present(bomb)) radius.push_back(bomb->m_Radius);
    }
    // Gone at frame 218, 18 frames after the fuse; the radius grows 27, 32, 37 by 5 a frame, then
    // holds at 40.
    EXPECT_EQ(lived, 218);
    EXPECT_EQ(CountPlayed(m_Sounds.Played(), "bomb"), 1u);
    const std::vector<float> growing = {27, 32, 37, 40, 40};
    ASSERT_GE(radius.size(), growing.size());
    EXPECT_EQ(std::vector<float>(radius.begin(), radius.begin() + 5), growing);
}

TEST_F(Blasts, BombBlastBreaksOnlyBreakableBlocksItReaches) {
    cEnemyObjectBase* bomb = Place(BOMB, 400, FLOOR - 26);
    struct Case {
        int kind;
        float dx;
        bool broken;
    };
    // The blast reaches 40 + 20 px at most.
    const Case cases[] = {{74, 50, true}, {75, -59, true}, {79, 30, true}, {74, 65, false}, {73, 30, false}};
    std::vector<cEnemyObjectBase*> blocks;
    // Blocks from m_Box stand at the bomb's height; kinds 74, 75 and 79 break within reach on
    // either side, 74 at 65 px is out of reach, and kind 73 never breaks.
    for (const Case& c : cases) {
        cEnemyObjectBase& o = m_Box.Add(400 + c.dx, FLOOR - 26);
        o.m_Kind = c.kind;
        blocks.push_back(&o);
    }
    RunUntilGone(bomb, 300);
    for (size_t i = 0; i < blocks.size(); ++i) {
        // A broken block is one whose m_TouchedElement became 9.
        EXPECT_EQ(blocks[i]->m_TouchedElement == 9, cases[i].broken)
            << "kind " << cases[i].kind << " at " << cases[i].dx;
    }
}

TEST_F(Blasts, BombPutOutByIceOrWaterDuringItsFuse) {
    struct Case {
        int element;
        bool putOut;
    };
    for (const Case& c : {Case{5, true}, Case{6, true}, Case{4, false}}) {
        // Sounds and effects are cleared per case because both are checked against it.
        g_CharacterManager.m_StageObjects.clear();
        g_CharacterManager.ResetEffects();
        m_Sounds.Played().clear();
        cEnemyObjectBase* bomb = Place(BOMB, 400, FLOOR - 26);
        for (int f = 0; f < 50; ++f) Frame();
        // An element on the fuse at frame 50: 5 or 6 ends the bomb in frame 51 with no sound and
        // no effect 56, while 4 leaves the full 218-frame life.
        bomb->m_TouchedElement = c.element;
        const int lived = 50 + RunUntilGone(bomb, 300);
        EXPECT_EQ(lived, c.putOut ? 51 : 218) << "element " << c.element;
        EXPECT_EQ(CountPlayed(m_Sounds.Played(), "bomb"), c.putOut ? 0u : 1u);
        EXPECT_EQ(Effects(56).empty(), c.putOut);
    }
}

// Her shots do not test an object that cannot be damaged, so in play ice reaches the fuse by
// touch: a bomb landing on a frozen block goes out.
TEST_F(Blasts, BombLandingOnAFrozenBlockGoesOut) {
    // Object 425 sits on the floor below the bomb's drop line; the bomb must end before frame 199,
    // before its fuse would, and without the blast sound.
    Place(425, 400, FLOOR - 20);
    cEnemyObjectBase* bomb = Place(BOMB, 400, 300);
    const int lived = RunUntilGone(bomb, 199);
    EXPECT_GT(lived, 0);
    EXPECT_EQ(CountPlayed(m_Sounds.Played(), "bomb"), 0u);
}

TEST_F(Blasts, BombThrownAtFrameOneAndSlowedByFriction) {
    cEnemyObjectBase* bomb = Place(BOMB, 400, 300, 0, 2.0f, -10.0f);
    Frame();
    // Friction first (2 - 0.05), then gravity on the throw.
    EXPECT_FLOAT_EQ(bomb->m_Vx, 1.95f);
    EXPECT_FLOAT_EQ(bomb->m_Vy, -9.7f);
    for (int f = 0; f < 60; ++f) Frame();
    // At 0.05 a frame the 2 px speed needs 40 frames, so 61 frames bring it to exactly 0 and not
    // past it.
    EXPECT_EQ(bomb->m_Vx, 0.0f);
}

// ---------------------------------------------------------------------------------------------
// The bursting shell

TEST_F(Blasts, ShellBurstsIntoItsCountOfFireBulletsAroundTheCircle) {
    struct Case {
        float paramB;
        std::vector<int> angles;
    };
    // Parameter B is the bullet count, 0 giving 6; angles step by 65536 / count, truncated: 65536
    // / 6 = 10922.67 gives 10922, 21845 and so on.
    const Case cases[] = {
        {0.0f, {0, 10922, 21845, 32768, 43690, 54613}},
        {8.0f, {0, 8192, 16384, 24576, 32768, 40960, 49152, 57344}},
    };
    for (const Case& c : cases) {
        g_CharacterManager.m_StageObjects.clear();
        g_CharacterManager.ResetEnemyBullets();
        cEnemyObjectBase* shell = Place(SHELL, 400, 300, 0, 0.0f, 0.0f, c.paramB);
        // 200 frames leave it in state 1 with no bullets yet; frame 201 bursts.
        for (int f = 0; f < 200; ++f) Frame();
        EXPECT_EQ(shell->m_State, 1);
        EXPECT_TRUE(Bullets().empty());
        Frame();  // the burst
        const auto seen = Bullets();
        ASSERT_EQ(seen.size(), c.angles.size()) << "parameter B " << c.paramB;
        for (size_t i = 0; i < seen.size(); ++i) {
            EXPECT_EQ(seen[i].angle, c.angles[i]);
            EXPECT_EQ(seen[i].x, 400.0f);
            // Bullets start 4 px below the shell's centre at (400, 300).
            EXPECT_EQ(seen[i].y, 304.0f);
            EXPECT_EQ(seen[i].move, EBMOVE_STRAIGHT);
            EXPECT_EQ(seen[i].look, 40);
            EXPECT_EQ(seen[i].speed, 5.0f);
            EXPECT_EQ(seen[i].strength, 1);
        }
        // After the burst it hurts her, and one frame later it is gone.
        EXPECT_EQ(shell->m_HurtsPlayer, 1);
        Frame();
        EXPECT_FALSE(Present(shell));
    }
}

TEST_F(Blasts, ShellBurstsAtItsFirstSolidContact) {
    // Thrown right at 6 px a frame from 1450, it must reach x 1500 or more and burst inside 40
    // frames.
    cEnemyObjectBase* shell = Place(SHELL, 1450, 300, 0, 6.0f, 0.0f);
    int burst = 0;
    for (int f = 1; f <= 100 && !burst; ++f) {
        Frame();
        if (shell->m_State == 1) burst = f;
    }
    ASSERT_GT(burst, 0);
    EXPECT_LT(burst, 40);
    EXPECT_GE(shell->m_X, 1500.0f);
}

TEST_F(Blasts, ShellWithAHugeCountFiresAtMostOneBulletPerPoolRecord) {
    // A count of 3.0e9 is capped by the enemy bullet pool: 600 bullets, no more.
    Place(SHELL, 400, 300, 0, 0.0f, 0.0f, 3.0e9f);
    for (int f = 0; f < 201; ++f) Frame();
    EXPECT_EQ(Bullets().size(), 600u);
}

TEST_F(Blasts, ShellPutOutByWaterNeverBursts) {
    cEnemyObjectBase* shell = Place(SHELL, 400, 300);
    Frame();
    // Water on the second frame removes it in that frame, before any burst.
    shell->m_TouchedElement = 6;
    Frame();
    EXPECT_FALSE(Present(shell));
    EXPECT_TRUE(Bullets().empty());
}

// ---------------------------------------------------------------------------------------------
// The wind

TEST_F(Blasts, UpdraftLiftsTheHeroineAwayFromHerFloorInBothGravities) {
    struct Case {
        int gravity;
        uint8_t surface;
        float vy0, vy1, dy;
    };
    // Each case: gravity, water-surface flag, her vy before and after, and her y shift in one
    // frame. vy becomes 0.8 against gravity from rest, and -5.2 is kept; the shift is 1.1 whatever
    // her speed, 2.2 on a water surface, and flips sign with gravity.
    const Case cases[] = {
        {1, 0, 0.0f, -0.8f, -1.1f},   {1, 1, 0.0f, -0.8f, -2.2f},  {1, 0, -5.2f, -5.2f, -1.1f},
        {-1, 0, 0.0f, 0.8f, 1.1f},    {-1, 1, 0.0f, 0.8f, 2.2f},   {-1, 0, 5.2f, 5.2f, 1.1f},
    };
    for (const Case& c : cases) {
        g_CharacterManager.m_StageObjects.clear();
        g_GravitySign = c.gravity;
        // Angle 49152 points up the screen, making an updraft; she stands 50 px from it on the
        // side her gravity treats as up.
        Place(WIND, 400, 400, 0, 0.0f, 49152.0f);
        Heroine(410, 400 - 50.0f * c.gravity);
        g_Player.m_Vy = c.vy0;
        g_Player.m_OnWaterSurface = c.surface;
        const float y0 = g_Player.m_Y;
        Frame();
        EXPECT_FLOAT_EQ(g_Player.m_Vy, c.vy1) << "gravity " << c.gravity << " surface " << int(c.surface);
        EXPECT_NEAR(g_Player.m_Y - y0, c.dy, 1e-4) << "gravity " << c.gravity << " surface " << int(c.surface);
    }
}

TEST_F(Blasts, UpdraftReachAndLife) {
    struct Case {
        float dx, dy;
        bool lifted;
    };
    // Reach from the updraft's centre is 30 px across and 80 px up or down; 31 across or 81 down
    // is out.
    for (const Case& c : {Case{30, 80, true}, Case{31, 0, false}, Case{0, 81, false}, Case{-30, -80, true}}) {
        g_CharacterManager.m_StageObjects.clear();
        Place(WIND, 400, 400, 0, 0.0f, 49152.0f);
        Heroine(400 + c.dx, 400 + c.dy);
        g_Player.m_Vy = 0.0f;
        Frame();
        EXPECT_EQ(g_Player.m_Vy != 0.0f, c.lifted) << c.dx << ", " << c.dy;
    }
    g_CharacterManager.m_StageObjects.clear();
    cEnemyObjectBase* draft = Place(WIND, 400, 400, 0, 0.0f, 49152.0f);
    // An updraft ends after 160 frames.
    EXPECT_EQ(RunUntilGone(draft, 400), 160);
}

TEST_F(Blasts, GustPushesHerAlongItsAngleWithinTheLimits) {
    struct Case {
        float angle, pushX0, pushY0;
        int invincible;
        float pushX1, pushY1;
    };
    // Each case: angle, her push before, her invincibility frames, and her push after one frame.
    // The gust adds 1 along its angle (+x at 0, -x at 32768, +y at 16384); a push already at 10.5
    // is not raised, and 71 invincibility frames stop the push while 70 do not.
    const Case cases[] = {
        {0.0f, 0.0f, 0.0f, 0, 1.0f, 0.0f},       {32768.0f, 0.0f, 0.0f, 0, -1.0f, 0.0f},
        {16384.0f, 0.0f, 0.0f, 0, 0.0f, 1.0f},   {0.0f, 10.5f, 0.0f, 0, 10.5f, 0.0f},
        {0.0f, 0.0f, 0.0f, 70, 1.0f, 0.0f},      {0.0f, 0.0f, 0.0f, 71, 0.0f, 0.0f},
    };
    for (const Case& c : cases) {
        g_CharacterManager.m_StageObjects.clear();
        Place(WIND, 400, 300, 0, 0.0f, c.angle);
        Heroine(430, 300);
        g_Player.m_PushX = c.pushX0;
        g_Player.m_PushY = c.pushY0;
        g_Player.m_InvincibleFrames = c.invincible;
        Frame();
        EXPECT_NEAR(g_Player.m_PushX, c.pushX1, 1e-4) << "angle " << c.angle;
        EXPECT_NEAR(g_Player.m_PushY, c.pushY1, 1e-4) << "angle " << c.angle;
    }
}

TEST_F(Blasts, BossGustHurtsAndEndsAfterParameterBFrames) {
    struct Case {
        float paramB;
        int lived;
    };
    // Mode 1 is the boss gust; it lives parameter B frames, 0 giving 180.
    for (const Case& c : {Case{0.0f, 180}, Case{30.0f, 30}}) {
        g_CharacterManager.m_StageObjects.clear();
        g_CharacterManager.ResetEffects();
        cEnemyObjectBase* gust = Place(WIND, 400, 300, 1, 2.0f, 0.0f, c.paramB);
        // It begins to hurt only after its first frame.
        EXPECT_EQ(gust->m_HurtsPlayer, 0);
        Frame();
        EXPECT_EQ(gust->m_HurtsPlayer, 1);
        EXPECT_EQ(gust->m_FixedBox, 1);
        EXPECT_EQ(gust->m_HalfX, 28.0f);  // the drawing sets the large box
        // Effects are cleared after that first frame, so the five sparks of value 3 come from the
        // rest of its life, for both lifetimes.
        g_CharacterManager.ResetEffects();
        EXPECT_EQ(1 + RunUntilGone(gust, 400), c.lived);
        const auto sparks = Effects(56);
        EXPECT_EQ(
            std::count_if(sparks.begin(), sparks.end(), [](const cEffectObject* e) { return e->m_Value == 3.0f; }), 5);
    }
}

TEST_F(Blasts, WindColumnDrawsFivePiecesAndAnUpdraftTen) {
    struct Case {
        float angle;
        int mode;
        size_t pieces;
        float firstScale;
    };
    // Each case: angle, mode, piece count and first piece's scale. An updraft draws 10 pieces from
    // scale 2.0, a side gust 5 from 1.5, or from 2.5 in mode 1; in every case piece 4 is 0.7
    // smaller than piece 0.
    for (const Case& c : {Case{0.0f, 0, 5, 1.5f}, Case{49152.0f, 0, 10, 2.0f}, Case{0.0f, 1, 5, 2.5f}}) {
        g_CharacterManager.m_StageObjects.clear();
        Place(WIND, 400, 300, c.mode, 0.0f, c.angle);
        Frame();
        const auto pieces = Requests(SPR_WIND);
        ASSERT_EQ(pieces.size(), c.pieces);
        EXPECT_FLOAT_EQ(pieces[0].m_ScaleX, c.firstScale);
        // Pieces run down the screen from 13 px below the centre: y 313, then 335 for piece 4 and
        // 385 for piece 9.
        EXPECT_FLOAT_EQ(pieces[0].m_Y, 313.0f);
        EXPECT_FLOAT_EQ(pieces[4].m_ScaleX, c.firstScale - 0.7f);
        EXPECT_FLOAT_EQ(pieces[4].m_Y, 335.0f);
        if (c.pieces == 10) {
            EXPECT_FLOAT_EQ(pieces[9].m_Y, 385.0f);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The shock wave

TEST_F(Blasts, ShockWaveRunsAlongTheFloorUntilTheWall) {
    // The fifth argument sends it along at 9 px a frame; factory id 407 yields an object of kind
    // 212.
    cEnemyObjectBase* wave = Place(SHOCK_WAVE, 400, FLOOR - 32, 0, 9.0f);
    EXPECT_EQ(wave->m_Kind, 212);
    // y stays at FLOOR - 32 every frame.
    for (int f = 0; f < 50; ++f) {
        Frame();
        ASSERT_EQ(wave->m_Y, FLOOR - 32);
    }
    // An effect 129 every five frames.
    EXPECT_EQ(Effects(129).size(), 10u);
    // 1160 px to the wall at 9 px a frame, then one frame to notice the wall.
    EXPECT_NEAR(50 + RunUntilGone(wave, 400), 1160 / 9 + 2, 2);
}

TEST_F(Blasts, ShockWaveStandingStillEndsAtFrame1200) {
    cEnemyObjectBase* wave = Place(SHOCK_WAVE, 400, FLOOR - 32);
    // At rest it never meets the wall and ends by time at frame 1200.
    EXPECT_EQ(RunUntilGone(wave, 1300), 1200);
}

TEST_F(Blasts, ShockWavePulsesBetweenATenthAndSixTenths) {
    Place(SHOCK_WAVE, 400, FLOOR - 32);
    std::vector<float> scales;
    for (int f = 0; f < 14; ++f) {
        Frame();
        // Dividing the draw scale by a fixed 0.8 gives the pulse: up 0.05 a frame from 0.25 to
        // 0.6, then back down.
        scales.push_back(Requests(SPR_SHOCKWAVE).at(0).m_ScaleX / 0.8f);
    }
    const std::vector<float> want = {0.25f, 0.3f,  0.35f, 0.4f,  0.45f, 0.5f,  0.55f,
                                     0.6f,  0.55f, 0.5f,  0.45f, 0.4f,  0.35f, 0.3f};
    for (size_t i = 0; i < want.size(); ++i) EXPECT_NEAR(scales[i], want[i], 1e-5) << "draw " << i;
}

}  // namespace projectile_blast_test
