// Her collision with objects and the boss: contact damage, stomps, ladders, hurting solids,
// solid objects she stands on; the per-frame contacts.
#include <gtest/gtest.h>

#include <vector>

#include "core/FrameLoop.h"
#include "framework/input/Input.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/BossBase.h"
#include "stagecore/StageGlobals.h"
#include "support/PlayerSandbox.h"

namespace player_collide_test {

using testsupport::cPlayerSandbox;
using testsupport::cRecordingPlayer;
using testsupport::cSandboxObject;
using testsupport::stTouchFlags;
using Damage = std::vector<int>;

// Open space over a floor at y 600 (she stands at y 570), wide enough for the view.
std::string Room() {
    std::string s = "name=t\nmusic=1\nbackground=20\nchipset=0\nlegend # chip 1\ngrid\n";
    const std::string wall = "#" + std::string(38, '.') + "#\n";
    for (int r = 0; r < 15; ++r) s += r == 2 ? "#....@" + std::string(33, '.') + "#\n" : wall;
    s += std::string(40, '#') + "\n";
    return s;
}

class PlayerCollide : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_Box.Load(Room()));
        m_Box.Frames(90);
        ASSERT_TRUE(Heroine().m_OnGround);
        ASSERT_EQ(Heroine().m_Y, 570.0f);
    }
    cRecordingPlayer& Heroine() { return m_Box.Heroine(); }
    cSandboxObject& Add(float x, float y, stTouchFlags flags) { return m_Box.AddTouchObject(x, y, flags); }

    cPlayerSandbox m_Box;
};

TEST_F(PlayerCollide, ContactDealsTheTruncatedPowerTimesTwenty) {
    cRecordingPlayer& p = Heroine();
    stTouchFlags enemy;
    enemy.hurts = true;
    enemy.power = 1.9f;
    cSandboxObject& o = Add(p.m_X + 20.0f, p.m_Y, enemy);
    m_Box.Frame();
    EXPECT_EQ(p.m_Damage, Damage{20});
    EXPECT_EQ(o.m_Hp, 5.0f);
}

TEST_F(PlayerCollide, OnlyTheFirstTouchCountsAndEndsTheObjectPass) {
    cRecordingPlayer& p = Heroine();
    stTouchFlags enemy;
    enemy.hurts = true;
    enemy.power = 1.0f;
    Add(p.m_X + 10.0f, p.m_Y, enemy);
    enemy.power = 3.0f;
    Add(p.m_X - 10.0f, p.m_Y, enemy);
    // A ladder later in the list is not reached this frame.
    stTouchFlags ladder;
    ladder.ladder = true;
    ladder.halfH = 100.0f;
    Add(p.m_X, p.m_Y, ladder);
    m_Box.Frame({BTN_UP});
    EXPECT_EQ(p.m_Damage, Damage{20});
    EXPECT_FALSE(p.m_OnLadder);
}

TEST_F(PlayerCollide, ObjectsOutsideTheViewDoNotTouch) {
    cRecordingPlayer& p = Heroine();
    stTouchFlags enemy;
    enemy.hurts = true;
    cSandboxObject& o = Add(p.m_X, p.m_Y, enemy);
    // Beyond the view's bottom (the view's left-top is at the camera).
    g_Camera.m_Y = p.m_Y - 720.0f - 80.0f;
    o.m_Y = p.m_Y;
    m_Box.Frame();
    EXPECT_TRUE(p.m_Damage.empty());
}

// Dropped from above onto an object that can be stomped.
struct StompCase {
    const char* name;
    bool stompable, small, holdJump;
    float hpAfter;
    int sparks;  // effects of kind 40 started
};

int CountEffects(int kind) {
    int n = 0;
    for (const auto& e : g_CharacterManager.m_Effects) n += e->m_Active && e->m_Kind == kind;
    return n;
}

TEST_F(PlayerCollide, StompBouncesHurtsAndWinsOverTheTouch) {
    const StompCase cases[] = {
        {"stompable", true, false, false, 3.0f, 9},
        {"not stompable", false, false, false, 5.0f, 4},
        {"small form", true, true, false, 5.0f, 4},
    };
    for (const StompCase& c : cases) {
        SCOPED_TRACE(c.name);
        cPlayerSandbox box;
        ASSERT_TRUE(box.Load(Room()));
        box.Frames(90);
        cRecordingPlayer& p = box.Heroine();
        if (c.small) p.m_MagicKind[0] = MAGIC_MINIMUM;
        g_CharacterManager.ResetEffects();
        stTouchFlags enemy;
        enemy.hurts = true;
        enemy.platform = true;
        enemy.stompable = c.stompable;
        // Top at y 560; she falls from 60 px above it.
        cSandboxObject& o = box.AddTouchObject(p.m_X, 580.0f, enemy);
        p.m_Y = p.m_PrevY = 470.0f;
        p.m_OnGround = 0;
        int frame = 0;
        while (o.m_Frozen == 0 && frame < 60) {
            box.Frame();
            ++frame;
        }
        ASSERT_EQ(o.m_Frozen, 1);
        EXPECT_EQ(p.m_Vy, -p.m_JumpSpeed);
        EXPECT_EQ(o.m_Hp, c.hpAfter);
        EXPECT_EQ(CountEffects(40), c.sparks);
        EXPECT_TRUE(p.m_Damage.empty());
        if (c.stompable && !c.small) {
            EXPECT_EQ(o.m_TouchedElement, 11);
        }
    }
}

TEST_F(PlayerCollide, StompWithJumpHeldGivesTheFullRise) {
    float apex[2] = {};
    for (int hold = 0; hold < 2; ++hold) {
        cPlayerSandbox box;
        ASSERT_TRUE(box.Load(Room()));
        box.Frames(90);
        cRecordingPlayer& p = box.Heroine();
        stTouchFlags enemy;
        enemy.platform = true;
        enemy.stompable = false;
        enemy.hp = 1000.0f;
        cSandboxObject& o = box.AddTouchObject(p.m_X, 580.0f, enemy);
        p.m_Y = p.m_PrevY = 470.0f;
        p.m_OnGround = 0;
        while (o.m_Frozen == 0) box.Frame(hold ? std::vector<int>{BTN_JUMP} : std::vector<int>{});
        float top = p.m_Y;
        for (int i = 0; i < 40; ++i) {
            box.Frame(hold ? std::vector<int>{BTN_JUMP} : std::vector<int>{});
            top = std::min(top, p.m_Y);
        }
        apex[hold] = top;
    }
    // Held: the rise of a held jump; not held: the bounce alone.
    EXPECT_LT(apex[1], apex[0] - 100.0f);
}

TEST_F(PlayerCollide, StandsOnASolidObjectAndIsStoppedByItsSide) {
    cRecordingPlayer& p = Heroine();
    stTouchFlags block;
    block.solid = true;
    block.halfX = 100.0f;
    // A block 200 px wide from y 560 to 600, its left face 60 px to her right.
    const float face = p.m_X + 15.0f + 60.0f;
    Add(face + 100.0f, 580.0f, block);
    for (int i = 0; i < 40; ++i) m_Box.Frame({BTN_RIGHT});
    EXPECT_EQ(p.m_X, face - 15.0f);
    EXPECT_TRUE(p.m_WallRight);
    EXPECT_EQ(p.m_Vx, 0.0f);
    // Jump onto it and stand on its top.
    for (int i = 0; i < 15; ++i) m_Box.Frame({BTN_RIGHT, BTN_JUMP});
    m_Box.Frames(90);
    EXPECT_GT(p.m_X, face);
    EXPECT_EQ(p.m_Y, 530.0f);
    EXPECT_TRUE(p.m_OnGround);
}

TEST_F(PlayerCollide, HurtingSolidDealsTheLevelOffsetTimesTwenty) {
    for (int offset : {0, 2}) {
        SCOPED_TRACE(offset);
        cPlayerSandbox box;
        ASSERT_TRUE(box.Load(Room()));
        box.Frames(90);
        cRecordingPlayer& p = box.Heroine();
        g_LevelOffset = offset;
        stTouchFlags spikes;
        spikes.solid = true;
        spikes.hurts = true;
        // Its top at y 540, 10 px under her feet.
        box.AddTouchObject(p.m_X, 560.0f, spikes);
        p.m_Y = p.m_PrevY = 500.0f;
        for (int i = 0; i < 10 && p.m_Damage.empty(); ++i) box.Frame();
        EXPECT_EQ(p.m_Damage, Damage{offset * 20});
        g_LevelOffset = 0;
    }
}

TEST_F(PlayerCollide, LadderUpWhileWithinItDownAlways) {
    cRecordingPlayer& p = Heroine();
    stTouchFlags ladder;
    ladder.ladder = true;
    ladder.halfX = 20.0f;
    ladder.halfH = 100.0f;  // from y 380 to y 580
    Add(p.m_X, 480.0f, ladder);
    m_Box.Frame({BTN_UP});
    ASSERT_TRUE(p.m_OnLadder);
    // Up: 5 px a frame while her top is within the ladder (down to 10 px above its top).
    float last = p.m_Y;
    int climbing = 0;
    for (int i = 0; i < 60; ++i) {
        m_Box.Frame({BTN_UP});
        if (p.m_Y < last) {
            EXPECT_EQ(last - p.m_Y, 5.0f);
            ++climbing;
        }
        last = p.m_Y;
    }
    EXPECT_GT(climbing, 20);
    EXPECT_GE(p.m_Box.m_Top, 380.0f - 10.0f - 5.0f);
    EXPECT_TRUE(p.m_OnLadder);
    // Down: 5 px a frame until the floor takes her.
    m_Box.Frame({BTN_DOWN});
    EXPECT_EQ(p.m_Y - last, 5.0f);
    for (int i = 0; i < 60; ++i) m_Box.Frame({BTN_DOWN});
    EXPECT_EQ(p.m_Y, 570.0f);
}

TEST_F(PlayerCollide, LadderJumpWithDownLetsGo) {
    cRecordingPlayer& p = Heroine();
    stTouchFlags ladder;
    ladder.ladder = true;
    ladder.halfH = 100.0f;
    Add(p.m_X, 480.0f, ladder);
    for (int i = 0; i < 10; ++i) m_Box.Frame({BTN_UP});
    ASSERT_TRUE(p.m_OnLadder);
    m_Box.Frame({BTN_DOWN});
    // Jump pressed with down held: off the ladder, down reads as up for 15 frames.
    m_Box.Frame({BTN_DOWN, BTN_JUMP});
    EXPECT_FALSE(p.m_OnLadder);
    EXPECT_EQ(p.m_JumpFrames, p.m_JumpFramesMax);
    EXPECT_EQ(g_ButtonHold[BTN_DOWN], -15);
}

TEST_F(PlayerCollide, BossTouchAndStompWhileItFights) {
    cRecordingPlayer& p = Heroine();
    g_Boss = std::make_unique<cBossBase>();
    cBossBase& b = *g_Boss;
    b.m_Active = 1;
    b.m_HurtsPlayer = 1;
    b.m_Power = 2.0f;
    b.m_Hp = 10.0f;
    b.m_Radius = 20.0f;
    b.SetPosition(p.m_X + 20.0f, p.m_Y);
    b.m_BossState = 1;  // talking: no touch
    m_Box.Frame();
    EXPECT_TRUE(p.m_Damage.empty());
    b.m_BossState = 2;
    m_Box.Frame();
    EXPECT_EQ(p.m_Damage, Damage{40});
    EXPECT_EQ(b.m_TouchedElement, 11);
    g_Boss.reset();
}

// Just out of the water: seven sprays and a splash on the side she left by; the per-frame
// contacts are cleared.
TEST(PlayerContacts, LeavingWaterSplashesAndClearsTheContacts) {
    cPlayerSandbox box;
    ASSERT_TRUE(box.Load(Room()));
    cRecordingPlayer& p = box.Heroine();
    g_CharacterManager.ResetEffects();
    p.m_WaterFrames = 12;
    p.m_InWater = 0;
    p.m_WaterAngle = 32768;
    p.m_OnGround = p.m_OnSlip = p.m_WallContact = p.m_Crushed = 1;
    p.m_SlopeUpLeft = 45;
    p.m_Friction = 0.04f;
    p.m_ReturnDistance = 3.0f;
    p.ClearContacts();
    EXPECT_EQ(CountEffects(152), 7);
    ASSERT_EQ(CountEffects(155), 1);
    for (const auto& e : g_CharacterManager.m_Effects)
        if (e->m_Active && e->m_Kind == 155) { EXPECT_EQ(e->m_Y, p.m_Y - 35.0f); }
    EXPECT_EQ(p.m_WaterFrames, 0);
    EXPECT_FALSE(p.m_OnGround || p.m_OnSlip || p.m_WallContact || p.m_Crushed);
    EXPECT_EQ(p.m_SlopeUpLeft, 0);
    EXPECT_EQ(p.m_Friction, 0.7f);
    EXPECT_EQ(p.m_ReturnDistance, 9999.0f);
    // Still in the water, or dry all along: no splash.
    g_CharacterManager.ResetEffects();
    p.m_WaterFrames = 12;
    p.m_InWater = 1;
    p.ClearContacts();
    EXPECT_EQ(CountEffects(155), 0);
}

// Air control: toward the top speed by 0.3, twice that when braking from beyond it.
TEST(PlayerAir, ControlBrakesTwiceAsHardFromBeyondTheTop) {
    struct Case {
        int button;
        float vx, expected;
    };
    // (Speeds between 6.5 and 9 are first clamped to 6.5 on land.)
    const Case cases[] = {
        {BTN_RIGHT, 0.0f, 0.3f},
        {BTN_RIGHT, 6.3f, 6.5f},     // within 0.3 of the top: held at it
        {BTN_RIGHT, -10.0f, -9.4f},  // from beyond the top the other way: two steps
        {BTN_LEFT, 0.0f, -0.3f},
        {BTN_LEFT, 10.0f, 9.4f},
        {BTN_LEFT, -6.4f, -6.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.button) + " " + std::to_string(c.vx));
        cPlayerSandbox box;
        ASSERT_TRUE(box.Load(Room()));
        cRecordingPlayer& p = box.Heroine();
        p.m_OnGround = 0;
        p.m_Vx = c.vx;
        g_ButtonHold[c.button] = 1;
        p.Control();
        EXPECT_NEAR(p.m_Vx, c.expected, 1e-4f);
        g_ButtonHold[c.button] = 0;
    }
}

}  // namespace player_collide_test
