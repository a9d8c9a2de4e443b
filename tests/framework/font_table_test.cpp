// The font table and its factory: LoadFont's slot handling, its loading mode, and drawing
// through a slot.
#include <gtest/gtest.h>

#include "font_fixture.h"
#include "framework/draw/DrawQueue.h"
#include "framework/font/FontTable.h"
#include "platform/Kit.h"

namespace font_table_test {

// SetUp creates the table before writing the font file and clears the draw queue, so each test
// counts only its own draws. TearDown destroys the table, so every test starts from empty slots.
struct FontTableTest : ::testing::Test, fonttest::FontFixture {
    void SetUp() override {
        CreateFontTable();
        dir.WriteFile("font.nfq", fonttest::StandardFont().Build());
        g_DrawQueue.clear();
    }
    void TearDown() override {
        DestroyFontTable();
        g_DrawQueue.clear();
    }
};

// GetFontSlot returns the address of a slot only for indexes 0 to 9 and nullptr outside that
// range. Passing that null to LoadFont makes it fail.
TEST_F(FontTableTest, TheTableHasTenEmptySlots) {
    ASSERT_EQ(g_Fonts.size(), size_t(FONT_SLOTS));
    for (auto* font : g_Fonts) EXPECT_EQ(font, nullptr);
    EXPECT_EQ(GetFontSlot(0), &g_Fonts[0]);
    EXPECT_EQ(GetFontSlot(9), &g_Fonts[9]);
    EXPECT_EQ(GetFontSlot(10), nullptr);
    EXPECT_EQ(GetFontSlot(-1), nullptr);
}

// The loop runs with background loading first off, then on. Either way the first page frame is
// usable at once, since GetImageSize returns 0, and afterwards background loading reads 1 even
// when it started at 0.
TEST_F(FontTableTest, LoadFontStoresTheFontWithTgaPagesAndLeavesBackgroundLoadingOn) {
    for (int before : {0, 1}) {
        EnableAsyncLoading(before);
        ASSERT_TRUE(LoadFont(path.c_str(), GetFontSlot(0)));
        ASSERT_NE(g_Fonts[0], nullptr);
        EXPECT_EQ(g_Fonts[0]->GetFontSize(), 24);
        EXPECT_FALSE(g_Fonts[0]->m_Pages[0].m_Frames.empty());
        int w = 0, h = 0;
        EXPECT_EQ(GetImageSize(g_Fonts[0]->m_Pages[0].m_Frames[0], &w, &h), 0) << "loaded at once";
        EXPECT_EQ(IsAsyncLoadingEnabled(), 1);
    }
}

// The failed load deletes the font that was already in slot 3 instead of keeping it. A null slot
// pointer also returns false.
TEST_F(FontTableTest, AFailedLoadDeletesTheOldFontAndLeavesTheSlotEmpty) {
    ASSERT_TRUE(LoadFont(path.c_str(), GetFontSlot(3)));
    EXPECT_FALSE(LoadFont((dir / "missing.nfq").u16string().c_str(), GetFontSlot(3)));
    EXPECT_EQ(g_Fonts[3], nullptr);
    EXPECT_EQ(IsAsyncLoadingEnabled(), 1);
    EXPECT_FALSE(LoadFont(path.c_str(), nullptr));
}

// A font whose page image is missing used to load and draw nothing visible; now it does not load.
TEST_F(FontTableTest, AFontWithoutItsPageImageDoesNotLoad) {
    dir.WriteFile("nopage.nfq", fonttest::StandardFont().Build());
    EXPECT_FALSE(LoadFont((dir / "nopage.nfq").u16string().c_str(), GetFontSlot(1)));
    EXPECT_EQ(g_Fonts[1], nullptr);
}

// An empty slot, indexes 10 and -1, and a null slot pointer all queue nothing. "AB" in slot 0
// queues one entry per glyph. The second glyph starts at x = 100 + 12 = 112, while priority and
// colour pass through unchanged.
TEST_F(FontTableTest, DrawFontTextDrawsTheSlotsFontAndNothingForAnEmptySlot) {
    ASSERT_TRUE(LoadFont(path.c_str(), GetFontSlot(0)));
    DrawFontText(2, u"AB", 0, 0, 0, stColor());
    DrawFontText(10, u"AB", 0, 0, 0, stColor());
    DrawFontText(-1, u"AB", 0, 0, 0, stColor());
    DrawFontTextWith(nullptr, u"AB", 0, 0, 0, stColor());
    EXPECT_TRUE(g_DrawQueue.empty());

    DrawFontText(0, u"AB", 100, 50, 33267, stColor(0xFF102030u));
    ASSERT_EQ(g_DrawQueue.size(), 2u);
    EXPECT_FLOAT_EQ(g_DrawQueue[1].m_Destination.x, 112);
    EXPECT_EQ(g_DrawQueue[1].m_Priority, 33267);
    EXPECT_EQ(g_DrawQueue[1].m_Color, 0xFF102030u);
    DrawFontTextWith(GetFontSlot(0), u"A", 0, 0, 0, stColor());
    EXPECT_EQ(g_DrawQueue.size(), 3u);
}

// DeleteFont empties only the slot it names and ignores 11. DestroyFontTable leaves g_Fonts with
// no slots at all, not ten null ones.
TEST_F(FontTableTest, DeleteFontEmptiesOneSlot) {
    ASSERT_TRUE(LoadFont(path.c_str(), GetFontSlot(0)));
    ASSERT_TRUE(LoadFont(path.c_str(), GetFontSlot(2)));
    DeleteFont(0);
    DeleteFont(11);
    EXPECT_EQ(g_Fonts[0], nullptr);
    EXPECT_NE(g_Fonts[2], nullptr);
    DestroyFontTable();
    EXPECT_TRUE(g_Fonts.empty());
}

}  // namespace font_table_test
