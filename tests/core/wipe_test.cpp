// Screen transitions: what each pattern queues frame by frame, when the fade-ins end, the
// cycles and growth of the animated patterns, and the sprites the overlays spawn.
#include <gtest/gtest.h>

#include <vector>

#include "core/Wipe.h"
#include "framework/draw/DrawQueue.h"
#include "framework/draw/SpriteSet.h"
#include "framework/util/Random.h"
#include "platform/headless/HeadlessKit.h"
#include "sprites/SpriteSetId.h"
#include "support/ImageBuilder.h"
#include "support/TempDir.h"

namespace {

struct stSpawn {
    float x, y;
    int kind;
    float value;
    int angle, intValue, alpha, alphaStep;
    float scale, value2;
    int life;
};
std::vector<stSpawn> g_Spawns;

class WipeTest : public ::testing::Test {
protected:
    void SetUp() override {
        headless::Reset();
        // Both sets load the same 420 x 900 pattern image, so every sprite draw has a texture; the
        // test at 193 relies on this set having a single frame.
        CreateSpriteSets(SPRITE_SET_COUNT);
        m_Dir.WriteFile("wipe.png", testsupport::EncodePng(testsupport::PatternImage(420, 900)));
        LoadSpriteSet((m_Dir / "wipe.png").u16string(), SpriteSetAt(SPR_WIPE), 0, 1);
        LoadSpriteSet((m_Dir / "wipe.png").u16string(), SpriteSetAt(SPR_SYSTEM_COMMON), 0, 1);
        g_Spawns.clear();
        // The hook records each effect spawn in g_Spawns; TearDown resets g_WipeHooks so later
        // tests never append to the vector.
        g_WipeHooks.m_CreateEffect = [](float x, float y, int kind, float value, int angle, int intValue, int alpha,
                                        int alphaStep, float scale, float value2, int life) {
            g_Spawns.push_back({x, y, kind, value, angle, intValue, alpha, alphaStep, scale, value2, life});
        };
        // A fresh manager for every test, so m_Frame, m_Alpha and the pattern always start from
        // their defaults.
        m_Wipe = cWipeManager{};
    }
    void TearDown() override {
        g_WipeHooks = {};
        g_DrawQueue.clear();
        DestroySpriteSets();
    }

    // One frame's requests.
    std::vector<stDrawRequest> Frame() {
        // Draw appends to the global queue, so it is cleared first and the copy holds only this
        // frame's requests.
        g_DrawQueue.clear();
        m_Wipe.Draw();
        return g_DrawQueue;
    }

    testsupport::TempDir m_Dir;
    cWipeManager m_Wipe;
};

TEST_F(WipeTest, FadeInsRunTwentySixFramesThenEndBlank) {
    for (int pattern : {cWipeManager::None, cWipeManager::NoneWhite}) {
        SCOPED_TRACE(pattern);
        m_Wipe.WipeSet(pattern);
        // The white variant samples its full-screen quad from source x 401, and the plain one from
        // x 0.
        const float sourceX = pattern == cWipeManager::None ? 0.0f : 401.0f;
        for (int n = 0; n < 26; ++n) {
            const auto q = Frame();
            ASSERT_EQ(m_Wipe.m_Pattern, pattern) << n;
            ASSERT_EQ(q.size(), 1u);
            // Alpha falls by 10 per frame, from 255 at n = 0 to 5 at n = 25; frame 26 would reach
            // 0, so nothing is queued.
            EXPECT_EQ(q[0].m_Color >> 24, static_cast<uint32_t>(255 - 10 * n));
            EXPECT_EQ(q[0].m_Color & 0xFFFFFF, 0xFFFFFFu);
            EXPECT_EQ(q[0].m_Source.x, sourceX);
            EXPECT_EQ(q[0].m_Destination.w, 1280.0f);
            EXPECT_EQ(q[0].m_Destination.h, 720.0f);
            EXPECT_EQ(q[0].m_Priority, 32767);
        }
        EXPECT_TRUE(Frame().empty());  // the 27th frame: alpha 0
        EXPECT_EQ(m_Wipe.m_Pattern, cWipeManager::Blank);
        EXPECT_TRUE(Frame().empty());
        // m_Frame keeps counting after the switch to Blank: 26 drawn frames plus 2 empty ones make
        // 28.
        EXPECT_EQ(m_Wipe.m_Frame, 28);
    }
}

TEST_F(WipeTest, BlindsStartAtTheLeftAndCoverTheScreenAfterFiftyOneFrames) {
    m_Wipe.WipeSet(cWipeManager::LeftBlind);
    auto q = Frame();
    // One frame in, column -1 already sits at x -39 with width 5, and column 0 sits at x 10 with
    // width 0.
    ASSERT_EQ(q.size(), 2u);  // column -1 one frame in, column 0 just starting
    EXPECT_EQ(q[0].m_Destination.x, -39.0f);
    EXPECT_EQ(q[0].m_Destination.w, 5.0f);
    EXPECT_EQ(q[1].m_Destination.x, 10.0f);
    EXPECT_EQ(q[1].m_Destination.w, 0.0f);
    EXPECT_EQ(m_Wipe.m_BlindFrames, 10);
    for (int n = 1; n < 50; ++n) Frame();
    q = Frame();  // frame 50
    // At frame 50, 42 columns each 48 wide cover x -48 to 1920, which is the full 1920-wide area
    // plus one column off the left edge.
    ASSERT_EQ(q.size(), 42u);
    for (size_t i = 0; i < q.size(); ++i) {
        EXPECT_EQ(q[i].m_Destination.x, 48.0f * (static_cast<int>(i) - 1));
        EXPECT_EQ(q[i].m_Destination.w, 48.0f);
    }

    m_Wipe.WipeSet(cWipeManager::LeftBlind_White);
    for (int n = 0; n < 3; ++n) q = Frame();
    EXPECT_EQ(q[0].m_Source.x, 401.0f);
    // The white blind grows 3 per frame where the plain one grows 5, so at k = 2 column 0 is 6
    // wide.
    EXPECT_EQ(q[1].m_Destination.w, 6.0f);  // column 0, k = 2, 3 per frame
}

TEST_F(WipeTest, SlideCyclesEveryFiftyOneFrames) {
    m_Wipe.WipeSet(cWipeManager::LeftSide);
    std::vector<float> xs;
    for (int i = 0; i < 51 + 51 + 2; ++i) {
        const auto q = Frame();
        ASSERT_EQ(q.size(), 2u);
        // Two copies are drawn 1280 apart, so the picture tiles seamlessly as it slides.
        EXPECT_EQ(q[1].m_Destination.x, q[0].m_Destination.x - 1280.0f);
        xs.push_back(m_Wipe.m_X);
    }
    // m_X climbs 20 per frame, from -1260 to -260 over frames 0 to 50. After the restart it climbs
    // from 20 and stops at 200 by frame 60 (20 + 9 * 20).
    EXPECT_EQ(xs[0], -1260.0f);
    EXPECT_EQ(xs[50], -260.0f);
    EXPECT_EQ(xs[51], 20.0f);   // restarted at 0
    EXPECT_EQ(xs[60], 200.0f);  // capped
    EXPECT_EQ(xs[101], 200.0f);
    EXPECT_EQ(xs[102], 20.0f);  // and again 51 frames later
}

TEST_F(WipeTest, CheckGrowsWithoutBoundWhileItsCounterStaysAtTwo) {
    m_Wipe.WipeSet(cWipeManager::Check);
    EXPECT_TRUE(Frame().empty());  // step 0: an empty region
    std::vector<stDrawRequest> q;
    for (int i = 1; i <= 1000; ++i) q = Frame();
    // m_Frame sticks at 2 while the drawn region keeps growing.
    EXPECT_EQ(m_Wipe.m_Frame, 2);
    ASSERT_EQ(q.size(), 2u);
    // After 1000 steps the source width is 8 per step (8000), and the destination doubles it to
    // 16000.
    EXPECT_EQ(q[0].m_Source.w, 8000.0f);
    EXPECT_EQ(q[0].m_Destination.w, 16000.0f);
    EXPECT_EQ(q[1].m_Destination.w, 36.0f * 960);
}

TEST_F(WipeTest, NamelessAndUnknownPatternsDrawNothingButCount) {
    // Patterns 8, 9, 11, 18 and 25, and the out-of-range -1, each keep their pattern and advance
    // m_Frame without queuing anything.
    for (int pattern : {8, 9, 11, 18, 25, -1}) {
        m_Wipe.WipeSet(pattern);
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(Frame().empty()) << pattern;
        EXPECT_EQ(m_Wipe.m_Pattern, pattern);
        EXPECT_EQ(m_Wipe.m_Frame, 3);
    }
    m_Wipe.WipeSet(8);
    // Pattern 8 starts opaque, and a single Draw drops m_Alpha to 0.
    EXPECT_EQ(m_Wipe.m_Alpha, 255);
    Frame();
    EXPECT_EQ(m_Wipe.m_Alpha, 0);
}

TEST_F(WipeTest, FadeOutAndFeedsRaiseTheirAlpha) {
    m_Wipe.WipeSet(cWipeManager::Normal);
    std::vector<stDrawRequest> q;
    for (int n = 0; n <= 40; ++n) q = Frame();
    // The fade-out adds 7 per frame and clamps: 7 * 40 = 280 becomes 255. Its quad is 1920 wide,
    // not the fade-ins' 1280.
    EXPECT_EQ(q[0].m_Color >> 24, 255u);  // min(255, 7 * 40)
    EXPECT_EQ(q[0].m_Destination.w, 1920.0f);

    m_Wipe.WipeSet(cWipeManager::LeftFeed_white);
    for (int n = 0; n <= 30; ++n) q = Frame();
    ASSERT_EQ(q.size(), 2u);
    EXPECT_EQ(q[0].m_Source.y, 600.0f);          // picture C
    EXPECT_EQ(q[0].m_Color >> 24, 255u);
    EXPECT_EQ(q[1].m_Source.x, 401.0f);          // white over it
    // The white overlay only appears once 10 * n exceeds 250, so at frame 30 its alpha is 50.
    EXPECT_EQ(q[1].m_Color >> 24, 50u);          // 10 * 30 - 250
}

TEST_F(WipeTest, AddAlphaClamps) {
    m_Wipe.WipeSet(cWipeManager::Normal);
    // AddAlpha clamps its result to 0..255: +10 stays at 255, -300 stops at 0, and +7 from 0 gives
    // 7.
    m_Wipe.AddAlpha(10);
    EXPECT_EQ(m_Wipe.m_Alpha, 255);
    m_Wipe.AddAlpha(-300);
    EXPECT_EQ(m_Wipe.m_Alpha, 0);
    m_Wipe.AddAlpha(7);
    EXPECT_EQ(m_Wipe.m_Alpha, 7);
}

TEST_F(WipeTest, TilesTurnInColumnByColumnFromBothSides) {
    m_Wipe.WipeSet(12);
    EXPECT_TRUE(Frame().empty());
    auto q = Frame();  // column 0 one frame in: a small turned square and its mirror, 34 rows
    // 68 requests are 34 rows times two: each tile in column 0 and its mirror from the right edge,
    // centred at 16 and 1920 - 16 = 1904.
    ASSERT_EQ(q.size(), 68u);
    // Priority 32766 is one below the fade quads' 32767.
    EXPECT_EQ(q[0].m_Priority, 32766);
    EXPECT_EQ(q[0].m_Angle, 0x666);
    EXPECT_FLOAT_EQ(q[0].m_Destination.w, 3.2f);
    EXPECT_FLOAT_EQ(q[0].m_Destination.x + q[0].m_Destination.w / 2, 16.0f);
    EXPECT_FLOAT_EQ(q[1].m_Destination.x + q[1].m_Destination.w / 2, 1904.0f);
    for (int n = 2; n <= 40; ++n) q = Frame();
    // By frame 40, 30 columns from each side, each 32 wide, meet: 60 * 32 = 1920. All tiles are
    // then unrotated.
    ASSERT_EQ(q.size(), 30u * 34 * 2);
    for (const auto& r : q) {
        EXPECT_EQ(r.m_Angle, 0);
        EXPECT_EQ(r.m_Destination.w, 32.0f);
    }
}

TEST_F(WipeTest, CloudsRiseToTheirStopsAndHoldTheirAlpha) {
    m_Wipe.WipeSet(13);
    std::vector<stDrawRequest> q;
    for (int n = 0; n < 200; ++n) q = Frame();
    // The fixture's set has one frame, so only the two lower rows (frame 0) are queued.
    ASSERT_EQ(q.size(), 4u);
    // Pattern 13 stops rising at -680 with every row at -160, and it holds full black.
    EXPECT_EQ(m_Wipe.m_Y, -680.0f);
    for (float row : m_Wipe.m_RowY) EXPECT_EQ(row, -160.0f);
    EXPECT_EQ(m_Wipe.m_Alpha, 255);
    EXPECT_EQ(q[0].m_Color, 0xFF000000u);
    // A set without a sheet table draws its whole image (420 x 900) scaled.
    EXPECT_EQ(q[1].m_Destination.x, q[0].m_Destination.x + 1280.0f);
    EXPECT_EQ(q[0].m_Destination.y, -160.0f);
    EXPECT_EQ(q[0].m_Destination.w, 420.0f * 1280.0f);
    EXPECT_EQ(q[0].m_Destination.h, 900.0f * 950.0f);

    m_Wipe.WipeSet(14);
    for (int n = 0; n < 200; ++n) q = Frame();
    // Pattern 14 draws grey (0x404040) and keeps rising past -680.
    EXPECT_LT(m_Wipe.m_Y, -680.0f);  // no stop of its own
    EXPECT_EQ(q[0].m_Color, 0xFF404040u);
}

TEST_F(WipeTest, OverlaysSpawnTheirSpritesWithDrawsInOrder) {
    const struct {
        int pattern, frames, spawns;
        uint32_t alpha;
    } cases[] = {{15, 200, 7, 255}, {16, 200, 41, 200}, {17, 200, 56, 255}};
    for (const auto& c : cases) {
        g_Spawns.clear();
        m_Wipe.WipeSet(c.pattern);
        std::vector<stDrawRequest> q;
        for (int n = 0; n < c.frames; ++n) q = Frame();
        EXPECT_EQ(static_cast<int>(g_Spawns.size()), c.spawns) << c.pattern;
        ASSERT_EQ(q.size(), 1u);
        EXPECT_EQ(q[0].m_Color, (c.alpha << 24) | 0x404040u);
    }

    // fraction repeats the expected conversion of one random draw into 0..1. Reseeding with the
    // same value replays the sequence, so the spawn values can be recomputed here.
    auto fraction = [] { return static_cast<float>(static_cast<double>(GetRandom() % 100000001u) / 100000000.0); };
    SeedRandom(99);
    const float f1 = fraction(), f2 = fraction(), f3 = fraction();
    SeedRandom(99);
    g_Spawns.clear();
    m_Wipe.WipeSet(15);
    Frame();
    ASSERT_EQ(g_Spawns.size(), 1u);
    EXPECT_EQ(g_Spawns[0].kind, 200);
    // Pattern 15 consumes its draws in this order: value2, then y, then x.
    EXPECT_FLOAT_EQ(g_Spawns[0].value2, 0.05f + 0.1f * f1);
    EXPECT_FLOAT_EQ(g_Spawns[0].y, 720.0f * f2);
    EXPECT_FLOAT_EQ(g_Spawns[0].x, 1280.0f * f3);
    EXPECT_EQ(g_Spawns[0].alphaStep, -3);

    SeedRandom(5);
    const float r1 = fraction();
    // Pattern 17 takes an extra draw between scale and speed, picking one of 14 looks from the
    // shifted random value, then y and x.
    const int look = static_cast<int>((GetRandom() >> 1) % 14);
    const float r3 = fraction(), r4 = fraction(), r5 = fraction();
    SeedRandom(5);
    g_Spawns.clear();
    m_Wipe.WipeSet(17);
    Frame();
    ASSERT_EQ(g_Spawns.size(), 2u);
    EXPECT_EQ(g_Spawns[0].kind, 203);
    EXPECT_FLOAT_EQ(g_Spawns[0].scale, 0.4f + 0.6f * r1);
    EXPECT_EQ(g_Spawns[0].intValue, look);
    EXPECT_FLOAT_EQ(g_Spawns[0].value, 3.0f + 4.0f * r3);
    EXPECT_FLOAT_EQ(g_Spawns[0].y, 760.0f * r4);
    EXPECT_FLOAT_EQ(g_Spawns[0].x, 1280.0f * r5);
    // The spawn angle and its life of 120 are fixed values, not random draws.
    EXPECT_EQ(g_Spawns[0].angle, 0xC000);
    EXPECT_EQ(g_Spawns[0].life, 120);
}

}  // namespace
