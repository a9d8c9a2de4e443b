// The game's talk back-ends on the headless kit: what reaches the draw queue (priority,
// angle, flip, glyph places and colours) and how text is measured and fonts are selected.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <numbers>
#include <utility>

#include "adv/TalkBackEnds.h"
#include "framework/draw/DrawQueue.h"
#include "framework/draw/SpriteSet.h"
#include "platform/KitSystem.h"
#include "platform/common/ImageStore.h"
#include "platform/headless/HeadlessKit.h"
#include "support/FontBuilder.h"
#include "support/ImageBuilder.h"
#include "support/TempDir.h"

namespace talk_back_end_test {

using namespace testsupport;

TEST(TalkBackEnds, PrioritiesMapIntoTheQueueBetweenTheWipeAndTheBackgrounds) {
    EXPECT_EQ(TalkDrawPriority(0), 32967);
    EXPECT_EQ(TalkDrawPriority(-4), 32927);
    EXPECT_EQ(TalkDrawPriority(7), 33037);
    EXPECT_GT(TalkDrawPriority(-12), 32767);
    EXPECT_LT(TalkDrawPriority(12), 33267);
    EXPECT_LT(TalkDrawPriority(-1), TalkDrawPriority(1));  // the smaller in front (drawn last)
}

TEST(TalkBackEnds, AnglesBecomeSixteenBitAngles) {
    struct {
        double radians;
        int expected;
    } cases[] = {
        {0.0, 0}, {2 * std::numbers::pi, 0}, {std::numbers::pi, 32767}, {std::numbers::pi / 2, 16383}, {5 * std::numbers::pi, 32767},
        // Negative angles wrap into 0..65535 rather than leaving the range.
        {-std::numbers::pi / 2, 65536 - 16383}, {-2 * std::numbers::pi, 0}, {-7 * std::numbers::pi, 65536 - 32767},
        {std::nan(""), 0}, {INFINITY, 0},
    };
    for (const auto& c : cases) {
        const int a = TalkDrawAngle(c.radians);
        EXPECT_EQ(a, c.expected) << c.radians;
        EXPECT_GE(a, 0);
        EXPECT_LE(a, 65535);
    }
}

class TalkBackEndKit : public ::testing::Test {
protected:
    TalkBackEndKit() {
        headless::Reset();
        g_DrawQueue.clear();
        m_Dir.WriteFile("pic.png", EncodePng(PatternImage(64, 32)));
        m_Dir.WriteFile("font_00.tga", EncodeTga(PatternImage(128, 64), 32, false));
    }

    // A sheet of size 26 with "あ" 20 wide, "a" 9 wide, "。" 10 wide with x offset 3, and a
    // narrow full-width glyph "ー" 8 wide whose own advance is 9.
    std::unique_ptr<Dorvik::CFontSprite2D> Sheet() {
        FontBuilder b;
        b.CellSize(26).Pages(1);
        b.Glyph(0x3042, 0, 0, 0, 20, 24, 21);
        b.Glyph('a', 0, 24, 0, 9, 24, 9);
        b.Glyph(0x3002, 0, 40, 0, 10, 24, 10, 3);
        b.Glyph(0x30FC, 0, 56, 0, 8, 24, 9);
        auto sheet = std::make_unique<Dorvik::CFontSprite2D>();
        const std::string bytes = b.Build();
        const std::u16string path = (m_Dir / "font.nfq").u16string();
        EXPECT_TRUE(sheet->CreateSheetTable(path.c_str(), reinterpret_cast<const uint8_t*>(bytes.data()),
                                            bytes.size(), u".tga", nullptr));
        return sheet;
    }
    FontPhysicalLayer Font() {
        FontPhysicalLayer font;
        font.m_Sheets[26u << 16] = Sheet();
        font.m_Sheets[12u << 16] = Sheet();
        EXPECT_TRUE(font.SelectFont(26, 0));
        return font;
    }
    // The destination of the one glyph a DrawChar queued.
    stDrawRequest Only() {
        EXPECT_EQ(g_DrawQueue.size(), 1u);
        stDrawRequest r = g_DrawQueue.empty() ? stDrawRequest{} : g_DrawQueue.back();
        g_DrawQueue.clear();
        return r;
    }

    TempDir m_Dir;
};

TEST_F(TalkBackEndKit, PicturesLoadIntoTheirOwnSetAndQueueWithTheirColourAngleAndFlip) {
    DrawPhysicalLayer pictures;
    EXPECT_EQ(pictures.LoadImage((m_Dir / "missing.png").u16string()), nullptr);
    TalkImage image = pictures.LoadImage((m_Dir / "pic.png").u16string());
    ASSERT_NE(image, nullptr);
    auto* set = static_cast<CSpriteSet*>(image);
    EXPECT_EQ(set->m_Smooth, 1);
    EXPECT_EQ(set->m_BlendKind, 1);
    pictures.DrawImageRotated(image, stDrawRect(10, 20, 30, 40), 7, CADVRect(1, 2, 30, 40), 0x80FF0000, std::numbers::pi, true);
    stDrawRequest r = Only();
    EXPECT_EQ(r.m_Priority, 33037);
    EXPECT_EQ(r.m_Angle, 32767);
    EXPECT_EQ(r.m_Flip, 1);
    EXPECT_EQ(r.m_Color, 0x80FF0000u);
    EXPECT_EQ(r.m_Destination.x, 10);
    EXPECT_EQ(r.m_Source.x, 1);
    EXPECT_EQ(r.m_Source.w, 30);
    // The plain form draws in opaque white whatever colour it is given.
    pictures.DrawImageAt(image, 5, 6, 0, CADVRect(0, 0, 16, 8), 0x10203040, false);
    r = Only();
    EXPECT_EQ(r.m_Color, 0xFFFFFFFFu);
    EXPECT_EQ(r.m_Destination.w, 16);
    EXPECT_EQ(r.m_Priority, 32967);
    pictures.DrawImageRotated(nullptr, stDrawRect(0, 0, 1, 1), 0, CADVRect(0, 0, 1, 1), 0xFFFFFFFF, 0, false);
    EXPECT_TRUE(g_DrawQueue.empty());
    pictures.FreeImage(image);
}

// What loading a picture takes is told from its file's header and length alone, whatever its
// format: the rest of the file is not read (here it is cut off) and nothing is loaded. A file the
// decoders refuse at its header, and none at all, cannot be loaded, and the log says so.
TEST_F(TalkBackEndKit, PicturesAreWeighedFromTheirHeaderAlone) {
    const std::string png = EncodePng(PatternImage(300, 200));
    m_Dir.WriteFile("cut.png", png.substr(0, 40));
    m_Dir.WriteFile("tall.tga", EncodeTga(PatternImage(24, 96), 32, false));
    m_Dir.WriteFile("wide.bmp", EncodeBmp(PatternImage(70, 3), 24));
    std::string badHeader = png;
    badHeader[20] ^= 1;  // the width, behind the header's checksum
    m_Dir.WriteFile("bad.png", badHeader);
    const struct {
        const char* file;
        bool loads;
        int width, height;
        int64_t bytes;
    } cases[] = {
        {"cut.png", true, 300, 200, 40},
        {"tall.tga", true, 24, 96, int64_t(EncodeTga(PatternImage(24, 96), 32, false).size())},
        {"wide.bmp", true, 70, 3, int64_t(EncodeBmp(PatternImage(70, 3), 24).size())},
        {"bad.png", false, 0, 0, 0},
        {"missing.png", false, 0, 0, 0},
    };
    DrawPhysicalLayer pictures;
    const int live = kit::LiveImageCount(), errors = KitLogErrorCount();
    for (const auto& c : cases) {
        stImageFile file;
        EXPECT_EQ(pictures.PeekImage((m_Dir / c.file).u16string(), file), c.loads) << c.file;
        if (!c.loads) continue;
        EXPECT_EQ(file.m_Width, c.width) << c.file;
        EXPECT_EQ(file.m_Height, c.height) << c.file;
        EXPECT_EQ(file.m_Bytes, c.bytes) << c.file;
    }
    EXPECT_EQ(kit::LiveImageCount(), live);
    // Each that cannot be loaded is logged as a failed load is.
    EXPECT_EQ(KitLogErrorCount(), errors + 2);
}

// A path the sprite sets would cut short (they keep 1023 characters) names another file, here a
// larger picture whose name is the first part of the small one's: it is neither weighed nor
// loaded.
TEST_F(TalkBackEndKit, APathLongerThanTheLoaderTakesIsRefused) {
    std::string folder;
    for (int i = 0; i < 4; ++i) folder += std::string(200, 'd') + "/";
    const std::u16string small = (m_Dir / (folder + std::string(250, 'p') + ".png")).u16string();
    ASSERT_GT(small.size(), 1023u);
    const std::u16string cut = small.substr(0, 1023);
    m_Dir.WriteFile(folder + std::string(250, 'p') + ".png", EncodePng(PatternImage(2, 2)));
    m_Dir.WriteFile(std::filesystem::path(cut).lexically_relative(m_Dir.Path()).string(),
                    EncodePng(PatternImage(300, 300)));
    DrawPhysicalLayer pictures;
    stImageFile file;
    EXPECT_FALSE(pictures.PeekImage(small, file));
    EXPECT_EQ(pictures.LoadImage(small), nullptr);
    EXPECT_TRUE(pictures.PeekImage(cut, file));
}

TEST_F(TalkBackEndKit, GlyphsAreCentredInTheirCellExceptTheIdeographicStops) {
    FontPhysicalLayer font = Font();
    font.DrawChar("\xE3\x81\x82", 100.4f, 50.7f, 1, 0xFFFFFFFF);  // あ in a 26 cell: (26 - 20) / 2
    stDrawRequest r = Only();
    EXPECT_EQ(r.m_Destination.x, 103);
    EXPECT_EQ(r.m_Destination.y, 50);
    EXPECT_EQ(r.m_Destination.w, 20);
    EXPECT_EQ(r.m_Priority, 32977);
    font.DrawChar("a", 100, 50, 1, 0xFFFFFFFF);  // a 13 cell: (13 - 9) / 2
    EXPECT_EQ(Only().m_Destination.x, 102);
    font.DrawChar("\xE3\x80\x82", 100, 50, 1, 0xFFFFFFFF);  // 。 keeps the sheet's x offset
    EXPECT_EQ(Only().m_Destination.x, 103);
    // Condensed: at the pen with the glyph's own size.
    ASSERT_TRUE(font.SelectFont(26, 0x8000));  // the condensed bit selects the same sheet
    font.DrawChar("\xE3\x81\x82", 100.5f, 50, 1, 0xFFFFFFFF);
    EXPECT_EQ(Only().m_Destination.x, 100.5f);
}

TEST_F(TalkBackEndKit, NothingIsDrawnForSpacesMissingGlyphsAndCharactersOutsideTheBmp) {
    FontPhysicalLayer font = Font();
    for (const char* text : {" ", "z", "\xF0\x9F\x98\x80", "\xE3\x81", "\xFF", ""}) {
        font.DrawChar(text, 0, 0, 0, 0xFFFFFFFF);
        EXPECT_TRUE(g_DrawQueue.empty()) << text;
    }
    FontPhysicalLayer empty;
    empty.DrawChar("\xE3\x81\x82", 0, 0, 0, 0xFFFFFFFF);
    EXPECT_TRUE(g_DrawQueue.empty());
}

TEST_F(TalkBackEndKit, TheFontColourTintsTheGivenColour) {
    FontPhysicalLayer font = Font();
    font.DrawChar("a", 0, 0, 0, 0x80406080);
    EXPECT_EQ(Only().m_Color, 0x80406080u);  // white leaves it unchanged
    font.SetColor(0xFF7F0000);
    font.DrawChar("a", 0, 0, 0, 0xFFFFFFFF);
    // ((channel + 1) x given) >> 8 per channel.
    EXPECT_EQ(Only().m_Color, 0xFF7F0000u);
}

TEST_F(TalkBackEndKit, Measuring) {
    FontPhysicalLayer font = Font();
    struct {
        const char* text;
        int advance;
    } cases[] = {
        {"\xE3\x81\x82", 26}, {"a", 13}, {" ", 13}, {"z", 13},  // missing: the cell
        {"\xF0\x9F\x98\x80", 26},                                // outside the BMP: one unknown full-width glyph
    };
    for (const auto& c : cases) {
        int advance = -1, height = -1;
        EXPECT_TRUE(font.MeasureChar(c.text, advance, height)) << c.text;
        EXPECT_EQ(advance, c.advance) << c.text;
        EXPECT_EQ(height, 26);
    }
    int advance = 0, height = 0;
    EXPECT_FALSE(font.MeasureChar("\xE3\x81", advance, height));
    EXPECT_FALSE(font.MeasureChar("\xFF", advance, height));
    // Condensed: a narrow full-width glyph advances by its own width.
    ASSERT_TRUE(font.SelectFont(26, 0x8000));
    EXPECT_TRUE(font.MeasureChar("\xE3\x83\xBC", advance, height));
    EXPECT_EQ(advance, 9);
}

TEST_F(TalkBackEndKit, SelectingASizeWithoutASheetLeavesTheFont) {
    FontPhysicalLayer font = Font();
    EXPECT_FALSE(font.SelectFont(24, 0));
    EXPECT_EQ(font.GetSize(), 26);
    EXPECT_TRUE(font.SelectFont(12, 0));
    EXPECT_EQ(font.GetSize(), 12);
    EXPECT_TRUE(font.SelectFont(12, 0x8000));  // bit 15 is not part of the key, but is kept
    EXPECT_EQ(font.GetStyle(), 0x8000);
    EXPECT_FALSE(font.SelectFont(12, 1));
    // Loading keeps a sheet already there and fails quietly for a missing file.
    EXPECT_TRUE(font.LoadFont((m_Dir / "missing.nfq").u16string(), 26));
    EXPECT_FALSE(font.LoadFont((m_Dir / "missing.nfq").u16string(), 30));
}

}  // namespace talk_back_end_test
