// Clearing, rectangles, tint and blend, read back from the presented window.
#include <string>

#include "WindowedTest.h"
#include "core/App.h"
#include "core/FrameLoop.h"

namespace {

// True when every pixel of [x1,x2) x [y1,y2) is `colour`; reports the first that is not.
::testing::AssertionResult AreaIs(const stFrame& f, int x1, int y1, int x2, int y2, uint32_t colour) {
    for (int y = y1; y < y2; ++y) {
        for (int x = x1; x < x2; ++x) {
            if (f.At(x, y) != colour) {
                return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is " << std::hex << f.At(x, y)
                                                     << " not " << colour;
            }
        }
    }
    return ::testing::AssertionSuccess();
}

using KitDraw = WindowedTest;

TEST_F(KitDraw, ClearFillsTheFrameWithTheClearColour) {
    SetClearColor(12, 200, 34);
    Start();
    ASSERT_EQ(ClearDrawTarget(nullptr), 0);
    auto f = PresentAndRead();
    // Start() without a size gives a 1280 x 720 frame, the size every full-frame area in these
    // tests assumes.
    ASSERT_EQ(f.w, 1280);
    ASSERT_EQ(f.h, 720);
    // The expected pixel is ARGB with alpha on top: 12, 200 and 34 are 0x0C, 0xC8 and 0x22, so the
    // clear colour reads back as 0xFF0CC822.
    EXPECT_TRUE(AreaIs(f, 0, 0, 1280, 720, 0xFF0CC822u));

    // A colour set while running is used by the next clear.
    SetClearColor(255, 255, 255);
    ClearDrawTarget(nullptr);
    f = PresentAndRead();
    EXPECT_TRUE(AreaIs(f, 0, 0, 1280, 720, 0xFFFFFFFFu));
}

TEST_F(KitDraw, ClearWithARectangleClearsOnlyThatRectangle) {
    Start();
    SetClearColor(255, 255, 255);
    ClearDrawTarget(nullptr);
    SetClearColor(255, 0, 0);
    // The four values are read as x1, y1, x2, y2 with the right and bottom edges left out, so the
    // red area is [100,300) x [200,260).
    const stKitRect rect{100, 200, 300, 260};
    ClearDrawTarget(&rect);
    auto f = PresentAndRead();
    EXPECT_TRUE(AreaIs(f, 100, 200, 300, 260, 0xFFFF0000u));
    // One pixel just outside each edge stays white, which proves the rectangle is not a pixel too
    // large on any side.
    EXPECT_EQ(f.At(99, 200), 0xFFFFFFFFu);
    EXPECT_EQ(f.At(300, 200), 0xFFFFFFFFu);
    EXPECT_EQ(f.At(100, 199), 0xFFFFFFFFu);
    EXPECT_EQ(f.At(100, 260), 0xFFFFFFFFu);
}

TEST_F(KitDraw, FilledRectangleCoversExactlyItsPixels) {
    Start();
    ClearDrawTarget(nullptr);  // black
    ASSERT_EQ(DrawRectangle(100, 50, 300, 120, 0xFF336699u, 1), 0);
    // Corners given the other way round draw the same rectangle.
    ASSERT_EQ(DrawRectangle(700, 420, 500, 400, 0xFF336699u, 1), 0);
    auto f = PresentAndRead();
    EXPECT_TRUE(AreaIs(f, 100, 50, 300, 120, 0xFF336699u));
    EXPECT_TRUE(AreaIs(f, 500, 400, 700, 420, 0xFF336699u));
    for (auto [x, y] : {std::pair{99, 50}, {300, 50}, {100, 49}, {100, 120}, {499, 400}, {700, 419}}) {
        EXPECT_EQ(f.At(x, y), 0xFF000000u) << x << ", " << y;
    }
}

TEST_F(KitDraw, OutlinedRectangleDrawsOnlyItsBorder) {
    Start();
    ClearDrawTarget(nullptr);
    // The last argument 0 asks for an outline, 1 for a filled rectangle. The one-pixel border lies
    // inside the box, on rows 20 and 39 and columns 10 and 59.
    ASSERT_EQ(DrawRectangle(10, 20, 60, 40, 0xFFFFFF00u, 0), 0);
    auto f = PresentAndRead();
    EXPECT_TRUE(AreaIs(f, 10, 20, 60, 21, 0xFFFFFF00u));  // top row
    EXPECT_TRUE(AreaIs(f, 10, 39, 60, 40, 0xFFFFFF00u));  // bottom row
    EXPECT_TRUE(AreaIs(f, 10, 20, 11, 40, 0xFFFFFF00u));  // left column
    EXPECT_TRUE(AreaIs(f, 59, 20, 60, 40, 0xFFFFFF00u));  // right column
    EXPECT_TRUE(AreaIs(f, 11, 21, 59, 39, 0xFF000000u));  // inside
    // These pixels lie just past the right and bottom edges: x = 60 and y = 40 are outside the
    // half-open box.
    EXPECT_EQ(f.At(60, 30), 0xFF000000u);
    EXPECT_EQ(f.At(10, 40), 0xFF000000u);
}

TEST_F(KitDraw, TintMultipliesTheColour) {
    Start();
    ClearDrawTarget(nullptr);
    // Each channel is multiplied by tint/255. White under a tint of (128,255,0) gives 0x80, 0xFF,
    // 0x00, which is 0xFF80FF00.
    SetDrawTint(128, 255, 0);
    DrawRectangle(0, 0, 100, 100, 0xFFFFFFFFu, 1);
    // A white tint leaves 0x808080 as it is, so the tint is reset rather than kept.
    SetDrawTint(255, 255, 255);
    DrawRectangle(100, 0, 200, 100, 0xFF808080u, 1);
    auto f = PresentAndRead();
    EXPECT_EQ(f.At(50, 50), 0xFF80FF00u);
    EXPECT_EQ(f.At(150, 50), 0xFF808080u);
}

// The letterbox bars are drawn with tint 0 and blend 0: black whatever the colour says.
TEST_F(KitDraw, BlendZeroDrawsOpaqueAndTintZeroGivesBlack) {
    Start();
    SetClearColor(255, 255, 255);
    ClearDrawTarget(nullptr);
    // Blend mode 0 draws opaque. A zero tint then turns the orange colour black over the white
    // clear.
    SetBlendState(0, 255);
    SetDrawTint(0, 0, 0);
    DrawRectangle(0, 0, 100, 100, 0xFFFF8040u, 1);
    SetDrawTint(255, 255, 255);
    // In mode 0 both the parameter 10 and the colour's zero alpha byte have no effect, and the red
    // comes out full.
    SetBlendState(0, 10);
    DrawRectangle(100, 0, 200, 100, 0x00FF0000u, 1);  // alpha byte and parameter ignored
    auto f = PresentAndRead();
    EXPECT_EQ(f.At(50, 50), 0xFF000000u);
    EXPECT_EQ(f.At(150, 50), 0xFFFF0000u);
}

TEST_F(KitDraw, AlphaBlendMixesByTheParameter) {
    Start();
    SetClearColor(0, 0, 0);
    ClearDrawTarget(nullptr);
    // In mode 1 the parameter is the opacity: 128 of 255 puts white over black at about 128 per
    // channel. The tolerance of 1 allows for rounding.
    SetBlendState(1, 128);
    DrawRectangle(0, 0, 100, 100, 0xFFFFFFFFu, 1);
    auto f = PresentAndRead();
    const uint32_t red = (f.At(50, 50) >> 16) & 255;
    EXPECT_NEAR(static_cast<int>(red), 128, 1);
}

TEST_F(KitDraw, DrawingBeforeStartFails) {
    // Before Start() there is no draw target, so each call returns -1 instead of drawing.
    EXPECT_EQ(ClearDrawTarget(nullptr), -1);
    EXPECT_EQ(DrawRectangle(0, 0, 10, 10, 0xFFFFFFFFu, 1), -1);
    EXPECT_EQ(PresentBackBuffer(), -1);
}

// The game's frame end letterboxes the 1280 x 720 screen inside a window of another shape.
struct LetterboxCase {
    int width, height;
    int barEnd, contentEnd;  // along y for a tall window, along x for a wide one
    bool tall;
};
void PrintTo(const LetterboxCase& c, std::ostream* os) { *os << c.width << "x" << c.height; }

class KitLetterbox : public WindowedTest, public ::testing::WithParamInterface<LetterboxCase> {};

TEST_P(KitLetterbox, PresentFrameDrawsBlackBarsAroundTheScreen) {
    const auto c = GetParam();
    // The window size and the logical size are set, and the scale computed, before the kit starts
    // at that window size. PresentFrame uses them to place the screen.
    g_ScreenSettings.m_WindowWidth = c.width;
    g_ScreenSettings.m_WindowHeight = c.height;
    g_LogicalWidth = 1280;
    g_LogicalHeight = 720;
    UpdateScreenScale(-1);
    Start(c.width, c.height);
    ASSERT_TRUE(ClearScreen(0xFFFFFFFFu));
    ASSERT_TRUE(PresentFrame());
    stFrame f;
    // PresentFrame has already presented the frame, so the frame is read back directly rather than
    // through PresentAndRead.
    ASSERT_EQ(ReadBackFrame(f.pixels, f.w, f.h), 0);
    ASSERT_EQ(f.w, c.width);
    ASSERT_EQ(f.h, c.height);
    if (c.tall) {
        EXPECT_TRUE(AreaIs(f, 0, 0, c.width, c.barEnd, 0xFF000000u));
        EXPECT_TRUE(AreaIs(f, 0, c.barEnd, c.width, c.contentEnd, 0xFFFFFFFFu));
        EXPECT_TRUE(AreaIs(f, 0, c.contentEnd, c.width, c.height, 0xFF000000u));
    } else {
        EXPECT_TRUE(AreaIs(f, 0, 0, c.barEnd, c.height, 0xFF000000u));
        EXPECT_TRUE(AreaIs(f, c.barEnd, 0, c.contentEnd, c.height, 0xFFFFFFFFu));
        EXPECT_TRUE(AreaIs(f, c.contentEnd, 0, c.width, c.height, 0xFF000000u));
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, KitLetterbox,
                         ::testing::Values(LetterboxCase{1280, 1024, 152, 872, true},
                                           LetterboxCase{1600, 720, 160, 1440, false}),
                         [](const auto& info) {
                             return std::to_string(info.param.width) + "x" + std::to_string(info.param.height);
                         });

}  // namespace
