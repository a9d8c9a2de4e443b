// The shot magics: hold-count scripts and the shots they spawn.
#include <cmath>

#include "MagicDriver.h"
#include "support/PlayerSandbox.h"

namespace magic_shots_test {

using namespace magictest;

// Empty fixture: Equip, Face, Frame, Frames, ShotCounts, ExpectShot, Effects and LetGo come from
// MagicTest or the magictest namespace. Each test here only sets globals, presses buttons and
// reads the recorded m_Shots.
class ShotMagicTest : public MagicTest {};

// ---- The plain and power shot swings ----

struct stSwingCase {
    const char* name;
    // Added to POSE_SHOT when checked, so 0 faces right and 1 faces left.
    int facing;
    // Written to g_GravitySign: 1 for normal gravity, -1 for reversed.
    int gravity;
    float x;       // both shots
    // Under reversed gravity the heights mirror about her y of 300: 245 and 280 (55 and 20 above
    // her) become 355 and 320.
    float yUpper, yLower;
    // 0x8000 when she faces right and 0 when she faces left, so the pair always leaves behind her.
    int angle;     // backward at the start
};

TEST_F(ShotMagicTest, PlainShotSpawnsTwoBackwardShotsOnThePressAndEndsAfter27Frames) {
    // With her at x 400, both shots start 10 px behind her: 390 when she faces right, 410 when she
    // faces left.
    const stSwingCase cases[] = {
        {"right", 0, 1, 390.0f, 245.0f, 280.0f, 0x8000},
        {"left", 1, 1, 410.0f, 245.0f, 280.0f, 0},
        {"right, reversed gravity", 0, -1, 390.0f, 355.0f, 320.0f, 0x8000},
    };
    for (const stSwingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Everything below is reset per case, so shots, frame count, gravity, sound cool-down or a
        // running swing cannot leak from one case into the next.
        LetGo();
                m_Shots.clear();
        m_Frame = 0;
        g_GravitySign = c.gravity;
        // Cleared so the press can be seen to set this sound slot to 3.
        g_SeCooldown[8] = 0;
        g_Player.m_Attacking = 0;
        // The empty kind with MagicShot bound, which is what the kinds table binds for slot kind
        // 0.
        Equip(MAGIC_NONE, &cPlayer::MagicShot);
        Face(c.facing);

        // A single fresh press gives the pose, a 27-frame lock and both shots in the same frame.
        Frame({MAGIC});
        EXPECT_EQ(g_Player.m_AnimState, POSE_SHOT + c.facing);
        EXPECT_EQ(g_Player.m_ActionLock, 27);
        EXPECT_EQ(g_SeCooldown[8], 3);
        ASSERT_EQ(m_Shots.size(), 2u);
        const float yWant[2] = {c.yUpper, c.yLower};
        for (int i = 0; i < 2; ++i) {
            // Frame 0 means both shots were spawned on the press frame; variant 0 is the upper
            // shot and 1 the lower.
            EXPECT_EQ(m_Shots[i].frame, 0);
            ExpectShot(m_Shots[i], 0, c.x, yWant[i], 0.0f, c.angle);
            EXPECT_EQ(m_Shots[i].variant, i);
        }
        // Holding and pressing again during the swing add nothing; frame 27 ends it.
        Frames(20, {MAGIC});
        Frame();
        Frame({MAGIC});
        Frames(3);
        // The press is frame 1, the 20 held frames reach 21, the release is 22, the second press
        // 23 and three more reach 26, which matches m_AttackFrame; the next frame is the 27th and
        // ends the swing without adding shots.
        EXPECT_EQ(g_Player.m_Attacking, 1);
        EXPECT_EQ(g_Player.m_AttackFrame, 26);
        Frame();
        EXPECT_EQ(g_Player.m_Attacking, 0);
        EXPECT_EQ(m_Shots.size(), 2u);
        // The cool-down is neither tested nor set.
        EXPECT_EQ(g_Player.m_MagicCooldown[0], 0);
    }
}

// Slot 0 holds a cool-down of 50 here, yet the press still spawns both shots.
TEST_F(ShotMagicTest, PlainShotIgnoresTheCooldown) {
    Equip(MAGIC_SHOT, &cPlayer::MagicShot);
    g_Player.m_MagicCooldown[0] = 50;
    Frame({MAGIC});
    EXPECT_EQ(m_Shots.size(), 2u);
}

TEST_F(ShotMagicTest, PowerShotTurnsToTheHeldDirectionAndFiresTheLargeShotOnFrame10) {
    Equip(MAGIC_POWER_SHOT, &cPlayer::MagicPowerShot);
    Face(0);
    // Left held on the press turns her from right to left in the same frame, so the pose gets the
    // facing bit and the shots start at 410.
    Frame({MAGIC, BTN_LEFT});
    EXPECT_EQ(g_Player.m_AnimState, POSE_SHOT + 1);
    ASSERT_EQ(m_Shots.size(), 2u);
    for (const stShot& s : m_Shots) {
        EXPECT_EQ(s.kind, MAGIC_POWER_SHOT);
        EXPECT_FLOAT_EQ(s.x, 410.0f);
        EXPECT_EQ(s.angle, 0);  // behind her, now that she faces left
    }
    // The press is count 1 and 8 held frames reach 9, so the next held frame is count 10.
    Frames(8, {MAGIC});
    EXPECT_EQ(m_Shots.size(), 2u);
    Frame({MAGIC});
    ASSERT_EQ(m_Shots.size(), 3u);
    EXPECT_EQ(ShotCounts()[2], 10);
    // The third shot is the large one: kind 101, 10 px above her y of 300, at speed 14.
    ExpectShot(m_Shots[2], 101, 410.0f, 290.0f, 14.0f, -32768);
    // Count 10 plus 17 frames is 27, where the swing ends; she is left standing, still facing
    // left.
    Frames(17);
    EXPECT_EQ(g_Player.m_Attacking, 0);
    EXPECT_EQ(g_Player.m_AnimState, POSE_STAND + 1);
}

TEST_F(ShotMagicTest, PowerShotStrokesOnAJumpPressInWaterOffTheGround) {
    Equip(MAGIC_POWER_SHOT, &cPlayer::MagicPowerShot);
    g_MapHeightPx = 2000;
    cPlayer& p = g_Player;
    p.m_WaterFrames = 5;
    p.m_OnGround = 0;
    Face(1);
    // A fresh jump press while in water and off the ground strokes: vy -7, the stroke pose keeping
    // her facing, sound slot 26 set to 5, and four effects of kind 152 plus two of kind 45.
    Frame({BTN_JUMP});
    EXPECT_FLOAT_EQ(p.m_Vy, -7.0f);
    EXPECT_EQ(p.m_AnimState, POSE_STROKE + 1);
    EXPECT_EQ(g_SeCooldown[26], 5);
    EXPECT_EQ(Effects(152).size(), 4u);
    EXPECT_EQ(Effects(45).size(), 2u);

    // Held jump, ground and dry land: no stroke.
    p.m_Vy = 0.0f;
    // The jump is still held from the frame before, so this is no fresh press and vy stays 0.
    Frame({BTN_JUMP});
    EXPECT_FLOAT_EQ(p.m_Vy, 0.0f);
    // Each empty Frame lets go, so every following check is a fresh press that differs from the
    // stroke in one condition only: first on the ground, then out of water.
    Frame();
    p.m_OnGround = 1;
    Frame({BTN_JUMP});
    EXPECT_FLOAT_EQ(p.m_Vy, 0.0f);
    Frame();
    p.m_OnGround = 0;
    p.m_WaterFrames = 0;
    Frame({BTN_JUMP});
    EXPECT_FLOAT_EQ(p.m_Vy, 0.0f);
}

// ---- Fire ----

TEST_F(ShotMagicTest, FireHeldFiresAtCounts1_15_30) {
    Equip(MAGIC_FIRE, &cPlayer::MagicFire);
    Face(0);
    // The press is count 1 and 30 held frames reach 31, which covers every firing count up to 30.
    Frames(31, {MAGIC});
    EXPECT_EQ(ShotCounts(), (std::vector<int>{1, 15, 30}));
    for (const stShot& s : m_Shots) {
        // x 415 is 15 px ahead of her at 400 when facing right; speed 10 along angle 0.
        ExpectShot(s, MAGIC_FIRE, 415.0f, 300.0f, 10.0f, 0);
        EXPECT_EQ(s.variant, 25);
    }
    // Index 3 holds the stored cost: 1 for a single fire, 2 when doubled.
    EXPECT_EQ(g_Player.m_MagicPower[3], 1);
    EXPECT_EQ(Effects(109).size(), 3u);  // a flash each
}

TEST_F(ShotMagicTest, FireDoubledFiresTwoShots6000ApartWithA6FrameCooldown) {
    Equip(MAGIC_FIRE, &cPlayer::MagicFire, true);
    Face(1);
    // Facing left, the doubled pair spreads to 32768 ± 3000 and starts at 385, 15 px ahead of her.
    Frame({MAGIC});
    ASSERT_EQ(m_Shots.size(), 2u);
    EXPECT_FLOAT_EQ(m_Shots[0].x, 385.0f);
    EXPECT_EQ(m_Shots[0].angle, 32768 - 3000);
    EXPECT_EQ(m_Shots[1].angle, 32768 + 3000);
    EXPECT_EQ(g_Player.m_MagicCooldown[0], 6);
    EXPECT_EQ(g_Player.m_ActionLock, 1);
    EXPECT_EQ(g_Player.m_MagicPower[3], 2);
    EXPECT_EQ(g_SeCooldown[30], 3);
}

TEST_F(ShotMagicTest, FireWaitsForTheCooldownAndForThePower) {
    Equip(MAGIC_FIRE, &cPlayer::MagicFire);
    g_Player.m_MagicCooldown[0] = 20;  // 5 left at count 15
    // The cool-down falls by one per frame: 19 at count 1, 5 at count 15, 0 at count 30, so only
    // the last firing passes.
    Frames(31, {MAGIC});
    EXPECT_EQ(ShotCounts(), (std::vector<int>{30}));

    m_Shots.clear();
    // The release makes the next press count 1 again; index 2 is the power tested against the
    // cost, and at 0 the press fires nothing.
    Frame();
    g_Player.m_MagicPower[2] = 0;
    Frame({MAGIC});
    EXPECT_TRUE(m_Shots.empty());
}

// ---- The other press magics, one row each ----

struct stPressCase {
    const char* name;
    int kind;
    void (cPlayer::*action)();
    bool doubled;
    int facing;
    std::vector<int> frames;  // firing frames while held for 45 frames
    // Each firing frame is repeated this many times in the expected counts.
    int shotsPerFiring;
    int shotKind;
    // x may fall anywhere in xMin..xMax; equal bounds pin it to one value.
    float xMin, xMax, y, speed;
    int angleMin, angleMax;
    int variant;
    // ActionLock and the slot-0 cool-down read right after the press.
    int lock, cooldown;
    int seId;  // -1 silent
};

TEST_F(ShotMagicTest, PressMagicsFireTheirShotsOnTheirRepeats) {
    // She stands at (400, 300); the view's top is 100 and its bottom 820.
    const stPressCase cases[] = {
        {"wind cutter", MAGIC_WIND_CUTTER, &cPlayer::MagicWindCutter, false, 0, {1, 9, 18, 27, 36, 45}, 1,
         40, 400, 400, 300, 15, -2000, 2000, 0, 1, 4, 51},
        {"wind cutter doubled, left", MAGIC_WIND_CUTTER, &cPlayer::MagicWindCutter, true, 1, {1, 9, 18, 27, 36, 45},
         1, 40, 400, 400, 300, 19, 32768 - 3000, 32768 + 3000, 0, 1, 4, 51},
        {"aqua bubble", MAGIC_AQUA_BUBBLE, &cPlayer::MagicAquaBubble, false, 0, {1, 19, 38}, 1, 31, 420, 420, 290,
         2.5f, 0, 0, 0, 2, 11, 31},
        {"aqua bubble doubled, left", MAGIC_AQUA_BUBBLE, &cPlayer::MagicAquaBubble, true, 1, {1, 19, 38}, 1, 31, 380,
         380, 283, 3.5f, 32768, 32768, 1, 2, 11, 31},
        {"force ring", MAGIC_FORCE_RING, &cPlayer::MagicForceRing, false, 0, {1, 21, 42}, 1, 39, 400, 400, 300, 9, 0,
         0, 0, 1, 15, 51},
        {"petit star", MAGIC_PETIT_STAR, &cPlayer::MagicPetitStar, false, 0, {1, 12, 24, 36}, 1, 38, 470, 770, 60, 10,
         14384, 18384, 0, 1, 8, -1},
        {"petit star doubled, left", MAGIC_PETIT_STAR, &cPlayer::MagicPetitStar, true, 1, {1, 12, 24, 36}, 2, 38, -30,
         470, 60, 10, 14384, 18384, 0, 1, 8, -1},
        {"beach ball", MAGIC_BEACH_BALL, &cPlayer::MagicBeachBall, false, 0, {1}, 1, 14, 415, 415, 291, 3, 0, 0, 0, 9,
         19, 32},
        {"beach ball doubled, left", MAGIC_BEACH_BALL, &cPlayer::MagicBeachBall, true, 1, {1}, 1, 14, 385, 385, 291,
         -3, 0, 0, 1, 5, 14, 32},
        {"ground spark", MAGIC_GROUND_SPARK, &cPlayer::MagicGroundSpark, false, 0, {1}, 1, 15, 415, 415, 291, 8, 0, 0,
         0, 6, 15, 28},
        {"ground spark doubled, left", MAGIC_GROUND_SPARK, &cPlayer::MagicGroundSpark, true, 1, {1}, 1, 15, 385, 385,
         291, 14, 1, 1, 1, 3, 12, 28},
        {"thunder", MAGIC_THUNDER, &cPlayer::MagicThunder, false, 0, {1}, 1, 16, 520, 520, -60, 24, 0x4000, 0x4000, 0,
         8, 14, 55},
    };
    // Worked rows: petit star y 60 is 40 above the view's top, its x band 470..770 lies 70..370
    // ahead of her, and its angle is 16384 ± 2000; thunder's y -60 is 160 above the top and its x
    // 520 lies 120 ahead.
    for (const stPressCase& c : cases) {
        SCOPED_TRACE(c.name);
        LetGo();
                m_Shots.clear();
        m_Frame = 0;
        for (int& s : g_SeCooldown) s = 0;
        g_Player.m_MagicCooldown[0] = 0;
        Equip(c.kind, c.action, c.doubled);
        Face(c.facing);

        // One press, then 44 held frames make 45 counts in all, the span the frames lists cover.
        Frame({MAGIC});
        EXPECT_EQ(g_Player.m_ActionLock, c.lock);
        EXPECT_EQ(g_Player.m_MagicCooldown[0], c.cooldown);
        // A seId of -1 marks a silent magic, so the sound check is skipped.
        if (c.seId >= 0) {
            EXPECT_GT(g_SeCooldown[c.seId], 0);
        }
        Frames(44, {MAGIC});

        std::vector<int> want;
        // The expected counts repeat each firing frame once per shot, e.g. the doubled petit star
        // gives 1, 1, 12, 12, 24, 24, 36, 36.
        for (int f : c.frames)
            for (int i = 0; i < c.shotsPerFiring; ++i) want.push_back(f);
        EXPECT_EQ(ShotCounts(), want);
        for (const stShot& s : m_Shots) {
            EXPECT_EQ(s.kind, c.shotKind);
            EXPECT_GE(s.x, c.xMin);
            EXPECT_LE(s.x, c.xMax);
            EXPECT_FLOAT_EQ(s.y, c.y);
            EXPECT_FLOAT_EQ(s.speed, c.speed);
            EXPECT_GE(s.angle, c.angleMin);
            EXPECT_LE(s.angle, c.angleMax);
            EXPECT_EQ(s.variant, c.variant);
        }
    }
}

TEST_F(ShotMagicTest, DoubledForceRingFiresASlowThenAFastRing) {
    Equip(MAGIC_FORCE_RING, &cPlayer::MagicForceRing, true);
    Face(1);
    // Facing left, both rings leave at angle 32768, the slow one first; the doubled cool-down is
    // 12 against the single ring's 15.
    Frame({MAGIC});
    ASSERT_EQ(m_Shots.size(), 2u);
    EXPECT_FLOAT_EQ(m_Shots[0].speed, 7.0f);
    EXPECT_FLOAT_EQ(m_Shots[1].speed, 12.0f);
    EXPECT_EQ(m_Shots[0].angle, 32768);
    EXPECT_EQ(g_Player.m_MagicCooldown[0], 12);
}

TEST_F(ShotMagicTest, DoubledPetitStarsComeFromTheirOwnBands) {
    Equip(MAGIC_PETIT_STAR, &cPlayer::MagicPetitStar, true);
    Face(0);
    // Each loop clears the cool-down and then lets go, so every iteration is a fresh press firing
    // one pair: 40 presses give 80 shots.
    for (int i = 0; i < 40; ++i) {
        g_Player.m_MagicCooldown[0] = 0;
        Frame({MAGIC});
        Frame();
    }
    ASSERT_EQ(m_Shots.size(), 80u);
    // Even indices are the first star of a pair, drawn from 430..830 (30..430 ahead of her); odd
    // indices from 330..730 (70 behind to 330 ahead).
    for (size_t i = 0; i < m_Shots.size(); i += 2) {
        EXPECT_GE(m_Shots[i].x, 430.0f);
        EXPECT_LE(m_Shots[i].x, 830.0f);
        EXPECT_GE(m_Shots[i + 1].x, 330.0f);
        EXPECT_LE(m_Shots[i + 1].x, 730.0f);
    }
}

TEST_F(ShotMagicTest, PetitStarSpeaksOnlyOnThePressAndStoresItsCostUntested) {
    Equip(MAGIC_PETIT_STAR, &cPlayer::MagicPetitStar);
    g_Player.m_MagicPower[2] = 0;
    // With the power at 0 the press still fires; 25 held frames reach counts 1, 12 and 24, three
    // shots but a single voice.
    Frames(25, {MAGIC});
    EXPECT_EQ(m_Shots.size(), 3u);
    EXPECT_EQ(VoicesPlayed(), 1);
    EXPECT_EQ(g_Player.m_MagicPower[3], 2);
}

TEST_F(ShotMagicTest, FallingAndRisingFromBeyondTheViewUnderReversedGravity) {
    g_GravitySign = -1;
    Equip(MAGIC_THUNDER, &cPlayer::MagicThunder, true);
    Face(1);
    Frame({MAGIC});
    ASSERT_EQ(m_Shots.size(), 2u);
    // With the view's bottom at 820, y 980 and 960 lie 160 and 140 below it, mirroring the -60
    // that sits 160 above the top of 100 under normal gravity; the angle becomes 0xC000 instead of
    // 0x4000.
    EXPECT_FLOAT_EQ(m_Shots[0].x, 280.0f);
    EXPECT_FLOAT_EQ(m_Shots[0].y, 980.0f);
    EXPECT_FLOAT_EQ(m_Shots[1].x, 220.0f);
    EXPECT_FLOAT_EQ(m_Shots[1].y, 960.0f);
    for (const stShot& s : m_Shots) EXPECT_EQ(s.angle, 0xC000);

    // Lets go, so the petit star press that follows is fresh.
    Frame();
    Equip(MAGIC_PETIT_STAR, &cPlayer::MagicPetitStar);
    g_Player.m_MagicCooldown[0] = 0;
    Frame({MAGIC});
    ASSERT_EQ(m_Shots.size(), 3u);
    // 860 is 820 + 40, the mirror of 60; the angle range 49152 ± 2000 mirrors 16384 ± 2000.
    EXPECT_FLOAT_EQ(m_Shots[2].y, 860.0f);
    EXPECT_GE(m_Shots[2].angle, 47152);
    EXPECT_LE(m_Shots[2].angle, 51152);
}

TEST_F(ShotMagicTest, BeachBallAddsHerRunningSpeed) {
    struct {
        int facing;
        float vx, speed;
    } const cases[] = {{0, 0.0f, 3.0f}, {0, 6.0f, 7.0f}, {0, -9.0f, -3.0f}, {1, -6.0f, -7.0f}};
    for (const auto& c : cases) {
        m_Shots.clear();
        g_Player.m_MagicCooldown[0] = 0;
        Equip(MAGIC_BEACH_BALL, &cPlayer::MagicBeachBall);
        Face(c.facing);
        g_Player.m_Vx = c.vx;
        Frame({MAGIC});
        // Lets go, so the next row's press is fresh.
        Frame();
        ASSERT_EQ(m_Shots.size(), 1u);
        EXPECT_FLOAT_EQ(m_Shots[0].speed, c.speed) << "vx " << c.vx;
    }
}

TEST_F(ShotMagicTest, WindCutterTestsTheLastStoredCostWithoutStoringItsOwn) {
    Equip(MAGIC_WIND_CUTTER, &cPlayer::MagicWindCutter);
    g_Player.m_MagicPower[3] = 7;
    g_Player.m_MagicPower[2] = 6;
    // Stored cost 7 against power 6: refused. At power 7 it fires, and index 3 keeps the 7 that
    // was put there by hand.
    Frame({MAGIC});
    EXPECT_TRUE(m_Shots.empty());
    Frame();
    g_Player.m_MagicPower[2] = 7;
    Frame({MAGIC});
    EXPECT_EQ(m_Shots.size(), 1u);
    EXPECT_EQ(g_Player.m_MagicPower[3], 7);
}

// ---- Ice and spark: while held ----

TEST_F(ShotMagicTest, IceHeldFiresEvery8FramesOnLandAndEvery30InWater) {
    struct {
        const char* name;
        bool water, doubled;
        std::vector<int> frames;
        float speed;
        int lock;
    } const cases[] = {
        {"land", false, false, {1, 9, 17, 25, 33, 41, 49, 57}, 7.0f, 6},
        {"land doubled", false, true, {1, 9, 17, 25, 33, 41, 49, 57}, 12.0f, 6},
        {"water", true, false, {1, 31}, 8.0f, 8},
        {"water doubled", true, true, {1, 31}, 5.0f, 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LetGo();
                // Effects are cleared per case so the flash count below covers this hold only.
                g_CharacterManager.ResetEffects();
        m_Shots.clear();
        m_Frame = 0;
        g_SeCooldown[33] = 0;
        g_Player.m_MagicCooldown[0] = 0;
        g_Player.m_InWater = c.water;
        Equip(MAGIC_ICE, &cPlayer::MagicIce, c.doubled);
        Face(1);
        // Land fires at 1, 9, 17, …, every 8 frames; water only at 1 and 31; the lock is 6 on land
        // and 8 in water.
        Frame({MAGIC});
        EXPECT_EQ(g_Player.m_ActionLock, c.lock);
        Frames(59, {MAGIC});
        EXPECT_EQ(ShotCounts(), c.frames);
        for (const stShot& s : m_Shots) {
            EXPECT_EQ(s.kind, MAGIC_ICE);
            EXPECT_FLOAT_EQ(s.x, 400.0f);
            EXPECT_FLOAT_EQ(s.speed, c.speed);
            // Only the doubled land form spreads around 32768, by up to 1000 either way; the
            // others fire exactly at 32768.
            EXPECT_NEAR(s.angle, 32768, c.doubled && !c.water ? 1000 : 0);
        }
        // Flash and sound open the hold only.
        EXPECT_EQ(Effects(109).size(), 1u);
        EXPECT_EQ(g_SeCooldown[33], 15);
        // Lets go, so the next case's press starts a new hold.
        Frame();
    }
}

TEST_F(ShotMagicTest, IceFlashesAgainOnANewHold) {
    Equip(MAGIC_ICE, &cPlayer::MagicIce);
    // Counts 1 and 9 fire two shots and one flash; after the release and a cleared cool-down, the
    // new press fires a third shot with a second flash.
    Frames(9, {MAGIC});
    Frame();
    g_Player.m_MagicCooldown[0] = 0;
    Frame({MAGIC});
    EXPECT_EQ(m_Shots.size(), 3u);
    EXPECT_EQ(Effects(109).size(), 2u);
}

TEST_F(ShotMagicTest, SparkHeldFiresEvery6FramesAndEndsOnRelease) {
    for (const bool doubled : {false, true}) {
        SCOPED_TRACE(doubled ? "doubled" : "single");
        g_CharacterManager.ResetEffects();
        m_Sounds.Played().clear();
        m_Shots.clear();
        m_Frame = 0;
        g_Player.m_MagicCooldown[0] = 0;
        Equip(MAGIC_SPARK, &cPlayer::MagicSpark, doubled);
        Face(1);
        // 13 held frames cover the firings at counts 1, 7 and 13.
        Frames(13, {MAGIC});
        EXPECT_EQ(ShotCounts(), (std::vector<int>{1, 7, 13}));
        for (const stShot& s : m_Shots) {
            EXPECT_EQ(s.kind, MAGIC_SPARK);
            EXPECT_FLOAT_EQ(s.speed, doubled ? 7.0f : 5.0f);
            EXPECT_GE(s.angle, 0);
            EXPECT_LE(s.angle, 65536);
        }
        EXPECT_EQ(g_Player.m_AnimState, POSE_SPARK);
        EXPECT_EQ(g_Player.m_ActionLock, 7);
        EXPECT_EQ(g_Player.m_MagicPower[3], doubled ? 4 : 3);
        // Nine effects of kind 26 for three shots, three per shot; the spark opens with no flash
        // of kind 109.
        EXPECT_EQ(Effects(26).size(), 9u);
        EXPECT_TRUE(Effects(109).empty());
        // The sound on the third shot, the voice on the first.
        EXPECT_EQ(Played("biribiri"), 1);
        EXPECT_EQ(VoicesPlayed(), 1);

        // The spark pose has no facing bit: she ends facing right.
        Frame();
        EXPECT_EQ(g_Player.m_AnimState, POSE_STAND);
        EXPECT_EQ(g_Player.m_AttackFrame, 0);
        // Cleared so the doubled pass starts with the same sound cool-down as the single one.
        g_SeCooldown[28] = 0;
    }
}

// The whole stage frame: her control runs the magic update, which runs the bound action.
TEST(ShotMagicInStage, APressSwingsTwoShotsAndTheSwingEnds) {
    testsupport::cPlayerSandbox box;
    // '#' is chip 1, '@' her start, and the last row the floor she lands on.
    ASSERT_TRUE(box.Load(
        "name=t\nmusic=1\nbackground=20\nchipset=0\nlegend # chip 1\ngrid\n"
        "#..............................#\n"
        "#..@...........................#\n"
        "#..............................#\n"
        "################################\n"));
    // Twenty frames let her fall onto the floor before the press.
    box.Frames(20);
    testsupport::cRecordingPlayer& p = box.Heroine();
    ASSERT_TRUE(p.m_OnGround);
    auto plainShots = [] {
        int n = 0;
        // Counts live player bullets of kind 0, the plain shot.
        for (const auto& b : g_CharacterManager.m_PlayerBullets) n += b->m_Active && b->m_Kind == 0 ? 1 : 0;
        return n;
    };
    EXPECT_EQ(plainShots(), 0);
    box.Frame({BTN_MAGIC});
    EXPECT_EQ(plainShots(), 2);
    EXPECT_EQ(p.m_Attacking, 1);
    // Masking with ~1 drops the facing bit, whichever way she faces.
    EXPECT_EQ(p.m_AnimState & ~1, POSE_SHOT);
    // The press frame plus 25 is frame 26, still in the swing; the 27th ends it.
    box.Frames(25);
    EXPECT_EQ(p.m_Attacking, 1);
    box.Frame();
    EXPECT_EQ(p.m_Attacking, 0);
    EXPECT_EQ(p.m_AnimState & ~1, POSE_STAND);
}

}  // namespace magic_shots_test
