// Text drawn on the SDL kit with the demo data's font, read back from the presented window:
// glyph pixels land where the font's measuring puts each character, and nowhere else. The
// font is rasterised by the demo data generator (the build runs its program once for the
// tests), so the test looks for lit pixels, not for glyph shapes.
#include <filesystem>
#include <string>
#include <vector>

#include "WindowedTest.h"
#include "core/App.h"
#include "framework/draw/DrawQueue.h"
#include "framework/draw/SpriteSet.h"
#include "framework/file/Mount.h"
#include "framework/font/FontTable.h"
#include "platform/common/Utf.h"
#include "support/ImageBuilder.h"
#include "support/TempDir.h"

namespace {

// Brighter than this on any channel counts as a glyph pixel over the black background.
constexpr int kLit = 40;

bool Lit(const stFrame& f, int x, int y) {
    const uint32_t c = f.At(x, y);
    return int((c >> 16) & 255) > kLit || int((c >> 8) & 255) > kLit || int(c & 255) > kLit;
}

// Lit pixels in [left, right) x [top, bottom), clipped to the frame.
int LitIn(const stFrame& f, int left, int top, int right, int bottom) {
    int n = 0;
    for (int y = std::max(top, 0); y < std::min(bottom, f.h); ++y)
        for (int x = std::max(left, 0); x < std::min(right, f.w); ++x) n += Lit(f, x, y) ? 1 : 0;
    return n;
}

class KitFontDraw : public WindowedTest {
protected:
    void SetUp() override {
        WindowedTest::SetUp();
        if (IsSkipped()) return;
        const std::filesystem::path archive = std::filesystem::path(KALISO_TEST_DEMODATA) / "data.bin";
        ASSERT_TRUE(std::filesystem::exists(archive)) << archive;
        std::filesystem::create_symlink(archive, dir / "data.bin");
    }
    void TearDown() override {
        DestroyFontTable();
        DestroySpriteSets();
        ClearMounts();
        g_MountSlots[15] = stMountSlot{};
        g_RootFolder.clear();
        SetFileAccessTable(nullptr);
        WindowedTest::TearDown();
    }

    // The kit on a black screen, the archive mounted as the game mounts it, and the font in
    // slot 0.
    void StartWithFont() {
        SetClearColor(0, 0, 0);
        Start();
        ClearDrawTarget(nullptr);
        g_RootFolder = kit::FromUtf8(dir.Path().string());
        SetMountSlot(15, u"data", u"data.bin");
        InstallKitFileHooks();
        MountArchive(15);
        ASSERT_EQ(g_Mounts.size(), 1u);
        CreateSpriteSets(SPRITE_SET_COUNT);
        CreateFontTable();
        ASSERT_TRUE(LoadFont(u"font.nfq", GetFontSlot(0)));
        g_DrawQueue.clear();
    }

    testsupport::TempDir dir;
};

TEST_F(KitFontDraw, GlyphPixelsLieWhereTheMeasureSaysAndNowhereElse) {
    StartWithFont();
    Dorvik::CFontSprite2D* font = g_Fonts[0];
    const int cell = font->GetFontSize();
    ASSERT_GT(cell, 0);
    const std::u16string text = u"Kaliso あいう 123";
    const int x = 200, y = 300;
    // Every character drawn needs a glyph, or the check of its span below means nothing.
    for (char16_t c : text) {
        if (c == u' ') continue;
        ASSERT_NE(font->FindGlyph(c), nullptr) << int(c);
    }
    const int right = int(font->MeasureText(text.c_str(), x, y).x);
    ASSERT_GT(right, x + 6 * cell);
    DrawFontText(0, text.c_str(), x, y, 100, stColor());
    FlushDrawQueue();
    const stFrame f = PresentAndRead();
    ASSERT_EQ(f.w, 1280);

    // Each character's pixels fall in its own span of the measure: from the pen before it
    // to the pen after it (glyphs are drawn one pixel right of the pen).
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u' ') continue;
        const int from = int(font->MeasureText(text.substr(0, i).c_str(), x, y).x);
        const int to = int(font->MeasureText(text.substr(0, i + 1).c_str(), x, y).x);
        ASSERT_GT(to, from) << "character " << i;
        EXPECT_GT(LitIn(f, from, y, to + 1, y + cell), 0) << "character " << i << " in [" << from << ", " << to << ")";
    }
    // The spaces are blank, bar a filtered pixel of their neighbours.
    for (size_t i : {text.find(u' '), text.rfind(u' ')}) {
        const int from = int(font->MeasureText(text.substr(0, i).c_str(), x, y).x);
        const int to = int(font->MeasureText(text.substr(0, i + 1).c_str(), x, y).x);
        EXPECT_EQ(LitIn(f, from + 2, y, to - 1, y + cell), 0) << "space " << i;
    }
    // Inside the line's box there is text; outside it (with a pixel of filtering to spare)
    // the screen is untouched.
    const int inside = LitIn(f, x, y, right + 1, y + cell);
    EXPECT_GT(inside, cell * 10);
    EXPECT_EQ(LitIn(f, 0, 0, f.w, f.h), LitIn(f, x - 1, y - 1, right + 2, y + cell + 1)) << "pixels outside the line";
}

// A second line one font size lower and a colour: the pixels follow the position and take
// the colour.
TEST_F(KitFontDraw, ALineBreakMovesDownOneFontSizeAndTheColourTintsTheGlyphs) {
    StartWithFont();
    const int cell = g_Fonts[0]->GetFontSize();
    const int x = 100, y = 100;
    DrawFontText(0, u"あ\nい", x, y, 100, stColor(0xFFFF0000u));
    FlushDrawQueue();
    const stFrame f = PresentAndRead();
    EXPECT_GT(LitIn(f, x, y, x + cell + 1, y + cell), 0);
    EXPECT_GT(LitIn(f, x, y + cell, x + cell + 1, y + 2 * cell), 0);
    EXPECT_EQ(LitIn(f, 0, 0, f.w, f.h), LitIn(f, x - 1, y - 1, x + cell + 2, y + 2 * cell + 1));
    for (int py = y; py < y + 2 * cell; ++py)
        for (int px = x; px <= x + cell; ++px)
            if (Lit(f, px, py)) {
                const uint32_t c = f.At(px, py);
                EXPECT_EQ(c & 0xFFFF, 0u) << "red only at " << px << ", " << py;
            }
}

using KitRenderTarget = WindowedTest;

// Off-screen images draw as any image: an opaque one as a black square, a transparent one
// as nothing.
TEST_F(KitRenderTarget, DrawsAsABlackSquareOrNothing) {
    SetClearColor(50, 50, 50);
    Start();
    ClearDrawTarget(nullptr);
    SetBlendState(1, 255);
    SetDrawTint(255, 255, 255);
    const int opaque = CreateRenderTarget(32, 32, 0), clear = CreateRenderTarget(32, 32, 1);
    ASSERT_NE(opaque, -1);
    ASSERT_NE(clear, -1);
    EXPECT_EQ(DrawImageQuad(100, 100, 132, 100, 132, 132, 100, 132, opaque, 1), 0);
    EXPECT_EQ(DrawImageQuad(200, 100, 232, 100, 232, 132, 200, 132, clear, 1), 0);
    const stFrame f = PresentAndRead();
    EXPECT_EQ(f.At(116, 116) & 0xFFFFFF, 0u);
    EXPECT_EQ(f.At(216, 116) & 0xFFFFFF, 0x323232u);
    EXPECT_EQ(f.At(140, 116) & 0xFFFFFF, 0x323232u);
    EXPECT_EQ(DeleteImage(opaque, 0), 0);
    EXPECT_EQ(DeleteImage(clear, 0), 0);
}

}  // namespace
