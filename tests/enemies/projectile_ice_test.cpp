// The ice block from water, the melting ice block and the thunder spark in water.
#include <gtest/gtest.h>

#include <algorithm>

#include "ProjectileKit.h"
#include "support/RecordingBoss.h"

namespace {

using projectilekit::ProjectileTest;

// Each test places an ice bullet, ice block or water spark, steps frames and reads its timer,
// animation frame, alpha, hp, radius or element kind, and what it did to the heroine, to other
// objects, to a boss, or to the effect and sound logs. The Ice fixture adds two helpers: Shot arms
// player bullet slot 0 as a harmless shot of one element, and Target adds a damageable still
// object through m_Box. A Shot stays active until a test clears m_Active, so looping cases reset
// it before placing. The boss case hands a cRecordingBoss to g_Boss and keeps a raw pointer to
// read the hits it records.
constexpr int ICE_BULLET = 421, ICE_BLOCK = 425, WATER_SPARK = 509;

using testsupport::cRecordingBoss;

class Ice : public ProjectileTest {
protected:
    // One of her shots of an element, standing at (x, y) with no damage.
    static cPlayerBullet& Shot(float x, float y, int element) {
        cPlayerBullet& s = *g_CharacterManager.m_PlayerBullets[0];
        s.m_Active = 1;
        s.m_Kind = 13;
        s.m_X = x;
        s.m_Y = y;
        s.m_Radius = 10.0f;
        s.m_Element = element;
        s.m_Damage = 0.0f;
        s.m_HitsLeft = 99;
        s.m_HitStun = 0;
        return s;
    }
    // A damageable object standing still.
    cEnemyObjectBase& Target(float x, float y, float hp) {
        cEnemyObjectBase& o = m_Box.Add(x, y);
        o.m_Damageable = 1;
        o.m_Hp = o.m_MaxHp = hp;
        return o;
    }
};

// ---------------------------------------------------------------------------------------------
// IceBullet

TEST_F(Ice, IceBulletTimeline) {
    cEnemyObjectBase* block = Place(ICE_BULLET, 400, 300);
    struct Check {
        int frame;
        uint8_t solid;
        int animFrame, alpha;
    };
    // Each check: frame, solid, animation frame, alpha. Solid from frame 4, cracked picture 6 at
    // 300; from frame 400 alpha falls 4 a frame, 255 - 44 = 211 at 410, while the picture reaches
    // 9 by 419.
    const Check checks[] = {{3, 0, 0, 255},   {4, 1, 0, 255},   {299, 1, 0, 255}, {300, 1, 6, 255},
                            {399, 1, 6, 255}, {400, 1, 6, 251}, {410, 1, 6, 211}, {411, 1, 7, 207},
                            {414, 1, 8, 195}, {419, 1, 9, 175}};
    int frame = 0;
    for (const Check& c : checks) {
        while (frame < c.frame) {
            Frame();
            ++frame;
        }
        EXPECT_EQ(block->m_SolidBlock, c.solid) << "frame " << c.frame;
        EXPECT_EQ(block->m_AnimFrame, c.animFrame) << "frame " << c.frame;
        EXPECT_EQ(block->m_Alpha, c.alpha) << "frame " << c.frame;
    }
    // Not a live enemy, though damageable.
    EXPECT_EQ(g_CharacterManager.CountLiveEnemies(), 0);
    // Gone in frame 420.
    Frame();
    EXPECT_FALSE(Present(block));
}

TEST_F(Ice, IceBulletSlowsFromFrame90AndStopsBelowAThird) {
    cEnemyObjectBase* block = Place(ICE_BULLET, 200, 300, 0, 1.0f, 0.0f);
    for (int f = 0; f < 89; ++f) Frame();
    EXPECT_FLOAT_EQ(block->m_Vx, 1.0f);
    // From frame 90 the speed falls 0.2 a frame: 0.8, 0.6, 0.4, and the next step, 0.2, is below a
    // third, so it snaps to 0.
    const float want[] = {0.8f, 0.6f, 0.4f, 0.0f, 0.0f};
    for (float v : want) {
        Frame();
        EXPECT_NEAR(block->m_Vx, v, 1e-5);
    }
}

// The same stop whether the tiles are found through the column index or walked in full.
TEST_F(Ice, IceBulletFiredIntoAWallStopsThere) {
    for (uint8_t indexed : {1, 0}) {
        g_CharacterManager.m_StageObjects.clear();
        // m_UseTileColumns picks between the column index and a full tile walk; it is global, so
        // it is set back to 1 after the loop.
        g_CharacterManager.m_UseTileColumns = indexed;
        cEnemyObjectBase* block = Place(ICE_BULLET, 1480, 300, 0, 5.0f, 0.0f);
        for (int f = 0; f < 30; ++f) Frame();
        EXPECT_EQ(block->m_Vx, 0.0f);
        EXPECT_TRUE(Present(block));
        // Stopped by the 5 px of slack before the wall at 1560, and not cracked by it.
        EXPECT_EQ(block->m_BoxRight, 1555.0f) << "indexed " << int(indexed);
        // A timer below 300 means the wall did not crack it.
        EXPECT_LT(block->m_Timer, 300);
    }
    g_CharacterManager.m_UseTileColumns = 1;
}

TEST_F(Ice, IceBulletCracksWhenSheStandsOnItInEitherGravity) {
    struct Case {
        int gravity;
        float gap;
        bool cracks;
    };
    // Gaps of 0 and 0.05 count as standing on it; 1 px does not.
    for (const Case& c : {Case{1, 0.0f, true}, Case{1, 0.05f, true}, Case{1, 1.0f, false}, Case{-1, 0.0f, true},
                          Case{-1, 1.0f, false}}) {
        g_CharacterManager.m_StageObjects.clear();
        g_GravitySign = c.gravity;
        const float g = static_cast<float>(c.gravity);
        cEnemyObjectBase* block = Place(ICE_BULLET, 400, 300);
        // Her feet on the block's top (in her gravity), `gap` px away from it.
        Heroine(400, 300 - g * (20.0f + static_cast<float>(g_Player.m_HalfH) + c.gap));
        // Marked grounded so she counts as standing.
        g_Player.m_Airborne = 0;
        for (int f = 0; f < 4; ++f) Frame();
        EXPECT_EQ(block->m_Timer >= 300, c.cracks) << "gravity " << c.gravity << " gap " << c.gap;
        if (!c.cracks) continue;
        // A crack throws 12 effects of kind 12.
        EXPECT_EQ(Effects(12).size(), 12u);
        // Gone 120 frames later.
        EXPECT_EQ(RunUntilGone(block, 200), 120);
        // Effects are cleared after each cracking case because their count is checked each time.
        g_CharacterManager.ResetEffects();
    }
}

TEST_F(Ice, IceBulletAgainstAnotherObject) {
    struct Case {
        float dx;
        bool present;
        int timer;
    };
    // Touching (5 px of slack) cracks it and stops it; holding its centre breaks it at once.
    for (const Case& c : {Case{44.0f, true, 300}, Case{46.0f, true, 4}, Case{10.0f, false, 0}}) {
        g_CharacterManager.m_StageObjects.clear();
        cEnemyObjectBase* block = Place(ICE_BULLET, 400, 300, 0, 0.0f, 0.0f);
        // At dx 46 the timer is just its 4 frames of age; at 44 the touch cracks it to 300; at 10
        // it is gone.
        Target(400 + c.dx, 300, 50);
        for (int f = 0; f < 4; ++f) Frame();
        EXPECT_EQ(Present(block), c.present) << "dx " << c.dx;
        if (c.present) {
            EXPECT_EQ(block->m_Timer, c.timer) << "dx " << c.dx;
        }
    }
}

TEST_F(Ice, FreshIceSetsTheBlocksLifeBackAndRestoresItsHp) {
    struct Case {
        int at;
        int timer, animFrame;
    };
    // Fresh ice takes 30 off the timer: after c.at frames plus the shot's frame, 101 - 30 = 71 and
    // 306 - 30 = 276, while 21 - 30 stops at 0. A picture already cracked to 6 stays 6.
    for (const Case& c : {Case{100, 71, 0}, Case{305, 276, 6}, Case{20, 0, 0}}) {
        g_CharacterManager.m_StageObjects.clear();
        // Slot 0 may still be active from the last case's shot.
        g_CharacterManager.m_PlayerBullets[0]->m_Active = 0;
        cEnemyObjectBase* block = Place(ICE_BULLET, 400, 300);
        for (int f = 0; f < c.at; ++f) Frame();
        // Hp is lowered so the restore to max shows.
        block->m_Hp = 0.5f;
        Shot(400, 300, 5);
        Frame();
        EXPECT_EQ(block->m_Timer, c.timer) << "at " << c.at;
        EXPECT_EQ(block->m_AnimFrame, c.animFrame) << "at " << c.at;
        EXPECT_EQ(block->m_Hp, block->m_MaxHp);
    }
}

TEST_F(Ice, IceBulletTakesTheStrengthOfEnemyBulletsInTheView) {
    struct Case {
        float x;
        bool hurt;
    };
    // At 400 the bullet is inside the view and takes 1 hp; at 1300 it is outside and takes none.
    for (const Case& c : {Case{400, true}, Case{1300, false}}) {
        g_CharacterManager.m_StageObjects.clear();
        g_CharacterManager.ResetEnemyBullets();
        cEnemyObjectBase* block = Place(ICE_BULLET, c.x, 300);
        for (int f = 0; f < 3; ++f) Frame();
        // The last argument, 1.0, is the strength the block must lose.
        g_CharacterManager.SpawnEnemyBullet(c.x, 300, EBMOVE_STILL, 1, 0, 0, 0, 0, 0, 0, 1.0f);
        const float hp = block->m_Hp;
        Frame();
        EXPECT_FLOAT_EQ(hp - block->m_Hp, c.hurt ? 1.0f : 0.0f) << "x " << c.x;
    }
}

// ---------------------------------------------------------------------------------------------
// IceBlock

TEST_F(Ice, IceBlockReportsTheSwitchCodeAndVanishesAtFrame180) {
    cEnemyObjectBase* block = Place(ICE_BLOCK, 400, 300);
    // Factory id 425 makes an object of kind 131, solid from placement.
    EXPECT_EQ(block->m_Kind, 131);
    EXPECT_EQ(block->m_SolidBlock, 1);
    Frame();
    EXPECT_EQ(block->m_ElementKind, 5);
    // It ends on its own at frame 180, with no steam.
    EXPECT_EQ(1 + RunUntilGone(block, 300), 180);
    EXPECT_TRUE(Effects(150).empty());
}

TEST_F(Ice, FireMeltsTheIceBlockInFortyFramesWithSteam) {
    cEnemyObjectBase* block = Place(ICE_BLOCK, 400, 300);
    for (int f = 0; f < 50; ++f) Frame();
    // Fire (element 4) at frame 50 switches it to mode 1 and restarts the timer.
    Shot(400, 300, 4);
    Frame();
    EXPECT_EQ(block->m_Mode, 1);
    EXPECT_EQ(block->m_Timer, 0);
    // With the shot withdrawn, the melt runs 40 frames and leaves five steam effects within 20 px
    // of x, aimed at angle 16384.
    g_CharacterManager.m_PlayerBullets[0]->m_Active = 0;
    EXPECT_EQ(RunUntilGone(block, 100), 40);
    const auto steam = Effects(150);
    EXPECT_EQ(steam.size(), 5u);
    for (const cEffectObject* e : steam) {
        EXPECT_LE(std::fabs(e->m_X - 400.0f), 20.0f);
        EXPECT_EQ(e->m_Angle, 16384);
    }
}

TEST_F(Ice, FireAfterTheMeltBeganChangesNothing) {
    cEnemyObjectBase* block = Place(ICE_BLOCK, 400, 300);
    // The shot stays active through all 11 frames, yet the timer only counts up, to 10 after ten
    // frames, so further fire does not restart the melt.
    Shot(400, 300, 4);
    Frame();
    for (int f = 0; f < 10; ++f) Frame();
    EXPECT_EQ(block->m_Timer, 10);
}

// ---------------------------------------------------------------------------------------------
// WaterSpark

TEST_F(Ice, SparkGrowsToRadius100AndEndsAtFrame40) {
    cEnemyObjectBase* spark = Place(WATER_SPARK, 400, 300);
    std::vector<float> radius;
    for (int f = 0; f < 12; ++f) {
        Frame();
        radius.push_back(spark->m_Radius);
    }
    // The radius grows 10 a frame to a cap of 100, reached in the ninth frame.
    EXPECT_EQ(radius, (std::vector<float>{20, 30, 40, 50, 60, 70, 80, 90, 100, 100, 100, 100}));
    EXPECT_EQ(spark->m_ElementKind, 7);
    // It ends at frame 40, having played biribiri four times.
    EXPECT_EQ(12 + RunUntilGone(spark, 100), 40);
    EXPECT_EQ(std::count(m_Sounds.Played().begin(), m_Sounds.Played().end(), "biribiri"), 4);
}

TEST_F(Ice, SparkHurtsTheHeroineByTheLevelOffsetEvenWhenItIs0) {
    for (int offset : {0, 3}) {
        g_CharacterManager.m_StageObjects.clear();
        g_LevelOffset = offset;
        Heroine(490, 300);
        g_Player.m_HitRadius = 14;
        g_Player.m_Hp = 100;
        g_Player.m_Hurt = 0;
        g_Player.m_InvincibleFrames = 0;
        Place(WATER_SPARK, 400, 300);
        // Reached once 14 + radius covers the 90 px: radius 80, the seventh frame.
        for (int f = 1; f <= 6; ++f) Frame();
        EXPECT_EQ(g_Player.m_Hurt, 0);
        Frame();
        EXPECT_EQ(g_Player.m_Hurt, 1) << "offset " << offset;
        // With offset 0 she is still marked hurt, though her hp is unchanged.
        EXPECT_EQ(g_Player.m_Hp, 100 - offset);
    }
}

// Kept as the game has it: an object in the spark loses five times her attack.
TEST_F(Ice, SparkHurtsObjectsByFiveTimesHerAttackEveryTwentyFrames) {
    // Attack 20 makes each hit 5 × 20 = 100.
    g_Player.m_Attack = 20.0f;
    cEnemyObjectBase& o = Target(450, 300, 1000);
    Place(WATER_SPARK, 400, 300);
    Frame();
    EXPECT_EQ(o.m_Hp, 1000.0f);
    Frame();  // radius 30 reaches the object's 20 + 30
    EXPECT_EQ(o.m_Hp, 900.0f);
    EXPECT_GT(o.m_InvincibleFrames, 0);
    // Through frame 40 only the second hit, 20 frames after the first, lands, taking it to 800.
    for (int f = 0; f < 38; ++f) Frame();
    EXPECT_EQ(o.m_Hp, 800.0f);
}

TEST_F(Ice, SparkHitsAFightingBoss) {
    // The boss is moved into g_Boss; b keeps a raw pointer for reading its recorded hits.
    auto boss = std::make_unique<cRecordingBoss>();
    cRecordingBoss* b = boss.get();
    b->SetPosition(500, 300);
    b->m_Radius = 35.0f;
    b->m_Active = 1;
    // State 2 makes it a fighting boss, which the spark can hit.
    b->m_BossState = 2;
    g_Boss = std::move(boss);
    Place(WATER_SPARK, 400, 300);
    for (int f = 0; f < 5; ++f) Frame();
    EXPECT_TRUE(b->m_Hits.empty());
    Frame();  // radius 70 + 35 reaches the 100 px
    ASSERT_EQ(b->m_Hits.size(), 1u);
    // One hit of damage 5 and piyori 15, leaving 20 invincibility frames.
    EXPECT_EQ(b->m_Hits[0].damage, 5.0f);
    EXPECT_EQ(b->m_Hits[0].piyori, 15.0f);
    EXPECT_EQ(b->m_InvincibleFrames, 20);
}

}  // namespace
