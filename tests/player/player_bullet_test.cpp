// The shots' ring, their spawn values, the damage of the first frame, water, walls, their ends
// and their looks.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ShotKit.h"
#include "framework/sound/SeCooldown.h"

namespace {

using shotkit::ShotTest;

// Each case marks every record busy with kind 7, frees the listed ones, sets the cursor and spawns
// three fire shots. The record whose kind changed is the one taken. By these cases a spawn looks
// at the cursor's record and the two after it, takes the first free one, and leaves the cursor one
// past the last record it looked at. For example, from cursor 17 with 20 and 21 free, spawn one
// checks 17, 18 and 19 and takes nothing, leaving the cursor at 20. Spawn two then takes 20 and
// spawn three takes 21, so the cursor ends at 22.
TEST_F(ShotTest, RingFullButTwoRecordsMakesTwoShotsAndNotAThird) {
    struct Case {
        int cursor;
        std::vector<int> free;
        std::vector<int> taken;  // by three spawns in a row; -1 no shot
        int cursorAfter;
    };
    // Trace of the wrapping case: 199 is busy and 200 is free and taken, so the cursor passes the
    // ring's end to 0. Record 0 is taken by the second spawn. The third finds 1, 2 and 3 busy,
    // which leaves the cursor at 4.
    const Case cases[] = {
        // Busy, then two free: the first spawn passes over one busy record.
        {4, {5, 6}, {5, 6, -1}, 10},
        // The free records two on from the cursor and right after: the farthest a spawn looks.
        {10, {12, 13}, {12, 13, -1}, 17},
        // Past the end of the ring the cursor wraps to 0 (record 200 is handed out).
        {199, {200, 0}, {200, 0, -1}, 4},
        // A free record three on is out of reach.
        {17, {20, 21}, {-1, 20, 21}, 22},
    };
    CharacterManager& cm = g_CharacterManager;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cursor);
        for (auto& b : cm.m_PlayerBullets) {
            b->m_Active = 1;
            b->m_Kind = 7;
        }
        for (int i : c.free) {
            cm.m_PlayerBullets[i]->m_Active = 0;
            cm.m_PlayerBullets[i]->m_Kind = 0;
        }
        cm.m_PlayerBulletCursor = c.cursor;
        for (int shot = 0; shot < 3; ++shot) {
            std::vector<int> kinds;
            for (auto& b : cm.m_PlayerBullets) kinds.push_back(b->m_Kind);
            cm.SpawnPlayerBullet(100.0f, 100.0f, MAGIC_FIRE, 5.0f, 0.0f, 0.0f);
            // This holds the last index whose kind differs from the snapshot, and -1 when no
            // record changed. Detection relies on the spawned kind differing from both the busy 7
            // and the free 0.
            int changed = -1;
            for (int i = 0; i < static_cast<int>(kinds.size()); ++i)
                if (cm.m_PlayerBullets[i]->m_Kind != kinds[i]) changed = i;
            EXPECT_EQ(changed, c.taken[shot]) << "spawn " << shot;
        }
        EXPECT_EQ(cm.m_PlayerBulletCursor, c.cursorAfter);
    }
    // Every record is left inactive again, so the full ring set up here does not leak into later
    // spawns.
    for (auto& b : cm.m_PlayerBullets) b->m_Active = 0;
}

// Arrow and charge water never set a hit interval, and thunder, petit star, axe blade, axe shot and
// the power shot never a hit stun: whatever the record held before must not show through.
TEST_F(ShotTest, KindsWithoutTheirOwnHitValuesDoNotInheritTheRecordsLast) {
    struct Case {
        int kind;
        float speed, angle, variant;
    };
    const Case cases[] = {
        {MAGIC_ARROW, 10.0f, 0.0f, 2.0f},          {MAGIC_CHARGE_WATER, 9.0f, 0.0f, 3.0f},
        {MAGIC_THUNDER, 24.0f, 16384.0f, 0.0f},    {MAGIC_PETIT_STAR, 10.0f, 15000.0f, 0.0f},
        {MAGIC_AXE, 0.0f, 0.0f, 4.0f},             {PLAYER_BULLET_AXE_SHOT, 100.0f, 0.0f, 6.0f},
        {PLAYER_BULLET_POWER_SHOT, 14.0f, 0.0f, 0.0f},
    };
    // Every stun-table entry is 77, so a kind that takes its stun value from the table shows 77
    // and not the 123 left on the record.
    for (int k = 0; k < PLAYER_TABLE_SIZE; ++k) g_Player.m_StunTable[k] = 77.0f;
    g_Player.m_AnimState = POSE_AXE_SPIN_1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        g_CharacterManager.ResetPlayerBullets();
        g_CharacterManager.m_PlayerBulletCursor = 0;
        // A broom ram first: hit interval 30 and hit stun 15 once it has run.
        cPlayerBullet& broom = Spawn(400.0f, 300.0f, MAGIC_BROOM, 0.0f, 0.0f, 0.0f);
        Frame(broom);
        ASSERT_EQ(broom.m_HitInterval, 30);
        ASSERT_EQ(broom.m_HitStun, 15);
        // The broom's stun value is overwritten with 123 and the record killed, so any field a
        // later kind fails to set still carries a known leftover.
        broom.m_Piyori = 123.0f;
        broom.Kill();
        // With the cursor back at 0 the next spawn lands on the broom's record, which the
        // following assertion checks.
        g_CharacterManager.m_PlayerBulletCursor = 0;
        cPlayerBullet& b = Spawn(400.0f, 300.0f, c.kind, c.speed, c.angle, c.variant);
        ASSERT_EQ(&b, &broom);
        // The values are checked as spawned and again after one frame, so neither the spawn nor
        // the first update may let the broom's 30 or 15 through.
        for (int frame = 0; frame < 2; ++frame) {
            if (c.kind == MAGIC_ARROW || c.kind == MAGIC_CHARGE_WATER) {
                EXPECT_EQ(b.m_HitInterval, 10);
            } else {
                EXPECT_EQ(b.m_HitStun, 5);
            }
            // The axe shot and power shot set their own stun values of 400 and 50. Every other
            // kind here takes 77 from the table, never the 123 left on the record.
            EXPECT_EQ(b.m_Piyori, c.kind == PLAYER_BULLET_AXE_SHOT ? 400.0f
                                  : c.kind == PLAYER_BULLET_POWER_SHOT ? 50.0f
                                                                       : 77.0f);
            Frame(b);
        }
    }
}

// The first frame multiplies each shot's base damage by its class rate for the current save slot
// and by the attack. With attack 20 the factor is 2, so the plain shot's table value of 3 at rate
// 1.0 gives 6.
TEST_F(ShotTest, FirstFrameDamageTakesTheRateOfItsClassAndTheAttack) {
    // Slot 1 is the current one; slot 0's rates would give other results.
    g_SaveData.m_Slot = 1;
    // Read from the cases, the rate rows are fire 0, water 1, thunder 2, plain 3 and ball 4. Fire
    // gives 3 x 1.5 x 2 = 9, thunder 3 x 2.0 x 2 = 12 and ball 3 x 1.75 x 2 = 10.5.
    const float rates[6] = {1.5f, 1.25f, 2.0f, 1.0f, 1.75f, 9.0f};
    for (int r = 0; r < 6; ++r) {
        g_SaveData.m_MagicRates[r][1] = rates[r];
        // Slot 0 holds 3.0 in every row, so a shot that read the wrong slot would show it, for
        // instance 18 instead of 6 for the plain shot.
        g_SaveData.m_MagicRates[r][0] = 3.0f;
    }
    // Every table kind starts from a base of 3. Ice's 0.6 and the power shot's 10 are their own
    // bases, and the arrow and axe take the variant.
    for (int k = 0; k < PLAYER_TABLE_SIZE; ++k) g_Player.m_DamageTable[k] = 3.0f;
    g_Player.m_Attack = 20.0f;
    g_Player.m_AnimState = POSE_SHOT;
    struct Case {
        int kind;
        float speed, angle, variant;
        float damage;
    };
    // Worked cases: ice gives 0.6 x 1.25 x 2 = 1.5, the power shot 10 x 1.25 x 2 = 25 and the
    // arrow variant 2 x 1.0 x 2 = 4. The axe gives variant 4 x 2 = 8 with no rate at all.
    const Case cases[] = {
        {MAGIC_NONE, 0, 32768, 0, 6.0f},             // plain: 3 x 1.0 x 2
        {MAGIC_POWER_SHOT, 0, 32768, 1, 6.0f},       // power class, the plain rate
        {MAGIC_WIND_CUTTER, 15, 0, 0, 6.0f},         // blade, the plain rate
        {MAGIC_FIRE, 10, 0, 25, 9.0f},               // fire rate
        {MAGIC_ICE, 7, 0, 0, 1.5f},                  // 0.6 of its own, the water rate
        {MAGIC_SPLASH, 7, 0, 80, 7.5f},              // water rate
        {MAGIC_THUNDER, 24, 16384, 0, 12.0f},        // thunder rate
        {MAGIC_SPARK, 5, 0, 0, 12.0f},               // plain on its spawn, thunder by its first frame
        {MAGIC_BEACH_BALL, 3, 0, 0, 10.5f},          // ball rate
        {MAGIC_PETIT_STAR, 10, 15000, 0, 12.0f},     // star: the thunder rate
        {MAGIC_ARROW, 5, 0, 2, 4.0f},                // damage = variant, plain rate
        {MAGIC_AXE, 0, 0, 4, 8.0f},                  // axe: no rate, damage = variant
        {PLAYER_BULLET_AXE_SHOT, 0, 0, 4, 8.0f},     // never the table
        {PLAYER_BULLET_POWER_SHOT, 14, 0, 0, 25.0f}, // 10 of its own, the water rate
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        g_CharacterManager.ResetPlayerBullets();
        cPlayerBullet& b = Spawn(400.0f, 300.0f, c.kind, c.speed, c.angle, c.variant);
        Frame(b);
        ASSERT_EQ(b.m_Active, 1);
        EXPECT_FLOAT_EQ(b.m_Damage, c.damage);
        // Only the first frame scales it.
        Frame(b);
        EXPECT_FLOAT_EQ(b.m_Damage, c.damage);
    }
}

// Unlike the other kinds, the force ring's damage changes on every frame and grows with age. At
// attack 10 it rises by 0.005 a frame from 1.005. At attack 20 it starts at 4.02 and sits at the
// cap of 3.4 from age 2.
TEST_F(ShotTest, ForceRingDamageGrowsToItsCapScaledAgainEveryFrame) {
    // The ring's stun value starts at 24 from the table, and four frames of 0.01 each make the
    // 24.04 checked below.
    g_Player.m_StunTable[MAGIC_FORCE_RING] = 24.0f;
    struct Case {
        float attack;
        std::vector<float> damage;  // ages 1, 2, 3, ...
    };
    const Case cases[] = {
        {10.0f, {1.005f, 1.01f, 1.015f, 1.02f}},
        {20.0f, {4.02f, 3.4f, 3.4f, 3.4f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.attack);
        g_CharacterManager.ResetPlayerBullets();
        g_Player.m_Attack = c.attack;
        cPlayerBullet& b = Spawn(400.0f, 300.0f, MAGIC_FORCE_RING, 9.0f, 0.0f, 0.0f);
        for (float d : c.damage) {
            Frame(b);
            EXPECT_NEAR(b.m_Damage, d, 1e-4f) << b.m_Age;
        }
        // The stun value grows by 0.01 a frame while it is below 25.
        EXPECT_NEAR(b.m_Piyori, 24.04f, 1e-4f);
    }
    // A single ring at attack 10 run for 170 frames reaches damage 1.7. Its stun value grows 0.01
    // a frame from 24 and stops at the first value at or above 25, so it lies in [25, 25.01).
    g_Player.m_Attack = 10.0f;
    g_CharacterManager.ResetPlayerBullets();
    cPlayerBullet& b = Spawn(400.0f, 300.0f, MAGIC_FORCE_RING, 9.0f, 0.0f, 0.0f);
    Frames(b, 170);
    EXPECT_NEAR(b.m_Damage, 1.7f, 1e-5f);
    EXPECT_GE(b.m_Piyori, 25.0f);
    EXPECT_LT(b.m_Piyori, 25.01f);
}

// Ice whose record is flagged in water is killed on its next frame and replaced by stage object
// 421 placed ahead of it. The freeze sound is throttled by a cool-down that StepSeCooldowns
// advances.
TEST_F(ShotTest, IceEnteringWaterBecomesAnIceBulletWithTheFreezeSoundThrottled) {
    struct Case {
        float angle;
        float direction;  // of its flight along x
        int steps;   // cool-down frames passed before this shot
        int sounds;  // freeze sounds played so far
    };
    // Sound counts are cumulative. Case one plays it, and case two, after only one cool-down step,
    // does not. Case three, after seven more steps, plays it again for a total of 2. Stage objects
    // are never cleared here, so the number of 421 objects grows by one per case.
    const Case cases[] = {{0.0f, 1.0f, 0, 1}, {32768.0f, -1.0f, 1, 1}, {0.0f, 1.0f, 7, 2}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(i);
        for (int s = 0; s < c.steps; ++s) StepSeCooldowns();
        cPlayerBullet& b = Spawn(400.0f, 300.0f, MAGIC_ICE, 7.0f, c.angle, 0.0f);
        Frame(b);
        ASSERT_EQ(b.m_Active, 1);
        // Setting the flag by hand puts the shot in water without any water tile on the stage.
        b.m_InWater = 1;
        const float x = b.m_X, y = b.m_Y;
        Frame(b);
        EXPECT_EQ(b.m_Active, 0);
        ASSERT_EQ(CountObjects(421), static_cast<int>(i) + 1);
        const cEnemyObjectBase& ice = *g_CharacterManager.m_StageObjects.back();
        // Its last step of 7, then 40 on along its flight.
        EXPECT_NEAR(ice.m_X, x + c.direction * 47.0f, 0.001f);
        EXPECT_EQ(ice.m_Y, y);
        // Vx is 7 whichever way the shot flew; the direction reaches the object only through
        // ParamA, which carries the shot's angle.
        EXPECT_EQ(ice.m_Vx, 7.0f);
        EXPECT_EQ(ice.m_ParamA, c.angle);
        EXPECT_EQ(ice.m_Active, 1);
        EXPECT_EQ(CountPlayed("freeze"), c.sounds);
    }
}

// Bolts and ground sparks that enter water make stage object 509. The thunder bolt makes one
// whether or not the heroine is in water, and the ground spark makes one only when she is not. The
// spark and fire make none.
TEST_F(ShotTest, ThunderMakesOneWaterSparkPerBoltAndSparksMakeNone) {
    struct Case {
        int kind;
        float speed, angle;
        bool heroineInWater;
        int sparks;
    };
    const Case cases[] = {
        {MAGIC_THUNDER, 24.0f, 16384.0f, false, 1},
        {MAGIC_THUNDER, 24.0f, 16384.0f, true, 1},
        {MAGIC_SPARK, 5.0f, 1000.0f, false, 0},
        {MAGIC_GROUND_SPARK, 8.0f, 0.0f, false, 1},
        {MAGIC_GROUND_SPARK, 8.0f, 0.0f, true, 0},
        {MAGIC_FIRE, 10.0f, 0.0f, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " heroine in water " << c.heroineInWater);
        g_CharacterManager.m_StageObjects.clear();
        g_CharacterManager.ResetPlayerBullets();
        g_Player.m_InWater = c.heroineInWater ? 1 : 0;
        cPlayerBullet& b = Spawn(400.0f, 300.0f, c.kind, c.speed, c.angle, 0.0f);
        // The water flag is set again before each of up to six frames, and the loop stops once the
        // shot dies. Only the total after all these frames is checked, so a shot that stays alive
        // in water must not add a second object.
        for (int i = 0; i < 6 && b.m_Active; ++i) {
            b.m_InWater = 1;
            Frame(b);
        }
        EXPECT_EQ(CountObjects(509), c.sparks);
        if (c.sparks) {
            // The stage objects were cleared at the start of the case, so the front one is the
            // object this shot made.
            const cEnemyObjectBase& spark = *g_CharacterManager.m_StageObjects.front();
            EXPECT_EQ(spark.m_Active, 1);
            EXPECT_EQ(spark.m_Mode, 0);
            EXPECT_EQ(spark.m_Vx, 0.0f);
        }
    }
}

// In water, fire ages 5 a frame, reaching 35 after seven frames, and the eighth frame, at age 40,
// ends it.
TEST_F(ShotTest, FireInWaterAgesFiveFramesAFrame) {
    cPlayerBullet& b = Spawn(400.0f, 300.0f, MAGIC_FIRE, 10.0f, 0.0f, 25.0f);
    b.m_InWater = 1;
    for (int frame = 1; frame <= 7; ++frame) {
        Frame(b);
        ASSERT_EQ(b.m_Active, 1);
        EXPECT_EQ(b.m_Age, 5 * frame);
    }
    Frame(b);
    EXPECT_EQ(b.m_Active, 0);
}

// Each kind is placed overlapping a wall with no speed and HitWalls is called once. The row counts
// the effects by kind and the bubble-break sounds that kind's wall hit makes.
TEST_F(ShotTest, WallHitsMakeTheirKindsEffects) {
    struct Case {
        int kind;
        float variant;
        int sparks21, dust63, flame34, ring57, burst151, bubbleSounds;
    };
    const Case cases[] = {
        {MAGIC_BEACH_BALL, 0, 2, 1, 0, 11, 0, 1},
        {MAGIC_FIRE, 25, 0, 0, 1, 0, 0, 0},
        {MAGIC_AQUA_BUBBLE, 0, 0, 0, 0, 0, 10, 1},
        {MAGIC_ICE, 0, 2, 1, 0, 0, 0, 0},
        {MAGIC_THUNDER, 0, 2, 1, 0, 0, 0, 0},
    };
    // A shot at x 470 with its first-frame radius of 15 reaches x 485, past the tile's left face
    // at 480.
    SolidTiles(12, 7, 12, 7);  // x 480-520, y 280-320
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        g_CharacterManager.ResetPlayerBullets();
        g_CharacterManager.ResetEffects();
        g_CharacterManager.m_EffectCursor = 0;
        m_Sounds.Played().clear();
        // Clearing the sound cool-downs lets each case's bubble-break sound play, whatever the
        // case before it played.
        for (int& counter : g_SeCooldown) counter = 0;
        cPlayerBullet& b = Spawn(470.0f, 300.0f, c.kind, 0.0f, 0.0f, c.variant);
        b.HitWalls();
        EXPECT_EQ(b.m_Active, 0);
        EXPECT_EQ(CountEffects(21), c.sparks21);
        EXPECT_EQ(CountEffects(63), c.dust63);
        EXPECT_EQ(CountEffects(34), c.flame34);
        EXPECT_EQ(CountEffects(57), c.ring57);
        EXPECT_EQ(CountEffects(151), c.burst151);
        EXPECT_EQ(CountPlayed("bubblebrake"), c.bubbleSounds);
    }
    // The beach ball's ring: eleven directions 5957 apart.
    std::vector<float> angles;
    g_CharacterManager.ResetEffects();
    g_CharacterManager.m_EffectCursor = 0;
    g_CharacterManager.ResetPlayerBullets();
    Spawn(470.0f, 300.0f, MAGIC_BEACH_BALL, 0.0f, 0.0f, 0.0f).HitWalls();
    for (const cEffectObject* e : Effects(57)) {
        angles.push_back(e->m_Angle);
        EXPECT_EQ(e->m_Value, 7.0f);
        EXPECT_EQ(e->m_IntValue, 5);
    }
    ASSERT_EQ(angles.size(), 11u);
    // The angles are exact multiples in effect order: the first is 0 and the last is 5957 x 10 =
    // 59570.
    for (int i = 0; i < 11; ++i) EXPECT_EQ(angles[i], 5957.0f * i);
}

TEST_F(ShotTest, ABeachBallFlyingIntoAWallBurstsThatFrame) {
    SolidTiles(12, 6, 12, 8);
    cPlayerBullet& b = Spawn(440.0f, 300.0f, MAGIC_BEACH_BALL, 5.0f, 0.0f, 0.0f);
    int frames = 0;
    while (b.m_Active && frames < 20) {
        Frame(b);
        ++frames;
    }
    // Radius 15, then 25 from its first draw: its reach passes the wall's face (x 480) at x 460.
    EXPECT_EQ(frames, 4);
    EXPECT_EQ(CountEffects(57), 11);
    EXPECT_EQ(CountPlayed("bubblebrake"), 1);
}

// At y 320 with radius 15 the ball spans 305 to 335 and crosses the border of the two tiles at
// 320. Each tile's hit therefore makes its own 2 sparks and 1 dust.
TEST_F(ShotTest, AShotTouchingTwoTilesMakesItsWallEffectsTwice) {
    SolidTiles(12, 7, 12, 8);  // y 280-360
    cPlayerBullet& b = Spawn(470.0f, 320.0f, MAGIC_BEACH_BALL, 0.0f, 0.0f, 0.0f);
    b.HitWalls();
    EXPECT_EQ(b.m_Active, 0);
    EXPECT_EQ(CountEffects(21), 4);
    EXPECT_EQ(CountEffects(63), 2);
    EXPECT_EQ(CountEffects(57), 11);  // the second hit is on the freed record
}

TEST_F(ShotTest, WallTestOfTilesSlopesAndSolidObjects) {
    struct Case {
        const char* what;
        int chip;        // a tile on cell (10, 10), x 400-440, y 400-440; 0 none
        bool object;     // a solid object centred at (500, 300), radius 20, box 480-520 x 280-320
        bool fixedBox;
        bool objectActive;
        float x, y;
        bool hit;
    };
    const Case cases[] = {
        {"square overlaps a plain tile", 1, false, false, false, 386.0f, 420.0f, true},
        {"square only meets its edge", 1, false, false, false, 385.0f, 420.0f, false},
        {"stand-on-top tiles are no wall", 200, false, false, false, 420.0f, 420.0f, false},
        {"scenery is no wall", 220, false, false, false, 420.0f, 420.0f, false},
        {"slope rising right, above its surface", 4, false, false, false, 410.0f, 425.0f, false},
        {"slope rising right, below its surface", 4, false, false, false, 430.0f, 425.0f, true},
        {"slope rising left, below its surface", 5, false, false, false, 410.0f, 425.0f, true},
        {"slope rising left, above its surface", 5, false, false, false, 430.0f, 425.0f, false},
        {"round object within both radii", 0, true, false, true, 466.0f, 300.0f, true},
        {"round object beyond both radii", 0, true, false, true, 464.0f, 300.0f, false},
        {"boxed object overlapped", 0, true, true, true, 466.0f, 300.0f, true},
        {"boxed object only met", 0, true, true, true, 465.0f, 300.0f, false},
        {"inactive object", 0, true, false, false, 490.0f, 300.0f, false},
    };
    // Every case uses an ice shot of radius 15, and touching is no hit. At x 385 it reaches
    // exactly 400 and misses, while x 386 reaches 401 and hits. For the round object, x 466 puts
    // the centres 34 apart, under the 35 of both radii, and x 464 puts them 36 apart. The box at
    // 480 is overlapped from x 466 but only met from x 465.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CharacterManager& cm = g_CharacterManager;
        cm.m_Tiles.clear();
        cm.m_StageObjects.clear();
        cm.ResetPlayerBullets();
        if (c.chip) cm.AddTile(10, 10, c.chip);
        if (c.object) {
            auto o = std::make_unique<testsupport::cSandboxObject>();
            o->SetPosition(500.0f, 300.0f);
            o->m_Radius = 20.0f;
            o->m_SolidBlock = 1;
            o->m_FixedBox = c.fixedBox ? 1 : 0;
            o->m_Active = c.objectActive ? 1 : 0;
            o->UpdateHitBox();
            cm.m_StageObjects.push_back(std::move(o));
        }
        cPlayerBullet& b = Spawn(c.x, c.y, MAGIC_ICE, 0.0f, 0.0f, 0.0f);
        b.HitWalls();
        // A wall hit kills the shot, so an inactive record is how a hit shows.
        EXPECT_EQ(b.m_Active, c.hit ? 0 : 1);
    }
}

// Tiles 9 to 11 by 6 to 8 cover x 360-480 and y 240-360, so each shot at (400, 300) sits inside
// solid ground.
TEST_F(ShotTest, ShotsThatPassWallsIgnoreThem) {
    SolidTiles(9, 6, 11, 8);
    g_Player.m_AnimState = POSE_SHOT;
    for (int kind : {MAGIC_NONE, MAGIC_POWER_SHOT, MAGIC_SPARK, MAGIC_BROOM, MAGIC_BALL, MAGIC_AXE}) {
        cPlayerBullet& b = Spawn(400.0f, 300.0f, kind, 0.0f, 0.0f, 0.0f);
        b.HitWalls();
        EXPECT_EQ(b.m_Active, 1) << kind;
    }
    // The sword's cut from its first frame, the ground spark from its first draw.
    cPlayerBullet& sword = Spawn(400.0f, 300.0f, MAGIC_SWORD, 0.0f, 0.0f, 0.0f);
    sword.Update();
    sword.HitWalls();
    EXPECT_EQ(sword.m_Active, 1);
    // A ground spark that has not yet been drawn still dies in the wall. Its first Draw sets
    // m_PassWalls, which lets the drawn one through.
    cPlayerBullet& crawler = Spawn(400.0f, 300.0f, MAGIC_GROUND_SPARK, 8.0f, 0.0f, 0.0f);
    crawler.HitWalls();
    EXPECT_EQ(crawler.m_Active, 0);
    cPlayerBullet& drawn = Spawn(400.0f, 300.0f, MAGIC_GROUND_SPARK, 8.0f, 0.0f, 0.0f);
    drawn.Draw();
    drawn.HitWalls();
    EXPECT_EQ(drawn.m_Active, 1);
}

// The heroine is mid-cast of the bubble facing left, with magic held for 5 frames and slot 1
// active on a cool-down of 30. The bubble's burst must unwind that state.
class ControlBubble : public ShotTest {
protected:
    void SetUp() override {
        ShotTest::SetUp();
        cPlayer& p = g_Player;
        p.m_AnimState = POSE_BUBBLE_CAST + 1;  // facing left
        p.m_Attacking = 1;
        p.m_AttackFrame = 12;
        p.m_ActiveSlot = 1;
        p.m_MagicCooldown[1] = 30;
        g_ButtonHold[BTN_MAGIC] = 5;
    }
    // After a burst she stands with the same facing offset, her attack is cleared and slot 1's
    // cool-down becomes 20 from 30 while slot 0's stays 0. The burst also leaves ten kind-151
    // effects and one bubble-break sound.
    void ExpectHerAttackEnded() {
        const cPlayer& p = g_Player;
        EXPECT_EQ(p.m_AnimState, POSE_STAND + 1);  // her facing kept
        EXPECT_EQ(p.m_Attacking, 0);
        EXPECT_EQ(p.m_AttackFrame, 0);
        EXPECT_EQ(p.m_MagicCooldown[1], 20);
        EXPECT_EQ(p.m_MagicCooldown[0], 0);
        EXPECT_EQ(CountEffects(151), 10);
        EXPECT_EQ(CountPlayed("bubblebrake"), 1);
    }
    // Held against a wall: each frame it meets the wall once, steps back and stops, until its
    // hits are used up and its next update bursts it.
    void RunIntoTheWall(int hits) {
        // The bubble at 470 with its first-frame radius of 30 reaches 500, inside the tile at
        // 480-520, so every wall pass meets the wall.
        SolidTiles(12, 7, 12, 7);
        cPlayerBullet& b = Spawn(470.0f, 300.0f, MAGIC_CONTROL_BUBBLE, 0.0f, 0.0f, 3.0f);
        int wallFrames = 0;
        // Update runs before HitWalls, as in a frame. The bubble must survive each wall pass, and
        // the number of passes before an Update kills it is the count of hits it took.
        while (wallFrames < 20) {
            b.Update();
            if (!b.m_Active) break;
            b.HitWalls();
            ++wallFrames;
            EXPECT_EQ(b.m_Active, 1);
        }
        EXPECT_EQ(wallFrames, hits);
        ExpectHerAttackEnded();
    }
};

TEST_F(ControlBubble, BurstsAfterItsFifthWallHit) { RunIntoTheWall(5); }

TEST_F(ControlBubble, BurstsAfterItsSeventhWallHitWhenDoubled) {
    // With the control bubble in both slots it lasts seven wall hits instead of five.
    g_Player.m_MagicKind[0] = g_Player.m_MagicKind[1] = MAGIC_CONTROL_BUBBLE;
    RunIntoTheWall(7);
}

TEST_F(ControlBubble, StepsBackFromTheWallAndStops) {
    SolidTiles(12, 7, 12, 7);
    cPlayerBullet& b = Spawn(458.0f, 300.0f, MAGIC_CONTROL_BUBBLE, 0.0f, 0.0f, 3.0f);
    // Speed 4 carries it to 462 on Update. HitWalls then puts it back at the 458 it came from
    // rather than at the wall face, zeroes speed and drift, and spends one of its five hits
    // without sparks.
    b.m_Speed = 4.0f;
    b.m_DriftY = -1.0f;
    b.Update();
    EXPECT_EQ(b.m_X, 462.0f);
    b.HitWalls();
    EXPECT_EQ(b.m_X, 458.0f);
    EXPECT_EQ(b.m_Y, 300.0f);
    EXPECT_EQ(b.m_Speed, 0.0f);
    EXPECT_EQ(b.m_DriftY, 0.0f);
    EXPECT_EQ(b.m_HitsLeft, 4);
    EXPECT_EQ(CountEffects(21), 0);
}

TEST_F(ControlBubble, ReleasingTheButtonBurstsItAndEndsHerAttack) {
    // Ten held frames keep it alive, and the first frame that reads the button as 0 bursts it.
    cPlayerBullet& b = Spawn(400.0f, 270.0f, MAGIC_CONTROL_BUBBLE, 0.0f, 0.0f, 3.0f);
    Frames(b, 10);
    ASSERT_EQ(b.m_Active, 1);
    g_ButtonHold[BTN_MAGIC] = 0;
    Frame(b);
    EXPECT_EQ(b.m_Active, 0);
    ExpectHerAttackEnded();
}

TEST_F(ShotTest, KillClearsTheRecord) {
    cPlayerBullet& b = Spawn(400.0f, 300.0f, MAGIC_AQUA_BUBBLE, 2.5f, 0.0f, 0.0f);
    Frames(b, 3);
    b.Kill();
    EXPECT_EQ(b.m_Active, 0);
    EXPECT_EQ(b.m_Kind, 0);
    EXPECT_EQ(b.m_Age, 0);
    EXPECT_EQ(b.m_Look, 0);
    EXPECT_EQ(b.m_Extra, 0);
    EXPECT_EQ(b.m_Speed, 0.0f);
    EXPECT_EQ(b.m_DriftY, 0.0f);
    // Kill zeroes the record's state but leaves its position, and each kind-151 effect lies 30
    // from that point.
    for (const cEffectObject* e : Effects(151)) {
        const float dx = e->m_X - b.m_X, dy = e->m_Y - b.m_Y;
        EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 30.0f, 0.01f);
    }
}

// At angle 1000 all five sparks start at (415, 317). They point between 1000+24768 and that plus
// 16000, which is 8000 either side of 1000+32768, the opposite of the shot's flight.
TEST_F(ShotTest, HitSparksPointBackward) {
    cPlayerBullet& b = Spawn(400.0f, 300.0f, MAGIC_ICE, 7.0f, 1000.0f, 0.0f);
    b.SpawnHitSparks();
    const auto sparks = Effects(21);
    ASSERT_EQ(sparks.size(), 5u);
    for (const cEffectObject* e : sparks) {
        EXPECT_EQ(e->m_X, 415.0f);
        EXPECT_EQ(e->m_Y, 317.0f);
        EXPECT_GE(e->m_Angle, 1000.0f + 24768.0f);
        EXPECT_LE(e->m_Angle, 1000.0f + 24768.0f + 16000.0f);
        EXPECT_EQ(e->m_Value, 12.0f);
    }
}

// Update and HitWalls on the first frame still use the spawn radius. The radius a look sets takes
// effect only after Draw, so the second frame's wall test sees it; fire, for instance, goes from
// 15 to 20. Thunder, wind cutter, charge water and splash keep 15.
TEST_F(ShotTest, TheRadiusALookSetsAppliesFromTheSecondFrame) {
    struct Case {
        int kind;
        float variant;
        float firstFrame, afterDraw;
    };
    const Case cases[] = {
        {MAGIC_FIRE, 25, 15, 20},        {MAGIC_ARROW, 1, 15, 10},           {MAGIC_ICE, 0, 15, 20},
        {MAGIC_CONTROL_BUBBLE, 3, 30, 35}, {MAGIC_AQUA_BUBBLE, 1, 25, 45},  {MAGIC_AQUA_BUBBLE, 0, 15, 35},
        {MAGIC_BEACH_BALL, 0, 15, 25},   {MAGIC_GROUND_SPARK, 0, 15, 19},   {MAGIC_FORCE_RING, 0, 15, 30},
        {MAGIC_THUNDER, 0, 15, 15},      {MAGIC_WIND_CUTTER, 0, 15, 15},    {MAGIC_CHARGE_WATER, 5, 15, 15},
        {MAGIC_SPLASH, 80, 15, 15},      {MAGIC_PETIT_STAR, 0, 20, 20},
    };
    // Holding magic keeps the control bubble case from the release that bursts it.
    g_ButtonHold[BTN_MAGIC] = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        g_CharacterManager.ResetPlayerBullets();
        cPlayerBullet& b = Spawn(400.0f, 300.0f, c.kind, 9.0f, 0.0f, c.variant);
        b.Update();
        b.HitWalls();
        EXPECT_EQ(b.m_Radius, c.firstFrame);
        b.Draw();
        EXPECT_EQ(b.m_Radius, c.afterDraw);
    }
}

// With the camera at (100, 50), a shot at (400, 300) draws at screen (300, 250). Frame sprites are
// placed at that point, and rect images centre their destination on it.
TEST_F(ShotTest, LooksDrawFromTheirSetsAtTheirPlace) {
    struct Request {
        int slot;
        int kind;  // DRAW_IMAGE_RECT or DRAW_SPRITE_FRAME
        int frame;
    };
    struct Case {
        int kind;
        float variant;
        std::vector<Request> requests;
    };
    const Case cases[] = {
        {MAGIC_FIRE, 25, {{SPR_ADD_EFFECT, DRAW_IMAGE_RECT, 0}, {SPR_ENEMY_BULLET, DRAW_IMAGE_RECT, 0}}},
        {MAGIC_ARROW, 1, {{SPR_ADD_EFFECT, DRAW_IMAGE_RECT, 0}, {SPR_DOT_70, DRAW_SPRITE_FRAME, 0}}},
        {MAGIC_ICE, 0, {{SPR_ADD_EFFECT, DRAW_IMAGE_RECT, 0}, {SPR_DOT_95, DRAW_SPRITE_FRAME, 0}}},
        {MAGIC_AQUA_BUBBLE, 0, {{SPR_BUBBLE, DRAW_SPRITE_FRAME, 0}}},
        {MAGIC_THUNDER, 0, {{SPR_THUNDER, DRAW_SPRITE_FRAME, 0}, {SPR_THUNDER, DRAW_SPRITE_FRAME, 2}}},
        {MAGIC_BEACH_BALL, 0, {{SPR_ADD_EFFECT, DRAW_IMAGE_RECT, 0}, {SPR_COMMON_ENEMY, DRAW_IMAGE_RECT, 0}}},
        {MAGIC_GROUND_SPARK, 0, {{SPR_SHOCKWAVE, DRAW_SPRITE_FRAME, 0}}},
        {MAGIC_CHARGE_WATER, 5, {{SPR_WATER_BALL, DRAW_SPRITE_FRAME, 0}}},
        {MAGIC_PETIT_STAR, 0, {{SPR_DOT_74, DRAW_SPRITE_FRAME, 2}}},
        {MAGIC_FORCE_RING, 0, {{SPR_BUBBLE, DRAW_SPRITE_FRAME, 1}}},
        {MAGIC_WIND_CUTTER, 0, {{SPR_BUBBLE, DRAW_SPRITE_FRAME, 2}}},
        {PLAYER_BULLET_POWER_SHOT, 0, {{SPR_WATER_BALL, DRAW_SPRITE_FRAME, 0}}},
        {MAGIC_NONE, 0, {}},
        {MAGIC_SWORD, 0, {}},
        {MAGIC_SPARK, 0, {}},
    };
    g_Camera.m_X = 100.0f;
    g_Camera.m_Y = 50.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        g_CharacterManager.ResetPlayerBullets();
        cPlayerBullet& b = Spawn(400.0f, 300.0f, c.kind, 0.0f, 0.0f, c.variant);
        g_DrawQueue.clear();
        b.Draw();
        // The counts must match exactly, so the kinds with an empty list must queue nothing.
        ASSERT_EQ(g_DrawQueue.size(), c.requests.size());
        for (size_t i = 0; i < c.requests.size(); ++i) {
            const stDrawRequest& r = g_DrawQueue[i];
            const Request& want = c.requests[i];
            EXPECT_EQ(r.m_Set, g_SpriteSets[want.slot].get()) << i;
            EXPECT_EQ(r.m_Kind, want.kind) << i;
            if (r.m_Kind == DRAW_SPRITE_FRAME) {
                EXPECT_EQ(r.m_Frame, want.frame) << i;
                EXPECT_EQ(r.m_Priority, 38767);
                EXPECT_EQ(r.m_X, 300.0f);
                EXPECT_EQ(r.m_Y, 250.0f);
            } else {
                EXPECT_EQ(r.m_Priority, 39762);
                EXPECT_EQ(r.m_Destination.x + r.m_Destination.w / 2, 300.0f);
                EXPECT_EQ(r.m_Destination.y + r.m_Destination.h / 2, 250.0f);
            }
        }
    }
}

// Each Draw raises the pulse by 0.2, and after 1.0 it starts again at 0.2. The single sprite
// request's x scale follows the pulse.
TEST_F(ShotTest, GroundSparkPulsesAndPassesWallsOnceDrawn) {
    cPlayerBullet& b = Spawn(400.0f, 300.0f, MAGIC_GROUND_SPARK, 8.0f, 0.0f, 0.0f);
    const float pulses[] = {0.2f, 0.4f, 0.6f, 0.8f, 1.0f, 0.2f};
    for (float pulse : pulses) {
        g_DrawQueue.clear();
        b.Draw();
        EXPECT_NEAR(b.m_Pulse, pulse, 1e-5f);
        ASSERT_EQ(g_DrawQueue.size(), 1u);
        EXPECT_NEAR(g_DrawQueue[0].m_ScaleX, pulse, 1e-5f);
    }
    EXPECT_EQ(b.m_PassWalls, 1);
}

// The reset clears the ball's vertical drift, so fire spawned on the same record flies level: 400
// plus its speed of 10 gives 410, and y stays 300.
TEST_F(ShotTest, ARecordFreedByTheStagesResetPassesNoDriftOn) {
    cPlayerBullet& ball = Spawn(400.0f, 300.0f, MAGIC_BEACH_BALL, 3.0f, 0.0f, 0.0f);
    Frames(ball, 5);
    ASSERT_NE(ball.m_DriftY, 0.0f);
    g_CharacterManager.ResetPlayerBullets();
    g_CharacterManager.m_PlayerBulletCursor = 0;
    cPlayerBullet& fire = Spawn(400.0f, 300.0f, MAGIC_FIRE, 10.0f, 0.0f, 25.0f);
    ASSERT_EQ(&fire, &ball);
    Frame(fire);
    EXPECT_EQ(fire.m_Y, 300.0f);
    EXPECT_EQ(fire.m_X, 410.0f);
}

// The frame counters of the thunder and the axe shot's looks belong to the record and are kept
// when it is used again.
TEST_F(ShotTest, ThunderFramesRunOnAcrossBolts) {
    cPlayerBullet& first = Spawn(400.0f, 300.0f, MAGIC_THUNDER, 24.0f, 16384.0f, 0.0f);
    // Spawning does not reset this counter, so it is forced to 0 to give the steps a known start.
    first.m_AnimFrame = 0;  // a record never drawn before
    struct Step {
        int draws;
        int frame, trailFrame;
    };
    // Each step draws that many times and checks the last draw. The frame stays 0 for three draws,
    // then advances every four draws (at 4, 8, 12, 16 and 20) and goes from 4 back to 1. The trail
    // image runs two ahead in the 1-to-4 cycle, so frame 3 trails with 1.
    const Step steps[] = {{3, 0, 2}, {1, 1, 3}, {4, 2, 4}, {4, 3, 1}, {4, 4, 2}, {4, 1, 3}, {2, 1, 3}};
    for (const Step& s : steps) {
        for (int i = 0; i < s.draws; ++i) {
            g_DrawQueue.clear();
            first.Draw();
        }
        ASSERT_EQ(g_DrawQueue.size(), 2u);
        EXPECT_EQ(g_DrawQueue[0].m_Frame, s.frame);
        EXPECT_EQ(g_DrawQueue[1].m_Frame, s.trailFrame);
        EXPECT_EQ(g_DrawQueue[0].m_Color, stColor(255, 80, 80, 35).m_Argb);
        // The second bolt image 20 px back along its flight (down the screen).
        EXPECT_EQ(g_DrawQueue[0].m_Y, 300.0f);
        EXPECT_EQ(g_DrawQueue[1].m_Y, 280.0f);
    }
    first.Kill();
    g_CharacterManager.m_PlayerBulletCursor = 0;
    cPlayerBullet& second = Spawn(400.0f, 300.0f, MAGIC_THUNDER, 24.0f, 16384.0f, 0.0f);
    // The next draw of the reused record shows frame 1, carried on from the killed bolt.
    ASSERT_EQ(&second, &first);
    g_DrawQueue.clear();
    second.Draw();
    EXPECT_EQ(g_DrawQueue[0].m_Frame, 1);
}

TEST_F(ShotTest, AxeShotDrawsHerSwingAndKeepsItsLastFrame) {
    struct Case {
        int facing, gravity;
        int flip;
        float top;  // of the destination, the shot at screen y 300
    };
    // Facing adds 1 to the flip and reversed gravity adds 2. Reversed gravity also moves the
    // destination top from 180 to 260.
    const Case cases[] = {{0, 1, 0, 180.0f}, {1, 1, 1, 180.0f}, {0, -1, 2, 260.0f}, {1, -1, 3, 260.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "facing " << c.facing << " gravity " << c.gravity);
        g_Player.m_AnimState = POSE_AXE_RELEASE + c.facing;
        g_GravitySign = c.gravity;
        g_CharacterManager.ResetPlayerBullets();
        g_CharacterManager.m_PlayerBulletCursor = 0;
        cPlayerBullet& b = Spawn(400.0f, 300.0f, PLAYER_BULLET_AXE_SHOT, 100.0f, 0.0f, 4.0f);
        g_DrawQueue.clear();
        b.Draw();
        const auto drawn = Requests(SPR_PLAYER);
        ASSERT_EQ(drawn.size(), 1u);
        EXPECT_EQ(drawn[0].m_Flip, c.flip);
        EXPECT_EQ(drawn[0].m_Destination.x, 340.0f);
        EXPECT_EQ(drawn[0].m_Destination.y, c.top);
        EXPECT_EQ(drawn[0].m_Source.y, 2960.0f);
    }
    g_GravitySign = 1;
    g_CharacterManager.ResetPlayerBullets();
    g_CharacterManager.m_PlayerBulletCursor = 0;
    cPlayerBullet& b = Spawn(400.0f, 300.0f, PLAYER_BULLET_AXE_SHOT, 100.0f, 0.0f, 4.0f);
    b.m_AnimFrame = 0;
    // Source x steps by 120 per frame. The frame stays at 0 for three draws and then advances one
    // every four draws.
    const float sources[] = {0, 0, 0, 120, 120, 120, 120, 240};
    for (float x : sources) {
        g_DrawQueue.clear();
        b.Draw();
        EXPECT_EQ(Requests(SPR_PLAYER)[0].m_Source.x, x);
    }
    // Forty more draws leave the counter at 5, where it stops. A new axe shot on the same record
    // starts from that frame, so its source x is 5 x 120 = 600.
    for (int i = 0; i < 40; ++i) b.Draw();
    EXPECT_EQ(b.m_AnimFrame, 5);
    b.Kill();
    g_CharacterManager.m_PlayerBulletCursor = 0;
    cPlayerBullet& next = Spawn(400.0f, 300.0f, PLAYER_BULLET_AXE_SHOT, 100.0f, 0.0f, 4.0f);
    g_DrawQueue.clear();
    next.Draw();
    EXPECT_EQ(Requests(SPR_PLAYER)[0].m_Source.x, 600.0f);

    // Thrown with speed 0 the axe shot is not drawn at all.
    cPlayerBullet& hidden = Spawn(400.0f, 300.0f, PLAYER_BULLET_AXE_SHOT, 0.0f, 0.0f, 4.0f);
    g_DrawQueue.clear();
    hidden.Draw();
    EXPECT_TRUE(g_DrawQueue.empty());
}

// Odd draws leave no trail, and each even draw adds four kind-150 effects. They lie 30 and 60
// behind the shot at x 400 as it flies right, pointing back at 32768 with a life of 80.
TEST_F(ShotTest, PowerShotTrailsFourStreamsEverySecondDraw) {
    cPlayerBullet& b = Spawn(400.0f, 300.0f, PLAYER_BULLET_POWER_SHOT, 14.0f, 0.0f, 0.0f);
    b.Draw();
    EXPECT_EQ(CountEffects(150), 0);
    b.Draw();
    EXPECT_EQ(CountEffects(150), 4);
    EXPECT_EQ(b.m_DrawAngle, 16384 + 5000);
    for (const cEffectObject* e : Effects(150)) {
        EXPECT_TRUE(e->m_X == 370.0f || e->m_X == 340.0f) << e->m_X;
        EXPECT_EQ(e->m_Angle, 32768.0f);
        EXPECT_EQ(e->m_Life, 80);
    }
    b.Draw();
    b.Draw();
    EXPECT_EQ(CountEffects(150), 8);
}

TEST_F(ShotTest, FireFlickersThroughThreeFramesAndDropsFlames) {
    cPlayerBullet& b = Spawn(400.0f, 300.0f, MAGIC_FIRE, 0.0f, 0.0f, 25.0f);
    std::vector<float> sources;
    for (int i = 0; i < 12; ++i) {
        g_DrawQueue.clear();
        b.Draw();
        sources.push_back(Requests(SPR_ENEMY_BULLET)[0].m_Source.x);
    }
    // Source x cycles through 457, 535 and 613, 78 apart, for three, four and three draws before
    // returning to 457. Together with the flames this shows the counter wrapping after the tenth
    // draw.
    const std::vector<float> expected = {457, 457, 457, 535, 535, 535, 535, 613, 613, 613, 457, 457};
    EXPECT_EQ(sources, expected);
    // Every draw whose count is a multiple of 3: 3, 6, 9, then 0 after the wrap, 3.
    EXPECT_EQ(CountEffects(58), 4);
}

}  // namespace
