// The aimed and charged shots: charge tables, the charge water's aim and cursor, the control
// bubble, the splash's jet and recoil.
#include <cmath>

#include "MagicDriver.h"

namespace magic_aimed_test {

using namespace magictest;

// Object kind of the charge water's aiming cursor; the tests count it with Objects(kCursor) to see
// when the cursor is made and removed.
constexpr int kCursor = 507;

class AimedMagicTest : public MagicTest {
protected:
    // The two damage-table entries are what the expected damages below are built on: the arrow's
    // 2.5 and 4.5 and the charge water's 1.5 and 4.5 all follow from these values.
    void SetUp() override {
        MagicTest::SetUp();
        g_Player.m_DamageTable[MAGIC_ARROW] = 2.5f;
        g_Player.m_DamageTable[MAGIC_CHARGE_WATER] = 1.5f;
    }
    // The button held for n frames from its press, then let go.
    void ChargeAndRelease(int heldFrames) {
        // Held for heldFrames frames, then one frame with no button, which is the release that
        // fires the charged shot.
        Frames(heldFrames, {MAGIC});
        Frame();
    }
};

// ---- Arrow ----

struct stArrowCase {
    // Frames of charge; the test holds the button one frame more than this before releasing.
    int charge;
    // Passed to Equip as its third argument; the doubled cases expect a larger damage or a second
    // shot.
    bool doubled;
    // Expected speed and damage of the first shot; the variant is expected to equal the damage
    // truncated, so 2.5 gives 2 and 18.5 gives 18.
    float speed, value;
    float secondSpeed;  // 0: none
    // Expected ActionLock and slot-0 cool-down after the release; they step down 25, 12, 6, 3 as
    // the charge crosses 5, 11 and 39.
    int hold;
};

// The speed steps 5, 7, 10, 12, 13, 20 across the charges. A doubled arrow adds a second shot only
// from charge 10 up, and at 39 and 300 it adds 3.5 damage over the plain one (3 to 6.5, 15 to
// 18.5).
TEST_F(AimedMagicTest, ArrowChargeTable) {
    // T13 is 2.5; the variant is the value truncated.
    const stArrowCase cases[] = {
        {1, false, 5, 1, 0, 25},     {4, false, 5, 1, 0, 25},       {4, true, 5, 1, 0, 25},
        {5, false, 7, 2.5f, 0, 12},  {10, true, 7, 2.5f, 3, 12},    {11, false, 10, 2.5f, 0, 6},
        {38, false, 12, 4.5f, 0, 6}, {38, true, 12, 4.5f, 6, 6},    {39, false, 13, 3, 0, 3},
        {39, true, 13, 6.5f, 7, 3},  {300, false, 20, 15, 0, 3},    {300, true, 20, 18.5f, 7, 3},
    };
    for (const stArrowCase& c : cases) {
        LetGo();
        SCOPED_TRACE(testing::Message() << "charge " << c.charge << (c.doubled ? " doubled" : ""));
                // Last case's shots and cool-down are cleared, so each case sees only its own shot
                // and is not blocked by the previous release's hold.
                m_Shots.clear();
        g_Player.m_MagicCooldown[0] = 0;
        Equip(MAGIC_ARROW, &cPlayer::MagicArrow, c.doubled);
        Face(0);
        ChargeAndRelease(c.charge + 1);
        // One shot, or two when the table gives a second speed.
        ASSERT_EQ(m_Shots.size(), c.secondSpeed > 0 ? 2u : 1u);
        const stShot& a = m_Shots[0];
        // Facing right (Face(0)) the arrow leaves at angle 0 from (400, 281), which is 19 px above
        // her centre at y 300.
        ExpectShot(a, MAGIC_ARROW, 400.0f, 281.0f, c.speed, 0);
        EXPECT_FLOAT_EQ(a.damage, c.value);
        EXPECT_EQ(a.variant, static_cast<int>(c.value));
        if (c.secondSpeed > 0) {
            EXPECT_FLOAT_EQ(m_Shots[1].speed, c.secondSpeed);
            // Second arrow's variant is 1 whatever the charge.
            EXPECT_EQ(m_Shots[1].variant, 1);
        }
        EXPECT_EQ(g_Player.m_ActionLock, c.hold);
        EXPECT_EQ(g_Player.m_MagicCooldown[0], c.hold);
        EXPECT_EQ(g_Player.m_Attacking, 0);
        EXPECT_EQ(g_Player.m_AttackFrame, 0);
        EXPECT_EQ(g_Player.m_AnimState, POSE_ARROW_RELEASE);
    }
}

// A single pressed frame is too short to fire: the press frame shows the left-facing charge pose
// and sets sound cool-down 34 to 4, and the release ends the attack with no shot and the
// left-facing stand pose.
TEST_F(AimedMagicTest, ArrowTappedFiresNothingAndEndsTheAttack) {
    Equip(MAGIC_ARROW, &cPlayer::MagicArrow);
    Face(1);
    Frame({MAGIC});
    EXPECT_EQ(g_Player.m_AnimState, POSE_ARROW_CHARGE + 1);
    EXPECT_EQ(g_SeCooldown[34], 4);
    Frame();
    EXPECT_TRUE(m_Shots.empty());
    EXPECT_EQ(g_Player.m_Attacking, 0);
    EXPECT_EQ(g_Player.m_AnimState, POSE_STAND + 1);
}

TEST_F(AimedMagicTest, ArrowWaitsForTheCooldownAndShowsTheBurstOnce) {
    Equip(MAGIC_ARROW, &cPlayer::MagicArrow);
    // While the slot-0 cool-down is still counting down, three held frames do not start an attack.
    g_Player.m_MagicCooldown[0] = 5;
    Frames(3, {MAGIC});
    EXPECT_EQ(g_Player.m_Attacking, 0);
    Frame();

    Face(1);
    Frame({MAGIC});
    // 251 held frames in all reach full charge: effect 123 appears once and m_ChargeBurstShown
    // records it, so the burst is not shown again while holding.
    Frames(250, {MAGIC});
    EXPECT_EQ(g_Player.m_ActionLock, 3);
    EXPECT_EQ(Effects(123).size(), 1u);
    EXPECT_EQ(g_Player.m_ChargeBurstShown, 1);
    g_GravitySign = -1;
    Frame();
    ASSERT_EQ(m_Shots.size(), 1u);
    // Facing left the angle is 32768, a half turn from facing right.
    EXPECT_FLOAT_EQ(m_Shots[0].y, 319.0f);  // below her centre under reversed gravity
    EXPECT_EQ(m_Shots[0].angle, 32768);
    // Release clears the burst flag and adds one effect 103.
    EXPECT_EQ(g_Player.m_ChargeBurstShown, 0);
    EXPECT_EQ(Effects(103).size(), 1u);
}

// ---- Charge water ----

struct stWaterCase {
    // Frames held before the release, with no extra frame as the arrow has.
    int charge;
    bool doubled;
    // Expected speed and damage: up to 15 frames 9 and 1.5, then 17 at 16 frames rising to 22 at
    // 60, then a doubled shot adds 5 speed and 1.5 damage (22 to 27, 5 to 6.5).
    float speed, value;
    // Expected ActionLock and cool-down: 20 up to 15 frames, 10 from 16 to 60, 5 from 61.
    int hold;
};

TEST_F(AimedMagicTest, ChargeWaterChargeTable) {
    // T18 is 1.5.
    const stWaterCase cases[] = {
        {3, false, 9, 1.5f, 20},   {15, true, 9, 1.5f, 20},   {16, false, 17, 1.5f, 10}, {60, false, 22, 4.5f, 10},
        {61, false, 22, 5, 5},     {61, true, 27, 6.5f, 5},   {300, false, 40, 14, 5},   {300, true, 45, 15.5f, 5},
    };
    for (const stWaterCase& c : cases) {
        LetGo();
        SCOPED_TRACE(testing::Message() << "charge " << c.charge << (c.doubled ? " doubled" : ""));
                // Effects are reset so the effect-151 count below belongs to this case only.
                g_CharacterManager.ResetEffects();
        m_Shots.clear();
        g_Player.m_MagicCooldown[0] = 0;
        Equip(MAGIC_CHARGE_WATER, &cPlayer::MagicChargeWater, c.doubled);
        Face(0);
        ChargeAndRelease(c.charge);
        ASSERT_EQ(m_Shots.size(), 1u);
        const stShot& s = m_Shots[0];
        ExpectShot(s, MAGIC_CHARGE_WATER, 400.0f, 281.0f, c.speed, 0);
        EXPECT_FLOAT_EQ(s.damage, c.value);
        EXPECT_EQ(g_Player.m_ActionLock, c.hold);
        EXPECT_EQ(g_Player.m_MagicCooldown[0], c.hold);
        // One effect 151 per five frames of charge plus two: charge 3 gives 2, 60 gives 14, 300
        // gives 62.
        EXPECT_EQ(Effects(151).size(), static_cast<size_t>(c.charge / 5 + 2));
        EXPECT_EQ(g_Player.m_Attacking, 0);
        // Release always removes the cursor.
        EXPECT_TRUE(Objects(kCursor).empty());
    }
}

// Two held frames do not fire, while the table's shortest case, three frames, does.
TEST_F(AimedMagicTest, ChargeWaterTapRemovesTheCursorWithoutAShot) {
    Equip(MAGIC_CHARGE_WATER, &cPlayer::MagicChargeWater);
    Face(1);
    g_Player.m_FlightAngle = 1234;
    Frame({MAGIC});
    auto cursors = Objects(kCursor);
    ASSERT_EQ(cursors.size(), 1u);
    // Facing left the cursor starts 200 px out along the aim from her centre (400, 300), at (200,
    // 300), and carries the flight angle in m_ParamA.
    EXPECT_NEAR(cursors[0]->m_X, 200.0f, 0.01f);
    EXPECT_NEAR(cursors[0]->m_Y, 300.0f, 0.01f);
    EXPECT_FLOAT_EQ(cursors[0]->m_ParamA, 1234.0f);
    EXPECT_EQ(g_Player.m_AttackFrame, 1);
    EXPECT_EQ(g_Player.m_ActionLock, 3);
    Frame({MAGIC});
    // Pose and gravity scale are forced here so the release can be seen restoring them: the left
    // stand pose and a gravity scale of 1.
    g_Player.m_AnimState = POSE_ATTACK_STAND + 1;
    g_Player.m_GravityScale = 0.5f;
    Frame();
    EXPECT_TRUE(m_Shots.empty());
    EXPECT_TRUE(Objects(kCursor).empty());
    EXPECT_EQ(g_Player.m_AnimState, POSE_STAND + 1);
    EXPECT_FLOAT_EQ(g_Player.m_GravityScale, 1.0f);
    EXPECT_EQ(g_Player.m_Attacking, 0);
    // A release with no shot leaves the cool-down at 0.
    EXPECT_EQ(g_Player.m_MagicCooldown[0], 0);
}

// On the press an up or down button overrides the facing: up gives 0xC000 and down 0x4000, and
// with neither the aim is 0 facing right or 0x8000 facing left.
TEST_F(AimedMagicTest, ChargeWaterStartsAimedByTheHeldDirection) {
    struct {
        int button, facing, aim;
    } const cases[] = {{BTN_UP, 0, 0xC000}, {BTN_DOWN, 1, 0x4000}, {-1, 0, 0}, {-1, 1, 0x8000}};
    for (const auto& c : cases) {
        // Attack state and cool-down are cleared so each case starts a fresh press.
        g_Player.m_Attacking = 0;
        g_Player.m_MagicCooldown[0] = 0;
        Equip(MAGIC_CHARGE_WATER, &cPlayer::MagicChargeWater);
        Face(c.facing);
        if (c.button >= 0) Frame({MAGIC, c.button});
        else Frame({MAGIC});
        EXPECT_EQ(g_Player.m_AimAngle, c.aim) << "button " << c.button << " facing " << c.facing;
        Frame();
    }
}

TEST_F(AimedMagicTest, ChargeWaterSwingsDownIn41FramesAndTheCursorFollows) {
    Equip(MAGIC_CHARGE_WATER, &cPlayer::MagicChargeWater);
    Face(0);
    Frame({MAGIC});
    // Holding down from an aim of 0 adds 400 a frame: after 40 frames the aim is 16000 and the
    // pose still faces right.
    for (int i = 1; i <= 40; ++i) {
        Frame({MAGIC, BTN_DOWN});
        ASSERT_EQ(g_Player.m_AimAngle, 400 * i);
        ASSERT_EQ(g_Player.m_AnimState, POSE_ATTACK_STAND) << i;
    }
    // 41st step would give 16400; it stops at 0x4000 = 16384.
    Frame({MAGIC, BTN_DOWN});
    EXPECT_EQ(g_Player.m_AimAngle, 0x4000);
    EXPECT_EQ(g_Player.m_AnimState, POSE_ATTACK_STAND + 1);  // 0x4000 counts as the left half
    auto cursors = Objects(kCursor);
    ASSERT_EQ(cursors.size(), 1u);
    // Cursor sits 200 px straight down from her centre, at (400, 500).
    EXPECT_NEAR(cursors[0]->m_X, 400.0f, 0.01f);
    EXPECT_NEAR(cursors[0]->m_Y, 500.0f, 0.01f);
    // A shot along the aim.
    Frame();
    ASSERT_EQ(m_Shots.size(), 1u);
    EXPECT_EQ(m_Shots[0].angle, 0x4000);
}

TEST_F(AimedMagicTest, ChargeWaterSteeringKeepsItsCornerResults) {
    Equip(MAGIC_CHARGE_WATER, &cPlayer::MagicChargeWater);
    // From straight up, left settles 384 past 0x8000.
    Frame({MAGIC, BTN_UP});
    Frames(60, {MAGIC, BTN_LEFT});
    EXPECT_EQ(g_Player.m_AimAngle, 0x8000 + 384);
    Frame();

    // From straight down, right reaches 384 and then alternates with 65520.
    g_Player.m_MagicCooldown[0] = 0;
    Frame({MAGIC, BTN_DOWN});
    // From 0x4000 (16384), forty steps down reach 384.
    Frames(40, {MAGIC, BTN_RIGHT});
    EXPECT_EQ(g_Player.m_AimAngle, 384);
    Frame({MAGIC, BTN_RIGHT});
    // 384 − 400 wraps to 65520 in 16-bit angles, and 65520 + 400 wraps back to 384, so the aim
    // flips between the two.
    EXPECT_EQ(g_Player.m_AimAngle, 65520);
    Frame({MAGIC, BTN_RIGHT});
    EXPECT_EQ(g_Player.m_AimAngle, 384);
    Frame();

    // An aim exactly opposite right, down or up does not move.
    struct {
        int start, button;
    } const still[] = {{BTN_LEFT, BTN_RIGHT}, {BTN_UP, BTN_DOWN}, {BTN_DOWN, BTN_UP}};
    for (const auto& c : still) {
        g_Player.m_MagicCooldown[0] = 0;
        Face(1);
        Frame({MAGIC, c.start});
        const int aim = g_Player.m_AimAngle;
        Frames(5, {MAGIC, c.button});
        EXPECT_EQ(g_Player.m_AimAngle, aim);
        Frame();
    }
}

// Full-charge burst (effect 123) appears on the 182nd held frame, not before, and is not repeated
// during 30 more frames of holding.
TEST_F(AimedMagicTest, ChargeWaterFullChargeBurstOnceAt182) {
    Equip(MAGIC_CHARGE_WATER, &cPlayer::MagicChargeWater);
    Frames(181, {MAGIC});
    EXPECT_TRUE(Effects(123).empty());
    Frame({MAGIC});
    EXPECT_EQ(Effects(123).size(), 1u);
    Frames(30, {MAGIC});
    EXPECT_EQ(Effects(123).size(), 1u);
}

TEST_F(AimedMagicTest, ChargeWaterShotStartsBelowHerUnderReversedGravity) {
    g_GravitySign = -1;
    Equip(MAGIC_CHARGE_WATER, &cPlayer::MagicChargeWater);
    ChargeAndRelease(5);
    ASSERT_EQ(m_Shots.size(), 1u);
    // 19 px below her centre at 300, the mirror of the 281 used under normal gravity.
    EXPECT_FLOAT_EQ(m_Shots[0].y, 319.0f);
}

// Unbinding the charge water mid-charge (a pick-up, a change) must not leave its cursor behind.
TEST_F(AimedMagicTest, ChargeCursorGoesWhenTheChargeWaterIsUnbound) {
    struct {
        const char* name;
        int kind;
        bool cursorStays;
    } const cases[] = {
        {"another magic", MAGIC_FIRE, false},
        {"the plain shot", MAGIC_NONE, false},
        {"a kind that leaves the binding", MAGIC_CRASH_STAR, true},
        {"the charge water again", MAGIC_CHARGE_WATER, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LetGo();
        // Stage objects are cleared so each case counts only the cursor it makes.
        g_CharacterManager.m_StageObjects.clear();
        g_Player.m_Attacking = 0;
        g_Player.m_MagicCooldown[0] = 0;
        // Charge water is bound both as the current magic and in slot 0 before the 20 held frames
        // that make the cursor.
        g_Player.SetMagic(MAGIC_CHARGE_WATER);
        g_Player.m_MagicKind[0] = MAGIC_CHARGE_WATER;
        Frames(20, {MAGIC});
        ASSERT_EQ(Objects(kCursor).size(), 1u);
        // Fire and the plain shot remove the cursor at once; crash star and charge water leave it
        // in place.
        g_Player.SetMagic(c.kind);
        EXPECT_EQ(Objects(kCursor).size(), c.cursorStays ? 1u : 0u);
        Frame();
    }
}

// A pick-up of another charge water medal mid-charge ends the attack and binds the same action:
// the cursor goes on the next frame, before a new press can make another.
TEST_F(AimedMagicTest, ChargeCursorGoesWhenAPickUpEndsTheAiming) {
    Equip(MAGIC_CHARGE_WATER, &cPlayer::MagicChargeWater);
    Frames(10, {MAGIC});
    ASSERT_EQ(Objects(kCursor).size(), 1u);
    g_Player.EndAttack();
    g_Player.SetMagic(MAGIC_CHARGE_WATER);
    // Button still held, but the ended attack does not resume: that frame removes the cursor and
    // fires nothing.
    Frame({MAGIC});
    EXPECT_TRUE(Objects(kCursor).empty());
    EXPECT_TRUE(m_Shots.empty());
    Frame();
    // After a frame with the button up, a fresh press makes one new cursor.
    Frame({MAGIC});
    EXPECT_EQ(Objects(kCursor).size(), 1u);
}

// ---- Control bubble ----

TEST_F(AimedMagicTest, ControlBubbleLaunchesAndHoldsHerStillWhileSteering) {
    Equip(MAGIC_CONTROL_BUBBLE, &cPlayer::MagicControlBubble);
    Face(1);
    Frame({MAGIC});
    ASSERT_EQ(m_Shots.size(), 1u);
    // Press alone launches the bubble: speed 0, angle 0, from (400, 270), 30 px above her centre,
    // with variant 3, the left-facing cast pose, ActionLock 10 and one voice.
    ExpectShot(m_Shots[0], MAGIC_CONTROL_BUBBLE, 400.0f, 270.0f, 0.0f, 0);
    EXPECT_EQ(m_Shots[0].variant, 3);
    EXPECT_EQ(g_Player.m_AnimState, POSE_BUBBLE_CAST + 1);
    EXPECT_EQ(g_Player.m_ActionLock, 10);
    EXPECT_EQ(VoicesPlayed(), 1);

    // Lock and pose are cleared here to show that each held frame sets them again.
    g_Player.m_ActionLock = 0;
    g_Player.m_AnimState = POSE_STAND + 1;
    Frames(5, {MAGIC});
    EXPECT_EQ(g_Player.m_ActionLock, 10);
    EXPECT_EQ(g_Player.m_AnimState, POSE_BUBBLE_CAST + 1);
    // Each held frame adds one effect 57 and no further shot.
    EXPECT_EQ(Effects(57).size(), 5u);
    EXPECT_EQ(m_Shots.size(), 1u);

    // Release ends the attack with the left-facing release pose and a cool-down of 30.
    Frame();
    EXPECT_EQ(g_Player.m_Attacking, 0);
    EXPECT_EQ(g_Player.m_AnimState, POSE_BUBBLE_RELEASE + 1);
    EXPECT_EQ(g_Player.m_MagicCooldown[0], 30);
    // Not again until the cool-down has run out.
    Frame({MAGIC});
    EXPECT_EQ(m_Shots.size(), 1u);
}

TEST_F(AimedMagicTest, ControlBubbleUnderReversedGravityRisesBelowHer) {
    g_GravitySign = -1;
    Equip(MAGIC_CONTROL_BUBBLE, &cPlayer::MagicControlBubble);
    Frame({MAGIC});
    ASSERT_EQ(m_Shots.size(), 1u);
    // 30 px below her centre at 300, the mirror of 270.
    EXPECT_FLOAT_EQ(m_Shots[0].y, 330.0f);
}

// ---- Splash ----

struct stSplashCase {
    const char* name;
    // Buttons held with the magic button on the one frame that is run.
    std::vector<int> buttons;
    int facing;
    bool doubled;
    // Expected aim angle; a held left or right overrides the facing, and with both held, left
    // wins.
    int aim;
    // Expected recoil, opposite to the jet: 4 sideways or 2.5 up and down, and 0.85 of each on a
    // diagonal (3.4 and 2.125); doubled, 5 and 3, with diagonals again 0.85 (4.25 and 2.55).
    float vx, vy;
};

TEST_F(AimedMagicTest, SplashAimsWithTheButtonsAndPushesHerAgainstTheJet) {
    const stSplashCase cases[] = {
        {"facing right", {}, 0, false, 0, -4, 0},
        {"facing left", {}, 1, false, 0x8000, 4, 0},
        {"right held, facing left", {BTN_RIGHT}, 1, false, 0, -4, 0},
        {"left held, facing right", {BTN_LEFT}, 0, false, 0x8000, 4, 0},
        {"left and right", {BTN_LEFT, BTN_RIGHT}, 0, false, 0x8000, 4, 0},
        {"down", {BTN_DOWN}, 0, false, 0x4000, 0, -2.5f},
        {"down left", {BTN_DOWN, BTN_LEFT}, 0, false, 0x6000, 3.4f, -2.125f},
        {"down right", {BTN_DOWN, BTN_RIGHT}, 0, false, 0x2000, -3.4f, -2.125f},
        {"up", {BTN_UP}, 0, false, 0xC000, 0, 2.5f},
        {"up left", {BTN_UP, BTN_LEFT}, 0, false, 0xA000, 3.4f, 2.125f},
        {"up right", {BTN_UP, BTN_RIGHT}, 0, false, 0xE000, -3.4f, 2.125f},
        {"doubled, facing right", {}, 0, true, 0, -5, 0},
        {"doubled, down left", {BTN_DOWN, BTN_LEFT}, 0, true, 0x6000, 4.25f, -2.55f},
        {"doubled, up", {BTN_UP}, 0, true, 0xC000, 0, 3},
    };
    for (const stSplashCase& c : cases) {
        SCOPED_TRACE(c.name);
        LetGo();
                m_Shots.clear();
        g_Player.m_MagicCooldown[0] = 0;
        // Velocity is zeroed so the recoil of this one frame can be read directly.
        g_Player.m_Vx = g_Player.m_Vy = 0.0f;
        Equip(MAGIC_SPLASH, &cPlayer::MagicSplash, c.doubled);
        Face(c.facing);
        FrameWith(c.buttons);
        EXPECT_EQ(g_Player.m_AimAngle, c.aim);
        EXPECT_FLOAT_EQ(g_Player.m_Vx, c.vx);
        EXPECT_FLOAT_EQ(g_Player.m_Vy, c.vy);
        EXPECT_EQ(g_Player.m_ActionLock, 3);
        EXPECT_EQ(g_Player.m_MagicCooldown[0], 3);
        EXPECT_EQ(g_Player.m_MagicPower[3], 1);
        ASSERT_EQ(m_Shots.size(), 1u);
        // Jet leaves from her centre (400, 300) along the aim at speed 7, or 10 when doubled, with
        // variant 80.
        ExpectShot(m_Shots[0], MAGIC_SPLASH, 400.0f, 300.0f, c.doubled ? 10.0f : 7.0f, c.aim);
        EXPECT_EQ(m_Shots[0].variant, 80);
        Frame();
    }
}

TEST_F(AimedMagicTest, SplashFiresEveryThirdFrameAndItsPushHasLimits) {
    Equip(MAGIC_SPLASH, &cPlayer::MagicSplash);
    Face(0);
    Frames(7, {MAGIC});
    // Seven held frames fire on frames 1, 4 and 7, with one voice and one effect 151 per shot.
    EXPECT_EQ(ShotCounts(), (std::vector<int>{1, 4, 7}));
    EXPECT_EQ(VoicesPlayed(), 1);
    EXPECT_EQ(Effects(151).size(), 3u);
    Frame();

    struct {
        const char* name;
        int button;
        float y, vx, vy;
        float vxAfter, vyAfter;
    } const limits[] = {
        {"sideways at 12", -1, 300, -12, 0, -12, 0},
        {"sideways below 12", -1, 300, -11.5f, 0, -15.5f, 0},
        {"lift at -5.5", BTN_DOWN, 300, 0, -5.5f, 0, -5.5f},
        {"lift near the top", BTN_DOWN, 50, 0, 0, 0, 0},
        {"push down at 9.5", BTN_UP, 300, 0, 9.5f, 0, 9.5f},
    };
    for (const auto& c : limits) {
        SCOPED_TRACE(c.name);
        LetGo();
        g_Player.m_MagicCooldown[0] = 0;
        g_Player.m_Y = c.y;
        g_Player.m_Vx = c.vx;
        g_Player.m_Vy = c.vy;
        if (c.button >= 0) Frame({MAGIC, c.button});
        else Frame({MAGIC});
        EXPECT_FLOAT_EQ(g_Player.m_Vx, c.vxAfter);
        EXPECT_FLOAT_EQ(g_Player.m_Vy, c.vyAfter);
        Frame();
    }
}

}  // namespace magic_aimed_test
