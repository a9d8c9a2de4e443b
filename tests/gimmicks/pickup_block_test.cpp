// The item block: the head hit judged one frame ahead (and mirrored under reversed gravity),
// the plain shot, what each content throws and to which side, opening once, and a real jump
// into one.
#include "GimmickKit.h"
#include "PickupFixture.h"
#include "framework/input/Input.h"
#include "stagecore/OccupancyGrid.h"

namespace {

using pickuptest::PickupTest;

// Fixture in which every test starts with a coin block spawned as kind 164 at (400, 300) and her
// at (1000, 400), far outside the block's x 380..420, so nothing opens it during set-up.
class ItemBlockTest : public PickupTest {
protected:
    // Shared by the cases of a test, which set m_State back to 0 before each case so the same
    // block can open again.
    ItemBlock* m_Block = nullptr;
    void SetUp() override {
        PickupTest::SetUp();
        PlaceHero(1000.0f, 400.0f);
        m_Block = Spawn<ItemBlock>(164, 400.0f, 300.0f, ITEMBLOCK_COIN);
        ASSERT_NE(m_Block, nullptr);
    }
};

TEST_F(ItemBlockTest, IsSolidOnTheGridFromItsCreation) {
    // With 40 px cells, the block's top-left corner (380, 280) falls in column 9, row 7.
    EXPECT_EQ(g_OccupancyGrid.At(9, 7), 1);
    EXPECT_EQ(m_Block->m_SolidBlock, 1);
    EXPECT_EQ(m_Block->m_AlwaysActive, 1);
}

// Its cell is marked through the grid's checked accessor: a block placed beyond the grid (a
// stage wider or taller than 400 x 300 cells) is still made, and writes no cell.
TEST_F(ItemBlockTest, ABlockBeyondTheGridMarksNoCell) {
    struct Case {
        float x, y;
        int edgeCol, edgeRow;  // the grid's cell nearest to it
    };
    // 16020 lies one cell past the last column (399) and 12020 one past the last row (299); -60
    // lies before column or row 0, so each case checks the nearest edge cell stayed 0.
    const Case cases[] = {{400 * 40 + 20.0f, 300.0f, 399, 7}, {300.0f, 300 * 40 + 20.0f, 7, 299},
                          {-60.0f, 300.0f, 0, 7}, {300.0f, -60.0f, 7, 0}};
    for (const Case& k : cases) {
        g_OccupancyGrid.Clear();
        ItemBlock* b = Spawn<ItemBlock>(164, k.x, k.y, ITEMBLOCK_COIN);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(g_OccupancyGrid.At(k.edgeCol, k.edgeRow), 0) << k.x << "," << k.y;
        // Sampling every 37th column and 29th row checks the whole grid stayed empty without
        // reading all 120000 cells.
        for (int col = 0; col < OCCUPANCY_COLS; col += 37)
            for (int row = 0; row < OCCUPANCY_ROWS; row += 29) EXPECT_EQ(g_OccupancyGrid.At(col, row), 0);
    }
}

// The block: x 380..420, y 280..320. Her half sizes: 15 across, 27 up and down.
TEST_F(ItemBlockTest, AHeadHitIsJudgedOneFrameAhead) {
    struct Case {
        const char* what;
        int gravity;
        bool onGround;
        float prevX, prevY, y, vy;
        bool opens;
    };
    // Worked case: y 350 plus vy -4 gives 346 next frame, a head at 346 - 27 = 319, above the
    // bottom at 320, so it opens; from 355 the head would be at 324 and it does not. At the
    // corner, 365 + 15 only touches the left edge at 380, while 366 reaches 381. Under reversed
    // gravity the feet side is mirrored: 250 + 4 + 27 = 281 passes the top at 280, but 246 only
    // reaches 277.
    const Case cases[] = {
        {"rising, head reaches next frame", 1, false, 400, 360, 350, -4, true},
        {"rising, head still below next frame", 1, false, 400, 365, 355, -4, false},
        {"falling", 1, false, 400, 340, 345, 5, false},
        {"beside, feet only just over", 1, false, 365, 360, 350, -4, false},
        {"at the corner, one pixel over", 1, false, 366, 360, 350, -4, true},
        {"walking into its side", 1, true, 370, 300, 300, 0, false},
        {"level with it in the air, still", 1, false, 370, 300, 300, 0, true},
        {"reversed, rising toward it", -1, false, 400, 240, 250, 4, true},
        {"reversed, head still short", -1, false, 400, 236, 246, 4, false},
        {"reversed, from the underside", -1, false, 400, 360, 350, -4, false},
    };
    for (const Case& k : cases) {
        g_GravitySign = k.gravity;
        m_Block->m_State = 0;
        m_Block->Move();  // its box for this gravity
        cRecordingPlayer& p = Hero();
        p.m_X = p.m_PrevX = k.prevX;
        p.m_PrevY = k.prevY;
        p.m_Y = k.y;
        p.m_Vy = k.vy;
        p.m_OnGround = k.onGround;
        m_Block->Hit();
        EXPECT_EQ(m_Block->m_State == 1, k.opens) << k.what;
        // Each opening throws a coin, so they are switched off to keep one case's coin out of the
        // next.
        for (auto& c : g_CharacterManager.m_Coins) c->m_Active = 0;
    }
}

TEST_F(ItemBlockTest, APlainShotWithinItsRadiusAndTenOpensIt) {
    struct Case {
        int kind;
        float x;
        bool opens;
    };
    // Shot radius 15: reach 25 from the block's centre.
    const Case cases[] = {{0, 425.0f, true}, {0, 425.5f, false}, {1, 400.0f, false}, {41, 400.0f, false}};
    for (const Case& k : cases) {
        m_Block->m_State = 0;
        // Slot 0 is borrowed for each case and switched off afterwards so it cannot hit the block
        // in the following case.
        cPlayerBullet& b = *g_CharacterManager.m_PlayerBullets[0];
        b.m_Active = 1;
        b.m_Kind = k.kind;
        b.m_X = k.x;
        b.m_Y = 300.0f;
        b.m_Radius = 15.0f;
        m_Block->Hit();
        EXPECT_EQ(m_Block->m_State == 1, k.opens) << k.kind << " " << k.x;
        b.m_Active = 0;
    }
}

TEST_F(ItemBlockTest, EachContentIsThrownAwayFromHer) {
    struct Case {
        const char* what;
        int content;
        float heroX;
        int gravity;
        int coins;
        float y, vx;  // where the item starts and its sideways speed (one item)
        int object;   // kind code of the object made, 0 none
    };
    // A coin goes away from her: +1 when she is left or level (400 against 400), -1 when she is
    // right. The reversed case starts at 355, below the bottom at 320 rather than above the top at
    // 280. Content 5 makes nothing at all.
    const Case cases[] = {
        {"coin, she is left", ITEMBLOCK_COIN, 300, 1, 1, 245, 1, 0},
        {"coin, she is right", ITEMBLOCK_COIN, 500, 1, 1, 250, -1, 0},
        {"coin, level with her", ITEMBLOCK_COIN, 400, 1, 1, 245, 1, 0},
        {"coin, reversed", ITEMBLOCK_COIN, 300, -1, 1, 355, 1, 0},
        {"heart", ITEMBLOCK_LIFEUP, 300, 1, 0, 245, 0.5f, 17},
        {"extra life, she is right", ITEMBLOCK_ONEUP, 500, 1, 0, 250, -0.5f, 15},
        {"medal", ITEMBLOCK_MEDAL, 500, 1, 0, 245, -5, 13},
        {"nothing", 5, 300, 1, 0, 0, 0, 0},
    };
    for (const Case& k : cases) {
        g_GravitySign = k.gravity;
        const size_t before = g_CharacterManager.m_StageObjects.size();
        m_Block->m_Mode = k.content;
        m_Block->m_Vx = 9.8f;  // the medal's kind, truncated
        Hero().m_X = k.heroX;
        m_Block->Open();
        EXPECT_EQ(CountCoins(), k.coins) << k.what;
        if (k.coins == 1) {
            const Coin& c = LastCoin();
            EXPECT_EQ(c.m_Mode, COIN_FALLING) << k.what;
            EXPECT_FLOAT_EQ(c.m_Y, k.y) << k.what;
            EXPECT_FLOAT_EQ(c.m_Vx, k.vx) << k.what;
            // Thrown upward at 7 whichever way gravity points, since the sign follows
            // g_GravitySign.
            EXPECT_FLOAT_EQ(c.m_Vy, -7.0f * k.gravity) << k.what;
        }
        auto& list = g_CharacterManager.m_StageObjects;
        // Coins go to the coin list, while hearts, extra lives and medals are appended as new
        // stage objects.
        ASSERT_EQ(list.size(), before + (k.object ? 1 : 0)) << k.what;
        if (k.object) {
            const cEnemyObjectBase& o = *list.back();
            EXPECT_EQ(o.m_Kind, k.object) << k.what;
            EXPECT_FLOAT_EQ(o.m_Y, k.y) << k.what;
            EXPECT_FLOAT_EQ(o.m_Vx, k.vx) << k.what;
            EXPECT_EQ(o.m_Active, 1) << k.what;
            if (k.object == 13) {
                EXPECT_EQ(o.m_Mode, 9);
                EXPECT_FLOAT_EQ(o.m_MapFloat[0], 600.0f);
            } else {
                EXPECT_EQ(o.m_Mode, 0);
                EXPECT_FLOAT_EQ(o.m_ParamA, -7.0f);
            }
            // Removed so the next case's size check starts from the same list length.
            list.pop_back();
        }
        // Coins are cleared here as well so that CountCoins in the next case counts only that
        // case's coin.
        for (auto& c : g_CharacterManager.m_Coins) c->m_Active = 0;
    }
}

TEST_F(ItemBlockTest, TenCoinsFanOutUpward) {
    m_Block->m_Mode = ITEMBLOCK_TEN_COINS;
    Hero().m_X = 300.0f;
    m_Block->Open();
    // All ten start at y 245 with whole-number upward speeds between 6 and 11 and sideways speeds
    // within 2 either way.
    ASSERT_EQ(CountCoins(), 10);
    for (const auto& c : g_CharacterManager.m_Coins) {
        if (!c->m_Active) continue;
        EXPECT_FLOAT_EQ(c->m_Y, 245.0f);
        EXPECT_GE(c->m_Vx, -2.0f);
        EXPECT_LE(c->m_Vx, 2.0f);
        EXPECT_GE(c->m_Vy, -11.0f);
        EXPECT_LE(c->m_Vy, -6.0f);
        EXPECT_EQ(c->m_Vy, static_cast<float>(static_cast<int>(c->m_Vy)));
    }
}

TEST_F(ItemBlockTest, OpensOnceAndStaysSolidShowingTheEmptyFrame) {
    gimmickkit::MakeSpriteSets({SPR_ITEM_BLOCK});
    m_Block->Draw();
    // Before opening, the picture shows frame 1 for a coin and frame 2 for a medal.
    EXPECT_EQ(m_Block->m_AnimFrame, 1);
    m_Block->m_Mode = ITEMBLOCK_MEDAL;
    m_Block->Draw();
    EXPECT_EQ(m_Block->m_AnimFrame, 2);
    m_Block->m_Mode = ITEMBLOCK_COIN;

    cRecordingPlayer& p = Hero();
    p.m_X = p.m_PrevX = 400.0f;
    p.m_PrevY = 360.0f;
    p.m_Y = 350.0f;
    p.m_Vy = -4.0f;
    p.m_OnGround = 0;
    m_Block->Hit();
    // The second hit on the already-opened block must add no second coin.
    m_Block->Hit();
    EXPECT_EQ(CountCoins(), 1);
    // Opening leaves it solid, both by its flag and in its grid cell at 9, 7.
    EXPECT_EQ(m_Block->m_SolidBlock, 1);
    EXPECT_EQ(g_OccupancyGrid.At(9, 7), 1);
    m_Block->Draw();
    // Once opened, it shows frame 0 whatever its content.
    EXPECT_EQ(m_Block->m_AnimFrame, 0);
    gimmickkit::DropSpriteSets();
}

// A real jump from the floor under a block a tile above her head: the block opens, its coin comes out
// on top, and she is stopped by it.
TEST(ItemBlockJump, AJumpFromBelowOpensItAndSheStaysUnderIt) {
    testsupport::cPlayerSandbox sandbox;
    // The block sits in row 5 and she stands in row 7, with the floor in row 9.
    const std::string layout =
        "name=jump\nmusic=0\nbackground=0\nchipset=0\nlegend # chip 1\nlegend B object 164 p10=0\ngrid\n"
        "#..........#\n"
        "#..........#\n"
        "#..........#\n"
        "#..........#\n"
        "#..........#\n"
        "#.B........#\n"
        "#..........#\n"
        "#.@........#\n"
        "#..........#\n"
        "############\n";
    std::string error;
    ASSERT_TRUE(sandbox.Load(layout, &error)) << error;
    // Set-up coins are cleared so the later count sees only what this block throws.
    for (auto& c : g_CharacterManager.m_Coins) c->m_Active = 0;
    ItemBlock* block = nullptr;
    for (auto& o : g_CharacterManager.m_StageObjects)
        if (auto* b = dynamic_cast<ItemBlock*>(o.get())) block = b;
    ASSERT_NE(block, nullptr);
    // Thirty frames let her settle on the floor, and the state check proves the settling alone did
    // not open it.
    sandbox.Frames(30);
    ASSERT_EQ(block->m_State, 0);
    // Starts far below any head position so that min keeps the highest point her head reached.
    float highestHead = 1000.0f;
    for (int frame = 0; frame < 40; ++frame) {
        sandbox.Frame({BTN_JUMP});
        highestHead = std::min(highestHead, sandbox.Heroine().m_Box.m_Top);
    }
    EXPECT_EQ(block->m_State, 1);
    int coins = 0;
    for (auto& c : g_CharacterManager.m_Coins) coins += c->m_Active;
    EXPECT_EQ(coins, 1);
    // Stopped at its underside, never through it.
    EXPECT_GT(highestHead, block->m_BoxBottom - 10.0f);
}

}  // namespace
