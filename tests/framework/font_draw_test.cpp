// Font text drawing: where the proportional and the spaced layouts put each character, what
// the two measurings answer (and where they differ from the drawing), the single-glyph
// operations, and surrogate pairs in every walk.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "font_fixture.h"
#include "framework/draw/DrawQueue.h"
#include "framework/draw/SpriteSet.h"
#include "platform/Kit.h"

using Dorvik::CFontSprite2D;
using fonttest::kBlank;
using fonttest::kKana;
using fonttest::kLatinBlank;

namespace font_draw_test {

struct FontDrawTest : ::testing::Test, fonttest::FontFixture {
    void SetUp() override {
        font = Make(fonttest::StandardFont());
        ASSERT_TRUE(font);
        g_DrawQueue.clear();
    }
    void TearDown() override { g_DrawQueue.clear(); }

    // The destination x of each queued request, in order.
    std::vector<float> Xs() const {
        std::vector<float> xs;
        for (const auto& r : g_DrawQueue) xs.push_back(r.m_Destination.x);
        return xs;
    }

    std::unique_ptr<CFontSprite2D> font;
};

TEST_F(FontDrawTest, DrawTextQueuesOnePlainImagePerVisibleCharacter) {
    font->DrawText(u"A\nB", 100, 50, 1234, stColor(0x80FF2010u));
    ASSERT_EQ(g_DrawQueue.size(), 2u);
    const stDrawRequest& a = g_DrawQueue[0];
    EXPECT_EQ(a.m_Kind, DRAW_IMAGE_RECT);
    EXPECT_EQ(a.m_Set, &font->m_Pages[0]);
    EXPECT_EQ(a.m_Priority, 1234);
    EXPECT_EQ(a.m_Color, 0x80FF2010u);
    EXPECT_EQ(a.m_Angle, 0);
    EXPECT_EQ(a.m_Flip, 0);
    EXPECT_FLOAT_EQ(a.m_Source.x, 0);
    EXPECT_FLOAT_EQ(a.m_Source.w, 10);
    EXPECT_FLOAT_EQ(a.m_Source.h, 20);
    EXPECT_FLOAT_EQ(a.m_Destination.x, 101);
    EXPECT_FLOAT_EQ(a.m_Destination.y, 50);
    EXPECT_FLOAT_EQ(a.m_Destination.w, 10);
    EXPECT_FLOAT_EQ(a.m_Destination.h, 20);
    const stDrawRequest& b = g_DrawQueue[1];
    EXPECT_FLOAT_EQ(b.m_Source.x, 12);
    EXPECT_FLOAT_EQ(b.m_Source.w, 8);
    EXPECT_FLOAT_EQ(b.m_Destination.x, 101);
    EXPECT_FLOAT_EQ(b.m_Destination.y, 74);
}

// Where B lands after A (pen 111 from 100) and the characters between them.
TEST_F(FontDrawTest, DrawTextMovesThePenByGlyphWidthAndControlCharacters) {
    const std::u16string blank(1, kBlank);
    struct Case {
        std::u16string between;
        float x, y;
    } cases[] = {
        {u"", 112, 50},
        {u"\t", 112 + 96, 50},
        {u"\b", 112 - 24, 50},
        {u" ", 112 + 12, 50},
        {blank, 112 + 12, 50},      // a blank: half the cell
        {u"Z", 112, 50},            // no glyph: no move
        {u"\r\n", 101, 98},         // CR LF: two lines
        {u"\r", 101, 74},
    };
    for (const auto& c : cases) {
        g_DrawQueue.clear();
        font->DrawText((u"A" + c.between + u"B").c_str(), 100, 50, 0, stColor());
        ASSERT_EQ(g_DrawQueue.size(), 2u);
        EXPECT_FLOAT_EQ(g_DrawQueue[1].m_Destination.x, c.x);
        EXPECT_FLOAT_EQ(g_DrawQueue[1].m_Destination.y, c.y);
    }
}

// An odd cell: a space moves 12.5 and the position is truncated when drawn, so two spaces
// move exactly 25.
TEST_F(FontDrawTest, DrawTextKeepsHalfPixelsOfSpacesUntilItDraws) {
    auto odd = Make(fonttest::StandardFont(25));
    ASSERT_TRUE(odd);
    odd->DrawText(u"A B  B", 100, 0, 0, stColor());
    EXPECT_EQ(Xs(), (std::vector<float>{101, 124, 124 + 9 + 25}));
    // Negative pens truncate toward zero.
    g_DrawQueue.clear();
    odd->DrawText(u" \b\bA", 0, 0, 0, stColor());  // 12.5 - 50 = -37.5
    EXPECT_EQ(Xs(), (std::vector<float>{-37 + 1}));
}

TEST_F(FontDrawTest, DrawTextSpacedUsesTheCellWithSpacingAndHalfWidthLatin) {
    font->SetSpacing(2);
    const std::u16string kana(1, kKana), blank(1, kBlank), latinBlank(1, kLatinBlank);
    // Each case: what comes between A (drawn at 100 + x offset 1) and B (x offset 2).
    struct Case {
        std::u16string between;
        float bx;
    } cases[] = {
        {u"", 100 + 13 + 2},
        {kana, 100 + 13 + 26 + 2},
        {u" ", 100 + 13 + 13 + 2},
        {u"\t", 100 + 13 + 104 + 2},
        {u"\b", 100 + 13 - 26 + 2},
        // A blank moves by the size alone, without the spacing (measuring adds it), and
        // a Latin one is not halved.
        {blank, 100 + 13 + 24 + 2},
        {latinBlank, 100 + 13 + 24 + 2},
        {blank + blank, 100 + 13 + 48 + 2},
        {u"Z", 100 + 13 + 2},
    };
    for (const auto& c : cases) {
        g_DrawQueue.clear();
        font->DrawTextSpaced((u"A" + c.between + u"B").c_str(), 100, 50, 7, stColor());
        ASSERT_GE(g_DrawQueue.size(), 2u);
        EXPECT_FLOAT_EQ(g_DrawQueue.front().m_Destination.x, 101);
        EXPECT_FLOAT_EQ(g_DrawQueue.back().m_Destination.x, c.bx);
        EXPECT_FLOAT_EQ(g_DrawQueue.back().m_Destination.y, 50);
    }
    // The kana itself: drawn at the pen plus its x offset 0, with its own size.
    g_DrawQueue.clear();
    font->DrawTextSpaced((u"A" + kana).c_str(), 100, 50, 7, stColor());
    ASSERT_EQ(g_DrawQueue.size(), 2u);
    EXPECT_FLOAT_EQ(g_DrawQueue[1].m_Destination.x, 113);
    EXPECT_FLOAT_EQ(g_DrawQueue[1].m_Destination.w, 20);
    EXPECT_FLOAT_EQ(g_DrawQueue[1].m_Destination.h, 22);
}

TEST_F(FontDrawTest, DrawTextSpacedNewLineStepsBySizeAndHalfCellCanBeTurnedOff) {
    font->SetSpacing(2);
    font->DrawTextSpaced(u"A\nB", 100, 50, 0, stColor());
    ASSERT_EQ(g_DrawQueue.size(), 2u);
    EXPECT_FLOAT_EQ(g_DrawQueue[1].m_Destination.x, 102);
    EXPECT_FLOAT_EQ(g_DrawQueue[1].m_Destination.y, 74);  // the size, not size + spacing

    g_DrawQueue.clear();
    font->DisableHalfCell();
    EXPECT_FALSE(font->m_HalfCell);
    font->DrawTextSpaced(u"AB", 100, 50, 0, stColor());
    EXPECT_EQ(Xs(), (std::vector<float>{101, 100 + 26 + 2}));
}

TEST_F(FontDrawTest, MeasureTextAnswersThePenAfterTheText) {
    auto odd = Make(fonttest::StandardFont(25));
    ASSERT_TRUE(odd);
    const std::u16string blank(1, kBlank);
    struct Case {
        CFontSprite2D* f;
        std::u16string text;
        float x, y;
    } cases[] = {
        {font.get(), u"AB", 100 + 11 + 9, 50},
        {font.get(), u"A\nB", 100 + 9, 74},
        {font.get(), u"ZZZ", 100, 50},           // nothing found: the start point
        {font.get(), u"", 100, 50},
        {font.get(), blank, 112, 50},
        {font.get(), u"A\tB\b", 100 + 11 + 96 + 9 - 24, 50},
        {font.get(), u"\U0001F600", 117, 50},     // one character of two units
        {odd.get(), u" ", 112, 50},              // a space: size / 2 in whole pixels (drawing moves 12.5)
        {odd.get(), u"  ", 124, 50},
    };
    for (const auto& c : cases) {
        const Dorvik::stFontPoint p = c.f->MeasureText(c.text.c_str(), 100, 50);
        EXPECT_FLOAT_EQ(p.x, c.x);
        EXPECT_FLOAT_EQ(p.y, c.y);
    }
}

TEST_F(FontDrawTest, MeasureTextSpacedStepsLinesByTheCellAndBlanksByAWholeCell) {
    font->SetSpacing(2);
    const std::u16string kana(1, kKana), latinBlank(1, kLatinBlank);
    struct Case {
        std::u16string text;
        float x, y;
    } cases[] = {
        {u"A", 113, 50},
        {u"AB", 126, 50},
        {kana, 126, 50},
        {latinBlank, 126, 50},        // no picture: the whole cell, Latin or not
        {u"A\nB", 113, 50 + 26},      // drawing puts the second line at 50 + 24
        {u"A \t\b", 113 + 13 + 104 - 26, 50},
        {u"ZZ", 100, 50},
    };
    for (const auto& c : cases) {
        const Dorvik::stFontPoint p = font->MeasureTextSpaced(c.text.c_str(), 100, 50);
        EXPECT_FLOAT_EQ(p.x, c.x);
        EXPECT_FLOAT_EQ(p.y, c.y);
    }
    // A half cell of 12.5 is truncated in the answer.
    font->SetSpacing(1);
    EXPECT_FLOAT_EQ(font->MeasureTextSpaced(u"A", 100, 50).x, 112);
    font->DisableHalfCell();
    EXPECT_FLOAT_EQ(font->MeasureTextSpaced(u"A", 100, 50).x, 125);
}

TEST_F(FontDrawTest, SurrogatePairsAreOneCharacterInEveryWalk) {
    font->DrawText(u"A\U0001F600B", 100, 0, 0, stColor());
    ASSERT_EQ(g_DrawQueue.size(), 3u);
    EXPECT_FLOAT_EQ(g_DrawQueue[1].m_Source.x, 48);
    EXPECT_EQ(Xs(), (std::vector<float>{101, 112, 112 + 17}));

    g_DrawQueue.clear();
    font->DrawTextSpaced(u"A\U0001F600B", 100, 0, 0, stColor());
    EXPECT_EQ(Xs(), (std::vector<float>{101, 112 + 3, 112 + 24 + 2}));

    // A high surrogate before an ordinary unit is looked up combined with it (not found) and
    // steps over one unit, so the unit after it is still drawn.
    g_DrawQueue.clear();
    font->DrawText(u"A\xD83D" u"B", 100, 0, 0, stColor());
    EXPECT_EQ(Xs(), (std::vector<float>{101, 112}));
}

// Kept: a lone high surrogate at the end is combined with the terminating zero; 0xD800 and
// 0 make 0x2400, which a font may hold.
TEST_F(FontDrawTest, ALoneHighSurrogateAtTheEndIsCombinedWithTheTerminator) {
    auto withNull = Make(fonttest::StandardFont().Glyph(0x2400, 0, 0, 24, 4, 4, 5));
    ASSERT_TRUE(withNull);
    withNull->DrawText(u"A\xD800", 100, 0, 0, stColor());
    ASSERT_EQ(g_DrawQueue.size(), 2u);
    EXPECT_FLOAT_EQ(g_DrawQueue[1].m_Source.y, 24);
    int w = 0, h = 0;
    EXPECT_TRUE(withNull->GetGlyphSize(u"\xD800", &w, &h));
    EXPECT_FALSE(font->GetGlyphSize(u"\xD800", &w, &h));
}

TEST_F(FontDrawTest, DrawGlyphQueuesAtTheGivenRectangleAndAnswersTheLength) {
    const stDrawRect dest(5, 6, 30, 40);
    EXPECT_EQ(font->DrawGlyph(u"AB", dest, 9, stColor(0xFF010203u)), 1);
    ASSERT_EQ(g_DrawQueue.size(), 1u);
    EXPECT_FLOAT_EQ(g_DrawQueue[0].m_Destination.x, 5);
    EXPECT_FLOAT_EQ(g_DrawQueue[0].m_Destination.w, 30);
    EXPECT_FLOAT_EQ(g_DrawQueue[0].m_Destination.h, 40);
    EXPECT_FLOAT_EQ(g_DrawQueue[0].m_Source.w, 10);
    EXPECT_EQ(g_DrawQueue[0].m_Angle, 0);
    EXPECT_EQ(g_DrawQueue[0].m_Priority, 9);

    EXPECT_EQ(font->DrawGlyphRotated(u"\U0001F600", dest, 9, stColor(), 16384), 2);
    ASSERT_EQ(g_DrawQueue.size(), 2u);
    EXPECT_EQ(g_DrawQueue[1].m_Angle, 16384);

    const std::u16string blank(1, kBlank);
    EXPECT_EQ(font->DrawGlyph(blank.c_str(), dest, 9, stColor()), 1);  // found, no picture
    EXPECT_EQ(font->DrawGlyph(u"Z", dest, 9, stColor()), 0);          // no glyph
    EXPECT_EQ(font->DrawGlyph(u"", dest, 9, stColor()), 0);
    EXPECT_EQ(g_DrawQueue.size(), 2u);
}

TEST_F(FontDrawTest, GlyphImageSizeIsThePictureOrMinusOne) {
    const std::u16string blank(1, kBlank);
    struct Case {
        std::u16string ch;
        int length, w, h;
    } cases[] = {
        {u"A", 1, 10, 20},
        {u"\U0001F600", 2, 16, 16},
        {blank, 1, -1, -1},
        {u"Z", 0, -1, -1},
    };
    for (const auto& c : cases) {
        int w = 99, h = 99;
        EXPECT_EQ(font->GetGlyphImageSize(c.ch.c_str(), &w, &h), c.length);
        EXPECT_EQ(w, c.w);
        EXPECT_EQ(h, c.h);
    }
    EXPECT_EQ(font->GetGlyphImageSize(u"A", nullptr, nullptr), 1);
}

TEST_F(FontDrawTest, AnEmptyFontDrawsNothingAndMeasuresTheStart) {
    CFontSprite2D empty;
    EXPECT_TRUE(empty.m_HalfCell);
    EXPECT_EQ(empty.m_Spacing, 0);
    empty.DrawText(u"AB", 1, 2, 0, stColor());
    empty.DrawTextSpaced(u"AB", 1, 2, 0, stColor());
    EXPECT_EQ(empty.DrawGlyph(u"A", stDrawRect(0, 0, 4, 4), 0, stColor()), 0);
    EXPECT_TRUE(g_DrawQueue.empty());
    const Dorvik::stFontPoint p = empty.MeasureText(u"AB", 1, 2);
    EXPECT_FLOAT_EQ(p.x, 1);
    EXPECT_FLOAT_EQ(p.y, 2);
    font->DrawText(u"", 0, 0, 0, stColor());
    EXPECT_TRUE(g_DrawQueue.empty());
}

// What reaches the screen: each character shows its rectangle of the page, filtered.
TEST_F(FontDrawTest, ExecutedTextShowsTheGlyphRectanglesOfThePage) {
    ASSERT_EQ(StartupKit(), 0);
    font->DrawText(u"AB", 100, 50, 0, stColor());
    headless::ClearDrawLog();
    FlushDrawQueue();
    std::vector<headless::stDrawRecord> quads;
    for (const auto& r : headless::DrawLog())
        if (r.kind == headless::stDrawRecord::Quad) quads.push_back(r);
    ASSERT_EQ(quads.size(), 2u);
    EXPECT_EQ(quads[0].srcX, 0);
    EXPECT_EQ(quads[0].srcW, 10);
    EXPECT_EQ(quads[0].srcH, 20);
    EXPECT_EQ(quads[1].srcX, 12);
    EXPECT_EQ(quads[1].srcW, 8);
    EXPECT_NE(quads[0].pixels, nullptr);
    EXPECT_EQ(quads[0].filter, 1);
    ShutdownKit();
}

}  // namespace font_draw_test
