// Damage, defeat, respawn, drops and the level scaling.
#include <climits>

#include "support/ObjectSandbox.h"
#include "StageFixture.h"
#include "core/SaveData.h"
#include "framework/util/Random.h"
#include "stagecore/Camera.h"
#include "stagecore/PlayerBase.h"
#include "stagecore/StageScene.h"

using testsupport::cObjectSandbox;
using testsupport::cSandboxObject;

namespace {

// Seeds the generator so that the next draw's (r >> 1) mod n is `want`.
void SeedForFirstMod(int n, int want) {
    // Tries seeds from 1 upward and re-seeds with the first match, so the test's next draw repeats
    // it. want must lie in 0..n-1, or the search never ends.
    for (uint32_t s = 1;; ++s) {
        SeedRandom(s);
        if (static_cast<int>((GetRandom() >> 1) % n) == want) {
            SeedRandom(s);
            return;
        }
    }
}

// Records each AddExp amount instead of applying it, so tests can check who was paid and how much.
class cRecordingPlayer : public cPlayerBase {
public:
    std::vector<int> m_Gains;
    void AddExp(int amount) override { m_Gains.push_back(amount); }
};

// Installs a recording heroine for one test.
struct PlayerScope {
    cRecordingPlayer player;
    // The destructor clears the installed player, so no later code reaches this object after the
    // scope ends.
    PlayerScope() { SetPlayerBase(&player); }
    ~PlayerScope() { SetPlayerBase(nullptr); }
};

// Counts the active coins across the whole coin pool.
int ActiveCoins() {
    int n = 0;
    for (auto& c : g_CharacterManager.m_Coins) n += c->m_Active;
    return n;
}

// The level comes from save value 21 of slot 0. Seeding the draw so (r >> 1) % 3 is 0 makes the
// scaled HP, experience, power and return value exact. Level 0 keeps HP at its floor of 1.0, and
// m_MaxHp always follows the scaled HP.
TEST(Damage, ApplyLevelScalesHpExperienceAndPower) {
    struct Case {
        int slotLevel, exp;
        float hp, hpAfter;
        int expAfter;
        float powerAfter;
        int returned;
    };
    const Case cases[] = {
        {1, 4, 10, 7.1f, 2, 1.5f, 100},
        {1, 0, 10, 7.1f, 0, 1.5f, 100},
        {1, 1, 10, 7.1f, 0, 1.5f, 100},
        {3, 1, 10, 21.9f, 2, (1 * 3 * 0.5f + 3) * 1.02f, 102},
        {0, 5, 10, 1.0f, 0, 0.0f, 99},  // level 0: HP floor of 1.0
    };
    for (const Case& c : cases) {
        g_SaveData.m_Slot = 0;
        g_SaveData.m_SlotValues[0][21] = c.slotLevel;
        g_LevelOffset = 0;
        SeedForFirstMod(3, 0);
        cEnemyObjectBase o;
        o.m_Hp = c.hp;
        o.m_Exp = c.exp;
        EXPECT_EQ(o.ApplyLevel(), c.returned);
        EXPECT_EQ(o.m_Level, c.slotLevel);
        EXPECT_FLOAT_EQ(o.m_Hp, c.hpAfter) << c.slotLevel;
        EXPECT_EQ(o.m_MaxHp, o.m_Hp);
        EXPECT_EQ(o.m_Exp, c.expAfter) << c.slotLevel << " " << c.exp;
        EXPECT_FLOAT_EQ(o.m_Power, c.powerAfter);
    }
}

// An INT_MAX level plus an offset of 10 doesn't wrap: the level and the returned value stay at
// INT_MAX and experience saturates there. An INT_MIN level would give a negative experience, which
// is raised to 1.
TEST(Damage, ApplyLevelFromACraftedSaveStaysInRange) {
    g_SaveData.m_Slot = 0;
    g_SaveData.m_SlotValues[0][21] = INT_MAX;
    g_LevelOffset = 10;
    cEnemyObjectBase o;
    o.m_Exp = 1000;
    EXPECT_EQ(o.ApplyLevel(), INT_MAX);
    EXPECT_EQ(o.m_Level, INT_MAX);
    EXPECT_EQ(o.m_Exp, INT_MAX);
    g_SaveData.m_SlotValues[0][21] = INT_MIN;
    g_LevelOffset = 0;
    cEnemyObjectBase n;
    n.m_Exp = 1000;
    n.ApplyLevel();
    EXPECT_EQ(n.m_Exp, 1);  // a negative experience becomes 1
}

// The fling equals damage + 4 (2 to 6, 20 to 24, 6 to 10). The stun cases fit damage / 2 capped at
// 8, never lowering a longer stun already running: 1 leaves 5, 10 becomes 8, 3 stays 3.
TEST(Damage, KillFlingAndStun) {
    struct Case {
        float damage;
        int stunBefore, stunAfter;
        float fling;
    };
    const Case cases[] = {{2.0f, 5, 5, 6.0f}, {20.0f, 0, 8, 24.0f}, {6.0f, 0, 3, 10.0f}};
    for (const Case& c : cases) {
        // Each case starts from freshly created pools.
        g_CharacterManager.CreatePools();
        cEnemyObjectBase o;
        o.m_Hp = 1.0f;
        o.m_StunFrames = c.stunBefore;
        o.TakeDamage(c.damage);
        EXPECT_EQ(o.m_Hp, 0.0f);
        EXPECT_EQ(o.m_Vx, c.fling);
        EXPECT_EQ(o.m_StunFrames, c.stunAfter) << c.damage;
    }
    // After the kills, the camera is shaking for 3 frames.
    EXPECT_EQ(g_Camera.m_ShakeFrames, 3);
}

// Damage beyond the int range is recorded saturated at INT_MAX or INT_MIN, and the stun still caps
// at 8.
TEST(Damage, HugeDamageSaturatesTheRecordedInt) {
    g_CharacterManager.CreatePools();
    cEnemyObjectBase o;
    o.TakeDamage(1e30f);
    EXPECT_EQ(o.m_LastDamage, INT_MAX);
    EXPECT_EQ(o.m_StunFrames, 8);
    cEnemyObjectBase n;
    n.TakeDamage(-1e30f);
    EXPECT_EQ(n.m_LastDamage, INT_MIN);
}

// Fling 4 + 4 = 8 and stun 4 / 2 = 2 still apply to an invincible object at 0 HP.
TEST(Damage, InvincibleObjectAtZeroStillGetsItsFling) {
    g_CharacterManager.CreatePools();
    cEnemyObjectBase o;
    o.m_Hp = 0.0f;
    o.m_InvincibleFrames = 5;
    o.TakeDamage(4.0f);
    EXPECT_EQ(o.m_Vx, 8.0f);
    EXPECT_EQ(o.m_StunFrames, 2);
    EXPECT_EQ(o.m_LastDamage, 0);  // no HP was taken
}

// Creators that record the type ids the factory is asked for.
std::vector<int> g_Spawned;
// Each creator appends its id to g_Spawned and returns a plain object tagged with that kind, so
// tests can read both the spawn order and the spawned object.
template <int Id>
std::unique_ptr<cEnemyObjectBase> Recorded() {
    g_Spawned.push_back(Id);
    auto o = std::make_unique<cEnemyObjectBase>();
    o->m_Kind = Id;
    return o;
}

// SetUp registers creators for the five ids the tests expect, and TearDown removes them before the
// member table is destroyed.
class DamageStage : public ::testing::Test {
protected:
    void SetUp() override {
        g_Spawned.clear();
        creators.objects[13] = &Recorded<13>;
        creators.objects[15] = &Recorded<15>;
        creators.objects[421] = &Recorded<421>;
        creators.objects[430] = &Recorded<430>;
        creators.objects[431] = &Recorded<431>;
        SetObjectCreators(&creators);
    }
    void TearDown() override { SetObjectCreators(nullptr); }
    stObjectCreators creators;
    cObjectSandbox box;
    PlayerScope scope;
};

// One shot does two things in one call: the 7 carried magic leave as a medal (id 13, mode 7) that
// flies left at -5 from 20 px left of the object, and 2 damage takes HP 10 to 8. The shot loses
// one hit, and its hit interval and stun become the object's invincibility and stun.
TEST_F(DamageStage, APlainShotKnocksTheMagicOutAndDamagesInTheSameFrame) {
    cSandboxObject& o = box.Add(300, 300);
    o.m_Damageable = 1;
    o.m_Hp = o.m_MaxHp = 10;
    o.m_CarriedMagic = 7;
    cPlayerBullet& shot = *g_CharacterManager.m_PlayerBullets[0];
    shot.m_Active = 1;
    shot.m_Kind = 0;
    shot.m_X = 290;
    shot.m_Y = 300;
    shot.m_Radius = 20;
    shot.m_Damage = 2.0f;
    shot.m_HitsLeft = 100;
    scope.player.m_AnimState = 1;  // facing left: the medal flies left
    o.HitByPlayerShot();
    EXPECT_EQ(g_HitStopFrames, 7);
    EXPECT_EQ(o.m_CarriedMagic, 0);
    ASSERT_EQ(g_Spawned, std::vector<int>{13});
    const cEnemyObjectBase& medal = *g_CharacterManager.m_StageObjects.back();
    EXPECT_EQ(medal.m_Mode, 7);
    EXPECT_EQ(medal.m_Vx, -5.0f);
    EXPECT_EQ(medal.m_X, 280.0f);
    EXPECT_EQ(o.m_Hp, 8.0f);
    EXPECT_EQ(shot.m_HitsLeft, 99);
    EXPECT_EQ(o.m_InvincibleFrames, shot.m_HitInterval);
    EXPECT_EQ(o.m_StunFrames, shot.m_HitStun);
    EXPECT_EQ(o.m_HitAngle, 0);  // from the shot toward the object: +x
    EXPECT_EQ(o.m_TintR, 230);
}

// Shot radius is 20 for the circle and 5 for the boxes. Circle reach is 20 + 20 = 40, so 35 hits
// and 45 misses. The axis box reaches 40 + 5 = 45 across and 10 + 5 = 15 down, so 344 hits, 346
// misses and 316 misses. Turning the box a quarter swaps these reaches. Reversed gravity gives the
// same box result.
TEST_F(DamageStage, ShotShapesUnderBothGravities) {
    struct Case {
        int g;
        uint8_t fixedBox, shape;
        float shotX, shotY;
        bool hit;
    };
    // Object at (300, 300), radius 20, half sizes 40 x 10, angle 16384 for the turned box.
    const Case cases[] = {
        {1, 0, 0, 335, 300, true},   {1, 0, 0, 345, 300, false},  // circle: 20 + shot 5 reach 325..
        {1, 1, 0, 344, 300, true},   {1, 1, 0, 346, 300, false},  // axis box 40 wide
        {-1, 1, 0, 344, 300, true},  {1, 1, 0, 300, 316, false},
        {1, 1, 1, 300, 344, true},   {1, 1, 1, 344, 300, false},  // turned a quarter: tall
    };
    for (const Case& c : cases) {
        g_GravitySign = c.g;
        // Each case adds a fresh object at the same spot and reuses shot slot 0.
        cSandboxObject& o = box.Add(300, 300);
        o.m_Damageable = 1;
        o.m_Radius = 20;
        o.m_HalfX = 40;
        o.m_HalfH = 10;
        o.m_FixedBox = c.fixedBox;
        o.m_HitShape = c.shape;
        o.m_Angle = 16384;
        o.UpdateHitBox();
        cPlayerBullet& shot = *g_CharacterManager.m_PlayerBullets[0];
        shot.m_Active = 1;
        shot.m_Kind = 1;
        shot.m_X = c.shotX;
        shot.m_Y = c.shotY;
        shot.m_Radius = c.fixedBox ? 5 : 20;
        o.HitByPlayerShot();
        EXPECT_EQ(o.m_ShotHit, c.hit ? 1 : 0) << c.g << " " << int(c.shape) << " " << c.shotX << "," << c.shotY;
    }
    g_GravitySign = 1;
}

// A higher stomp combo adds coins to the two dropped by the object: 0 gives 2, 5 gives 3, 12 gives
// 4, 25 gives 6. Every active coin appears 32 px above the object.
TEST_F(DamageStage, StompComboAddsCoinsToAnOrdinaryDefeat) {
    struct Case {
        int combo, coins;
    };
    const Case cases[] = {{0, 2}, {5, 3}, {12, 4}, {25, 6}};
    for (const Case& c : cases) {
        g_CharacterManager.ResetEffects();
        for (auto& coin : g_CharacterManager.m_Coins) coin->m_Active = 0;
        scope.player.m_StompCombo = c.combo;
        cSandboxObject& o = box.Add(300, 300);
        o.m_DropCoins[0] = 2;
        o.m_Hp = 0;
        o.Die();
        EXPECT_EQ(ActiveCoins(), c.coins) << c.combo;
        for (auto& coin : g_CharacterManager.m_Coins) {
            if (coin->m_Active) { EXPECT_EQ(coin->m_Y, 268.0f); }  // 32 px above
        }
    }
}

// A 5-damage kill at default HP pays the 9 experience once. It spawns the life-up, one-up and
// special drops as ids 430, 431, 15 in that order, plus one coin. The object stays first in the
// list for 31 frames.
TEST_F(DamageStage, OrdinaryDefeatGivesExperienceDropsAndVanishesAfterThirtyFrames) {
    cSandboxObject& o = box.Add(300, 300);
    o.m_Damageable = 1;
    o.m_Exp = 9;
    o.m_DropLifeUp = 1;
    o.m_DropOneUp = 1;
    o.m_DropSpecial = 1;
    o.m_DropCoins[2] = 1;
    o.TakeDamage(5.0f);
    int frames = 0;
    while (!g_CharacterManager.m_StageObjects.empty() && g_CharacterManager.m_StageObjects[0].get() == &o &&
           frames < 100) {
        box.Frame();
        ++frames;
    }
    EXPECT_EQ(frames, 31);
    EXPECT_EQ(scope.player.m_Gains, std::vector<int>{9});
    EXPECT_EQ(g_Spawned, (std::vector<int>{430, 431, 15}));
    EXPECT_EQ(ActiveCoins(), 1);
}

// With no magic the falling object leaves the list on frame 11. With 5 magic it leaves on frame
// 241. It has fallen below its start by frame 5 in both cases.
TEST_F(DamageStage, FallingDefeatVanishesAtElevenWithoutMagicAndFallsWithIt) {
    struct Case {
        int magic, vanishFrame;
    };
    const Case cases[] = {{0, 11}, {5, 241}};
    for (const Case& c : cases) {
        // The list is emptied so the loop's end depends on this object alone.
        g_CharacterManager.m_StageObjects.clear();
        cSandboxObject& o = box.Add(300, 300);
        o.m_FallOnDeath = 1;
        o.m_InitialMagic = c.magic;
        o.m_AlwaysActive = 1;
        o.m_StayInMap = 0;
        o.m_Hp = 0;
        const float y0 = o.m_Y;
        int frames = 0;
        while (!g_CharacterManager.m_StageObjects.empty() && frames < 400) {
            box.Frame();
            ++frames;
            if (frames == 5) {
                EXPECT_GT(o.m_Y, y0);
            }
        }
        EXPECT_EQ(frames, c.vanishFrame) << c.magic;
    }
}

// A respawning object killed after moving comes back on the next frame at full HP and at its
// starting x. It pays no experience and drops no coins, then waits 421 frames until its timer
// reaches 1.
TEST_F(DamageStage, RespawnReturnsAfterFourHundredTwentyFramesWithoutRewards) {
    cSandboxObject& o = box.Add(300, 300, [](cSandboxObject& s) { s.MoveLinearX(); });
    o.m_Vx = o.m_InitialVx = 1;
    o.m_Respawns = 1;
    o.m_Damageable = 1;
    o.m_Hp = o.m_MaxHp = 3;
    o.m_Exp = 5;
    o.m_DropCoins[0] = 3;
    o.m_Timer = 10;
    box.Run(10);
    o.TakeDamage(5.0f);
    o.m_StunFrames = 0;
    box.Frame();
    EXPECT_EQ(o.m_Hp, 3.0f);
    EXPECT_EQ(o.m_X, 300.0f);
    EXPECT_TRUE(scope.player.m_Gains.empty());
    EXPECT_EQ(ActiveCoins(), 0);
    int frames = 0;
    while (o.m_Timer < 1) {
        box.Frame();
        ++frames;
    }
    EXPECT_EQ(frames, 421);
    EXPECT_EQ(o.m_X, 301.0f);  // moving again from the frame its timer reaches 1
}

// The defeat burst of 13 effects appears at x 1400 but not at 1401.
TEST_F(DamageStage, ADefeatFarOutsideTheViewShowsNoBurst) {
    for (float x : {1280.0f + 120.0f, 1280.0f + 121.0f}) {
        g_CharacterManager.ResetEffects();
        cSandboxObject& o = box.Add(x, 300);
        o.m_Hp = 0;
        o.Die();
        int effects = 0;
        for (auto& e : g_CharacterManager.m_Effects) effects += e->m_Active;
        EXPECT_EQ(effects, x <= 1400.0f ? 13 : 0) << x;
    }
}

// Defeat after touching element 5 marks the object dead and spawns id 421.
TEST_F(DamageStage, DefeatByIceLeavesAnIceBlock) {
    cSandboxObject& o = box.Add(300, 300);
    o.m_TouchedElement = 5;
    o.m_Hp = 0;
    o.Die();
    EXPECT_EQ(o.m_Dead, 1);
    EXPECT_EQ(g_Spawned, std::vector<int>{421});
}

}  // namespace
