// The draw queue: sorting, the render state of each request, and the geometry of image
// rectangles, sprite frames and circle gauges as the headless kit records them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/FrameLoop.h"
#include "framework/draw/DrawQueue.h"
#include "framework/draw/SpriteSet.h"
#include "framework/resource/LoadList.h"
#include "platform/Kit.h"
#include "platform/common/ImageStore.h"
#include "platform/headless/HeadlessKit.h"
#include "sprites/CircleGauge.h"
#include "sprites/SpriteSetId.h"
#include "support/ImageBuilder.h"
#include "support/TempDir.h"

using Dorvik::Resource::AsyncLoadResourceList;

namespace draw_queue_test {

struct stCorners {
    // For example, an 8x4 quad at (10, 20) is 10, 20, 18, 20, 18, 24, 10, 24.
    float v[8];  // x, y of top-left, top-right, bottom-right, bottom-left
};

struct stSource {
    // The source rectangle, as the whole pixels the kit records.
    int x, y, w, h;
};

// A fatal ASSERT here returns only from this helper, so the caller's next checks still run.
void ExpectQuad(const headless::stDrawRecord& r, const stCorners& c, const std::string& what) {
    ASSERT_EQ(r.kind, headless::stDrawRecord::Quad) << what;
    // The tolerance absorbs float error from rotation and scaling.
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(r.corners[i], c.v[i], 1e-3) << what << " corner value " << i;
}

void ExpectSource(const headless::stDrawRecord& r, const stSource& s, const std::string& what) {
    EXPECT_EQ(r.srcX, s.x) << what;
    EXPECT_EQ(r.srcY, s.y) << what;
    EXPECT_EQ(r.srcW, s.w) << what;
    EXPECT_EQ(r.srcH, s.h) << what;
}

struct DrawQueueTest : ::testing::Test {
    void SetUp() override {
        // Resets the headless kit so no records or state carry over from an earlier test.
        headless::Reset();
        CreateSpriteSets(SPRITE_SET_COUNT);
        // An 8x4 picture for the single-image set.
        dir.WriteFile("a.png", testsupport::EncodePng(testsupport::PatternImage(8, 4)));
        // A 64x32 sheet, large enough for both frames, which span x 0 to 22.
        dir.WriteFile("sheet.png", testsupport::EncodePng(testsupport::PatternImage(64, 32)));
        image = g_SpriteSets[1].get();
        // The last two arguments are the filter and the blend kind, as the tests below show: this
        // set draws with filter 0 and blend kind 1, which maps to mode 1.
        LoadSpriteSet((dir / "a.png").u16string(), image, 0, 1);
        sheetPath = (dir / "sheet.png").u16string();
        // Points into sheetPath's buffer, so sheetPath must stay unchanged while the table is
        // used.
        images[0] = sheetPath.c_str();
        table = {"test", frames, images};
        sheet = g_SpriteSets[2].get();
        // Blend kind 6, which maps to kit mode 12 in RenderStateComesFromTheSetAndTheColour.
        QueueSpriteSetSheets(list, table, sheet, 0, 6);
        // The result is ignored; the tests that draw from the sheet rely on it having been taken
        // up by this call.
        list.IsLoaded();
    }
    void TearDown() override {
        // The load list is finished before the sets it filled are destroyed.
        list.Finish();
        DestroySpriteSets();
    }
    // Executes the queue and answers what it drew.
    const std::vector<headless::stDrawRecord>& Flush() {
        // Clearing first means the returned log holds only this flush's records. The reference
        // stays valid until the log is next cleared.
        headless::ClearDrawLog();
        FlushDrawQueue();
        return headless::DrawLog();
    }

    testsupport::TempDir dir;
    std::u16string sheetPath;
    // Frame 0 fills its box; frame 1 is trimmed: a 6x4 picture at (3, 2) of a 12x10 box.
    stSpriteFrame frames[2] = {
        {0, 0, 16, 8, 0, 0, 16, 8, 0, 0},
        {16, 0, 6, 4, 3, 2, 12, 10, 0, 0},
    };
    const char16_t* images[1] = {};
    stSpriteSheetDef table{};
    AsyncLoadResourceList list;
    CSpriteSet* image = nullptr;
    CSpriteSet* sheet = nullptr;
};

TEST(DrawColour, ComponentsAreTakenModulo256) {
    // Packed as alpha, red, green, blue, one byte each.
    EXPECT_EQ(stColor(255, 1, 2, 3).m_Argb, 0xFF010203u);
    // Each component is taken modulo 256: 257 gives 0x01, 272 gives 0x10, -1 gives 0xFF and 512
    // gives 0x00.
    EXPECT_EQ(stColor(257, 256 + 16, -1, 512).m_Argb, 0x0110FF00u);
    const stColor c(0x80402010u);
    EXPECT_EQ(c.Alpha(), 0x80);
    EXPECT_EQ(c.Red(), 0x40);
    EXPECT_EQ(c.Green(), 0x20);
    EXPECT_EQ(c.Blue(), 0x10);
}

TEST_F(DrawQueueTest, SortPutsLargerPrioritiesFirstAndKeepsTheOrderOfEqualOnes) {
    // A request's position records its submission index.
    const uint16_t priorities[] = {5, 30000, 5, 40000, 5, 30000, 65535, 0, 5};
    for (int i = 0; i < 9; ++i) DrawSprite(sheet, 0, 0, 0, priorities[i], 0, 0, 0.5f, 0.5f, 1, 1, stColor(), 0);
    // Overwrites each position with its submission index after queueing, so the sorted order can
    // be read back.
    for (int i = 0; i < 9; ++i) g_DrawQueue[i].m_X = float(i);
    SortDrawQueue();
    std::vector<int> order;
    for (const auto& r : g_DrawQueue) order.push_back(int(r.m_X));
    // Traced: 65535 (request 6), 40000 (3), 30000 (1, then 5), 5 (0, 2, 4, 8), 0 (7).
    EXPECT_EQ(order, (std::vector<int>{6, 3, 1, 5, 0, 2, 4, 8, 7}));
}

TEST_F(DrawQueueTest, EqualPrioritiesStayInSubmissionOrderInALargeQueue) {
    // Enough requests that the sort works in runs, with many equal keys among them.
    for (int i = 0; i < 3000; ++i) {
        // Since 7919 is prime to 13, the priorities cycle through 0 to 12, about 230 of each;
        // destination x carries the submission index.
        DrawImage(image, {0, 0, 8, 4}, {float(i), 0, 8, 4}, uint16_t((i * 7919) % 13), 0, 0.5f, 0.5f, stColor(), 0);
    }
    SortDrawQueue();
    for (size_t i = 1; i < g_DrawQueue.size(); ++i) {
        const auto& a = g_DrawQueue[i - 1];
        const auto& b = g_DrawQueue[i];
        ASSERT_GE(a.m_Priority, b.m_Priority) << i;
        if (a.m_Priority == b.m_Priority) {
            // Within equal priorities a larger x means a later submission, so the order must be
            // kept.
            ASSERT_LT(a.m_Destination.x, b.m_Destination.x) << i;
        }
    }
}

TEST_F(DrawQueueTest, MoreThanAThousandRequestsAreAllDrawnAndKeptUntilCleared) {
    // 1500 requests against a reservation of 1000 forces the queue to grow.
    g_DrawQueue.reserve(1000);
    for (int i = 0; i < 1500; ++i) DrawImage(image, {0, 0, 8, 4}, {0, 0, 8, 4}, 1, 0, 0.5f, 0.5f, stColor(), 0);
    const auto& log = Flush();
    EXPECT_EQ(log.size(), 1500u);
    EXPECT_EQ(g_DrawQueue.size(), 1500u);  // executing does not empty the queue
    // The capacity is recorded so it can be shown that ClearDrawQueue empties the queue but keeps
    // its storage.
    const size_t capacity = g_DrawQueue.capacity();
    ClearDrawQueue();
    EXPECT_TRUE(g_DrawQueue.empty());
    EXPECT_EQ(g_DrawQueue.capacity(), capacity);
}

TEST_F(DrawQueueTest, RenderStateComesFromTheSetAndTheColour) {
    // The set's smoothing flag becomes the record's filter; the image set, loaded with filter 0,
    // stays at 0.
    sheet->m_Smooth = 1;
    DrawSprite(sheet, 0, 0, 0, 40000, 0, 0, 0.5f, 0.5f, 1, 1, stColor(128, 64, 32, 16), 0);
    DrawImage(image, {0, 0, 8, 4}, {0, 0, 8, 4}, 123, 0, 0.5f, 0.5f, stColor(200, 255, 254, 253), 0);
    const auto& log = Flush();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].filter, 1);
    EXPECT_EQ(log[0].blendMode, 12);  // blend kind 6
    // The blend parameter is the colour's alpha, 128; the tints are its red, green and blue.
    EXPECT_EQ(log[0].blendParam, 128);
    EXPECT_EQ(log[0].tintR, 64);
    EXPECT_EQ(log[0].tintG, 32);
    EXPECT_EQ(log[0].tintB, 16);
    // Depth is the priority divided by 65535.
    EXPECT_EQ(log[0].depth, static_cast<float>(40000.0 / 65535.0));
    EXPECT_EQ(log[1].filter, 0);
    EXPECT_EQ(log[1].blendMode, 1);
    EXPECT_EQ(log[1].blendParam, 200);
    EXPECT_EQ(log[1].tintB, 253);
    EXPECT_EQ(log[1].depth, static_cast<float>(123.0 / 65535.0));
}

TEST_F(DrawQueueTest, BlendKindsMapToKitModesAndAnUnknownKindKeepsThePreviousState) {
    // Blend kind k maps to modes[k]; for example, kind 4 maps to kit mode 11.
    const int modes[12] = {0, 1, 2, 3, 11, 10, 12, 13, 8, 9, 14, 15};
    for (int kind = 0; kind < 12; ++kind) {
        // The parameter is offset by 100 so it cannot be confused with the kind.
        SetBlendKind(kind, kind + 100);
        // Draws with image -1, but still leaves a record carrying the current state.
        DrawImageQuad(0, 0, 0, 0, 0, 0, 0, 0, -1, 1);
        EXPECT_EQ(headless::DrawLog().back().blendMode, modes[kind]) << kind;
        EXPECT_EQ(headless::DrawLog().back().blendParam, kind + 100) << kind;
    }

    CSpriteSet* odd = g_SpriteSets[3].get();
    // Blend kind 12 is outside the 0 to 11 table.
    LoadSpriteSet((dir / "a.png").u16string(), odd, 0, 12);
    // Alpha 77 is the blend parameter this draw leaves behind.
    DrawImage(image, {0, 0, 8, 4}, {0, 0, 8, 4}, 2, 0, 0.5f, 0.5f, stColor(77, 255, 255, 255), 0);
    DrawImage(odd, {0, 0, 8, 4}, {0, 0, 8, 4}, 1, 0, 0.5f, 0.5f, stColor(255, 9, 9, 9), 0);
    const auto& log = Flush();
    ASSERT_EQ(log.size(), 2u);
    // The unknown kind leaves mode 1 and parameter 77 from the earlier draw in place.
    EXPECT_EQ(log[1].blendMode, 1);
    EXPECT_EQ(log[1].blendParam, 77);
    EXPECT_EQ(log[1].tintR, 9);  // the rest of the state is still set
}

TEST_F(DrawQueueTest, ImageRectangleGeometry) {
    struct Case {
        const char* what;
        // The destination is in game units; the kit draws it multiplied by drawFactor and
        // screenScale, then shifted by the offsets.
        stDrawRect source, destination;
        int angle, flip;
        double drawFactor, screenScale;
        float offsetX, offsetY;
        stCorners corners;
        stSource shown;
    };
    // Worked numbers: a half turn of the 8x4 quad at (10, 20) puts its top-left at (18, 24); the
    // odd source, truncated to (1, 1, 5, 2), scales its corners by 5 / 5.9 = 4.2373 and 2 / 2.5 =
    // 1.6; letterboxing gives 10 × 1.5 + 100 = 115 and 20 × 1.5 + 50 = 80.
    const Case cases[] = {
        {"scaled by 2", {0, 0, 8, 4}, {10, 20, 16, 8}, 0, 0, 1, 1, 0, 0,
         {10, 20, 26, 20, 26, 28, 10, 28}, {0, 0, 8, 4}},
        {"flip 1 mirrors in place", {0, 0, 8, 4}, {10, 20, 16, 8}, 0, 1, 1, 1, 0, 0,
         {26, 20, 10, 20, 10, 28, 26, 28}, {0, 0, 8, 4}},
        {"flip 2", {0, 0, 8, 4}, {10, 20, 16, 8}, 0, 2, 1, 1, 0, 0,
         {10, 28, 26, 28, 26, 20, 10, 20}, {0, 0, 8, 4}},
        {"flip 3", {0, 0, 8, 4}, {10, 20, 16, 8}, 0, 3, 1, 1, 0, 0,
         {26, 28, 10, 28, 10, 20, 26, 20}, {0, 0, 8, 4}},
        {"flip 4 is none", {0, 0, 8, 4}, {10, 20, 16, 8}, 0, 4, 1, 1, 0, 0,
         {10, 20, 26, 20, 26, 28, 10, 28}, {0, 0, 8, 4}},
        {"quarter turn clockwise about the centre", {0, 0, 8, 4}, {10, 20, 8, 4}, 16384, 0, 1, 1, 0, 0,
         {16, 18, 16, 26, 12, 26, 12, 18}, {0, 0, 8, 4}},
        {"angle past a full turn", {0, 0, 8, 4}, {10, 20, 8, 4}, 16384 + 65536, 0, 1, 1, 0, 0,
         {16, 18, 16, 26, 12, 26, 12, 18}, {0, 0, 8, 4}},
        {"half turn", {0, 0, 8, 4}, {10, 20, 8, 4}, -32768, 0, 1, 1, 0, 0,
         {18, 24, 10, 24, 10, 20, 18, 20}, {0, 0, 8, 4}},
        {"letterbox offsets and screen scale", {0, 0, 8, 4}, {10, 20, 16, 8}, 0, 0, 1, 1.5, 100, 50,
         {115, 80, 139, 80, 139, 92, 115, 92}, {0, 0, 8, 4}},
        {"draw factor times screen scale", {0, 0, 8, 4}, {10, 20, 8, 4}, 0, 0, 0.5, 4, 1, 2,
         {21, 42, 37, 42, 37, 50, 21, 50}, {0, 0, 8, 4}},
        {"odd source, truncated", {1.7f, 1.2f, 5.9f, 2.5f}, {0, 0, 5, 2}, 0, 0, 1, 1, 0, 0,
         {0, 0, 4.2373f, 0, 4.2373f, 1.6f, 0, 1.6f}, {1, 1, 5, 2}},
        {"odd source", {1, 1, 5, 3}, {0, 0, 5, 3}, 0, 0, 1, 1, 0, 0,
         {0, 0, 5, 0, 5, 3, 0, 3}, {1, 1, 5, 3}},
        {"destination width 0", {0, 0, 8, 4}, {10, 20, 0, 8}, 0, 0, 1, 1, 0, 0,
         {10, 20, 10, 20, 10, 28, 10, 28}, {0, 0, 8, 4}},
    };
    for (const Case& c : cases) {
        // Every case sets all four globals, so no value carries over from the case before.
        g_DrawFactor = c.drawFactor;
        g_ScreenScale = c.screenScale;
        g_ScreenOffsetX = c.offsetX;
        g_ScreenOffsetY = c.offsetY;
        // Cleared so the flush draws only this case's request.
        ClearDrawQueue();
        // Priority 1 with the pivot at the middle; rotation turns about the destination's centre.
        DrawImage(image, c.source, c.destination, 1, c.angle, 0.5f, 0.5f, stColor(), c.flip);
        const auto& log = Flush();
        ASSERT_EQ(log.size(), 1u) << c.what;
        ExpectQuad(log[0], c.corners, c.what);
        ExpectSource(log[0], c.shown, c.what);
    }
}

TEST_F(DrawQueueTest, SpriteFrameGeometry) {
    struct Case {
        const char* what;
        int frame;
        float scaleX, scaleY;
        int angle, flip, centred;
        // The clip fractions are left, top, right and bottom of the frame's box.
        float clip[4];
        double screenScale;
        float offsetX, offsetY;
        stCorners corners;
        stSource shown;
    };
    // Frame 1's box is 12x10. Centred at (100, 50), the box spans 94 to 106 by 45 to 55, so the
    // 6x4 picture at (3, 2) lands at 97 to 103 by 47 to 51. With flip 3 at the top-left, it
    // mirrors within the box to offsets 12 - 3 - 6 = 3 and 10 - 2 - 4 = 4, giving 103 to 109 by 54
    // to 58.
    const Case cases[] = {
        {"untrimmed, centred", 0, 1, 1, 0, 0, 1, {0, 0, 1, 1}, 1, 0, 0,
         {92, 46, 108, 46, 108, 54, 92, 54}, {0, 0, 16, 8}},
        {"untrimmed, top-left", 0, 1, 1, 0, 0, 0, {0, 0, 1, 1}, 1, 0, 0,
         {100, 50, 116, 50, 116, 58, 100, 58}, {0, 0, 16, 8}},
        {"trimmed, centred", 1, 1, 1, 0, 0, 1, {0, 0, 1, 1}, 1, 0, 0,
         {97, 47, 103, 47, 103, 51, 97, 51}, {16, 0, 6, 4}},
        {"trimmed, top-left", 1, 1, 1, 0, 0, 0, {0, 0, 1, 1}, 1, 0, 0,
         {103, 52, 109, 52, 109, 56, 103, 56}, {16, 0, 6, 4}},
        {"trimmed, top-left, scaled 2 by 3", 1, 2, 3, 0, 0, 0, {0, 0, 1, 1}, 1, 0, 0,
         {106, 56, 118, 56, 118, 68, 106, 68}, {16, 0, 6, 4}},
        {"flip 1", 0, 1, 1, 0, 1, 1, {0, 0, 1, 1}, 1, 0, 0,
         {108, 46, 92, 46, 92, 54, 108, 54}, {0, 0, 16, 8}},
        {"trimmed, flip 2", 1, 1, 1, 0, 2, 1, {0, 0, 1, 1}, 1, 0, 0,
         {97, 53, 103, 53, 103, 49, 97, 49}, {16, 0, 6, 4}},
        {"trimmed, flip 3, top-left", 1, 1, 1, 0, 3, 0, {0, 0, 1, 1}, 1, 0, 0,
         {109, 58, 103, 58, 103, 54, 109, 54}, {16, 0, 6, 4}},
        {"quarter turn", 0, 1, 1, 16384, 0, 1, {0, 0, 1, 1}, 1, 0, 0,
         {104, 42, 104, 58, 96, 58, 96, 42}, {0, 0, 16, 8}},
        {"clip right 0.5 shows the left half", 0, 1, 1, 0, 0, 0, {0, 0, 0.5f, 1}, 1, 0, 0,
         {100, 50, 108, 50, 108, 58, 100, 58}, {0, 0, 8, 8}},
        {"clip bottom 0.5", 0, 1, 1, 0, 0, 0, {0, 0, 1, 0.5f}, 1, 0, 0,
         {100, 50, 116, 50, 116, 54, 100, 54}, {0, 0, 16, 4}},
        // A left or top clip cuts from that side but the rest stays at the box's edge.
        {"clip left 0.25", 0, 1, 1, 0, 0, 0, {0.25f, 0, 1, 1}, 1, 0, 0,
         {100, 50, 112, 50, 112, 58, 100, 58}, {4, 0, 12, 8}},
        {"clip top 0.5", 0, 1, 1, 0, 0, 0, {0, 0.5f, 1, 1}, 1, 0, 0,
         {100, 50, 116, 50, 116, 54, 100, 54}, {0, 4, 16, 4}},
        {"trimmed, clip left inside the trim", 1, 1, 1, 0, 0, 0, {0.1f, 0, 1, 1}, 1, 0, 0,
         {102, 52, 108, 52, 108, 56, 102, 56}, {16, 0, 6, 4}},
        {"trimmed, clip right 0.5", 1, 1, 1, 0, 0, 0, {0, 0, 0.5f, 1}, 1, 0, 0,
         {103, 52, 109, 52, 109, 56, 103, 56}, {16, 0, 6, 4}},
        {"trimmed, clip right 0.25", 1, 1, 1, 0, 0, 0, {0, 0, 0.25f, 1}, 1, 0, 0,
         {103, 52, 106, 52, 106, 56, 103, 56}, {16, 0, 3, 4}},
        {"letterbox offsets and scale", 0, 1, 1, 0, 0, 0, {0, 0, 1, 1}, 2, 10, 20,
         {210, 120, 242, 120, 242, 136, 210, 136}, {0, 0, 16, 8}},
    };
    for (const Case& c : cases) {
        g_ScreenScale = c.screenScale;
        g_ScreenOffsetX = c.offsetX;
        g_ScreenOffsetY = c.offsetY;
        ClearDrawQueue();
        // Drawn at (100, 50) with priority 1; the last four arguments are the clip fractions.
        DrawSprite(sheet, c.frame, 100, 50, 1, c.angle, c.flip, 0.5f, 0.5f, c.scaleX, c.scaleY, stColor(), c.centred,
                   c.clip[0], c.clip[1], c.clip[2], c.clip[3]);
        const auto& log = Flush();
        ASSERT_EQ(log.size(), 1u) << c.what;
        ExpectQuad(log[0], c.corners, c.what);
        ExpectSource(log[0], c.shown, c.what);
    }
}

// A draw names its set's own image and the rectangle it shows: nothing is made in the image
// store for it, and nothing drawn from is given back.
TEST_F(DrawQueueTest, DrawsShowARectangleOfTheSetsOwnImageWithoutMakingAHandle) {
    DrawImage(image, {0, 0, 4, 4}, {0, 0, 4, 4}, 1, 0, 0.5f, 0.5f, stColor(), 0);
    DrawSprite(sheet, 1, 0, 0, 1, 0, 0, 0.5f, 0.5f, 1, 1, stColor(), 0);
    // Counted after queueing, so any image made while flushing would raise the count.
    const int live = kit::LiveImageCount();
    const auto& log = Flush();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].image, image->m_Frames[0]);
    EXPECT_EQ(log[1].image, sheet->m_Sheets[0]);
    EXPECT_EQ(kit::LiveImageCount(), live);
    int w = 0, h = 0;
    // Both handles still answer their size after the flush.
    EXPECT_EQ(GetImageSize(image->m_Frames[0], &w, &h), 0);
    EXPECT_EQ(GetImageSize(sheet->m_Sheets[0], &w, &h), 0);
}

TEST_F(DrawQueueTest, ARequestOfASetReleasedSinceItWasQueuedDrawsNothing) {
    DrawSprite(sheet, 1, 0, 0, 1, 0, 0, 0.5f, 0.5f, 1, 1, stColor(), 0);
    DrawImage(image, {0, 0, 4, 4}, {0, 0, 4, 4}, 1, 0, 0.5f, 0.5f, stColor(), 0);
    ReleaseSpriteSet(sheet);
    ReleaseSpriteSet(image);
    const auto& log = Flush();
    // The one record is the image request, drawn with handle -1.
    ASSERT_EQ(log.size(), 1u);  // the sprite frame has no table left to read
    EXPECT_EQ(log[0].image, -1);
}

TEST_F(DrawQueueTest, RequestsOfAnUnknownKindSetTheStateButDrawNothing) {
    stDrawRequest r;
    // Kind 2 matches neither an image nor a sprite request.
    r.m_Kind = 2;
    r.m_Set = image;
    r.m_Color = stColor(99, 1, 2, 3).m_Argb;
    ExecuteDrawRequest(r);
    EXPECT_TRUE(headless::DrawLog().empty());
    // The next quad shows the unknown request still set alpha 99 and the green tint 2.
    DrawImageQuad(0, 0, 0, 0, 0, 0, 0, 0, -1, 1);
    EXPECT_EQ(headless::DrawLog().back().blendParam, 99);
    EXPECT_EQ(headless::DrawLog().back().tintG, 2);
}

TEST_F(DrawQueueTest, CircleGaugeSweepsARectangleOfTheMainSetOffsetButNotScaled) {
    CSpriteSet* main = g_SpriteSets[SPR_MAIN_SET].get();
    // Priority CIRCLE_GAUGE_PRIORITY and the main set are implied; nothing is queued while that
    // set has no image.
    DrawCircleGauge(100, 50, {0, 0, 4, 4}, stColor(), 75, 25);
    EXPECT_TRUE(g_DrawQueue.empty());  // the main set is empty

    // Filter 1 and blend kind 2, which give the record's filter 1 and mode 2 below.
    LoadSpriteSet((dir / "sheet.png").u16string(), main, 1, 2);
    g_ScreenScale = 2;
    g_ScreenOffsetX = 10.5f;
    g_ScreenOffsetY = 20;
    // A zero width, a zero height or a zero alpha each leave the queue unchanged.
    DrawCircleGauge(100, 50, {0, 0, 0, 4}, stColor(), 75, 25);
    DrawCircleGauge(100, 50, {0, 0, 4, 0}, stColor(), 75, 25);
    DrawCircleGauge(100, 50, {0, 0, 4, 4}, stColor(0, 255, 255, 255), 75, 25);
    EXPECT_TRUE(g_DrawQueue.empty());

    // The source x of 8.9 is recorded as 8.
    DrawCircleGauge(100, 50, {8.9f, 2, 16, 8}, stColor(255, 200, 100, 50), 75, 25);
    DrawCircleGauge(100, 50, {0, 0, 4, 4}, stColor(), 0, 0);  // queued; the kit draws nothing
    ASSERT_EQ(g_DrawQueue.size(), 2u);
    EXPECT_EQ(g_DrawQueue[0].m_Priority, CIRCLE_GAUGE_PRIORITY);
    EXPECT_EQ(g_DrawQueue[0].m_Set, main);
    const auto& log = Flush();
    ASSERT_EQ(log.size(), 1u);
    const auto& r = log[0];
    EXPECT_EQ(r.kind, headless::stDrawRecord::Sweep);
    // Position plus offset only, without the screen scale: 100 + 10.5 truncates to 110 and 50 + 20
    // gives 70.
    EXPECT_EQ(r.x1, 110);
    EXPECT_EQ(r.y1, 70);
    EXPECT_EQ(r.endPercent, 75);
    EXPECT_EQ(r.startPercent, 25);
    EXPECT_EQ(r.filter, 1);
    EXPECT_EQ(r.blendMode, 2);
    EXPECT_EQ(r.tintG, 100);
    ExpectSource(r, {8, 2, 16, 8}, "gauge");
}

}  // namespace draw_queue_test
