// The melee and body magics: scripts of the magic button -> the shots each frame made and her
// state (sword combo and its queue windows, axe charge and swings, broom dash, ball, air bound,
// parasol, wind, swim).
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "MagicKit.h"
#include "stagecore/BossBase.h"
#include "stagecore/MapTile.h"
#include "support/PlayerSandbox.h"

namespace magic_melee_test {

using magickit::MagicTest;
using magickit::stShot;

// ---- Sword ----

struct stSwordCase {
    const char* name;
    std::set<int> presses;              // frames with a fresh press of the magic button
    // Each cut is recorded as the shot's frame and its angle, which is the cut's stage index 0, 1
    // or 2.
    std::vector<std::pair<int, int>> cuts;  // (frame, cut)
    int end;                            // first frame on which the combo is over
};

// Press at frame 0 cuts at frame 1 and ends at 27. A press on frames 5 to 20 queues a second cut
// at 24, and the combo then ends at 50. The second stage starts at 23, so its frame 9 is frame 32,
// which queues the third cut at 47, and its frame 8, frame 31, is too early. A press on its frame
// 26, frame 49, cuts at once at 49. After the end at 27, a press at 28 starts a new combo.
TEST_F(MagicTest, SwordQueueWindows) {
    const stSwordCase cases[] = {
        {"one press, one cut", {0}, {{1, 0}}, 27},
        {"too early for the queue", {0, 4}, {{1, 0}}, 27},
        {"first queue frame", {0, 5}, {{1, 0}, {24, 1}}, 50},
        {"last queue frame", {0, 20}, {{1, 0}, {24, 1}}, 50},
        {"too late for the queue", {0, 21}, {{1, 0}}, 27},
        {"second stage queued at its frame 9", {0, 10, 32}, {{1, 0}, {24, 1}, {47, 2}}, 73},
        {"second stage, too early", {0, 10, 31}, {{1, 0}, {24, 1}}, 50},
        {"second stage queued at its frame 26 moves on at once", {0, 10, 49}, {{1, 0}, {24, 1}, {49, 2}}, 75},
        {"a new combo after the end", {0, 28}, {{1, 0}, {29, 0}}, 27},
    };
    for (const stSwordCase& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Equip(MAGIC_SWORD);
        int end = -1;
        // end becomes the first frame after 0 on which no attack is running.
        while (m_Frame < 90) {
            const int f = m_Frame;
            if (c.presses.count(f)) Frame({BTN_MAGIC});
            else Frame();
            if (end < 0 && f > 0 && g_Player.m_Attacking == 0) end = f;
        }
        std::vector<std::pair<int, int>> cuts;
        for (const stShot& s : m_Shots) {
            EXPECT_EQ(s.kind, MAGIC_SWORD);
            // In the default facing every cut is at x 390 and y 300 with speed 2.
            EXPECT_FLOAT_EQ(s.x, 390.0f);
            EXPECT_FLOAT_EQ(s.y, 300.0f);
            EXPECT_FLOAT_EQ(s.speed, 2.0f);
            cuts.emplace_back(s.frame, s.angle);
        }
        EXPECT_EQ(cuts, c.cuts);
        EXPECT_EQ(end, c.end);
    }
}

TEST_F(MagicTest, SwordStagesPosesLocksSoundsAndTheRisingThirdCut) {
    cPlayer& p = g_Player;
    p.m_AnimState = POSE_STAND + 1;  // facing left
    p.m_InWater = 1;
    Equip(MAGIC_SWORD);
    const std::set<int> presses = {0, 10, 32};
    while (m_Frame < 74) {
        const int f = m_Frame;
        if (presses.count(f)) Frame({BTN_MAGIC});
        else Frame();
        // First cut locks 20 frames; the second and third lock 27, each shown with its left-facing
        // pose.
        if (f == 1) {
            EXPECT_EQ(p.m_ActionLock, 20);
            EXPECT_EQ(p.m_AnimState, POSE_SWORD_1 + 1);
        }
        if (f == 24) {
            EXPECT_EQ(p.m_ActionLock, 27);
            EXPECT_EQ(p.m_AnimState, POSE_SWORD_2 + 1);
        }
        if (f == 47) {
            EXPECT_EQ(p.m_ActionLock, 27);
            EXPECT_EQ(p.m_AnimState, POSE_SWORD_3 + 1);
            EXPECT_EQ(p.m_MagicCooldown[0], 55);  // only the third stage, only in water
        }
        // Third-stage frames 7-19 lift her.
        const int stage3 = f - 46;
        // Third stage starts at frame 46, so its frames 7 to 19 are frames 53 to 65. vy is zeroed
        // after each check to show that every one of those frames sets −10 again.
        if (stage3 >= 7 && stage3 <= 19) {
            EXPECT_EQ(p.m_Vy, -10.0f) << f;
            p.m_Vy = 0.0f;
        } else if (f > 40) {
            EXPECT_EQ(p.m_Vy, 0.0f) << f;
        }
    }
    // Facing left the cuts are on her left.
    ASSERT_EQ(m_Shots.size(), 3u);
    for (const stShot& s : m_Shots) EXPECT_FLOAT_EQ(s.x, 410.0f);
    // Standing still she stepped 2 px forward on third-stage frames 2-5.
    EXPECT_FLOAT_EQ(p.m_X, 400.0f - 8.0f);
    // 13 each of effects 120 and 121, and each of the four sounds played once over the three cuts.
    EXPECT_EQ(Effects(120).size(), 13u);
    EXPECT_EQ(Effects(121).size(), 13u);
    EXPECT_EQ(Played("tueswing"), 1);
    EXPECT_EQ(Played("sword02"), 1);
    EXPECT_EQ(Played("sword03"), 1);
    EXPECT_EQ(Played("stardust"), 1);
    EXPECT_EQ(p.m_Attacking, 0);
    EXPECT_EQ(p.m_AnimState, 1);
}

TEST_F(MagicTest, SwordOutOfWaterSetsNoCooldownAndSteersLikeARun) {
    cPlayer& p = g_Player;
    Equip(MAGIC_SWORD);
    Frame({BTN_MAGIC});
    // Held right: the run acceleration up to the run top speed.
    const float expected[] = {0.8f, 1.6f, 2.4f, 3.2f, 4.0f, 4.8f, 5.6f, 6.4f, 6.5f, 6.5f};
    for (float vx : expected) {
        Frame({BTN_RIGHT});
        EXPECT_NEAR(p.m_Vx, vx, 1e-5f);
    }
    // Going from 6.5 to −6.5 is 13, which takes 16.25 steps of 0.8, so 17 frames reach the cap.
    Frames(17, {BTN_LEFT});
    EXPECT_NEAR(p.m_Vx, -6.5f, 1e-5f);
    EXPECT_EQ(p.m_MagicCooldown[0], 0);
}

// ---- Axe ----

struct stAxeCase {
    const char* name;
    bool twice;
    // A tap, a release before frame 152, or a release at 152 or later, which is charged.
    int releaseAt;  // held from frame 0 up to here
    std::vector<stShot> shots;  // frame, kind, x, y, speed, angle, variant, look
    // Frame of the camera shake and its strength and length: 12 for 6 frames for a plain swing, 16
    // for 12 for a charged one.
    int shakeFrame, shakeStrength, shakeFrames;
    bool burst;
    int end;
};

// Tracing the comment with charge = release frame − 1: at 100, 3 + 99/15 = 9; at 151, 3 + 150/15 =
// 13. At 152 the swing is charged: 3 + 151/15 + 11 = 24. Doubled at 153, the near variant is 3 +
// 152/12 + 11 = 26 and the far shots 152/7 + 3 + 18 = 42.
TEST_F(MagicTest, AxeChargeAndSwings) {
    // T24 = 3. Variant: T24 + charge / 15 (doubled / 12); charged +11; the far shots c / 7 + T24 + 18.
    const stAxeCase cases[] = {
        {"a tap swings at frame 32 of the hold", false, 1, {{57, 24, 360, 300, 0, 0xC000, 6, 0, 0}}, 75, 12, 6, false, 94},
        {"released early in the charged phase: a plain swing", false, 100,
         {{101, 24, 360, 300, 0, 0xC000, 9, 0, 0}}, 119, 12, 6, false, 138},
        {"released on phase-3 frame 63: still plain", false, 151, {{152, 24, 360, 300, 0, 0xC000, 13, 0, 0}}, 170,
         12, 6, true, 189},
        {"released on phase-3 frame 64: charged", false, 152,
         {{153, 24, 360, 300, 0, 0xC000, 24, 0, 0},
          {171, 100, 510, 290, 0, 0, 24, 100, 0},
          {171, 100, 530, 280, 0, 0, 24, 0, 0}},
         171, 16, 12, true, 190},
        {"doubled full charge", true, 153,
         {{154, 24, 360, 300, 0, 0xC000, 26, 0, 0},
          {172, 100, 510, 290, 0, 0, 26, 100, 0},
          {172, 100, 530, 280, 0, 0, 26, 0, 0},
          {175, 100, 560, 290, 0, 0, 42, 100, 0},
          {175, 100, 580, 280, 0, 0, 42, 0, 0}},
         172, 16, 12, true, 191},
    };
    for (const stAxeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        cPlayer& p = g_Player;
        // Doubled case puts a second axe in the second slot.
        Equip(MAGIC_AXE, c.twice ? MAGIC_AXE : MAGIC_NONE);
        Frame({BTN_MAGIC});
        // Press itself sets a 60-frame lock and cool-down and the cast pose.
        EXPECT_EQ(p.m_ActionLock, 60);
        EXPECT_EQ(p.m_MagicCooldown[0], 60);
        EXPECT_EQ(p.m_AnimState, POSE_AXE_CAST);
        int end = -1;
        bool burst = false;
        while (m_Frame < 200) {
            const int f = m_Frame;
            // Shake length is zeroed before each frame, so a nonzero value shows that frame
            // started a shake.
            g_Camera.m_ShakeFrames = 0;
            if (f < c.releaseAt) Frame({BTN_MAGIC});
            else Frame();
            if (g_Camera.m_ShakeFrames) {
                EXPECT_EQ(f, c.shakeFrame);
                EXPECT_EQ(g_Camera.m_ShakeFrames, c.shakeFrames);
                EXPECT_EQ(g_Camera.m_ShakeStrength, static_cast<float>(c.shakeStrength));
            }
            // Full-charge burst shows first at frame 151, by which point at least 15 gathering
            // particles (effect 57) have appeared.
            if (!Effects(123).empty() && !burst) {
                burst = true;
                EXPECT_EQ(f, 151);
                EXPECT_GE(Effects(57).size(), 15u);
            }
            if (f == 30) {
                EXPECT_EQ(p.m_AnimState, POSE_AXE_SPIN_1);
            }
            if (p.m_Attacking == 0 && end < 0) end = f;
        }
        EXPECT_EQ(burst, c.burst);
        EXPECT_EQ(end, c.end);
        ASSERT_EQ(m_Shots.size(), c.shots.size());
        for (size_t i = 0; i < c.shots.size(); ++i) {
            const stShot& got = m_Shots[i];
            const stShot& want = c.shots[i];
            EXPECT_EQ(got.frame, want.frame) << i;
            EXPECT_EQ(got.kind, want.kind) << i;
            EXPECT_FLOAT_EQ(got.x, want.x) << i;
            EXPECT_FLOAT_EQ(got.y, want.y) << i;
            EXPECT_EQ(got.angle, want.angle) << i;
            EXPECT_EQ(got.variant, want.variant) << i;
            EXPECT_EQ(got.look, want.look) << i;
        }
        EXPECT_EQ(Played("aqua_groundpunch"), 1);
    }
}

TEST_F(MagicTest, AxeHoldPosesAndLocks) {
    cPlayer& p = g_Player;
    p.m_AnimState = POSE_STAND + 1;
    Equip(MAGIC_AXE);
    RunTo(200, [](int f) { return f < 120; });
    // Facing left the blade is on her right side of the swing's start.
    ASSERT_EQ(m_Shots.size(), 1u);
    // Facing left, the one swing started at x 440.
    EXPECT_FLOAT_EQ(m_Shots[0].x, 440.0f);
    Reset();
    Equip(MAGIC_AXE);
    RunTo(30, [](int) { return true; });
    // Holding, the lock reads 10 at frame 30, and by frame 95 the attack is in state 3 with the
    // second spin pose.
    EXPECT_EQ(g_Player.m_ActionLock, 10);
    RunTo(95, [](int) { return true; });
    EXPECT_EQ(g_Player.m_Attacking, 3);
    EXPECT_EQ(g_Player.m_AnimState, POSE_AXE_SPIN_2);
    // The gathering particles come on even frames of the hold.
    EXPECT_FALSE(Effects(57).empty());
}

// ---- Broom ----

TEST_F(MagicTest, BroomDashesThirtyFiveFrames) {
    for (int facing : {0, 1}) {
        SCOPED_TRACE(facing);
        Reset();
        cPlayer& p = g_Player;
        // Pose value 0 or 1 sets the facing; she is in the air and falling at 3.
        p.m_AnimState = facing;
        p.m_OnGround = 0;
        p.m_Vy = 3.0f;
        Equip(MAGIC_BROOM);
        const float dir = facing ? -1.0f : 1.0f;
        Frame({BTN_MAGIC});
        // Press sets a cool-down of 220, starts the attack and stops her vertically, but sets no
        // dash speed yet.
        EXPECT_EQ(p.m_MagicCooldown[0], 220);
        EXPECT_EQ(p.m_Attacking, 1);
        EXPECT_EQ(p.m_Vy, 0.0f);
        EXPECT_EQ(p.m_Vx, 0.0f);  // nothing more on the press
        for (int f = 1; f <= 34; ++f) {
            // vy is set to 1 before each frame to show that the dash zeroes it every frame.
            p.m_Vy = 1.0f;
            Frame();
            EXPECT_EQ(p.m_Vx, 14.0f * dir) << f;
            EXPECT_EQ(p.m_Vy, 0.0f) << f;
            EXPECT_EQ(p.m_GravityScale, 0.0f) << f;
            EXPECT_EQ(p.m_ActionLock, 2) << f;
            EXPECT_EQ(p.m_AnimState, POSE_BROOM + facing) << f;
        }
        // 35th frame ends the dash: vx falls to the run speed 6.5, gravity is back to 1 and the
        // pose returns to standing.
        Frame();
        EXPECT_EQ(p.m_Vx, 6.5f * dir);
        EXPECT_EQ(p.m_GravityScale, 1.0f);
        EXPECT_EQ(p.m_ActionLock, 0);
        EXPECT_EQ(p.m_Attacking, 0);
        EXPECT_EQ(p.m_AnimState, facing);
        ASSERT_EQ(m_Shots.size(), 1u);
        // Broom's one hit comes on frame 2, 45 px ahead of her, with angle 0 or 0x8000 by facing.
        EXPECT_EQ(m_Shots[0].frame, 2);
        EXPECT_EQ(m_Shots[0].kind, MAGIC_BROOM);
        EXPECT_FLOAT_EQ(m_Shots[0].x, 400.0f + 45.0f * dir);
        EXPECT_EQ(m_Shots[0].angle, 0x8000 * facing);
        EXPECT_EQ(Effects(106).size(), 3u);
        EXPECT_EQ(Effects(107).size(), 18u);
        EXPECT_EQ(Played("houki"), 1);
    }
}

// In whole stage frames: the dash holds her height and carries her 14 px a frame, less the
// air friction her movement takes off.
TEST(BroomSandbox, TheDashNeitherFallsNorRises) {
    testsupport::cPlayerSandbox box;
    // One floor row under open space, with the heroine at the '@'.
    ASSERT_TRUE(box.Load(
        "name=t\nmusic=1\nbackground=20\nchipset=0\nlegend # chip 1\ngrid\n"
        "#..............................................................#\n"
        "#..@...........................................................#\n"
        "#..............................................................#\n"
        "#..............................................................#\n"
        "#..............................................................#\n"
        "################################################################\n"));
    // 30 frames let her land before the broom is bound in slot 0 and set.
    box.Frames(30);
    cPlayer& p = box.Heroine();
    ASSERT_TRUE(p.m_OnGround);
    p.m_MagicKind[0] = MAGIC_BROOM;
    p.SetMagic(MAGIC_BROOM);
    // Six frames of jump put her in the air before the magic press.
    box.Frames(6, {BTN_JUMP});
    box.Frame({BTN_MAGIC});
    box.Frame();
    const float y = p.m_Y;
    float x = p.m_X;
    for (int f = 2; f <= 34; ++f) {
        box.Frame();
        EXPECT_EQ(p.m_Y, y) << f;
        // Each dash frame moves her 14 − 0.35 = 13.65 px at the same height.
        EXPECT_NEAR(p.m_X - x, 14.0f - 0.35f, 1e-3f) << f;
        x = p.m_X;
    }
}

// ---- Ball ----

TEST_F(MagicTest, BallHitsFollowTheBodyEverySecondFrame) {
    cPlayer& p = g_Player;
    p.m_X = 410.0f;
    p.m_Y = 290.0f;
    // Both ball kinds are checked; each records its hits as MAGIC_BALL.
    for (int kind : {int(MAGIC_BALL), int(MAGIC_AQUA_BALL)}) {
        SCOPED_TRACE(kind);
        m_Shots.clear();
        // Frame counter and attack frame restart so the shot frames below count from 1 again.
        m_Frame = 0;
        p.m_AttackFrame = 0;
        Equip(kind);
        Frames(6);
        ASSERT_EQ(m_Shots.size(), 3u);
        for (size_t i = 0; i < 3; ++i) {
            // With no button pressed, hits land on frames 1, 3 and 5 at her position (410, 290).
            EXPECT_EQ(m_Shots[i].frame, static_cast<int>(2 * i + 1));
            EXPECT_EQ(m_Shots[i].kind, MAGIC_BALL);
            EXPECT_FLOAT_EQ(m_Shots[i].x, 410.0f);
            EXPECT_FLOAT_EQ(m_Shots[i].y, 290.0f);
        }
    }
}

// ---- Air bound ----

struct stAirBoundCase {
    const char* name;
    bool onGround;
    // Frames since the jump began; 1 and 2 block the bound, and 3 or more allow it.
    int jumpFrames;
    int attacking;
    int cooldown;
    int button;
    bool fires;
};

// Magic press fires on the ground or in the air, while a jump press fires only in the air. Neither
// fires on jump frames 1 and 2, during a cool-down, or while an attack runs.
TEST_F(MagicTest, AirBoundTriggers) {
    const stAirBoundCase cases[] = {
        {"magic press on the ground", true, 0, 0, 0, BTN_MAGIC, true},
        {"magic press in the air", false, 5, 0, 0, BTN_MAGIC, true},
        {"jump press in the air", false, 5, 0, 0, BTN_JUMP, true},
        {"jump press on the ground is a normal jump", true, 0, 0, 0, BTN_JUMP, false},
        {"first frame of a normal jump", false, 1, 0, 0, BTN_JUMP, false},
        {"second frame of a normal jump", false, 2, 0, 0, BTN_MAGIC, false},
        {"third frame of a normal jump", false, 3, 0, 0, BTN_JUMP, true},
        {"cooling down", false, 5, 0, 2, BTN_JUMP, false},
        {"an attack running", false, 5, 1, 0, BTN_JUMP, false},
    };
    for (const stAirBoundCase& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        cPlayer& p = g_Player;
        Equip(MAGIC_AIR_BOUND);
        p.m_OnGround = c.onGround;
        p.m_JumpFrames = c.jumpFrames;
        p.m_Attacking = c.attacking;
        p.m_MagicCooldown[0] = c.cooldown + 1;  // the update lowers it first
        p.m_AnimState = POSE_FALL + 1;
        // vy 2 lets a case that does not fire show its velocity untouched.
        p.m_Vy = 2.0f;
        Frame({c.button});
        if (c.fires) {
            // Bound sets vy −16, the jump pose, the jump frames to their maximum, a 600-frame
            // cool-down and power 10, plus three rings (effect 45) from y 305 to 335, the last at
            // scale 0.7.
            EXPECT_EQ(p.m_Vy, -16.0f);
            EXPECT_EQ(p.m_AnimState, POSE_JUMP + 1);
            EXPECT_EQ(p.m_JumpFrames, p.m_JumpFramesMax);
            EXPECT_EQ(p.m_MagicCooldown[0], 600);
            EXPECT_EQ(p.m_MagicPower[3], 10);
            const auto rings = Effects(45);
            ASSERT_EQ(rings.size(), 3u);
            EXPECT_FLOAT_EQ(rings[0]->m_Y, 305.0f);
            EXPECT_FLOAT_EQ(rings[2]->m_Y, 335.0f);
            EXPECT_FLOAT_EQ(rings[2]->m_Scale, 0.7f);
        } else {
            EXPECT_EQ(p.m_Vy, 2.0f);
            EXPECT_TRUE(Effects(45).empty());
        }
    }
}

TEST_F(MagicTest, TwoAirBoundsJumpTwiceInARow) {
    cPlayer& p = g_Player;
    Equip(MAGIC_AIR_BOUND, MAGIC_AIR_BOUND);
    p.m_OnGround = 0;
    p.m_JumpFrames = 10;
    Frame({BTN_JUMP});
    EXPECT_EQ(p.m_Vy, -16.0f);
    EXPECT_EQ(p.m_MagicCooldown[0], 600);
    // Slot 0 fired, and the other slot, still ready, became active with the "menufocus" sound.
    EXPECT_EQ(p.m_ActiveSlot, 1);  // the ready one took over
    EXPECT_EQ(Played("menufocus"), 1);
    p.m_Vy = 3.0f;
    // Frame with no button in between, so the next jump is a fresh press.
    Frame();
    Frame({BTN_JUMP});
    EXPECT_EQ(p.m_Vy, -16.0f);
    EXPECT_EQ(p.m_MagicCooldown[1], 600);
    EXPECT_EQ(p.m_ActiveSlot, 1);  // none ready: no change
    p.m_Vy = 3.0f;
    Frame();
    Frame({BTN_JUMP});
    // Both slots are cooling down, so the jump press does nothing and vy stays 3.
    EXPECT_EQ(p.m_Vy, 3.0f);
}

// ---- Parasol ----

class cTarget : public cEnemyObjectBase {
public:
    // Every damage amount the object is given, in order.
    std::vector<float> m_Taken;
    void TakeDamage(float d) override { m_Taken.push_back(d); }
};

class cTargetBoss : public cBossBase {
public:
    // Every hit as (damage, piyori) pairs.
    std::vector<std::pair<float, float>> m_Hits;
    void TakeHit(float d, float piyori) override { m_Hits.emplace_back(d, piyori); }
};

// An active object of this kind in the stage list, its box around (x, y).
cTarget& AddTarget(float x, float y, int kind) {
    // Stage list takes ownership; the returned reference stays valid because the object lives on
    // the heap behind its unique_ptr.
    auto o = std::make_unique<cTarget>();
    cTarget& ref = *o;
    ref.m_Active = 1;
    ref.m_Kind = kind;
    ref.SetPosition(x, y);
    g_CharacterManager.m_StageObjects.push_back(std::move(o));
    return ref;
}

EnemyBullet& LiveBullet(int i, float x, float y) {
    // Reuses bullet slot i as a live bullet. Setting the previous position equal to the current
    // one gives it no movement across the frame.
    EnemyBullet& b = *g_CharacterManager.m_EnemyBullets[i];
    b.m_Active = 1;
    b.m_PrevX = b.m_X = x;
    b.m_PrevY = b.m_Y = y;
    return b;
}

// Normal gravity, head at 270: a bullet is stopped only strictly between y 210 and 230 and within
// 25 px of x 400, so 224 stops but 425 does not, and neither 210 nor 230 stop. Under reversed
// gravity the band is mirrored below her, so 380 stops.
TEST_F(MagicTest, ParasolStopsEnemyBulletsAboveHerHead) {
    struct Case {
        int gravity;
        float x, y;
        bool stopped;
    } cases[] = {
        // Her head is 30 px above her centre (300): the band is 40-60 px above it.
        {1, 400, 220, true},  {1, 424, 225, true},  {1, 425, 220, false}, {1, 400, 210, false},
        {1, 400, 230, false}, {1, 400, 300, false}, {-1, 400, 380, true}, {-1, 400, 220, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.gravity << " " << c.x << "," << c.y);
        Reset();
        g_GravitySign = c.gravity;
        Equip(MAGIC_AQUA_PARASOL);
        EnemyBullet& b = LiveBullet(3, c.x, c.y);
        Frame();
        // Stopped bullet is deactivated with one effect 9 and one sound.
        EXPECT_EQ(b.m_Active == 0, c.stopped);
        EXPECT_EQ(Effects(9).size(), c.stopped ? 1u : 0u);
        EXPECT_EQ(Played("enemybullethit_s"), c.stopped ? 1 : 0);
    }
}

TEST_F(MagicTest, ParasolBouncesAFallingSpikeAndHurtsWhatItStrikes) {
    cPlayer& p = g_Player;
    Equip(MAGIC_AQUA_PARASOL);
    // The strike band: x within 25 px, y 50-70 px above her head (200..220).
    cTarget& spike = AddTarget(415.0f, 200.0f, 37);
    spike.m_Vy = 2.0f;
    cTarget& rising = AddTarget(380.0f, 200.0f, 37);
    rising.m_Vy = -5.0f;
    cTarget& enemy = AddTarget(400.0f, 190.0f, 1);
    enemy.m_Damageable = 1;
    cTarget& waiting = AddTarget(400.0f, 190.0f, 1);
    waiting.m_Damageable = 1;
    waiting.m_Respawns = 1;
    cTarget& low = AddTarget(400.0f, 260.0f, 1);
    low.m_Damageable = 1;
    p.m_AttackFrame = 0;
    // AttackFrame starts at 0, and the first frame strikes nothing; the strikes come on the next.
    Frame();  // odd frame: nothing struck
    EXPECT_EQ(spike.m_Vy, 2.0f);
    EXPECT_TRUE(enemy.m_Taken.empty());
    Frame();
    // Falling spike is bounced to −9, and its vx of 1 is its 15 px offset to the right divided by
    // 15. The rising spike is left alone.
    EXPECT_EQ(spike.m_Vy, -9.0f);
    EXPECT_FLOAT_EQ(spike.m_Vx, 1.0f);  // pushed away from her centre by 15 / 15
    EXPECT_EQ(rising.m_Vy, -5.0f);
    EXPECT_EQ(Effects(69).size(), 1u);
    EXPECT_EQ(Played("bane"), 1);
    ASSERT_EQ(enemy.m_Taken.size(), 1u);
    // Struck enemy takes 10 × 0.1 × 2 = 2, with 15 invincible frames and 3 stun frames. One that
    // respawns and one at y 260, below the band, are not struck.
    EXPECT_FLOAT_EQ(enemy.m_Taken[0], 10.0f * 0.1f * 2.0f);
    EXPECT_EQ(enemy.m_InvincibleFrames, 15);
    EXPECT_EQ(enemy.m_StunFrames, 3);
    EXPECT_TRUE(waiting.m_Taken.empty());
    EXPECT_TRUE(low.m_Taken.empty());
    EXPECT_EQ(Effects(91).size(), 3u);
    EXPECT_EQ(Effects(27).size(), 7u);
    // Two more frames fall inside the 15 invincible frames, so there is no second hit.
    Frames(2);  // still invincible
    EXPECT_EQ(enemy.m_Taken.size(), 1u);
}

TEST_F(MagicTest, ParasolStrikesUnderReversedGravity) {
    g_GravitySign = -1;
    Equip(MAGIC_AQUA_PARASOL);
    // Her head is 30 px below her centre; the band 50-70 px below it (380..400). The stored box
    // has its top and bottom exchanged, as objects keep them under reversed gravity.
    cTarget& enemy = AddTarget(400.0f, 410.0f, 1);
    enemy.m_Damageable = 1;
    std::swap(enemy.m_BoxTop, enemy.m_BoxBottom);
    cTarget& above = AddTarget(400.0f, 190.0f, 1);
    above.m_Damageable = 1;
    // AttackFrame is set to 1 so that this frame strikes.
    g_Player.m_AttackFrame = 1;
    Frame();
    EXPECT_EQ(enemy.m_Taken.size(), 1u);
    EXPECT_TRUE(above.m_Taken.empty());
}

TEST_F(MagicTest, ParasolStrikesAFightingBoss) {
    struct Case {
        const char* name;
        int state;
        bool invulnerable;
        int invincible;
        float x;
        bool hit;
    } cases[] = {
        {"fighting", 2, false, 0, 400, true},     {"talking", 1, false, 0, 400, false},
        {"invulnerable", 2, true, 0, 400, false}, {"invincible", 2, false, 1, 400, false},
        {"edge of the band", 2, false, 0, 439, true}, {"beside it", 2, false, 0, 440, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        Equip(MAGIC_AQUA_PARASOL);
        auto boss = std::make_unique<cTargetBoss>();
        cTargetBoss& b = *boss;
        b.m_Active = 1;
        b.m_Hp = 10.0f;
        // 20 px half sizes, placed at y 190 above her.
        b.m_HalfX = b.m_HalfH = 20.0f;
        b.SetPosition(c.x, 190.0f);
        b.m_BossState = c.state;
        b.m_Invulnerable = c.invulnerable;
        b.m_InvincibleFrames = c.invincible;
        // g_Boss takes ownership; b still refers to the same object.
        g_Boss = std::move(boss);
        g_Player.m_AttackFrame = 1;
        Frame();
        // Only state 2 without invulnerability or invincible frames is struck. x 439 still hits
        // and 440 does not. A hit gives 2 damage, piyori 20, 2 stun frames and 15 invincible
        // frames.
        if (c.hit) {
            ASSERT_EQ(b.m_Hits.size(), 1u);
            EXPECT_FLOAT_EQ(b.m_Hits[0].first, 2.0f);
            EXPECT_FLOAT_EQ(b.m_Hits[0].second, 20.0f);
            EXPECT_EQ(b.m_StunFrames, 2);
            EXPECT_EQ(b.m_InvincibleFrames, 15);
        } else {
            EXPECT_TRUE(b.m_Hits.empty());
        }
    }
}

// ---- Wind and swim ----

TEST_F(MagicTest, WindTrailsOnlyAFastRise) {
    struct Case {
        int gravity;
        float vy;
        int effects;
        float below;  // sign of the trail's side
    } cases[] = {{1, -6.0f, 2, 1.0f}, {1, -5.0f, 0, 0.0f}, {1, 6.0f, 0, 0.0f}, {-1, 6.0f, 2, -1.0f}, {-1, -6.0f, 0, 0.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.gravity << " " << c.vy);
        Reset();
        g_GravitySign = c.gravity;
        Equip(MAGIC_WIND);
        g_Player.m_Vy = c.vy;
        Frame();
        const auto trail = Effects(108);
        ASSERT_EQ(static_cast<int>(trail.size()), c.effects);
        for (const cEffectObject* e : trail) {
            // Trail effects lie 10 to 65 px from her centre on the side she rises away from, at
            // alpha 200.
            const float d = (e->m_Y - 300.0f) * c.below;
            EXPECT_GE(d, 10.0f);
            EXPECT_LE(d, 65.0f);
            EXPECT_EQ(e->m_Alpha, 200);
        }
    }
}

TEST_F(MagicTest, SwimStrokesOnEveryPressInWater) {
    g_MapHeightPx = 1000;
    struct Case {
        const char* name;
        int waterFrames;
        float y;
        int button;
        int hold;
        bool strokes;
    } cases[] = {
        {"magic press", 1, 300, BTN_MAGIC, 1, true},   {"jump press", 3, 300, BTN_JUMP, 1, true},
        {"held", 3, 300, BTN_MAGIC, 2, false},         {"out of water", 0, 300, BTN_MAGIC, 1, false},
        {"at the top of the map", 3, 20, BTN_JUMP, 1, false}, {"at the bottom", 3, 1000, BTN_JUMP, 1, true},
        {"below the map", 3, 1001, BTN_JUMP, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        cPlayer& p = g_Player;
        Equip(MAGIC_SWIM);
        p.m_WaterFrames = c.waterFrames;
        p.m_Y = c.y;
        p.m_Vy = 1.0f;
        p.m_AnimState = 1;
        // For hold 2 the button is already marked held, so the frame's press is not fresh.
        for (int i = 1; i < c.hold; ++i) g_ButtonHold[c.button] = i;
        Frame({c.button});
        if (c.strokes) {
            // Stroke sets vy −7 and the left-facing stroke pose, with four effects 152, two
            // effects 45 and one "water01" sound.
            EXPECT_EQ(p.m_Vy, -7.0f);
            EXPECT_EQ(p.m_AnimState, POSE_STROKE + 1);
            EXPECT_EQ(Effects(152).size(), 4u);
            EXPECT_EQ(Effects(45).size(), 2u);
            EXPECT_EQ(Played("water01"), 1);
        } else {
            EXPECT_EQ(p.m_Vy, 1.0f);
            EXPECT_TRUE(Effects(152).empty());
        }
    }
}

}  // namespace magic_melee_test
