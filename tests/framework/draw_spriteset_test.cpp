// Sprite sets: what each loader leaves in a set, who gives each handle back (the set, the
// load list or the graphic cache), the cutting of sheet frames, and the draw calls' checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/draw/SpriteSet.h"
#include "framework/resource/GraphCache.h"
#include "framework/resource/LoadList.h"
#include "platform/Kit.h"
#include "platform/headless/HeadlessKit.h"
#include "sprites/SpriteSetId.h"
#include "support/ImageBuilder.h"
#include "support/TempDir.h"

using Dorvik::Resource::AsyncLoadResourceList;

namespace draw_spriteset_test {

// The kit handles a set holds, in order.
std::vector<int> Handles(const std::vector<cSetImage>& images) {
    return std::vector<int>(images.begin(), images.end());
}

bool Live(int handle) {
    int w = 0, h = 0;
    return handle != -1 && GetImageSize(handle, &w, &h) == 0;
}

struct SpriteSetTest : ::testing::Test {
    void SetUp() override {
        headless::Reset();
        CreateSpriteSets(SPRITE_SET_COUNT);
        dir.WriteFile("a.png", testsupport::EncodePng(testsupport::PatternImage(8, 4)));
        dir.WriteFile("sheet0.png", testsupport::EncodePng(testsupport::PatternImage(32, 16)));
        a = (dir / "a.png").u16string();
        sheet0 = (dir / "sheet0.png").u16string();
        missing = (dir / "missing.png").u16string();
        images[0] = sheet0.c_str();
        images[1] = missing.c_str();
        table = {"test", frames, images};
    }
    void TearDown() override { DestroySpriteSets(); }

    CSpriteSet* Set(int slot) { return g_SpriteSets[slot].get(); }

    testsupport::TempDir dir;
    std::u16string a, sheet0, missing;
    // Frames 0 and 2 lie on the first sheet, frame 1 on the second, which does not exist.
    stSpriteFrame frames[3] = {
        {0, 0, 8, 8, 0, 0, 8, 8, 0, 0},
        {0, 0, 4, 4, 0, 0, 4, 4, 1, 0},
        {8, 4, 6, 5, 1, 2, 10, 10, 0, 0},
    };
    const char16_t* images[2] = {};
    stSpriteSheetDef table{};
};

TEST_F(SpriteSetTest, ANewSetIsEmpty) {
    CSpriteSet set;
    EXPECT_TRUE(set.m_Frames.empty());
    EXPECT_EQ(Handles(set.m_Sheets), std::vector<int>{-1});
    EXPECT_EQ(set.m_SheetDef, nullptr);
    EXPECT_EQ(set.m_Smooth, 0);
    EXPECT_EQ(set.m_BlendKind, 0);
    EXPECT_EQ(g_SpriteSets.size(), size_t(SPRITE_SET_COUNT));
}

// Two sets of one path share the cached handle; each release gives one reference back, so
// the other set still draws, and the path loads afresh once nobody holds it.
TEST_F(SpriteSetTest, LoadedImagesShareTheCachedHandleAndGiveTheirReferenceBack) {
    EXPECT_TRUE(LoadSpriteSet(a, Set(1), 1, 1));
    EXPECT_TRUE(LoadSpriteSet(a, Set(2), 0, 2));
    const int handle = Set(1)->m_Frames.at(0);
    ASSERT_TRUE(Live(handle));
    EXPECT_EQ(Handles(Set(2)->m_Frames), std::vector<int>{handle});
    EXPECT_EQ(Set(1)->m_SheetDef, nullptr);
    EXPECT_EQ(Set(1)->m_Smooth, 1);
    EXPECT_EQ(Set(2)->m_BlendKind, 2);

    // Released twice: the second release must not give back the other set's reference.
    ReleaseSpriteSet(1);
    ReleaseSpriteSet(1);
    EXPECT_TRUE(Set(1)->m_Frames.empty());
    EXPECT_EQ(Set(1)->m_BlendKind, 1);  // kept through a release
    ASSERT_TRUE(Live(handle));
    DrawImage(Set(2), {0, 0, 8, 4}, {0, 0, 8, 4}, 10, 0, 0.5f, 0.5f, stColor(), 0);
    FlushDrawQueue();
    ASSERT_EQ(headless::DrawLog().size(), 1u);
    EXPECT_EQ(headless::DrawLog()[0].srcW, 8);  // drawn from the live picture

    ReleaseSpriteSet(2);
    EXPECT_FALSE(Live(handle));
    LoadSpriteSet(a, Set(3), 0, 1);
    EXPECT_TRUE(Live(Set(3)->m_Frames.at(0)));
}

TEST_F(SpriteSetTest, ALoadedImageOutlivesAQueuedOneOfTheSamePath) {
    AsyncLoadResourceList list;
    LoadSpriteSet(a, Set(1), 0, 1);
    QueueSpriteSetImage(list, a, Set(2), 0, 1);
    const int handle = Set(1)->m_Frames.at(0);
    EXPECT_EQ(Handles(Set(2)->m_Frames), std::vector<int>{handle});
    EXPECT_TRUE(list.IsLoaded());
    list.Finish();
    EXPECT_TRUE(Set(2)->m_Frames.empty());  // the list's release empties the set
    EXPECT_TRUE(Live(handle));
    ReleaseSpriteSet(1);
    EXPECT_FALSE(Live(handle));
}

TEST_F(SpriteSetTest, AQueuedImageIsGivenBackByItsList) {
    AsyncLoadResourceList list;
    QueueSpriteSetImage(list, a, Set(5), 1, 6);
    const int handle = Set(5)->m_Frames.at(0);
    ASSERT_EQ(list.Entries().size(), 1u);
    EXPECT_EQ(list.Entries()[0].m_Handle, handle);
    ReleaseSpriteSet(5);  // a screen dropping the picture leaves the list's reference alone
    EXPECT_TRUE(Live(handle));
    list.Finish();
    EXPECT_FALSE(Live(handle));
}

TEST_F(SpriteSetTest, AnImageThatDoesNotLoadLeavesAFailedFrameThatDrawsNothing) {
    EXPECT_TRUE(LoadSpriteSet(missing, Set(1), 0, 1));
    EXPECT_EQ(Handles(Set(1)->m_Frames), std::vector<int>{-1});
    DrawImage(Set(1), {0, 0, 4, 4}, {0, 0, 4, 4}, 1, 0, 0.5f, 0.5f, stColor(), 0);
    EXPECT_EQ(g_DrawQueue.size(), 1u);  // queued, as the set has a frame
    FlushDrawQueue();
    ASSERT_EQ(headless::DrawLog().size(), 1u);
    EXPECT_EQ(headless::DrawLog()[0].image, -1);
    ReleaseSpriteSet(1);
    EXPECT_TRUE(Set(1)->m_Frames.empty());
}

TEST_F(SpriteSetTest, OnlyTheFirst1023CharactersOfALoadedPathCount) {
    // Extra separators pad the path to exactly 1023 characters; what follows is cut off.
    std::u16string padded = dir.Path().u16string();
    padded += std::u16string(1023 - padded.size() - 6, u'/') + u"/a.png";
    ASSERT_EQ(padded.size(), 1023u);
    LoadSpriteSet(padded + u"-and-more", Set(1), 0, 1);
    EXPECT_TRUE(Live(Set(1)->m_Frames.at(0)));
}

TEST_F(SpriteSetTest, SheetFramesAreCutWhenTheirSheetLoadsAndStayEmptyOnAMissingSheet) {
    EnableAsyncLoading(1);
    AsyncLoadResourceList list;
    EXPECT_TRUE(QueueSpriteSetSheets(list, table, Set(7), 1, 7));
    CSpriteSet& set = *Set(7);
    EXPECT_EQ(set.m_SheetDef, &table);
    EXPECT_EQ(set.m_Sheets.size(), 2u);
    EXPECT_EQ(Handles(set.m_Frames), (std::vector<int>{-1, -1, -1}));
    ASSERT_EQ(list.Entries().size(), 2u);

    EXPECT_FALSE(list.IsLoaded());  // the sheet loads at the next frame
    EXPECT_EQ(set.m_Frames[0], -1);
    PumpMessages();
    EXPECT_TRUE(list.IsLoaded());

    struct Cut { int frame, x, y, w, h; };
    for (const Cut& c : {Cut{0, 0, 0, 8, 8}, Cut{2, 8, 4, 6, 5}}) {
        kit::stImageView view;
        ASSERT_TRUE(kit::GetImagePixels(set.m_Frames[c.frame], view)) << c.frame;
        EXPECT_EQ(view.x, c.x);
        EXPECT_EQ(view.y, c.y);
        EXPECT_EQ(view.width, c.w);
        EXPECT_EQ(view.height, c.h);
    }
    EXPECT_EQ(set.m_Frames[1], -1);

    // The frame on the missing sheet still queues, and draws nothing.
    DrawSprite(&set, 1, 10, 10, 5, 0, 0, 0.5f, 0.5f, 1, 1, stColor(), 1);
    DrawSprite(&set, 0, 10, 10, 4, 0, 0, 0.5f, 0.5f, 1, 1, stColor(), 1);
    ASSERT_EQ(g_DrawQueue.size(), 2u);
    FlushDrawQueue();
    const auto& log = headless::DrawLog();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].image, -1);
    EXPECT_EQ(log[0].pixels, nullptr);
    EXPECT_NE(log[1].pixels, nullptr);
    list.Finish();
}

TEST_F(SpriteSetTest, AFailedSheetLoadCutsNothing) {
    AsyncLoadResourceList list;
    QueueSpriteSetSheets(list, table, Set(7), 0, 6);
    SheetLoadedCallback(Set(7), 0, false);
    EXPECT_EQ(Handles(Set(7)->m_Frames), (std::vector<int>{-1, -1, -1}));
    SheetLoadedCallback(Set(7), 5, true);  // no such sheet
    EXPECT_EQ(Handles(Set(7)->m_Frames), (std::vector<int>{-1, -1, -1}));
    list.Finish();
}

// The set's sub-images must be gone before the cache deletes the sheet they share pixels
// with: the list runs each entry's release callback before giving its handle back.
TEST_F(SpriteSetTest, ReleasingTheListEmptiesTheSetBeforeTheSheetGoesBackToTheCache) {
    std::vector<int> subImages;
    bool sheetReleased = false;
    CSpriteSet* set = Set(9);
    // The test takes the first reference, so the cache entry carries its release callback.
    const int sheet = AcquireCachedGraph(
        LoadGraphForCache,
        [&](int handle) {
            sheetReleased = true;
            EXPECT_TRUE(set->m_Frames.empty());
            for (int sub : subImages) EXPECT_FALSE(Live(sub));
            DeleteGraphForCache(handle);
        },
        sheet0);
    AsyncLoadResourceList list;
    QueueSpriteSetSheets(list, table, set, 0, 6);
    ASSERT_EQ(set->m_Sheets.at(0), sheet);
    ReleaseCachedGraph(sheet);  // the list now holds the last reference
    EXPECT_TRUE(list.IsLoaded());
    subImages = {set->m_Frames[0], set->m_Frames[2]};
    for (int sub : subImages) ASSERT_TRUE(Live(sub));

    list.Finish();
    EXPECT_TRUE(sheetReleased);
    EXPECT_TRUE(set->m_Frames.empty());
    EXPECT_TRUE(set->m_Sheets.empty());
    EXPECT_EQ(set->m_SheetDef, nullptr);
    EXPECT_FALSE(Live(sheet));
}

TEST_F(SpriteSetTest, LoadingASetAgainReleasesItsSubImagesAndKeepsTheListsSheets) {
    AsyncLoadResourceList list;
    QueueSpriteSetSheetsSlot(7, list, table, 0, 6);
    EXPECT_EQ(Set(7)->m_SheetDef, &table);
    list.IsLoaded();
    const int sub = Set(7)->m_Frames[0];
    const int sheet = Set(7)->m_Sheets[0];
    ASSERT_TRUE(Live(sub));
    LoadSpriteSet(a, Set(7), 0, 1);
    EXPECT_FALSE(Live(sub));
    EXPECT_TRUE(Live(sheet));  // the list's
    EXPECT_EQ(Set(7)->m_Frames.size(), 1u);
    list.Finish();
    EXPECT_FALSE(Live(sheet));
}

TEST_F(SpriteSetTest, DrawCallsQueueNothingForAnEmptySetAFullyTransparentColourOrABadRectangle) {
    LoadSpriteSet(a, Set(1), 0, 1);
    const stDrawRect src{0, 0, 8, 4};
    struct Case {
        const char* what;
        CSpriteSet* set;
        stDrawRect source, destination;
        stColor colour;
        size_t queued;
    };
    const Case cases[] = {
        {"plain", Set(1), src, {0, 0, 8, 4}, stColor(), 1},
        {"empty set", Set(2), src, {0, 0, 8, 4}, stColor(), 0},
        {"no set", nullptr, src, {0, 0, 8, 4}, stColor(), 0},
        {"white, alpha 0", Set(1), src, {0, 0, 8, 4}, stColor(0, 255, 255, 255), 0},
        {"alpha 256 wraps to 0", Set(1), src, {0, 0, 8, 4}, stColor(256, 255, 255, 255), 0},
        {"source width 0", Set(1), {0, 0, 0, 4}, {0, 0, 8, 4}, stColor(), 0},
        {"source height -1", Set(1), {0, 0, 8, -1}, {0, 0, 8, 4}, stColor(), 0},
        {"destination height 0", Set(1), src, {0, 0, 8, 0}, stColor(), 0},
        {"destination width 0", Set(1), src, {0, 0, 0, 4}, stColor(), 1},
        {"destination width -8", Set(1), src, {0, 0, -8, 4}, stColor(), 1},
    };
    for (const Case& c : cases) {
        ClearDrawQueue();
        DrawImage(c.set, c.source, c.destination, 1, 0, 0.5f, 0.5f, c.colour, 0);
        EXPECT_EQ(g_DrawQueue.size(), c.queued) << c.what;
    }
}

TEST_F(SpriteSetTest, DrawSpriteChecksTheFrameIndexAgainstTheSet) {
    AsyncLoadResourceList list;
    QueueSpriteSetSheets(list, table, Set(7), 0, 6);
    struct Case { int frame; stColor colour; size_t queued; };
    const Case cases[] = {
        {0, stColor(), 1}, {2, stColor(), 1},
        {3, stColor(), 0},   // the frame count
        {-1, stColor(), 0},
        {0, stColor(0, 255, 255, 255), 0},
    };
    for (const Case& c : cases) {
        ClearDrawQueue();
        DrawSprite(Set(7), c.frame, 0, 0, 1, 0, 0, 0.5f, 0.5f, 1, 1, c.colour, 1);
        EXPECT_EQ(g_DrawQueue.size(), c.queued) << c.frame;
    }
    ClearDrawQueue();
    DrawSprite(Set(8), 0, 0, 0, 1, 0, 0, 0.5f, 0.5f, 1, 1, stColor(), 1);  // empty set
    EXPECT_TRUE(g_DrawQueue.empty());
    list.Finish();
}

// Without a sheet table the whole image is the source and the image size times the scale
// the destination, at the position; clip fractions and centring do not apply.
TEST_F(SpriteSetTest, DrawSpriteOfAWholeImageDrawsAllOfItScaledAtThePosition) {
    LoadSpriteSet(a, Set(1), 0, 1);
    DrawSprite(Set(1), 0, 100, 50, 9, 0, 1, 0.5f, 0.5f, 2, 3, stColor(200, 1, 2, 3), 1, 0.5f, 0.5f, 0.5f, 0.5f);
    ASSERT_EQ(g_DrawQueue.size(), 1u);
    const stDrawRequest& r = g_DrawQueue[0];
    EXPECT_EQ(r.m_Kind, DRAW_IMAGE_RECT);
    EXPECT_EQ(r.m_Priority, 9);
    EXPECT_EQ(r.m_Color, stColor(200, 1, 2, 3).m_Argb);
    EXPECT_EQ(r.m_Flip, 1);
    EXPECT_EQ(r.m_Source.x, 0);
    EXPECT_EQ(r.m_Source.w, 8);
    EXPECT_EQ(r.m_Source.h, 4);
    EXPECT_EQ(r.m_Destination.x, 100);
    EXPECT_EQ(r.m_Destination.y, 50);
    EXPECT_EQ(r.m_Destination.w, 16);
    EXPECT_EQ(r.m_Destination.h, 12);
    DrawSprite(Set(1), 1, 0, 0, 1, 0, 0, 0.5f, 0.5f, 1, 1, stColor(), 1);
    EXPECT_EQ(g_DrawQueue.size(), 1u);  // frame 1 is past the single frame
}

TEST_F(SpriteSetTest, DrawSpriteOfAWholeImageStillLoadingQueuesNothing) {
    EnableAsyncLoading(1);
    LoadSpriteSet(a, Set(1), 0, 1);
    DrawSprite(Set(1), 0, 0, 0, 1, 0, 0, 0.5f, 0.5f, 1, 1, stColor(), 0);
    EXPECT_TRUE(g_DrawQueue.empty());
    PumpMessages();
    DrawSprite(Set(1), 0, 0, 0, 1, 0, 0, 0.5f, 0.5f, 1, 1, stColor(), 0);
    EXPECT_EQ(g_DrawQueue.size(), 1u);
}

TEST_F(SpriteSetTest, WrappersFillInTheirFixedValues) {
    LoadSpriteSet(a, Set(3), 0, 1);
    AsyncLoadResourceList list;
    QueueSpriteSetSheets(list, table, Set(7), 0, 6);
    const stDrawRect src{0, 0, 8, 4}, dst{1, 2, 8, 4};
    const stColor c(255, 10, 20, 30);
    DrawImageSlot(3, src, dst, 11, c);
    DrawImagePlain(Set(3), src, dst, 12, c, 2);
    DrawImageSlotEx(3, src, dst, 13, 500, 0.1f, 0.2f, c, 3);
    DrawSpriteSlot(7, 2, 5, 6, 14, 2, 3, c, 1, 0.1f, 0.2f, 0.7f, 0.8f);
    DrawSpritePlain(Set(7), 2, 5, 6, 15, 2, 3, c, 0);
    DrawSpriteSlotEx(7, 2, 5, 6, 16, 700, 1, 0.1f, 0.2f, 2, 3, c, 1, 0.1f, 0.2f, 0.7f, 0.8f);
    DrawImageSlot(SPRITE_SET_COUNT, src, dst, 17, c);  // outside the table
    DrawSpriteSlot(-1, 0, 0, 0, 18, 1, 1, c, 0);
    ASSERT_EQ(g_DrawQueue.size(), 6u);
    struct Expect { int kind; CSpriteSet* set; int priority, angle, flip; };
    const Expect expect[] = {
        {DRAW_IMAGE_RECT, Set(3), 11, 0, 0},   {DRAW_IMAGE_RECT, Set(3), 12, 0, 2},
        {DRAW_IMAGE_RECT, Set(3), 13, 500, 3}, {DRAW_SPRITE_FRAME, Set(7), 14, 0, 0},
        {DRAW_SPRITE_FRAME, Set(7), 15, 0, 0}, {DRAW_SPRITE_FRAME, Set(7), 16, 700, 1},
    };
    for (int i = 0; i < 6; ++i) {
        const stDrawRequest& r = g_DrawQueue[i];
        EXPECT_EQ(r.m_Kind, expect[i].kind) << i;
        EXPECT_EQ(r.m_Set, expect[i].set) << i;
        EXPECT_EQ(r.m_Priority, expect[i].priority) << i;
        EXPECT_EQ(r.m_Angle, expect[i].angle) << i;
        EXPECT_EQ(r.m_Flip, expect[i].flip) << i;
        EXPECT_EQ(r.m_Color, c.m_Argb) << i;
    }
    const stDrawRequest& sprite = g_DrawQueue[3];
    EXPECT_EQ(sprite.m_Frame, 2);
    EXPECT_EQ(sprite.m_X, 5);
    EXPECT_EQ(sprite.m_ScaleY, 3);
    EXPECT_EQ(sprite.m_Centred, 1);
    EXPECT_FLOAT_EQ(sprite.m_ClipRight, 0.7f);
    EXPECT_EQ(g_DrawQueue[4].m_ClipLeft, 0);  // no clip by default
    EXPECT_EQ(g_DrawQueue[4].m_ClipBottom, 1);
    EXPECT_EQ(g_DrawQueue[4].m_Centred, 0);
    list.Finish();
}

}  // namespace draw_spriteset_test
