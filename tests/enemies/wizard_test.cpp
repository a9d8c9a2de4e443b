// The small wizards: what each class and mode casts over its cycles, the facing rules, the
// carried magic by placement switch, and their HP by level.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "WizardRig.h"
#include "player/MagicKind.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/StageGlobals.h"

namespace wizard_test {

using namespace wizardtest;

constexpr float WALK = 20.0f;                // walking frames between casts in these tests
constexpr float REST_Y = FLOOR_TOP - 25.0f;  // a plain small wizard standing on the floor
// Angles use 65536 units to a full turn, with y growing down the screen: RIGHT is 0, DOWN a
// quarter turn, LEFT a half turn and UP three quarters.
constexpr float LEFT = 32768.0f, RIGHT = 0.0f, DOWN = 16384.0f, UP = 49152.0f;

// One run of a wizard class (id) in one mode, and the spawns it must make, in order, over the
// given number of frames.
struct stCycleCase {
    const char* name;
    int id;
    int mode;
    float vx;
    float heroineX;  // she stands at the wizard's height
    int frames;
    std::vector<stExpect> want;
    // Only AkaAimedUpLeft overrides this, putting her 300 above the wizard so the aimed shot has
    // to rise.
    float heroineY = REST_Y;
    // Only AoWaterShotsInWater sets this; beside AoWaterShotsDry it shows water changing what is
    // cast.
    bool inWater = false;
};

// The wizard stands at x 640 (vx 0) and casts at frame 20 + t of the run for its cast frame t.
const std::vector<stCycleCase>& CycleCases() {
    // Static so the vector is built once and outlives the references that ValuesIn takes. In
    // AkaAimedUpLeft she is 300 left and 300 up, an exact up-left diagonal at 32768 + 8192 =
    // 40960; the two expected angles 40958 and 40962 bracket it.
    static const std::vector<stCycleCase> cases = {
        {"AkaFireLeftLives180", 26, 0, 0.0f, 200.0f, 140,
         {B(60, 0, 4, 1, 40, 6, LEFT, 0, 180), B(135, 0, 4, 1, 40, 6, LEFT, 0, 180)}},
        {"AkaFireRightLivesLong", 26, 0, 0.0f, 1000.0f, 80, {B(60, 0, 4, 1, 40, 6, RIGHT, 0, 0)}},
        {"AkaWalkingRightFacesItsWalk", 26, 0, 2.0f, 200.0f, 80, {B(60, 0, 4, 1, 40, 6, RIGHT, 0, 0)}},
        {"AkaAimedUpLeft", 26, 1, 0.0f, 340.0f, 80, {{60, BULLET, 0, 4, 1, 40, 6, 40958, 0, 180, false, 40962}},
         REST_Y - 300.0f},
        {"AkaOtherModeCastsNothing", 26, 3, 0.0f, 200.0f, 140, {}},
        {"AoWaterShotsDry", 27, 0, 0.0f, 200.0f, 100,
         {B(50, 0, 4, 1, 1, 3, LEFT, 0, 60), B(55, 0, 4, 1, 1, 3, LEFT, 0, 60), B(60, 0, 4, 1, 1, 3, LEFT, 0, 60),
          B(65, 0, 4, 1, 1, 3, LEFT, 0, 60), B(70, 0, 4, 1, 1, 3, LEFT, 0, 60), B(75, 0, 4, 1, 1, 3, LEFT, 0, 60)}},
        {"AoWaterShotsInWater", 27, 0, 0.0f, 1000.0f, 100,
         {B(50, 0, 4, 1, 1, 3, RIGHT, 0, 60), B(65, 0, 4, 1, 1, 3, RIGHT, 0, 60)}, REST_Y, true},
        {"AoBubbles", 27, 1, 0.0f, 200.0f, 135,
         {O(50, 506, 0, -10, 0, 2, LEFT), O(65, 506, 0, -10, 0, 2, LEFT), O(80, 506, 0, -10, 0, 2, LEFT),
          O(130, 506, 0, -10, 0, 2, LEFT)}},
        {"AoHomingBubble", 27, 2, 0.0f, 1000.0f, 100, {O(80, 506, 10, -10, 3, 2, RIGHT)}},
        {"AoWaterBall", 27, 5, 0.0f, 200.0f, 100, {B(80, 0, 4, 1, 45, 8, LEFT, 0, 120)}},
        {"KiThunderboltLeft", 28, 0, 0.0f, 200.0f, 170,
         {Sky(60, -80, -160, 39, 16, DOWN), Sky(160, -80, -160, 39, 16, DOWN)}},
        {"KiThunderboltRight", 28, 0, 0.0f, 1000.0f, 80, {Sky(60, 80, -60, 39, 16, DOWN)}},
        {"KiSpark", 28, 1, 0.0f, 200.0f, 80, {B(60, -20, -10, 7, 36, 10, LEFT, -0.2f)}},
        {"KiGroundSparkLeft", 28, 4, 0.0f, 200.0f, 80, {B(60, -5, -15, 9, 50, 8, 1)}},
        {"KiGroundSparkRight", 28, 4, 0.0f, 1000.0f, 80, {B(60, 5, -15, 9, 50, 8, 0)}},
        {"KiOtherModeCastsNothing", 28, 2, 0.0f, 200.0f, 170, {}},
        {"PinkSpike", 29, 0, 0.0f, 200.0f, 115, {O(50, 37, 0, -10, 0, -4, 0), O(110, 37, 0, -10, 0, -4, 0)}},
        {"PinkSpikeRight", 29, 0, 0.0f, 1000.0f, 60, {O(50, 37, 0, -10, 0, 4, 0)}},
        {"MurasakiOrb", 30, 0, 0.0f, 200.0f, 60, {B(50, -20, -20, 13, 3, -4, 0)}},
        {"MidoriGust", 31, 0, 0.0f, 200.0f, 115, {O(50, 406, 0, -10, 0, 3, LEFT), O(110, 406, 0, -10, 0, 3, LEFT)}},
        {"MidoriRisingGust", 31, 1, 0.0f, 300.0f, 70, {O(60, 406, 300 - 640, -40, 0, 0, UP)}},
        {"MidoriBall", 31, 2, 0.0f, 200.0f, 70, {O(60, 405, 0, 0, 0, -3, -11)}},
        {"MidoriWindBlades", 31, 3, 0.0f, 200.0f, 260,
         {B(60, 0, 4, 7, 49, 8, LEFT, -0.1f, 80), B(90, 0, 4, 7, 49, 8, LEFT, -0.1f, 80),
          B(255, 0, 4, 7, 49, 8, LEFT, -0.1f, 80)}},
        {"MidoriOtherModeStaysCasting", 31, 4, 0.0f, 200.0f, 200, {}},
        {"MizuiroBolt", 32, 0, 0.0f, 200.0f, 60, {Sky(50, -80, -60, 39, 16, DOWN)}},
        {"BlackLobsFanUp", 33, 0, 0.0f, 200.0f, 100,
         {B(80, 0, 4, 4, 45, 7, 32768, 0, 120), B(80, 0, 4, 4, 45, 7, 37268, 0, 120),
          B(80, 0, 4, 4, 45, 7, 41768, 0, 120)}},
        {"BlackBigSlowBall", 33, 1, 0.0f, 200.0f, 100, {B(80, 0, 4, 1, 28, 3, LEFT, 0, 600)}},
        {"WhiteStar", 34, 0, 0.0f, 200.0f, 115,
         {Sky(50, -80, -60, 46, 7, 14384, 18384), Sky(110, -80, -60, 46, 7, 14384, 18384)}},
        {"WhiteWalkingFacesItsWalk", 34, 0, 2.0f, 200.0f, 60, {Sky(50, 80, -60, 46, 7, 14384, 18384)}},
    };
    // Returned by reference to the static table, so every caller sees the same cases.
    return cases;
}

// Empty fixture: each case is fully described by its stCycleCase parameter.
class WizardCycle : public ::testing::TestWithParam<stCycleCase> {};

TEST_P(WizardCycle, SpawnsOverTheCycle) {
    const stCycleCase& c = GetParam();
    cWizardRig rig;
    rig.PutHeroine(c.heroineX, c.heroineY);
    // The fifth argument is the magic switch, 0 here, so no carried magic changes the casts. Every
    // case stands at x 640 on the floor.
    rig.Place(c.id, c.mode, c.vx, WALK, 0.0f, 640.0f, REST_Y);
    // Called after Place, and called even when false, so the flag is set explicitly for each case.
    rig.KeepInWater(c.inWater);
    // Compares everything spawned over the run with the expected list; an empty list means nothing
    // may be cast.
    ExpectSpawns(rig.Run(c.frames), c.want);
}

// Each test is reported under its case name, so the names must be unique and made only of letters,
// digits and underscores, as gtest requires.
INSTANTIATE_TEST_SUITE_P(Classes, WizardCycle, ::testing::ValuesIn(CycleCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// Under reversed gravity the thunderbolt comes from below the view and the spark and the ball
// start and leap the other way; the light-blue bolt still falls down the screen.
TEST(WizardReversedGravity, SpellsFollowTheGravity) {
    // Only the cases whose spells depend on gravity, plus id 32, whose bolt must not change.
    struct stCase {
        int id, mode;
        std::vector<stExpect> want;
    };
    const stCase cases[] = {
        {28, 0, {Sky(60, -80, 720 + 160, 39, 16, UP)}},
        {28, 1, {B(60, -20, 10, 7, 36, 10, LEFT, -0.2f)}},
        {31, 2, {O(60, 405, 0, 0, 0, -3, 11)}},
        {32, 0, {Sky(50, -80, -60, 39, 16, DOWN)}},
    };
    for (const stCase& c : cases) {
        // The trace value joins id and mode, so 281 is id 28 in mode 1.
        SCOPED_TRACE(c.id * 10 + c.mode);
        cWizardRig rig;
        // Set before Place and Run so the wizard sees reversed gravity from its first frame. It is
        // put back to 1 at the end of each pass so later cases and tests run normally.
        g_GravitySign = -1;
        // Mirrors REST_Y = FLOOR_TOP - 25: under reversed gravity the wizard stands 25 below the
        // ceiling.
        const float y = CEILING_BOTTOM + 25.0f;
        rig.PutHeroine(200.0f, y);
        rig.Place(c.id, c.mode, 0.0f, WALK, 0.0f, 640.0f, y);
        // Compared with the normal cases, the thunderbolt starts at 720 + 160 rather than -160,
        // and the ball's last value is 11 rather than -11.
        ExpectSpawns(rig.Run(70), c.want);
        g_GravitySign = 1;
    }
}

// The aimed fan opens toward the top of the screen whichever way it points.
TEST(WizardBlackFan, AimedUpRightTurnsBack) {
    cWizardRig rig;
    // 60000 is 5536 short of a full turn: up and to the right.
    const double a = 60000.0 / 65536.0 * 2.0 * 3.14159265358979;
    // A point 400 away along angle a. Since sin(a) is negative near a full turn, her y is less
    // than REST_Y, so she is above the wizard and to its right.
    rig.PutHeroine(640.0f + static_cast<float>(400.0 * std::cos(a)), REST_Y + static_cast<float>(400.0 * std::sin(a)));
    rig.Place(33, 0, 0.0f, WALK, 0.0f, 640.0f, REST_Y);
    // The fan is cast at frame 80 in BlackLobsFanUp, so 81 frames is just enough to include it.
    const auto got = rig.Run(81);
    ASSERT_EQ(got.size(), 3u);
    // The 40-unit tolerance allows for rounding in the aim at her position.
    EXPECT_NEAR(got[0].angle, 60000.0f, 40.0f);
    // Facing left, the fan steps by +4500 (32768, 37268, 41768). Aimed at 60000, it steps by -4500
    // instead, down to 51000, so all three blades stay between 32768 and 65536, the upper half.
    EXPECT_EQ(got[1].angle, got[0].angle - 4500.0f);
    EXPECT_EQ(got[2].angle, got[0].angle - 9000.0f);
}

TEST(WizardGreen, OffScreenTheCycleRunsOnSilently) {
    for (int mode : {0, 1, 2}) {
        SCOPED_TRACE(mode);
        cWizardRig rig;
        rig.PutHeroine(1000.0f, REST_Y);
        // She stands 450 to the left of the wizard at x 1450.
        cEnemyObjectBase& w = rig.Place(31, mode, 0.0f, WALK, 0.0f, 1450.0f, REST_Y);
        EXPECT_TRUE(rig.Run(45).empty());
        // Even with nothing spawned, the state has moved on to 1 within 45 frames.
        EXPECT_EQ(w.m_State, 1);
        EXPECT_TRUE(rig.Run(100).empty());
        // A positive timer after 145 frames shows the cycle is still counting.
        EXPECT_GT(w.m_Timer, 0);
    }
}

TEST(WizardIdleModes, DoNothingAtAll) {
    // Mode 3 of each of these classes; ids 26 and 28 are left out because mode 3 in CycleCases
    // covers 26.
    for (int id : {27, 29, 30, 32, 34}) {
        SCOPED_TRACE(id);
        cWizardRig rig;
        cEnemyObjectBase& w = rig.Place(id, 3, -2.0f, WALK, 0.0f, 640.0f, 200.0f);
        EXPECT_TRUE(rig.Run(120).empty());
        // Although it was placed with speed -2, neither coordinate changes and the state stays 0
        // throughout.
        EXPECT_EQ(w.m_X, 640.0f);
        EXPECT_EQ(w.m_Y, 200.0f);
        EXPECT_EQ(w.m_State, 0);
    }
}

// A wizard placed with speed 0 stays put and turns toward the heroine when a walk starts.
TEST(WizardStandingStill, TurnsTowardTheHeroineAtEachWalk) {
    cWizardRig rig;
    rig.PutHeroine(1000.0f, REST_Y);
    // Class 29 casts at frames 50 and 110 (PinkSpike), so the 5 + 10 + 100 frames of this test
    // hold exactly two casts.
    cEnemyObjectBase& w = rig.Place(29, 0, 0.0f, WALK, 0.0f, 640.0f, REST_Y);
    rig.Run(5);
    // Facing 0 is toward the right, where she stands at x 1000.
    EXPECT_EQ(w.m_Facing, 0);
    rig.PutHeroine(200.0f, REST_Y);
    rig.Run(10);
    EXPECT_EQ(w.m_Facing, 0) << "mid-walk the facing stays";
    const auto got = rig.Run(100);
    ASSERT_EQ(got.size(), 2u);
    // PinkSpike expects -4 when she is to the left and 4 when she is to the right, so -4 shows the
    // walk turned it toward her new place.
    EXPECT_EQ(got[0].speed, -4.0f) << "the cast faces her";
    EXPECT_EQ(w.m_X, 640.0f);
}

// carried and the three sizes are the values expected after two frames; switchAfter is the
// expected value of m_MapFloat[0] by then.
struct stMagicCase {
    int id, mode;
    float magicSwitch;
    int carried;
    float halfX, halfH, radius;
    float switchAfter;
};

TEST(WizardMagic, ChosenBySwitchAndMode) {
    // A switch of 1 is taken and becomes 2; 0 stays 0; 2 and 5 stay as they are, as the last two
    // cases show.
    const stMagicCase cases[] = {
        {26, 0, 1.0f, MAGIC_FIRE, 24, 29, 24, 2.0f},
        {26, 2, 0.0f, 0, 22, 25, 22, 0.0f},
        {27, 1, 1.0f, MAGIC_AQUA_BUBBLE, 24, 29, 24, 2.0f},
        {27, 3, 1.0f, MAGIC_ICE, 24, 29, 24, 2.0f},  // a dash keeps the creator's kind
        {27, 5, 1.0f, MAGIC_CHARGE_WATER, 24, 29, 24, 2.0f},
        // The yellow wizard has no switch-0 step and keeps its creator size.
        {28, 0, 0.0f, MAGIC_THUNDER, 19, 25, 22, 0.0f},
        {28, 1, 1.0f, MAGIC_FORCE_RING, 19, 25, 22, 2.0f},
        {28, 4, 1.0f, MAGIC_GROUND_SPARK, 19, 25, 22, 2.0f},
        {31, 3, 1.0f, MAGIC_WIND_CUTTER, 24, 29, 24, 2.0f},
        {33, 1, 1.0f, MAGIC_FIRE, 24, 29, 24, 2.0f},
        {34, 0, 1.0f, MAGIC_PETIT_STAR, 24, 29, 24, 2.0f},
        // Any other switch keeps the creator's magic and size and the magic look.
        {29, 0, 2.0f, MAGIC_THUNDER, 19, 25, 22, 2.0f},
        {27, 0, 5.0f, MAGIC_ICE, 19, 25, 22, 5.0f},
    };
    for (const stMagicCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " mode " << c.mode << " switch " << c.magicSwitch);
        cWizardRig rig;
        cEnemyObjectBase& w = rig.Place(c.id, c.mode, 0.0f, WALK, c.magicSwitch, 640.0f, 200.0f);
        rig.Run(2);
        EXPECT_EQ(w.m_CarriedMagic, c.carried);
        // The initial magic is checked only when the switch is 1, the case in which the carried
        // kind has just been taken.
        if (c.magicSwitch == 1.0f) {
            EXPECT_EQ(w.m_InitialMagic, c.carried);
        }
        EXPECT_EQ(w.m_HalfX, c.halfX);
        EXPECT_EQ(w.m_HalfH, c.halfH);
        EXPECT_EQ(w.m_Radius, c.radius);
        EXPECT_EQ(w.m_MapFloat[0], c.switchAfter);
    }
}

// A carried kind knocked out stays out: the switch is taken once.
TEST(WizardMagic, KnockedOutStaysOut) {
    cWizardRig rig;
    cEnemyObjectBase& w = rig.Place(26, 0, 0.0f, WALK, 1.0f, 640.0f, 200.0f);
    rig.Run(1);
    ASSERT_EQ(w.m_CarriedMagic, MAGIC_FIRE);
    // Simulates the carried magic being knocked out.
    w.m_CarriedMagic = 0;
    rig.Run(5);
    // The switch became 2 on the first frame, so it is not taken again and the fire is not
    // restored.
    EXPECT_EQ(w.m_CarriedMagic, 0);
    EXPECT_EQ(w.m_InitialMagic, MAGIC_FIRE);
}

// The magic look whenever the switch is not 0, from the start.
TEST(WizardDraw, MagicLookWhileTheSwitchIsNotZero) {
    struct stCase {
        int id;
        float magicSwitch;
        int slot;
    };
    const stCase cases[] = {{26, 0.0f, SPR_AKA_MAHOUTUKAI},    {26, 1.0f, SPR_AKA_MAHOUTUKAI_BIG},
                            {27, 2.0f, SPR_AO_MAHOUTUKAI_BIG}, {28, 0.0f, SPR_KI_MAHOUTUKAI},
                            {34, 1.0f, SPR_WHITE_MAHOUTUKAI_BIG}};
    for (const stCase& c : cases) {
        SCOPED_TRACE(testing::Message() << c.id << " switch " << c.magicSwitch);
        cWizardRig rig;
        // Kept alive across the run and the DrawnSet check.
        cSpriteStandIns sets;
        cEnemyObjectBase& w = rig.Place(c.id, 0, 0.0f, WALK, c.magicSwitch, 640.0f, 200.0f);
        // A single frame is enough: the look must be right from the start.
        rig.Run(1);
        EXPECT_EQ(DrawnSet(w), c.slot);
    }
}

TEST(WizardHp, ByLevel) {
    // Covers all nine classes, ids 26 to 34.
    for (int id = 26; id <= 34; ++id) {
        SCOPED_TRACE(id);
        EXPECT_FLOAT_EQ(CreatorHpAt(id, 1), HpAtLevel(2.0f, 1));
        // Every class reaches the same 16 HP at level 10.
        EXPECT_FLOAT_EQ(CreatorHpAt(id, 10), 16.0f);
    }
}

}  // namespace wizard_test
