// Stage backgrounds: what a selection queues and resets, where the layers are drawn as their
// offsets wrap and clamp, and the ambient effects and overlay of some backgrounds.
#include <gtest/gtest.h>

#include <vector>

#include "core/FrameLoop.h"
#include "framework/draw/DrawQueue.h"
#include "framework/draw/SpriteSet.h"
#include "framework/util/Random.h"
#include "platform/headless/HeadlessKit.h"
#include "sprites/SpriteFrameStore.h"
#include "sprites/SpriteSetId.h"
#include "sprites/SpriteSheetTables.h"
#include "stagecore/Camera.h"
#include "stagecore/CharacterManager.h"
#include "stagecore/StageBackground.h"
#include "stagecore/StageGlobals.h"
#include "stagecore/StageScene.h"
#include "stagecore/StageSelect.h"

namespace {

// One queued draw of a sprite set: its frame and screen position.
struct stDrawn {
    int frame;
    float x, y;
};

class BackgroundTest : public ::testing::Test {
protected:
    // Seed 99 makes the effects that backgrounds spawn at random repeat the same way each run. The
    // pools give those effects their rings.
    void SetUp() override {
        headless::Reset();
        SeedRandom(99);
        CreateSpriteSets(SPRITE_SET_COUNT);
        g_StageBackground = stStageBackground();
        g_Camera = cCamera();
        g_GameMode = GAME_MODE_STAGE;
        g_WorldNo = 1, g_StageNo = 1, g_MapPhase = 0;
        g_StageScene.m_StateFrames = 1;
        g_CharacterManager.CreatePools();
        ClearDrawQueue();
    }
    // The load list queued by SetStageBackground is finished before the sprite sets and frame pool
    // it refers to are torn down.
    void TearDown() override {
        g_StageScene.m_ImageLoadList.Finish();
        DestroySpriteSets();
        ResetSpriteFramePool();
        ClearDrawQueue();
    }

    // The draws of one slot, in queue order.
    static std::vector<stDrawn> Drawn(int slot) {
        // Keeps only the requests whose m_Set is the sprite set at that slot, in queue order.
        std::vector<stDrawn> out;
        for (const stDrawRequest& r : g_DrawQueue)
            if (r.m_Set == SpriteSetAt(slot)) out.push_back({r.m_Frame, r.m_X, r.m_Y});
        return out;
    }
    static int ActiveEffects(const std::vector<std::unique_ptr<cEffectObject>>& ring) {
        int n = 0;
        for (const auto& e : ring) n += e->m_Active != 0;
        return n;
    }
    // Selects a background and gives its layers the sizes of a test.
    static void Select(int id, float w, float h) {
        // Selection reads layer sizes from the frame files, so these are overwritten afterwards to
        // give each case known sizes.
        SetStageBackground(id);
        for (auto& size : g_StageBackground.m_Size) size[0] = w, size[1] = h;
    }
};

TEST_F(BackgroundTest, TheBackLayerWrapsAcrossTheView) {
    struct Case {
        float offset;
        std::vector<float> xs;
    };
    // The back layer is 2048 wide, and the shake adds 3. At -700 the copy still reaches 1348 ≥
    // 1280, so one draw suffices; at -800 it ends at 1248, so a second copy follows at 1248. At
    // 100 a copy is drawn 2048 to the left. At -2100 the offset comes back to -52.
    const Case cases[] = {
        {-700, {-700 + 3}},
        {-800, {-800 + 3, 1248 + 3}},
        {100, {100 - 2048 + 3, 100 + 3}},     // a positive offset goes one layer left
        {-2100, {-52 + 3}},                   // below -W comes back by one layer
    };
    for (const Case& c : cases) {
        Select(10, 2048, 2048);
        g_StageBackground.m_OffsetX[1] = c.offset;
        g_Camera.m_ShakeOffsetX = 3;
        ClearDrawQueue();
        DrawStageBackground();
        const auto drawn = Drawn(SPR_STAGE_BG);
        ASSERT_EQ(drawn.size(), c.xs.size()) << c.offset;
        for (size_t i = 0; i < drawn.size(); ++i) {
            EXPECT_EQ(drawn[i].frame, 0);
            EXPECT_FLOAT_EQ(drawn[i].x, c.xs[i]) << c.offset;
        }
    }
}

TEST_F(BackgroundTest, TheBackLayerIsHeldBetweenItsTopAndBottom) {
    // Offsets are held in [0, 304], 304 being 1024 - 720. The layer is drawn at the shake minus
    // the held offset: 500 is held at 304 and drawn at y -306.
    const std::pair<float, float> cases[] = {{-5, 0}, {0, 0}, {200, 200}, {304, 304}, {500, 304}};
    for (const auto& [offset, held] : cases) {
        Select(10, 2048, 1024);
        g_StageBackground.m_OffsetY[1] = offset;
        g_Camera.m_ShakeOffsetY = -2;
        ClearDrawQueue();
        DrawStageBackground();
        EXPECT_EQ(g_StageBackground.m_OffsetY[1], held) << offset;
        EXPECT_FLOAT_EQ(Drawn(SPR_STAGE_BG).at(0).y, -2 - held) << offset;
    }
}

TEST_F(BackgroundTest, Background60WrapsItsFrontLayerVertically) {
    Select(60, 2048, 1024);
    // Background 60 wraps the front layer: -10 becomes 1014 (−10 + 1024), and the four frame-1
    // draws cover x in {-2048, 0} and y in {-1014, 10}.
    g_StageBackground.m_OffsetY[2] = -10;
    g_StageBackground.m_OffsetX[2] = -300;
    DrawStageBackground();
    EXPECT_EQ(g_StageBackground.m_OffsetY[2], 1014.0f);
    EXPECT_EQ(g_StageBackground.m_OffsetX[2], -2048.0f);
    std::vector<std::pair<float, float>> front;
    for (const stDrawn& d : Drawn(SPR_STAGE_BG))
        if (d.frame == 1) front.emplace_back(d.x, d.y);
    const std::vector<std::pair<float, float>> want = {{-2048, -1014}, {0, 10}, {-2048, 10}, {0, -1014}};
    EXPECT_EQ(front, want);
    // Other backgrounds clamp the front layer instead.
    Select(20, 2048, 1024);
    g_StageBackground.m_OffsetY[2] = -10;
    DrawStageBackground();
    EXPECT_EQ(g_StageBackground.m_OffsetY[2], 0.0f);
}

TEST_F(BackgroundTest, SelectingTheSameBackgroundQueuesOnceButResetsTheColours) {
    // Background 20 turns on layers 0 and 1 only and points the background slot at SHEET_BG02. It
    // queues images and clears m_ResourcesReady.
    SetStageBackground(20);
    const size_t queued = g_StageScene.m_ImageLoadList.Entries().size();
    EXPECT_GT(queued, 0u);
    EXPECT_EQ(g_StageScene.m_ResourcesReady, 0);
    EXPECT_EQ(g_StageBackground.m_LayerOn[0], 1);
    EXPECT_EQ(g_StageBackground.m_LayerOn[1], 1);
    EXPECT_EQ(g_StageBackground.m_LayerOn[2], 0);
    EXPECT_EQ(SpriteSetAt(SPR_STAGE_BG)->m_SheetDef, &SHEET_BG02);
    g_StageBackground.m_Red[0] = g_StageBackground.m_Green[1] = g_StageBackground.m_Blue[0] = 10;
    g_StageBackground.m_Frames = 77;
    g_StageScene.m_ResourcesReady = 1;
    // A second selection of the same id queues nothing and leaves m_ResourcesReady alone, but it
    // resets the colours to 64 and m_Frames to 0.
    SetStageBackground(20);
    EXPECT_EQ(g_StageScene.m_ImageLoadList.Entries().size(), queued);
    EXPECT_EQ(g_StageScene.m_ResourcesReady, 1);
    EXPECT_EQ(g_StageBackground.m_Red[0], 64);
    EXPECT_EQ(g_StageBackground.m_Green[1], 64);
    EXPECT_EQ(g_StageBackground.m_Blue[0], 64);
    EXPECT_EQ(g_StageBackground.m_Frames, 0);
}

TEST_F(BackgroundTest, SizesComeFromTheFrameFilesUntrimmedSizes) {
    const auto pool = SpriteFramePool();
    // Finds SHEET_BG02's first frame within the pool. Frames 0 and 1 supply layers 0 and 1, while
    // layer 2, which background 20 leaves off, stays 2048 wide.
    const size_t at = &SHEET_BG02.frames[0] - pool.data();
    pool[at].srcW = 1600, pool[at].srcH = 900;
    pool[at + 1].srcW = 2400, pool[at + 1].srcH = 1100;
    SetStageBackground(20);
    EXPECT_EQ(g_StageBackground.m_Size[0][0], 1600.0f);
    EXPECT_EQ(g_StageBackground.m_Size[0][1], 900.0f);
    EXPECT_EQ(g_StageBackground.m_Size[1][0], 2400.0f);
    EXPECT_EQ(g_StageBackground.m_Size[1][1], 1100.0f);
    EXPECT_EQ(g_StageBackground.m_Size[2][0], 2048.0f);
    // A re-selection reads them again.
    pool[at].srcW = 1700;
    SetStageBackground(20);
    EXPECT_EQ(g_StageBackground.m_Size[0][0], 1700.0f);
}

TEST_F(BackgroundTest, Background150StartsLowWithAFaintFrontLayer) {
    // Background 150 starts layer 1 at offset 1024 with alpha 40, while layer 0 keeps full alpha.
    SetStageBackground(150);
    EXPECT_EQ(g_StageBackground.m_OffsetY[1], 1024.0f);
    EXPECT_EQ(g_StageBackground.m_Alpha[1], 40);
    EXPECT_EQ(g_StageBackground.m_Alpha[0], 255);
}

TEST_F(BackgroundTest, Background11DrawsAndSpawnsNothing) {
    // Background 20 is selected first, so that 11 replaces a background that does draw.
    Select(20, 2048, 2048);
    Select(11, 2048, 2048);
    for (int frame = 0; frame < 100; ++frame) {
        g_StageScene.m_StateFrames = frame;
        DrawStageBackground();
    }
    EXPECT_TRUE(g_DrawQueue.empty());
    EXPECT_EQ(ActiveEffects(g_CharacterManager.m_Effects), 0);
    EXPECT_EQ(ActiveEffects(g_CharacterManager.m_BackEffects), 0);
}

TEST_F(BackgroundTest, Background10SpawnsOnSubStateFramesThatAreMultiplesOf45) {
    Select(10, 2048, 2048);
    // Background 10 spawns one effect in m_Effects when m_StateFrames is a multiple of 45 that is
    // not negative: 0, 45 and 90 spawn, while -1, 1 and 44 do not.
    const std::pair<int, bool> cases[] = {{-1, false}, {0, true}, {1, false}, {44, false}, {45, true}, {90, true}};
    for (const auto& [frame, spawns] : cases) {
        const int before = ActiveEffects(g_CharacterManager.m_Effects);
        g_StageScene.m_StateFrames = frame;
        DrawStageBackground();
        EXPECT_EQ(ActiveEffects(g_CharacterManager.m_Effects) - before, spawns ? 1 : 0) << frame;
    }
}

TEST_F(BackgroundTest, AmbientEffectsGoToTheBackRingOnTheirPeriods) {
    const std::pair<int, int> cases[] = {{30, 35}, {40, 35}, {43, 35}, {50, 14}, {60, 14}, {61, 14}, {10, 990}};
    for (const auto& [id, period] : cases) {
        g_CharacterManager.ResetEffects();
        for (auto& e : g_CharacterManager.m_BackEffects) e->m_Active = 0;
        Select(id, 2048, 2048);
        // m_StateFrames stays at 1 here, so each period counts DrawStageBackground calls after
        // selection. The call numbered period is the first to put an effect in the back ring.
        g_StageScene.m_StateFrames = 1;
        for (int f = 1; f < period; ++f) DrawStageBackground();
        EXPECT_EQ(ActiveEffects(g_CharacterManager.m_BackEffects), 0) << id;
        DrawStageBackground();
        EXPECT_EQ(ActiveEffects(g_CharacterManager.m_BackEffects), 1) << id;
    }
}

TEST_F(BackgroundTest, TheDarkOverlayOfCavesAndOfTheLastStagesLaterPhase) {
    struct Case {
        int id, world, stage, phase;
        bool overlay;
    };
    // The overlay applies to backgrounds 40 and 43 anywhere, and to background 20 only in world 6,
    // stage 7, phase 2. Background 44, stage 8 and phase 1 get none.
    const Case cases[] = {
        {40, 1, 1, 0, true}, {43, 1, 1, 0, true}, {20, 6, 7, 2, true},
        {20, 6, 7, 1, false}, {20, 6, 8, 2, false}, {44, 1, 1, 0, false},
    };
    for (const Case& c : cases) {
        Select(c.id, 2048, 2048);
        g_WorldNo = c.world, g_StageNo = c.stage, g_MapPhase = c.phase;
        // Read before drawing, because each call that draws the overlay turns it by 10, and the
        // overlay sprite is drawn at the new angle.
        const int angle = g_StageBackground.m_OverlayAngle;
        ClearDrawQueue();
        DrawStageBackground();
        bool found = false;
        for (const stDrawRequest& r : g_DrawQueue) {
            if (r.m_Set != SpriteSetAt(SPR_DOT_84)) continue;
            found = true;
            // When the overlay is drawn, it uses priority 38767 and the colour built from (20, 64,
            // 64, 64).
            EXPECT_EQ(r.m_Priority, 38767);
            EXPECT_EQ(r.m_Angle, angle + 10);
            EXPECT_EQ(r.m_Color, stColor(20, 64, 64, 64).m_Argb);
        }
        (void)found;
        EXPECT_EQ(g_StageBackground.m_OverlayAngle, c.overlay ? angle + 10 : angle) << c.id << " " << c.world;
    }
}

}  // namespace
