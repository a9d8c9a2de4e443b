// The activation pass: the camera windows of stage objects, tiles, effects, shots, coins and
// the boss, with their exact bounds.
#include "StageFixture.h"

#include "stagecore/Camera.h"
#include "stagecore/StageScene.h"

namespace {

class Activation : public StageTest {
protected:
    // The camera sits at (1000, 500). The bullet and shot windows take their right edge from
    // m_View[1], here 2280, which is camera x plus 1280.
    void SetUp() override {
        StageTest::SetUp();
        g_Camera.m_X = 1000.0f;
        g_Camera.m_Y = 500.0f;
        g_StageScene.m_View[1] = 2280.0f;
    }

    // Adds a plain object with half sizes of 30 by 10. The windows read m_PrevX and m_PrevY, not
    // m_X and m_Y.
    cEnemyObjectBase& Object(float prevX, float prevY) {
        cEnemyObjectBase& o = AddStageObject(std::make_unique<cEnemyObjectBase>());
        o.m_HalfX = 30.0f;
        o.m_HalfH = 10.0f;
        o.m_PrevX = prevX;
        o.m_PrevY = prevY;
        return o;
    }
};

TEST_F(Activation, StageObjectWindowBounds) {
    // camX 1000, camY 500, half sizes 30 x 10.
    struct Case {
        float x, y;
        uint8_t activeBefore, activeAfter;
    };
    // An inactive object activates for x in [850, 2370) and y in [370, 1350): 1000 - 120 - 30 =
    // 850 and 1000 + 1340 + 30 = 2370. An active one stays for x in (-200, 3480] and y in (-510,
    // 2230].
    const Case cases[] = {
        {1000 - 120 - 30, 800, 0, 1},          // lower bound included
        {1000 - 120 - 30 - 0.5f, 800, 0, 0},
        {1000 + 1340 + 30, 800, 0, 0},         // upper bound excluded
        {1000 + 1340 + 30 - 0.5f, 800, 0, 1},
        {1500, 500 - 120 - 10, 0, 1},
        {1500, 500 + 840 + 10, 0, 0},
        {1000 + 2480, 800, 1, 1},              // still inside the wider keep window
        {1000 + 2480.5f, 800, 1, 0},
        {1000 - 1200, 800, 1, 0},
        {1000 - 1199.5f, 800, 1, 1},
        {1500, 500 - 1000 - 10, 1, 0},
        {1500, 500 - 1000 - 10 + 0.5f, 1, 1},
        {1500, 500 + 1720 + 10, 1, 1},
        {1500, 500 + 1720 + 10.5f, 1, 0},
    };
    // Objects are added in case order, so m_StageObjects[i] answers cases[i].
    for (const Case& c : cases) Object(c.x, c.y).m_Active = c.activeBefore;
    Manager().UpdateActivation();
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(Manager().m_StageObjects[i]->m_Active, cases[i].activeAfter)
            << "case " << i << " at " << cases[i].x << ", " << cases[i].y;
    }
}

TEST_F(Activation, MarginWidensTheKeepWindow) {
    cEnemyObjectBase& o = Object(1000 + 2480 + 50, 800);
    o.m_Active = 1;
    // A margin of 50 moves the keep window's right edge from 3480 to 3530: 3530 stays, and 3531
    // leaves.
    o.m_ActiveMargin = 50;
    Manager().UpdateActivation();
    EXPECT_EQ(o.m_Active, 1);
    o.m_PrevX += 1;
    Manager().UpdateActivation();
    EXPECT_EQ(o.m_Active, 0);
}

// Each pass adds 1 to an active object's timer. Stun stops this for an ordinary object but not for
// an always-active one, which runs even 90000 px outside. With g_FreezeFrames set, no timer moves.
TEST_F(Activation, TimersAdvanceWhileActiveUnlessStunnedOrFrozen) {
    cEnemyObjectBase& plain = Object(1500, 800);
    cEnemyObjectBase& stunned = Object(1500, 800);
    stunned.m_StunFrames = 3;
    cEnemyObjectBase& always = Object(-90000, 800);
    always.m_AlwaysActive = 1;
    always.m_StunFrames = 3;
    cEnemyObjectBase& outside = Object(-90000, 800);
    Manager().UpdateActivation();
    EXPECT_EQ(plain.m_Timer, 1);
    EXPECT_EQ(stunned.m_Timer, 0);
    EXPECT_EQ(always.m_Timer, 1);
    EXPECT_EQ(always.m_Active, 1);
    EXPECT_EQ(outside.m_Timer, 0);

    g_FreezeFrames = 1;
    Manager().UpdateActivation();
    EXPECT_EQ(plain.m_Timer, 1);
    EXPECT_EQ(always.m_Timer, 1);
}

TEST_F(Activation, AnObjectLeavingOnItsFirstFrameStillCountsThatFrame) {
    // Activated and then deactivated in one pass: the keep window is tested after the timer.
    cEnemyObjectBase& o = Object(1500, 800);
    // A margin of -2000 pulls the keep window's right edge to 1480. The object at 1500 is
    // activated, counts its frame, and is dropped in the same pass.
    o.m_ActiveMargin = -2000;
    Manager().UpdateActivation();
    EXPECT_EQ(o.m_Timer, 1);
    EXPECT_EQ(o.m_Active, 0);
}

// A defeated (hp 0) always-active damageable object keeps whatever state it has. The inactive one
// is not started even inside the window, and the active one far outside stays active but its timer
// does not move.
TEST_F(Activation, AlwaysActiveDefeatedDamageableIsNeitherActivatedNorDeactivated) {
    cEnemyObjectBase& idle = Object(1500, 800);
    idle.m_AlwaysActive = 1;
    idle.m_Damageable = 1;
    idle.m_Hp = 0.0f;
    cEnemyObjectBase& running = Object(-90000, 800);
    running.m_AlwaysActive = 1;
    running.m_Damageable = 1;
    running.m_Hp = 0.0f;
    running.m_Active = 1;
    Manager().UpdateActivation();
    EXPECT_EQ(idle.m_Active, 0);
    EXPECT_EQ(running.m_Active, 1);
    EXPECT_EQ(running.m_Timer, 0);
}

TEST_F(Activation, ScrollingObjectsMoveWhenTheyEnter) {
    std::vector<std::string> log;
    auto& o = static_cast<cProbe&>(AddStageObject(std::make_unique<cProbe>(&log, "a")));
    o.m_PrevX = 1500;
    o.m_PrevY = 800;
    o.m_MovesWithScroll = 1;
    auto& far = static_cast<cProbe&>(AddStageObject(std::make_unique<cProbe>(&log, "b")));
    far.m_PrevX = -5000;
    far.m_MovesWithScroll = 1;
    // Only the object entering the window gets MoveWithScroll; the far one never activates, so it
    // logs nothing.
    Manager().UpdateActivation();
    EXPECT_EQ(log, (std::vector<std::string>{"a:scroll"}));
}

TEST_F(Activation, TilesAreVisibleInsideTheirWindow) {
    struct Case {
        float x, y;
        uint8_t visible;
    };
    // Tiles are visible for x in [860, 2420) and y from 360 up to, but not including, 1360. Each
    // starts with the opposite flag, so the pass must write both values.
    const Case cases[] = {{1000 - 140, 600, 1}, {1000 - 140.5f, 600, 0}, {1000 + 1420, 600, 0},
                          {1000 + 1419.5f, 600, 1}, {1200, 500 - 140, 1}, {1200, 500 + 860, 0}};
    for (const Case& c : cases) {
        auto t = std::make_unique<cMapHitObjectBase>();
        t->m_X = c.x;
        t->m_Y = c.y;
        t->m_Visible = 1 - c.visible;
        Manager().m_Tiles.push_back(std::move(t));
    }
    Manager().UpdateActivation();
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(Manager().m_Tiles[i]->m_Visible, cases[i].visible) << i;
}

TEST_F(Activation, EnemyBulletsLeaveTheirWindow) {
    struct Case {
        float x, y;
        uint8_t cull, activeAfter;
    };
    // Bullets with the cull flag stay for x in (700, 2580] and y in (200, 1520]. Without the flag,
    // a bullet at -9000 stays active.
    const Case cases[] = {
        {1000 - 300, 800, 1, 0}, {1000 - 299.5f, 800, 1, 1}, {2280 + 300, 800, 1, 1}, {2280 + 300.5f, 800, 1, 0},
        {1500, 500 - 300, 1, 0}, {1500, 500 + 1020, 1, 1},   {1500, 500 + 1020.5f, 1, 0}, {-9000, 800, 0, 1},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        EnemyBullet& b = *Manager().m_EnemyBullets[i];
        b.m_Active = 1;
        b.m_CullOffscreen = cases[i].cull;
        b.m_PrevX = cases[i].x;
        b.m_PrevY = cases[i].y;
        // Nonzero state, look and distance show that a bullet leaving its window has all three
        // reset to zero.
        b.m_State = 4;
        b.m_Look = 9;
        b.m_Travelled = 80;
    }
    Manager().UpdateActivation();
    for (size_t i = 0; i < std::size(cases); ++i) {
        const EnemyBullet& b = *Manager().m_EnemyBullets[i];
        EXPECT_EQ(b.m_Active, cases[i].activeAfter) << i;
        if (!b.m_Active) {
            EXPECT_EQ(b.m_State + b.m_Look, 0);
            EXPECT_EQ(b.m_Travelled, 0.0f);
        }
    }
}

TEST_F(Activation, PlayerShotsAreKilledOutsideTheirWindow) {
    struct Case {
        float x, y;
        uint8_t activeAfter;
    };
    // Player shots are tested on m_X and m_Y. They survive at x 851 and 2430 but are killed at
    // 850, 2431, y 300 and y 1421.
    const Case cases[] = {{1000 - 150, 800, 0}, {1000 - 149, 800, 1}, {2280 + 150, 800, 1},
                          {2280 + 151, 800, 0}, {1500, 500 - 200, 0}, {1500, 500 + 921, 0}};
    for (size_t i = 0; i < std::size(cases); ++i) {
        cPlayerBullet& b = *Manager().m_PlayerBullets[i];
        b.m_Active = 1;
        b.m_X = cases[i].x;
        b.m_Y = cases[i].y;
    }
    Manager().UpdateActivation();
    for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(Manager().m_PlayerBullets[i]->m_Active, cases[i].activeAfter) << i;
}

TEST_F(Activation, OnlyCoinsWithTheCullingFlagLeave) {
    // Coins of kinds 0 and 2 keep the pool's cleared flag and stay wherever they are.
    Manager().SpawnCoin(-5000, 800, 0, 1, 0);
    Manager().SpawnCoin(-5000, 800, 2, 1, 0);
    Coin& culled = *Manager().m_Coins[2];
    culled.m_Active = 1;
    culled.m_CullOffscreen = 1;
    // At x 920 this coin is outside its window, so it is deactivated with its mode, timer, ParamA
    // and Vx zeroed. Slot 3, at (2480, 1300), is kept.
    culled.m_PrevX = 1000 - 80;
    culled.m_PrevY = 800;
    culled.m_Mode = 2;
    culled.m_ParamA = 3;
    culled.m_Vx = 4;
    Coin& kept = *Manager().m_Coins[3];
    kept.m_Active = 1;
    kept.m_CullOffscreen = 1;
    kept.m_PrevX = 2280 + 200;
    kept.m_PrevY = 500 + 800;
    Manager().UpdateActivation();
    EXPECT_EQ(Manager().m_Coins[0]->m_Active, 1);
    EXPECT_EQ(Manager().m_Coins[1]->m_Active, 1);
    EXPECT_EQ(culled.m_Active, 0);
    EXPECT_EQ(culled.m_Mode + culled.m_Timer, 0);
    EXPECT_EQ(culled.m_ParamA + culled.m_Vx, 0.0f);
    EXPECT_EQ(kept.m_Active, 1);
}

TEST_F(Activation, TheBossBecomesActiveInsideItsWindowAndStays) {
    g_Boss = std::make_unique<cBossBase>();
    g_Boss->m_HalfX = 50;
    g_Boss->m_HalfH = 60;
    // x 2400 = 1000 + 1350 + 50, the edge the boss must stay below to activate.
    g_Boss->m_PrevX = 1000 + 1350 + 50;
    g_Boss->m_PrevY = 800;
    Manager().UpdateActivation();
    EXPECT_EQ(g_Boss->m_Active, 0);
    g_Boss->m_PrevX = 1000 - 40 - 50;
    g_Boss->m_PrevY = 500 + 780;  // no half height on the lower edge
    Manager().UpdateActivation();
    EXPECT_EQ(g_Boss->m_Active, 0);
    // y 400 = 500 - 40 - 60 lies inside the window, so the boss activates. After that it stays
    // active even at x -90000.
    g_Boss->m_PrevY = 500 - 40 - 60;
    Manager().UpdateActivation();
    EXPECT_EQ(g_Boss->m_Active, 1);
    g_Boss->m_PrevX = -90000;
    Manager().UpdateActivation();
    EXPECT_EQ(g_Boss->m_Active, 1);
    // g_Boss is a global, so it is cleared here so that no later test sees this boss.
    g_Boss.reset();
}

}  // namespace
