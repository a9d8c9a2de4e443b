// The time, support and object magics: scripts of the magic button -> the stage-wide time
// counters, cool-downs, the music, her HP, and the objects placed (bomb, warp point, decoy,
// rolling needle).
#include <string>
#include <vector>

#include "MagicKit.h"
#include "framework/sound/BgmManager.h"
#include "game/GameHooks.h"
#include "support/PlayerSandbox.h"

namespace magic_support_test {

using magickit::MagicTest;
using magickit::stPlaced;

// ---- Stop and slow ----

struct stTimeCase {
    const char* name;
    int kind;
    bool twice;
    float rate;
    int* counter;
    int setAt;  // the frame whose update sets the counter (the press is frame 0)
    int frames;
    int cooldown;       // the active slot
    int otherCooldown;  // the other slot
    bool clock;
    const char* voice;
};

// Each case presses the magic button once, checks that the counter stays zero while the chant
// runs, and expects the counter set on the following update. The cooldowns in the table fit
// (frames at rate 1, plus 5) times the rate, truncated: stop at rate 1.5 gives 365 × 1.5 = 547.5,
// expected as 547, and doubled slow at rate 2 gives 455 × 2 = 910.
TEST_F(MagicTest, TimeMagicsCastThenSetTheStageCounters) {
    const stTimeCase cases[] = {
        {"stop", MAGIC_STOP, false, 1.0f, &g_FreezeFrames, 71, 360, 365, 0, true, "t_use19"},
        {"stop doubled", MAGIC_STOP, true, 1.0f, &g_FreezeFrames, 71, 540, 545, 545, true, "t_use19"},
        {"stop at rate 1.5", MAGIC_STOP, false, 1.5f, &g_FreezeFrames, 71, 540, 547, 0, true, "t_use19"},
        {"slow", MAGIC_SLOW, false, 1.0f, &g_SlowFrames, 71, 300, 305, 0, true, "t_use21"},
        {"slow doubled casts in 40 frames, silently", MAGIC_SLOW, true, 1.0f, &g_SlowFrames, 41, 450, 455, 455,
         false, "t_use21"},
        {"slow doubled at rate 2", MAGIC_SLOW, true, 2.0f, &g_SlowFrames, 41, 900, 910, 910, false, "t_use21"},
    };
    for (const stTimeCase& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        cPlayer& p = g_Player;
        // The case's rate goes in row 5, slot 0; the expected frames and cooldowns scale with it.
        g_SaveData.m_MagicRates[5][0] = c.rate;
        g_SaveData.m_MagicRates[5][1] = 9.0f;  // another slot's rate is not hers
        p.m_AnimState = POSE_RUN + 1;
        // With twice set, the same magic fills both slots. The "doubled" rows then expect 1.5
        // times the frames (360 to 540, 300 to 450) and the same cooldown in slot 1 as in slot 0.
        Equip(c.kind, c.twice ? c.kind : MAGIC_NONE);
        Frame({BTN_MAGIC});
        EXPECT_EQ(p.m_AnimState, POSE_CHANT_TIME);
        EXPECT_EQ(p.m_ActionLock, 20);
        EXPECT_EQ(p.m_Attacking, 1);
        // The press was frame 0, so this loop runs the updates up to frame setAt − 1. Through all
        // of them her chant pose and lock of 20 hold and the counter stays zero.
        while (m_Frame < c.setAt) {
            Frame();
            p.m_MouthFrames = 0;  // her movement lets the chant's voice end
            ASSERT_EQ(*c.counter, 0) << m_Frame;
            EXPECT_EQ(p.m_AnimState, POSE_CHANT_TIME);
            EXPECT_EQ(p.m_ActionLock, 20);
        }
        // Before the setting update, exactly one effect of kind 140 exists. The clock sound has
        // played unless the case is silent, and the voice waits for the counter.
        EXPECT_EQ(Effects(140).size(), 1u);
        EXPECT_EQ(Played("clock"), c.clock ? 1 : 0);
        EXPECT_EQ(Played(c.voice), 0);
        Frame();
        EXPECT_EQ(*c.counter, c.frames);
        EXPECT_EQ(p.m_MagicCooldown[0], c.cooldown);
        EXPECT_EQ(p.m_MagicCooldown[1], c.otherCooldown);
        EXPECT_EQ(p.m_Attacking, 0);
        EXPECT_EQ(p.m_ActionLock, 0);
        EXPECT_EQ(Played(c.voice), 1);
        EXPECT_EQ(p.m_MouthFrames, 60);
        // The counters are globals that Reset is not relied on to clear, so they are zeroed before
        // the next case.
        g_FreezeFrames = g_SlowFrames = 0;
    }
}

// In whole stage frames: 360 frames of stopped time begin 71 frames after the press, and the
// slot is ready again 365 frames after that.
TEST(TimeStopSandbox, ThreeHundredSixtyFramesFromSeventyOneFramesAfterThePress) {
    // A real stage is loaded from the text map so the counts below are in whole stage frames; 30
    // frames run before the magic is equipped.
    testsupport::cPlayerSandbox box;
    ASSERT_TRUE(box.Load(
        "name=t\nmusic=1\nbackground=20\nchipset=0\nlegend # chip 1\ngrid\n"
        "#..............................#\n"
        "#..@...........................#\n"
        "#..............................#\n"
        "################################\n"));
    box.Frames(30);
    cPlayer& p = box.Heroine();
    p.m_MagicKind[0] = MAGIC_STOP;
    p.SetMagic(MAGIC_STOP);
    std::vector<int> stopped;
    int ready = -1;
    for (int f = 0; f < 500; ++f) {
        if (f == 0) box.Frame({BTN_MAGIC});
        else box.Frame();
        // Every frame with a nonzero freeze counter is recorded, so the list's size is how long
        // time stays stopped.
        if (g_FreezeFrames > 0) stopped.push_back(f);
        // ready is the first frame after the stop begins where slot 0's cooldown has run out; the
        // expectation is 436 = 71 + 365.
        if (f > 71 && ready < 0 && p.m_MagicCooldown[0] <= 0) ready = f;
    }
    // Frames 71 through 430 inclusive make 360.
    ASSERT_EQ(stopped.size(), 360u);
    EXPECT_EQ(stopped.front(), 71);
    EXPECT_EQ(stopped.back(), 430);
    EXPECT_EQ(ready, 71 + 365);
}

// Two conditions block a cast. A cooldown of 2 keeps the first press from starting an attack, and
// m_Attacking set by hand keeps the later press from changing her pose.
TEST_F(MagicTest, TimeMagicWaitsForItsCooldownAndAnEndedAttack) {
    cPlayer& p = g_Player;
    Equip(MAGIC_STOP);
    p.m_MagicCooldown[0] = 2;
    Frame({BTN_MAGIC});
    EXPECT_EQ(p.m_Attacking, 0);
    Frame();
    p.m_Attacking = 3;  // something else running
    Frame({BTN_MAGIC});
    EXPECT_EQ(p.m_AnimState, POSE_STAND);
}

// ---- Speed-up ----

TEST_F(MagicTest, SpeedUpAtOnceOnAPress) {
    // Speed-up takes effect on the press frame itself, with no chant and no attack left running.
    // The voice t_use20 plays only when m_MouthFrames is 0, while the clock sound plays in every
    // case.
    struct Case {
        const char* name;
        bool twice;
        float rate;
        int mouth;
        int frames, cooldown, other;
        bool voice;
    } cases[] = {
        {"single", false, 2.0f, 0, 365, 365, 0, true},
        {"doubled", true, 2.0f, 0, 555, 1110, 1110, true},
        {"still speaking", false, 1.0f, 5, 365, 365, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        cPlayer& p = g_Player;
        g_SaveData.m_MagicRates[5][0] = c.rate;
        p.m_AnimState = POSE_RUN + 1;
        p.m_MouthFrames = c.mouth;
        Equip(MAGIC_SPEED_UP, c.twice ? MAGIC_SPEED_UP : MAGIC_NONE);
        Frame({BTN_MAGIC});
        EXPECT_EQ(p.m_SpeedUpFrames, c.frames);
        EXPECT_EQ(p.m_MagicCooldown[0], c.cooldown);
        EXPECT_EQ(p.m_MagicCooldown[1], c.other);
        EXPECT_EQ(p.m_AnimState, 1);
        EXPECT_EQ(p.m_Attacking, 0);
        // Index 3 of m_MagicPower receives 30 on this press, just as the decoy's cost is stored
        // there below.
        EXPECT_EQ(p.m_MagicPower[3], 30);
        EXPECT_EQ(Played("t_use20"), c.voice ? 1 : 0);
        EXPECT_EQ(Played("clock"), 1);
        const auto marks = Effects(140);
        ASSERT_EQ(marks.size(), 1u);
        EXPECT_EQ(marks[0]->m_IntValue, 4);
        Frame();
        // The counter falls by one on the next update.
        EXPECT_EQ(p.m_SpeedUpFrames, c.frames - 1);
    }
}

// ---- Tea time ----

TEST_F(MagicTest, TeaTimeHealsHalfHerHpAtFrame240AndIsUsedUp) {
    // Each case records the frame whose update leaves slot 0 empty. Heals add half the maximum and
    // are capped: 40 + 50 = 90, 90 + 50 becomes 100, and 37 + 27 becomes 55. At full HP the magic
    // is still used up at 289 but no relief line plays; a hit at frame 100 ends it then, without
    // the heal.
    struct Case {
        const char* name;
        int hp, maxHp;
        int healed;
        int hitAt;  // -1: never
        bool relief;
        int usedUpAt;
    } cases[] = {
        {"full HP: nothing healed, still used up", 100, 100, 100, -1, false, 289},
        {"half of the maximum", 40, 100, 90, -1, true, 289},
        {"up to the maximum", 90, 100, 100, -1, true, 289},
        {"integer tenths", 37, 55, 55, -1, true, 289},
        {"a hit ends it without the heal", 40, 100, 40, 100, false, 100},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        cPlayer& p = g_Player;
        p.m_Hp = c.hp;
        p.m_MaxHp = c.maxHp;
        p.m_InvincibleFrames = 30;  // a recent hit: binding clears it
        p.m_AnimState = 1;
        Equip(MAGIC_TEA_TIME);
        EXPECT_EQ(p.m_InvincibleFrames, 0);
        int usedUp = -1;
        while (m_Frame < 320 && usedUp < 0) {
            // Setting m_InvincibleFrames before the update stands for a hit taken at frame hitAt.
            if (m_Frame == c.hitAt) p.m_InvincibleFrames = 100;
            const int f = m_Frame;
            Frame();
            if (p.m_MagicKind[0] == MAGIC_NONE) {
                usedUp = f;
                break;
            }
            EXPECT_EQ(p.m_AnimState, POSE_TEA_TIME + 1) << f;
            // The tea voice sounds on frame 80, not on 79.
            if (f == 79 || f == 80) {
                EXPECT_EQ(Played("t_ac_teatime01"), f == 80 ? 1 : 0);
            }
        }
        EXPECT_EQ(usedUp, c.usedUpAt);
        EXPECT_EQ(p.m_Hp, c.healed);
        EXPECT_EQ(Played("hpkaihuku"), c.hitAt < 0 ? 1 : 0);
        // Eight effects of kind 60 come with the heal sound, and neither appears when a hit ended
        // the magic.
        EXPECT_EQ(Effects(60).size(), c.hitAt < 0 ? 8u : 0u);
        // Event 8 draws one of four relief lines.
        int relief = 0;
        for (const char* line : {"t_ac_abunakatta01", "t_ac_yosi01", "t_ac_tasukatta01", "t_ac_ho01"})
            relief += Played(line);
        EXPECT_EQ(relief, c.relief ? 1 : 0);
        // In every case the slot's action returns to MagicShot and she is left out of the attack.
        EXPECT_TRUE(p.m_MagicAction == &cPlayer::MagicShot);
        EXPECT_EQ(p.m_Attacking, 0);
        EXPECT_EQ(p.m_AnimState, 1);
        EXPECT_EQ(Effects(134).size(), 1u);
    }
}

// ---- Invincibility ----

TEST_F(MagicTest, InvincibilityLastsTwelveHundredFramesWithItsMusic) {
    // No press is needed: the first update swaps the music to BGM_INVINCIBLE, keeps the previous
    // id 3 as pending and sets 1200 frames. The magic then holds the slot until the counter runs
    // out.
    struct Case {
        const char* name;
        int requestedMeanwhile;  // -1 none
        int musicAfter;
    } cases[] = {
        {"the music that played comes back", -1, 3},
        {"a request meanwhile plays at the end", 7, 7},
    };
    InstallGameHooks();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        cPlayer& p = g_Player;
        g_BgmManager.m_CurrentId = 3;
        g_BgmManager.m_PendingId = 0;
        p.m_AnimState = POSE_RUN + 1;
        Equip(MAGIC_INVINCIBLE, MAGIC_FIRE);
        Frame();
        EXPECT_EQ(g_BgmManager.m_CurrentId, BGM_INVINCIBLE);
        EXPECT_EQ(g_BgmManager.m_PendingId, 3);
        EXPECT_EQ(p.m_InvincibleMagicFrames, 1200);
        EXPECT_EQ(p.m_AnimState, 1);
        int tinted = 0;
        while (m_Frame < 1199) {
            // A Play made during the magic must not replace BGM_INVINCIBLE; the request of 7 is
            // expected to become the music at the end instead of 3.
            if (m_Frame == 500 && c.requestedMeanwhile >= 0) g_BgmManager.Play(c.requestedMeanwhile);
            // The tint is reset every frame, so a 90 seen after the update was set by that update
            // alone.
            p.m_Tint[0] = 64;
            Frame({m_Frame % 2 ? BTN_CHANGE : BTN_RELEASE});  // neither may take it out of the slot
            ASSERT_GT(p.m_InvincibleMagicFrames, 0) << m_Frame;
            EXPECT_EQ(g_BgmManager.m_CurrentId, BGM_INVINCIBLE);
            if (p.m_Tint[0] == 90) ++tinted;
        }
        // After the frame 1199 update the counter is 2. The next update ends the magic, empties
        // slot 0 and leaves the fire in slot 1.
        EXPECT_EQ(p.m_InvincibleMagicFrames, 2);
        EXPECT_EQ(p.m_MagicKind[0], MAGIC_INVINCIBLE);
        EXPECT_EQ(tinted, 1199 / 6);  // the counts 1199 down to 2 that are multiples of 6
        Frame();
        EXPECT_EQ(p.m_InvincibleMagicFrames, 0);
        EXPECT_EQ(p.m_MagicKind[0], MAGIC_NONE);
        EXPECT_EQ(p.m_MagicKind[1], MAGIC_FIRE);
        EXPECT_TRUE(p.m_MagicAction == &cPlayer::MagicShot);
        EXPECT_EQ(g_BgmManager.m_CurrentId, c.musicAfter);
    }
}

// ---- Warp ----

TEST_F(MagicTest, WarpPlacesAPointOnTheGroundAndWarpsBackToIt) {
    // With nothing placed yet, a press on the ground places a point where she stands, at 400, 300,
    // and uses a short cooldown and lock.
    cPlayer& p = g_Player;
    p.m_AnimState = POSE_RUN + 1;
    Equip(MAGIC_WARP);
    Frame({BTN_MAGIC});
    ASSERT_EQ(m_Placed.size(), 1u);
    const stPlaced& point = m_Placed[0];
    EXPECT_EQ(point.kind, 429);
    EXPECT_FLOAT_EQ(point.x, 400.0f);
    EXPECT_FLOAT_EQ(point.y, 300.0f);
    EXPECT_TRUE(point.active);
    EXPECT_EQ(p.m_MagicCooldown[0], 25);
    EXPECT_EQ(p.m_ActionLock, 10);
    EXPECT_EQ(p.m_AnimState, POSE_ATTACK_RUN + 1);
    EXPECT_EQ(Played("switch_counton"), 1);

    // Away and in the air, a press warps back after 31 frames of chanting.
    p.m_X = p.m_PrevX = 900.5f;
    p.m_Y = p.m_PrevY = 100.0f;
    p.m_OnGround = 0;
    p.m_ActionLock = 0;
    Frame();
    // With a point present, the press starts a chant instead of placing one, setting cooldown 20
    // and m_Attacking 2. For frames 1 to 29 her pose, a lock of 12 and her X stay fixed.
    Frame({BTN_MAGIC});
    EXPECT_EQ(p.m_MagicCooldown[0], 20);
    EXPECT_EQ(p.m_Attacking, 2);
    cEnemyObjectBase& placed = *g_CharacterManager.m_StageObjects[0];
    for (int i = 1; i < 30; ++i) {
        Frame();
        EXPECT_EQ(p.m_AnimState, POSE_CHANT_TIME);
        EXPECT_EQ(p.m_ActionLock, 12);
        EXPECT_FLOAT_EQ(p.m_X, 900.5f);
    }
    EXPECT_EQ(placed.m_Dead, 0);
    // On the 30th update after the press she lands on the point, with m_PrevX moved too, and the
    // point's object is marked dead. Ten effects of kind 40 appear, the first at x 400.
    Frame();
    EXPECT_FLOAT_EQ(p.m_X, 400.0f);
    EXPECT_FLOAT_EQ(p.m_Y, 300.0f);
    EXPECT_FLOAT_EQ(p.m_PrevX, 400.0f);
    EXPECT_EQ(placed.m_Dead, 1);
    EXPECT_EQ(p.m_Attacking, 0);
    const auto ring = Effects(40);
    ASSERT_EQ(ring.size(), 10u);
    EXPECT_FLOAT_EQ(ring[0]->m_X, 400.0f);
}

// Off the ground with no point, the press places nothing, sets no cooldown and starts no attack.
TEST_F(MagicTest, WarpInTheAirWithoutAPointDoesNothing) {
    cPlayer& p = g_Player;
    p.m_OnGround = 0;
    Equip(MAGIC_WARP);
    Frame({BTN_MAGIC});
    EXPECT_TRUE(m_Placed.empty());
    EXPECT_EQ(p.m_Attacking, 0);
    EXPECT_EQ(p.m_MagicCooldown[0], 0);
}

// Changing to the fire clears m_Attacking, and changing back sets it to 1 again because the placed
// point is found. A press then warps her from 700 to 400 without placing a second object.
TEST_F(MagicTest, AWarpPointSurvivesAChangeOfMagic) {
    cPlayer& p = g_Player;
    Equip(MAGIC_WARP, MAGIC_FIRE);
    Frame({BTN_MAGIC});
    ASSERT_EQ(m_Placed.size(), 1u);
    Frame();
    p.m_ActionLock = 0;
    Frame({BTN_CHANGE});  // to the fire
    EXPECT_EQ(p.m_ActiveSlot, 1);
    EXPECT_EQ(p.m_Attacking, 0);
    Frame();
    Frame({BTN_CHANGE});  // back: the point is found again
    EXPECT_EQ(p.m_ActiveSlot, 0);
    EXPECT_EQ(p.m_Attacking, 1);
    p.m_X = p.m_PrevX = 700.0f;
    Frame();
    Frame({BTN_MAGIC});
    Frames(30);
    EXPECT_FLOAT_EQ(p.m_X, 400.0f);
    EXPECT_EQ(m_Placed.size(), 1u);
}

// ---- Bomb, decoy, rolling needle ----

struct stPlaceCase {
    const char* name;
    int kind;
    bool twice;
    int facing;
    int gravity;
    int id;
    float x, y;
    int mode;
    float vx, paramA;
    int lock, cooldown, cost;
    const char* sound;  // "" silent
};

// A facing of 1 is left, so the flash is 30 to her left (370) or right (430) of x 400. The decoy
// is placed 20 above her at gravity 1 (280) and 20 below at −1 (320), with vx following the
// facing. Doubling raises the decoy's cost from 30 to 35 and paramA from 480 to 720.
TEST_F(MagicTest, ObjectMagicsPlaceTheirObjects) {
    const stPlaceCase cases[] = {
        {"bomb", MAGIC_BOMB, false, 0, 1, 409, 400, 300, 0, 0, 0, 4, 11, 5, "playershot_s"},
        {"bomb doubled", MAGIC_BOMB, true, 1, 1, 409, 400, 300, 1, 0, 0, 3, 7, 5, "playershot_s"},
        {"decoy thrown left", MAGIC_DECOY, false, 1, 1, 500, 400, 280, 0, -5, 480, 10, 200, 30, "puni"},
        {"decoy doubled under reversed gravity", MAGIC_DECOY, true, 0, -1, 500, 400, 320, 0, 5, 720, 10, 200, 35,
         "puni"},
        {"needle", MAGIC_ROLLING_NEEDLE, false, 0, 1, 508, 400, 288, 0, 6, 0, 5, 14, 4, ""},
        {"needle doubled facing left", MAGIC_ROLLING_NEEDLE, true, 1, 1, 508, 410, 288, 1, -9, 0, 4, 10, 5, ""},
    };
    for (const stPlaceCase& c : cases) {
        SCOPED_TRACE(c.name);
        Reset();
        g_GravitySign = c.gravity;
        cPlayer& p = g_Player;
        // Adding the facing to POSE_WALK picks her direction, and the attack pose expected
        // afterwards is POSE_ATTACK_WALK plus the same offset.
        p.m_AnimState = POSE_WALK + c.facing;
        Equip(c.kind, c.twice ? c.kind : MAGIC_NONE);
        Frame({BTN_MAGIC});
        ASSERT_EQ(m_Placed.size(), 1u);
        const stPlaced& o = m_Placed[0];
        EXPECT_EQ(o.kind, c.id);
        EXPECT_FLOAT_EQ(o.x, c.x);
        EXPECT_FLOAT_EQ(o.y, c.y);
        EXPECT_EQ(o.mode, c.mode);
        EXPECT_FLOAT_EQ(o.vx, c.vx);
        EXPECT_FLOAT_EQ(o.paramA, c.paramA);
        EXPECT_TRUE(o.active);
        EXPECT_EQ(p.m_ActionLock, c.lock);
        EXPECT_EQ(p.m_MagicCooldown[0], c.cooldown);
        EXPECT_EQ(p.m_MagicPower[3], c.cost);
        EXPECT_EQ(p.m_AnimState, POSE_ATTACK_WALK + c.facing);
        const auto flash = Effects(109);
        ASSERT_EQ(flash.size(), 1u);
        EXPECT_FLOAT_EQ(flash[0]->m_X, c.facing ? 370.0f : 430.0f);
        if (*c.sound) {
            EXPECT_EQ(Played(c.sound), 1);
        }
        // Cooling down: the next press places nothing.
        p.m_ActionLock = 0;
        Frame();
        Frame({BTN_MAGIC});
        EXPECT_EQ(m_Placed.size(), 1u);
    }
}

// A power of 29 is one short of the decoy's 30, so the press places nothing and sets no cooldown.
// The bomb, whose cost is 5, is placed with the same 29, which stays 29.
TEST_F(MagicTest, ObjectMagicsNeedTheirCostInMagicPower) {
    cPlayer& p = g_Player;
    p.m_MagicPower[2] = 29;
    Equip(MAGIC_DECOY);
    Frame({BTN_MAGIC});
    EXPECT_TRUE(m_Placed.empty());
    EXPECT_EQ(p.m_MagicPower[3], 30);  // the cost is stored all the same
    EXPECT_EQ(p.m_MagicCooldown[0], 0);
    Frame();
    Equip(MAGIC_BOMB);
    Frame({BTN_MAGIC});
    EXPECT_EQ(m_Placed.size(), 1u);
    EXPECT_EQ(p.m_MagicPower[2], 29);  // nothing spends it
}

}  // namespace magic_support_test
