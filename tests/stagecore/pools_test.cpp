// The three pools: take rules, what a spawn writes, and the resets.
#include "StageFixture.h"

#include <set>

#include "framework/sound/SeCooldown.h"
#include "stagecore/PlayerBase.h"

namespace {

using Pools = StageTest;

// The fresh record defaults are checked on slot 0. Enemy bullets start as kind 400, always active,
// culled off screen and inactive. Coins start as kind 17 and are not culled. Player bullets start
// with a hit interval of 10 and a stun of 5.
TEST_F(Pools, AreMadeOneRecordLargerThanTheirSizes) {
    EXPECT_EQ(Manager().m_Effects.size(), 2401u);
    EXPECT_EQ(Manager().m_BackEffects.size(), 301u);
    EXPECT_EQ(Manager().m_EnemyBullets.size(), 601u);
    EXPECT_EQ(Manager().m_PlayerBullets.size(), 201u);
    EXPECT_EQ(Manager().m_Coins.size(), 501u);
    const EnemyBullet& b = *Manager().m_EnemyBullets[0];
    EXPECT_EQ(b.m_Kind, 400);
    EXPECT_EQ(b.m_AlwaysActive, 1);
    EXPECT_EQ(b.m_CullOffscreen, 1);
    EXPECT_EQ(b.m_Active, 0);
    EXPECT_EQ(Manager().m_Coins[0]->m_Kind, 17);
    EXPECT_EQ(Manager().m_Coins[0]->m_CullOffscreen, 0);
    EXPECT_EQ(Manager().m_PlayerBullets[0]->m_HitInterval, 10);
    EXPECT_EQ(Manager().m_PlayerBullets[0]->m_HitStun, 5);
}

// A value written through m_Look reads back through m_Facing, so the two names reach the same
// storage.
TEST_F(Pools, EnemyBulletLookIsTheFacingField) {
    EnemyBullet& b = *Manager().m_EnemyBullets[0];
    b.m_Look = 17;
    EXPECT_EQ(b.m_Facing, 17);
}

TEST_F(Pools, EnemyBulletTakeRule) {
    auto& pool = Manager().m_EnemyBullets;
    // Busy slots are passed over, at most three of them.
    pool[0]->m_Active = 1;
    pool[1]->m_Active = 1;
    // From cursor 0, slots 0 and 1 are busy and slot 2 is free. The cursor then ends at 3, one
    // past the slot taken.
    Manager().SpawnEnemyBullet(1, 2, 5, 1, 3, 0, 0, 0, 0, 0, 2.0f);
    EXPECT_EQ(pool[2]->m_State, 5);
    EXPECT_EQ(Manager().m_EnemyBulletCursor, 3);

    // A full pool overwrites the slot three past the cursor's start.
    for (auto& b : pool) b->m_Active = 1;
    // From 598 the walk goes 598, 599, skips the spare 600 and wraps to 0. Those three busy slots
    // are passed over, so slot 1 is overwritten even though it is busy, and the cursor becomes 2.
    Manager().m_EnemyBulletCursor = 598;
    Manager().SpawnEnemyBullet(10, 20, 7, 1, 3, 0, 0, 0, 0, 0, 2.0f);
    EXPECT_EQ(pool[1]->m_State, 7);
    EXPECT_EQ(Manager().m_EnemyBulletCursor, 2);
    EXPECT_EQ(pool[600]->m_State, 0);  // the spare record is never handed out

    // A cursor past the end starts again at 0.
    for (auto& b : pool) b->m_Active = 0;
    // With the cursor at 650, outside the pool, the search restarts at slot 0. It takes slot 0,
    // and the cursor becomes 1.
    Manager().m_EnemyBulletCursor = 650;
    Manager().SpawnEnemyBullet(10, 20, 8, 1, 3, 0, 0, 0, 0, 0, 2.0f);
    EXPECT_EQ(pool[0]->m_State, 8);
    EXPECT_EQ(Manager().m_EnemyBulletCursor, 1);
}

TEST_F(Pools, EnemyBulletSpawnWritesItsFields) {
    EnemyBullet& b = *Manager().m_EnemyBullets[0];
    b.m_ElementKind = 5;
    b.m_NoCollide = 1;
    b.m_Once = 1;
    b.m_InWater = 1;
    b.m_Timer = 9;
    b.m_Travelled = 4.0f;
    b.m_DrawAngle = 100;
    b.m_Vy = 3.0f;
    // Slot 0 was dirtied above, and the spawn must clear every leftover. Fractions are truncated:
    // angle 1234.9 becomes 1234, the map int 77.9 becomes 77, and strength 3.7 becomes 3. The y
    // argument is stored in m_PrevY, and m_Vy is zeroed. The nonzero tenth argument turns culling
    // off.
    Manager().SpawnEnemyBullet(30.0f, 40.0f, 2, 40, 6.5f, 1234.9f, 0.25f, 0.5f, 77.9f, 1, 3.7f);
    EXPECT_EQ(b.m_State, 2);
    EXPECT_EQ(b.m_Look, 40);
    EXPECT_EQ(b.m_ElementKind, 0);
    EXPECT_EQ(b.m_CullOffscreen, 0);  // keep 1
    EXPECT_EQ(b.m_NoCollide, 0);
    EXPECT_EQ(b.m_Once, 0);
    EXPECT_EQ(b.m_HurtsPlayer, 1);
    EXPECT_EQ(b.m_InWater, 0);
    EXPECT_EQ(b.m_Timer, 0);
    EXPECT_EQ(b.m_Travelled, 0.0f);
    EXPECT_EQ(b.m_DrawAngle, 0);
    EXPECT_EQ(b.m_Active, 1);
    EXPECT_EQ(b.m_X, 30.0f);
    EXPECT_EQ(b.m_PrevY, 40.0f);
    EXPECT_EQ(b.m_Vx, 6.5f);
    EXPECT_EQ(b.m_Vy, 0.0f);
    EXPECT_EQ(b.m_Angle, 1234);
    EXPECT_EQ(b.m_MapFloat[0], 0.25f);
    EXPECT_EQ(b.m_MapFloat[1], 0.5f);
    EXPECT_EQ(b.m_MapInt[4], 77);
    EXPECT_EQ(b.m_Strength, 3);
    EXPECT_EQ(b.m_FadeAlpha, 250);

    // With the tenth argument 0, slot 1 keeps culling on. This is the reverse of the spawn above.
    Manager().SpawnEnemyBullet(0, 0, 2, 40, 0, 0, 0, 0, 0, 0, 1.0f);
    EXPECT_EQ(Manager().m_EnemyBullets[1]->m_CullOffscreen, 1);
}

TEST_F(Pools, EnemyBulletStrengthOneFollowsTheLevelOffset) {
    g_LevelOffset = 3;
    struct Case {
        float strength;
        int expected;
    };
    // With an offset of 3, only a strength of exactly 1.0 becomes 1 + 3 = 4. The other values are
    // truncated: 2.0 gives 2, 1.5 gives 1 and 0.9 gives 0. The slot index is the cursor minus 1
    // because the cursor rests one past the slot taken.
    for (const Case& c : {Case{1.0f, 4}, Case{2.0f, 2}, Case{1.5f, 1}, Case{0.9f, 0}}) {
        Manager().SpawnEnemyBullet(0, 0, 1, 1, 0, 0, 0, 0, 0, 0, c.strength);
        const int slot = Manager().m_EnemyBulletCursor - 1;
        EXPECT_EQ(Manager().m_EnemyBullets[slot]->m_Strength, c.expected) << c.strength;
    }
}

TEST_F(Pools, EnemyBulletShotSoundCooldowns) {
    // Each look range has its own cooldown entry; a spawn while it runs adds nothing.
    struct Case {
        int look, entry;
    };
    // Looks 4, 11 and 36 use entry 0, looks 12 and 23 use entry 1, and looks 24 and 35 use entry
    // 2. Each look sets its entry to 5, and a second spawn at once leaves it at 5.
    for (const Case& c : {Case{4, 0}, Case{11, 0}, Case{36, 0}, Case{12, 1}, Case{23, 1}, Case{24, 2}, Case{35, 2}}) {
        for (int& cd : g_SeCooldown) cd = 0;
        Manager().SpawnEnemyBullet(0, 0, 1, c.look, 0, 0, 0, 0, 0, 0, 2.0f);
        Manager().SpawnEnemyBullet(0, 0, 1, c.look, 0, 0, 0, 0, 0, 0, 2.0f);
        for (int e = 0; e < 3; ++e) EXPECT_EQ(g_SeCooldown[e], e == c.entry ? 5 : 0) << "look " << c.look;
    }
    for (int& cd : g_SeCooldown) cd = 0;
    // Looks 1, 3, 37 and 51 start no cooldown.
    for (int look : {1, 3, 37, 51}) Manager().SpawnEnemyBullet(0, 0, 1, look, 0, 0, 0, 0, 0, 0, 2.0f);
    for (int e = 0; e < 3; ++e) EXPECT_EQ(g_SeCooldown[e], 0);
}

TEST_F(Pools, CoinTakeRuleAndSpawn) {
    auto& pool = Manager().m_Coins;
    for (int i = 0; i < 3; ++i) pool[i]->m_Active = 1;
    // The y argument is stored in m_PrevY, and m_SpawnX keeps a copy of x. The sprite angle is
    // random, with both ends of 0 to 65536 allowed.
    Manager().SpawnCoin(100.0f, 60.0f, 2, 1.5f, -2.0f);
    // Two busy slots passed over, the third taken although busy.
    const Coin& c = *pool[2];
    EXPECT_EQ(c.m_Mode, 2);
    EXPECT_EQ(c.m_X, 100.0f);
    EXPECT_EQ(c.m_PrevY, 60.0f);
    EXPECT_EQ(c.m_SpawnX, 100.0f);
    EXPECT_EQ(c.m_Vx, 1.5f);
    EXPECT_EQ(c.m_Vy, -2.0f);
    EXPECT_GE(c.m_DrawAngle, 0);
    EXPECT_LE(c.m_DrawAngle, 65536);
    EXPECT_EQ(Manager().m_CoinCursor, 3);

    // Only kind 1 clears the culling flag; other kinds leave the slot's value.
    pool[3]->m_CullOffscreen = 1;
    pool[4]->m_CullOffscreen = 1;
    Manager().SpawnCoin(0, 0, 0, 0, 0);
    Manager().SpawnCoin(0, 0, 1, 0, 0);
    EXPECT_EQ(pool[3]->m_CullOffscreen, 1);
    EXPECT_EQ(pool[4]->m_CullOffscreen, 0);

    // Slot 499 is taken, and the cursor wraps to 0 rather than stopping at 500.
    Manager().m_CoinCursor = 499;
    Manager().SpawnCoin(0, 0, 0, 0, 0);
    EXPECT_EQ(Manager().m_CoinCursor, 0);
}

TEST_F(Pools, FullPlayerShotPoolDropsTheShotAndMovesTheCursor) {
    auto& pool = Manager().m_PlayerBullets;
    for (auto& b : pool) {
        b->m_Active = 1;
        b->m_Kind = 7;
    }
    Manager().m_PlayerBulletCursor = 199;
    // Every slot is busy and of kind 7. The walk goes 199, 200, 0 and then gives up, so no slot is
    // overwritten, and the cursor is still advanced by one.
    Manager().SpawnPlayerBullet(1, 2, 1, 3, 0, 0);
    for (auto& b : pool) EXPECT_EQ(b->m_Kind, 7);
    // 199 -> 200 -> 0 while looking, then one on.
    EXPECT_EQ(Manager().m_PlayerBulletCursor, 1);

    // Slot 200 is handed out too.
    pool[200]->m_Active = 0;
    Manager().m_PlayerBulletCursor = 199;
    Manager().SpawnPlayerBullet(1, 2, 1, 3, 0, 0);
    EXPECT_EQ(pool[200]->m_Kind, 1);
    EXPECT_EQ(Manager().m_PlayerBulletCursor, 0);
}

// Kind k gets damage 1 + k and stun 100 + k, which lets each expected damage show whether the
// table was read. m_Player is installed as PlayerBase for the spawns to read. TearDown uninstalls
// it before the fixture and its member are destroyed.
class PlayerShots : public StageTest {
protected:
    void SetUp() override {
        StageTest::SetUp();
        for (int k = 0; k < 70; ++k) {
            m_Player.m_DamageTable[k] = 1.0f + k;
            m_Player.m_StunTable[k] = 100.0f + k;
        }
        SetPlayerBase(&m_Player);
    }
    void TearDown() override { SetPlayerBase(nullptr); }

    // The cursor is read before the spawn, and that slot is returned. This is correct only when
    // the cursor slot is free, which each test arranges.
    const cPlayerBullet& Spawn(int kind, float speed, float angle, float value) {
        const int slot = Manager().m_PlayerBulletCursor;
        Manager().SpawnPlayerBullet(15.0f, 25.0f, kind, speed, angle, value);
        return *Manager().m_PlayerBullets[slot];
    }

    cPlayerBase m_Player;
};

TEST_F(PlayerShots, PerKindSettings) {
    struct Case {
        int kind;
        float angle, value;
        int hits;
        uint8_t passWalls;
        float radius;
        int element, look, drawAngle, interval;
        float damage;
    };
    // drawAngle -1: random; damage from the table is 1 + kind.
    const Case cases[] = {
        {1, 300, 0, 1, 0, 15, 0, 1, 300, 7, 2},
        {39, 300, 0, 2, 0, 15, 0, 11, 300, 11, 40},
        {4, 0, 0, 10, 0, 34, 1, -1, 0, 17, 1.7f},
        {4, 1, 0, 10, 0, 34, 1, -1, 1, 17, 2.2f},
        {4, 2, 0, 10, 0, 34, 1, -1, 2, 40, 8.0f},
        {4, 5, 0, 10, 0, 34, 1, -1, 5, 17, 5},
        {31, 300, 1, 1, 0, 25, 1, 4, 300, 6, 33},
        {31, 300, 2, 1, 0, 15, 1, 4, 300, 4, 32},
        {13, 300, 2.5f, 3, 0, 15, 1, 2, 300, 10, 2.5f},
        {18, 300, 2.5f, 2, 0, 15, 1, 8, 300, 10, 2.5f},
        {16, 300, 0, 3, 0, 15, 1, 5, 300, 17, 17},
        {15, 300, 0, 1, 0, 15, 1, 7, 300, 17, 16},
        {28, 300, 0, 5, 0, 30, 1, 4, 300, 10, 29},
        {3, 300, 0, 1, 0, 15, 1, 3, 300, 8, 0.6f},
        {12, 300, 0, 1, 1, 40, 1, 0, 300, 12, 13},
        {6, 300, 0, 20, 1, 70, 1, 0, 300, 20, 7},
        {14, 300, 0, 2, 0, 15, 1, 6, 300, 13, 15},
        {35, 300, 0, 1, 0, 15, 6, 9, 300, 7, 36},
        {40, 300, 0, 1, 0, 15, 0, 12, 300, 8, 41},
        {0, 300, 0, 100, 1, 20, 1, 0, -1, 29, 1},
        {41, 300, 0, 100, 1, 20, 2, 0, -1, 29, 42},
        {24, 300, 6.5f, 100, 1, 40, 9, 0, -1, 40, 6.5f},
        {101, 300, 0, 100, 1, 35, 6, 101, 16384, 23, 10},
        {2, 300, 0, 1, 0, 1, 0, 0, 0, 10, 3},
    };
    // Each case resets the pool, sets the cursor to 0 and restores the interval and angle
    // defaults, so every field checked was written by this spawn. For kind 4, angle 2 gives an
    // interval of 40 and damage 8.0, where angles 0, 1 and 5 give 17. For kind 31, value 1 gives
    // radius 25 and value 2 gives 15. Kind 3 deals 0.6 instead of its table's 4, and only kind 35
    // has a life of 50.
    for (const Case& c : cases) {
        Manager().ResetPlayerBullets();
        Manager().m_PlayerBulletCursor = 0;
        for (auto& b : Manager().m_PlayerBullets) {
            b->m_HitInterval = 10;
            b->m_DrawAngle = 0;
        }
        const cPlayerBullet& b = Spawn(c.kind, 9.0f, c.angle, c.value);
        SCOPED_TRACE(c.kind);
        EXPECT_EQ(b.m_Active, 1);
        EXPECT_EQ(b.m_Kind, c.kind);
        EXPECT_EQ(b.m_HitsLeft, c.hits);
        EXPECT_EQ(b.m_PassWalls, c.passWalls);
        EXPECT_EQ(b.m_Radius, c.radius);
        EXPECT_EQ(b.m_Element, c.element);
        EXPECT_EQ(b.m_Look, c.look);
        if (c.drawAngle >= 0) {
            EXPECT_EQ(b.m_DrawAngle, c.drawAngle);
        }
        EXPECT_EQ(b.m_HitInterval, c.interval);
        EXPECT_FLOAT_EQ(b.m_Damage, c.damage);
        EXPECT_EQ(b.m_Angle, static_cast<int>(c.angle));
        EXPECT_EQ(b.m_X, 15.0f);
        EXPECT_EQ(b.m_Speed, 9.0f);
        EXPECT_EQ(b.m_Age, 0);
        EXPECT_EQ(b.m_Life, c.kind == 35 ? 50 : 999);
    }
}

TEST_F(PlayerShots, PlainShotGetsARandomSpriteAngleWhateverAngleIsPassed) {
    std::set<int> angles;
    // Eight kind-0 spawns, all passed angle 1000, must give more than four distinct sprite angles,
    // each within 0 to 65536.
    for (int i = 0; i < 8; ++i) angles.insert(Spawn(0, 1, 1000, 0).m_DrawAngle);
    EXPECT_GT(angles.size(), 4u);
    for (int a : angles) {
        EXPECT_GE(a, 0);
        EXPECT_LE(a, 65536);
    }
}

TEST_F(PlayerShots, DoubledKindsAndTheRunningBonus) {
    m_Player.m_MagicKind[0] = m_Player.m_MagicKind[1] = 28;
    // With both magic slots on kind 28, hits rise from 5 to 7, and damage becomes table 29 times
    // 1.2.
    const cPlayerBullet& twice = Spawn(28, 0, 0, 0);
    EXPECT_EQ(twice.m_HitsLeft, 7);
    EXPECT_EQ(twice.m_Damage, static_cast<float>(29.0f * 1.2));

    m_Player.m_MagicKind[1] = 8;
    EXPECT_EQ(Spawn(28, 0, 0, 0).m_HitsLeft, 5);

    m_Player.m_MagicKind[0] = 8;
    m_Player.m_Vx = -3.0f;
    m_Player.m_Vy = 1.5f;
    // Kind 8 while moving: the table's 9 plus 0.12 times the speed sum (1.5 + 3, counting vx -3 as
    // 3) gives 9.54. That times 1.5 is about 14.31.
    const cPlayerBullet& run = Spawn(8, 0, 0, 0);
    const float plus = static_cast<float>(9.0f + 0.12 * (1.5 + 3.0));
    EXPECT_EQ(run.m_Damage, static_cast<float>(plus * 1.5));
    EXPECT_EQ(run.m_HitsLeft, 10);
    EXPECT_EQ(run.m_HitInterval, 9);
    EXPECT_EQ(run.m_PassWalls, 1);

    m_Player.m_MagicKind[0] = m_Player.m_MagicKind[1] = 14;
    // Doubled kind 14 gives 4 hits instead of 2. Under reversed gravity its m_DriftY is 12.
    EXPECT_EQ(Spawn(14, 0, 0, 0).m_HitsLeft, 4);
    g_GravitySign = -1;
    EXPECT_EQ(Spawn(14, 0, 0, 0).m_DriftY, 12.0f);
}

TEST_F(PlayerShots, AxeShotTakesItsLookFromTheSpeed) {
    // Speed 7.8 is truncated to look 7, and the speed itself is then zeroed. Damage and m_Variant
    // both come from the value 25, and the stun is fixed at 400.
    const cPlayerBullet& b = Spawn(100, 7.8f, 300, 25.0f);
    EXPECT_EQ(b.m_Look, 7);
    EXPECT_EQ(b.m_Speed, 0.0f);
    EXPECT_EQ(b.m_Damage, 25.0f);
    EXPECT_EQ(b.m_Piyori, 400.0f);
    EXPECT_EQ(b.m_Variant, 25);
}

TEST_F(PlayerShots, KindsPastTheTablesReadNothingBeyondThem) {
    // The stun table has 70 entries; kind 101 sets its own stun value (a fresh record's 50).
    EXPECT_EQ(Spawn(101, 0, 0, 0).m_Piyori, 50.0f);
    // Kind 2 lies inside the table, so it reads stun 100 + 2.
    EXPECT_EQ(Spawn(2, 0, 0, 0).m_Piyori, 102.0f);
}

// Every checked field is set nonzero in every record. Since none can be negative after a reset, a
// sum of 0 proves each field is 0.
TEST_F(Pools, ResetsReturnEveryRecord) {
    for (auto& b : Manager().m_EnemyBullets) {
        b->m_Active = b->m_HurtsPlayer = 1;
        b->m_Timer = b->m_AnimTimer = b->m_State = b->m_Look = 3;
    }
    for (auto& b : Manager().m_PlayerBullets) {
        b->m_Active = 1;
        b->m_Look = b->m_Age = b->m_DrawCount = b->m_Extra = 3;
    }
    Manager().ResetEnemyBullets();
    Manager().ResetPlayerBullets();
    for (auto& b : Manager().m_EnemyBullets) {
        EXPECT_EQ(b->m_Active + b->m_HurtsPlayer + b->m_Timer + b->m_AnimTimer + b->m_State + b->m_Look, 0);
    }
    for (auto& b : Manager().m_PlayerBullets) {
        EXPECT_EQ(b->m_Active + b->m_Look + b->m_Age + b->m_DrawCount + b->m_Extra, 0);
    }
}

}  // namespace
