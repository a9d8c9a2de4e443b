// The drawing operations of map objects, read back from the draw queue.
#include <array>

#include "StageFixture.h"
#include "framework/draw/DrawQueue.h"
#include "framework/draw/SpriteSet.h"
#include "sprites/SpriteSetId.h"
#include "stagecore/Camera.h"
#include "stagecore/StageScene.h"

namespace {

// Twenty zeroed frames and one image name form the sheet definition that every prepared set points
// to.
std::array<stSpriteFrame, 20> g_Frames{};
const char16_t* const g_Images[] = {u"sheet.png"};
const stSpriteSheetDef g_Sheet{"test", g_Frames, g_Images};

class Drawing : public ::testing::Test {
protected:
    // Each sprite set the draw calls use gets 20 cached frame handles and the shared sheet. The
    // camera at (100, 50) makes every screen position the world position minus that offset.
    void SetUp() override {
        CreateSpriteSets(SPRITE_SET_COUNT);
        for (int slot : {int(SPR_MAIN_SET), int(SPR_DOT_92), int(SPR_GAUGE), int(SPR_BOSS_BAR), 7}) {
            CSpriteSet& s = *g_SpriteSets[slot];
            // Stand-in handles: the cache holds none of them, so giving them back does nothing.
            for (int f = 0; f < 20; ++f) s.m_Frames.push_back(cSetImage::Cached(1));
            s.m_SheetDef = &g_Sheet;
        }
        g_DrawQueue.clear();
        g_Camera.m_X = 100;
        g_Camera.m_Y = 50;
        g_GravitySign = 1;
    }
    // Frames are dropped before the sets are destroyed.
    void TearDown() override {
        for (auto& s : g_SpriteSets) s->m_Frames.clear();
        DestroySpriteSets();
    }
};

// Facing left (0) flips horizontally (1), and reversed gravity adds 2. x is 300 - 100, and y is
// 200 - 50 plus the draw offset in the gravity direction.
TEST_F(Drawing, FlipCodeFollowsFacingAndGravity) {
    struct Case {
        int g, facing, flip;
    };
    const Case cases[] = {{1, 0, 1}, {1, 1, 0}, {-1, 0, 3}, {-1, 1, 2}};
    for (const Case& c : cases) {
        g_GravitySign = c.g;
        g_DrawQueue.clear();
        cEnemyObjectBase o;
        o.m_Facing = c.facing;
        o.SetPosition(300, 200);
        o.m_DrawOffsetY = 10;
        o.DrawImage(7);
        ASSERT_EQ(g_DrawQueue.size(), 1u);
        EXPECT_EQ(g_DrawQueue[0].m_Flip, c.flip);
        EXPECT_EQ(g_DrawQueue[0].m_X, 200.0f);
        EXPECT_EQ(g_DrawQueue[0].m_Y, 150.0f + 10.0f * c.g);
        EXPECT_EQ(g_DrawQueue[0].m_Priority, 39767);
    }
}

// The gauge is 50 px wide for narrow objects and 100 px for wide ones. The queue holds four frame
// requests, then three per HP layer. The top layer's fill is HP within its band scaled to the
// width: 20 of the 0-50 band at width 100 is 40. A fresh object at full HP queues nothing.
TEST_F(Drawing, HpGaugeWidthAndBands) {
    struct Case {
        float halfX, hp, maxHp;
        float width, fill;
        int lowerBar, upperBar;
    };
    const Case cases[] = {
        {10, 20, 40, 50, 20, -1, 13},     // narrow: 50 px; up to 50 HP, one layer
        {60, 20, 40, 100, 40, -1, 13},    // wide: 100 px
        {20, 75, 300, 50, 25, 13, 7},     // 75 of 300: the 50-100 band, half its length
        {20, 150, 300, 50, 25, 7, 4},
        {20, 250, 300, 50, 25, 4, 10},
    };
    for (const Case& c : cases) {
        g_DrawQueue.clear();
        cEnemyObjectBase o;
        o.m_HalfX = c.halfX;
        o.m_Hp = c.hp;
        o.m_MaxHp = c.maxHp;
        o.SetPosition(300, 200);
        o.DrawHpGauge();
        // The frame's bar (frame 1) is stretched by the width.
        ASSERT_GE(g_DrawQueue.size(), 7u);
        EXPECT_EQ(g_DrawQueue[2].m_Frame, 1);
        EXPECT_EQ(g_DrawQueue[2].m_ScaleX, c.width) << c.halfX;
        EXPECT_EQ(g_DrawQueue[0].m_X, 300.0f - c.width / 2 - 100.0f);
        const size_t layers = c.lowerBar < 0 ? 1 : 2;
        ASSERT_EQ(g_DrawQueue.size(), 4 + 3 * layers);
        if (layers == 2) {
            EXPECT_EQ(g_DrawQueue[5].m_Frame, c.lowerBar);
            EXPECT_EQ(g_DrawQueue[5].m_ScaleX, c.width);
        }
        const stDrawRequest& upper = g_DrawQueue[4 + 3 * (layers - 1) + 1];
        EXPECT_EQ(upper.m_Frame, c.upperBar) << c.hp;
        EXPECT_FLOAT_EQ(upper.m_ScaleX, c.fill) << c.hp;
    }
    g_DrawQueue.clear();
    cEnemyObjectBase full;
    full.DrawHpGauge();
    EXPECT_TRUE(g_DrawQueue.empty());
}

// Each digit's source x is 1658 + 14 × digit: 120 gives 1, 2, 0, and levels above 999 show 999.
// Digits start at screen x 200 (300 - 100) and step 13 px. The tag itself sits at 180.
TEST_F(Drawing, LevelTagDigits) {
    struct Case {
        int level;
        std::vector<float> digitSourceX;
    };
    const Case cases[] = {
        {7, {1658 + 14 * 7}},
        {120, {1658 + 14, 1658 + 28, 1658}},
        {45, {1658 + 56, 1658 + 70}},
        {5000, {1658 + 126, 1658 + 126, 1658 + 126}},  // above 999 shows 999
    };
    for (const Case& c : cases) {
        g_DrawQueue.clear();
        cEnemyObjectBase o;
        o.m_Level = c.level;
        o.SetPosition(300, 200);
        o.DrawLevelTag();
        ASSERT_EQ(g_DrawQueue.size(), 1 + c.digitSourceX.size()) << c.level;
        EXPECT_EQ(g_DrawQueue[0].m_Source.x, 1628.0f);
        EXPECT_EQ(g_DrawQueue[0].m_Destination.x, 180.0f);
        EXPECT_EQ(g_DrawQueue[0].m_Priority, 38767);
        for (size_t i = 0; i < c.digitSourceX.size(); ++i) {
            const stDrawRequest& d = g_DrawQueue[1 + i];
            EXPECT_EQ(d.m_Source.x, c.digitSourceX[i]) << c.level << " digit " << i;
            EXPECT_EQ(d.m_Destination.x, 200.0f + 13.0f * i);
            EXPECT_EQ(d.m_Destination.y, 200.0f - 20 - 20 - 50);
        }
    }
}

// The tag stays opaque for 899 calls. From the 900th call it loses 5 alpha per call, reaching 0
// within 60 more. At 0 it queues nothing.
TEST_F(Drawing, LevelTagFadesAfterNineHundredFrames) {
    cEnemyObjectBase o;
    for (int i = 0; i < 899; ++i) o.DrawLevelTag();
    EXPECT_EQ(o.m_TagAlpha, 255);
    o.DrawLevelTag();
    EXPECT_EQ(o.m_TagAlpha, 250);
    for (int i = 0; i < 60; ++i) o.DrawLevelTag();
    EXPECT_EQ(o.m_TagAlpha, 0);
    g_DrawQueue.clear();
    o.DrawLevelTag();
    EXPECT_TRUE(g_DrawQueue.empty());
}

// The alpha is the top byte of the background's color. It rises 44 per call from 144 and clamps at
// 255, holds, then falls 50 per call to 5. The icon clears after 35 calls in all.
TEST_F(Drawing, BalloonAlphaRisesHoldsFallsAndEnds) {
    cEnemyObjectBase o;
    o.StartBalloon(2);
    std::vector<int> alphas;
    int calls = 0;
    while (o.m_BalloonIcon != 0 && calls < 100) {
        g_DrawQueue.clear();
        o.DrawBalloon();
        ++calls;
        ASSERT_EQ(g_DrawQueue.size(), 2u);
        EXPECT_EQ(g_DrawQueue[1].m_Frame, 2);
        alphas.push_back(static_cast<int>(g_DrawQueue[0].m_Color >> 24));
    }
    EXPECT_EQ(calls, 35);
    const std::vector<int> start(alphas.begin(), alphas.begin() + 4);
    EXPECT_EQ(start, (std::vector<int>{144, 188, 232, 255}));
    const std::vector<int> end(alphas.end() - 6, alphas.end());
    EXPECT_EQ(end, (std::vector<int>{255, 205, 155, 105, 55, 5}));
}

// In play, 109 calls spawn four glow effects of kind 57, one every 22 calls. The 110th call raises
// red from 64 to 69 and leaves blue at 64. Kind 200 gets no glow.
TEST_F(Drawing, MagicGlowEveryTwentySecondCountAndFlashEveryHundredTenth) {
    CharacterManager& cm = g_CharacterManager;
    cm.CreatePools();
    g_StageScene.m_State = STAGE_PLAY;
    cEnemyObjectBase o;
    o.m_CarriedMagic = 3;
    for (int i = 0; i < 109; ++i) o.DrawMagicGlow();
    int glows = 0;
    for (auto& e : cm.m_Effects) glows += e->m_Active && e->m_Kind == 57;
    EXPECT_EQ(glows, 4);
    EXPECT_EQ(o.m_TintR, 64);
    o.DrawMagicGlow();
    EXPECT_EQ(o.m_TintR, 69);
    EXPECT_EQ(o.m_TintB, 64);

    cEnemyObjectBase door;
    door.m_Kind = 200;
    door.m_CarriedMagic = 3;
    door.DrawMagicGlow();
    EXPECT_EQ(door.m_GlowFrames, 0);
}

// The bar is backing frame 7 plus a fill 4 px per HP. The fill frame changes with HP: 100 gives 1,
// 50 gives 2, 20 gives 3. An object with m_BlocksShots queues no bar.
TEST_F(Drawing, BossBarNamesAndFill) {
    struct Case {
        int nameId;
        float hp;
        int fillFrame;
    };
    // Without a font in slot 0 no name is queued; the bar always is.
    const Case cases[] = {{13, 100, 1}, {10, 50, 2}, {0, 20, 3}};
    for (const Case& c : cases) {
        g_DrawQueue.clear();
        cEnemyObjectBase o;
        o.m_BossNameId = c.nameId;
        o.m_Hp = c.hp;
        o.m_MaxHp = 100;
        o.DrawBossBar();
        ASSERT_EQ(g_DrawQueue.size(), 2u);
        EXPECT_EQ(g_DrawQueue[0].m_Frame, 7);
        EXPECT_EQ(g_DrawQueue[1].m_Frame, c.fillFrame);
        EXPECT_EQ(g_DrawQueue[1].m_ScaleX, c.hp * 4);
    }
    g_DrawQueue.clear();
    cEnemyObjectBase shield;
    shield.m_BlocksShots = 1;
    shield.DrawBossBar();
    EXPECT_TRUE(g_DrawQueue.empty());
}

}  // namespace
