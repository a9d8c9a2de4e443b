// The coin: its worth by the level offset, the money cap, the ten-frame wait, the box touch
// under either gravity, and a falling coin's landing.
#include "GimmickKit.h"
#include "PickupFixture.h"

namespace {

using pickuptest::kFloorY;
using pickuptest::PickupTest;

class CoinTest : public PickupTest {
protected:
    // A fixed coin on her, taken by the coin hit pass on the frame its timer reaches 10.
    Coin& CoinOnHer() {
        PlaceHero(300.0f, 300.0f);
        g_CharacterManager.SpawnCoin(300.0f, 300.0f, COIN_FIXED, 0.0f, 0.0f);
        return LastCoin();
    }
};

TEST_F(CoinTest, IsTakenOnItsTenthFrameAndStopsAtOnce) {
    Coin& c = CoinOnHer();
    for (int frame = 1; frame <= 9; ++frame) {
        g_CharacterManager.CoinHitPass();
        ASSERT_EQ(c.m_Active, 1) << frame;
    }
    EXPECT_EQ(g_SaveData.m_CurrentMoney, 0);
    g_CharacterManager.CoinHitPass();
    EXPECT_EQ(c.m_Active, 0);
    EXPECT_EQ(c.m_Timer, 0);
    EXPECT_EQ(g_SaveData.m_CurrentMoney, 1);
    EXPECT_EQ(gimmickkit::CountEffects(101), 10);
    // Freed: the next pass leaves the money alone.
    g_CharacterManager.CoinHitPass();
    EXPECT_EQ(g_SaveData.m_CurrentMoney, 1);
}

TEST_F(CoinTest, IsWorthAFifthOfTheLevelOffsetPlusOne) {
    struct Case {
        int offset, worth;
    };
    const Case cases[] = {{0, 1}, {4, 1}, {5, 2}, {10, 3}, {30, 7}, {-1, 1}};
    for (const Case& k : cases) {
        g_SaveData.m_CurrentMoney = 100;
        g_SaveData.m_MoneyEarned[0] = 0;
        g_LevelOffset = k.offset;
        Coin& c = CoinOnHer();
        for (int frame = 0; frame < 10; ++frame) g_CharacterManager.CoinHitPass();
        ASSERT_EQ(c.m_Active, 0) << k.offset;
        EXPECT_EQ(g_SaveData.m_CurrentMoney, 100 + k.worth) << k.offset;
        EXPECT_EQ(g_SaveData.m_MoneyEarned[0], k.worth) << k.offset;
    }
}

TEST_F(CoinTest, MoneyStopsAt99999WhileEarnedCountsTheWholeWorth) {
    g_SaveData.m_CurrentMoney = 99990;
    g_SaveData.m_MoneyEarned[0] = 500;
    g_LevelOffset = 55;  // worth 12
    CoinOnHer();
    for (int frame = 0; frame < 10; ++frame) g_CharacterManager.CoinHitPass();
    EXPECT_EQ(g_SaveData.m_CurrentMoney, 99999);
    EXPECT_EQ(g_SaveData.m_MoneyEarned[0], 512);
}

// Edges that meet count as a touch; a pixel of air does not. Under reversed gravity her box and
// the coin's hold their larger y in the top field, and the same touches hold.
TEST_F(CoinTest, TouchesHerBoxEdgeToEdgeUnderEitherGravity) {
    struct Case {
        int gravity;
        float dx, dy;  // from her centre to the coin's
        bool taken;
    };
    // Her box: 15 px to each side, 27 up and down; the coin's: 18.
    const Case cases[] = {
        {1, 33.0f, 0.0f, true},  {1, 33.5f, 0.0f, false}, {1, 0.0f, 45.0f, true},   {1, 0.0f, -45.5f, false},
        {-1, 0.0f, 45.0f, true}, {-1, 0.0f, -45.0f, true}, {-1, 0.0f, 45.5f, false}, {-1, -33.0f, 0.0f, true},
    };
    for (const Case& k : cases) {
        g_GravitySign = k.gravity;
        g_SaveData.m_CurrentMoney = 0;
        PlaceHero(300.0f, 300.0f);
        g_CharacterManager.SpawnCoin(300.0f + k.dx, 300.0f + k.dy, COIN_FIXED, 0.0f, 0.0f);
        Coin& c = LastCoin();
        c.m_Timer = 9;
        c.Move();
        g_CharacterManager.CoinHitPass();
        EXPECT_EQ(c.m_Active == 0, k.taken) << k.gravity << " " << k.dx << " " << k.dy;
        c.m_Active = 0;
    }
}

// She stays on her start cell, far from the coins.
TEST_F(CoinTest, AFallingCoinLandsAndBouncesOnTheFloorWhileAFixedOneStays) {
    g_CharacterManager.SpawnCoin(400.0f, 300.0f, COIN_FALLING, 0.0f, 0.0f);
    Coin& falling = LastCoin();
    g_CharacterManager.SpawnCoin(500.0f, 300.0f, COIN_FIXED, 0.0f, 0.0f);
    Coin& fixed = LastCoin();
    // Each bounce keeps 0.9 of the speed: it comes to rest after some 600 frames.
    bool bounced = false;
    float lowest = 0.0f;
    for (int frame = 0; frame < 900; ++frame) {
        m_Sandbox.Frame();
        bounced = bounced || falling.m_Vy < 0.0f;
        lowest = std::max(lowest, falling.m_Y);
    }
    EXPECT_FLOAT_EQ(lowest, kFloorY - 18.0f);
    EXPECT_TRUE(bounced);
    EXPECT_FLOAT_EQ(falling.m_Y, kFloorY - 18.0f);
    EXPECT_FLOAT_EQ(fixed.m_Y, 300.0f);
    EXPECT_EQ(falling.m_Active, 1);
}

}  // namespace
