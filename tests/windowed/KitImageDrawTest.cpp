// Image drawing on the SDL kit, read back from the presented window: quads, sub-images,
// flips and turns through the draw queue, the blend modes, filtering, the letterbox, sprite
// clipping, the circle sweep, loads still running, batching and textures.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "WindowedTest.h"
#include "core/App.h"
#include "core/FrameLoop.h"
#include "framework/draw/DrawQueue.h"
#include "framework/draw/SpriteSet.h"
#include "framework/resource/LoadList.h"
#include "platform/sdl/SdlGl.h"
#include "platform/sdl/SdlTexture.h"
#include "support/Deadline.h"
#include "support/ImageBuilder.h"
#include "support/TempDir.h"

using testsupport::stTestImage;

namespace {

struct stRgb {
    int r, g, b;
};

stRgb RgbAt(const stFrame& f, int x, int y) {
    const uint32_t c = f.At(x, y);
    return {int((c >> 16) & 255), int((c >> 8) & 255), int(c & 255)};
}

::testing::AssertionResult IsColour(const stFrame& f, int x, int y, stRgb want, int tolerance = 1) {
    const stRgb got = RgbAt(f, x, y);
    if (std::abs(got.r - want.r) <= tolerance && std::abs(got.g - want.g) <= tolerance &&
        std::abs(got.b - want.b) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "pixel (" << x << ", " << y << ") is (" << got.r << ", " << got.g << ", "
                                         << got.b << ") not (" << want.r << ", " << want.g << ", " << want.b << ")";
}

constexpr stRgb kRed{255, 0, 0}, kGreen{0, 255, 0}, kBlue{0, 0, 255}, kWhite{255, 255, 255}, kBlack{0, 0, 0};
constexpr stRgb kGrey{50, 50, 50};

// A size x size picture of four quadrants: red top left, green top right, blue bottom
// right and a fully transparent (white) bottom left.
stTestImage Quadrants(int size) {
    stTestImage img = testsupport::SolidImage(size, size, 0, 0, 0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            uint8_t* p = &img.rgba[(static_cast<size_t>(y) * size + x) * 4];
            const bool right = x >= size / 2, bottom = y >= size / 2;
            const stRgb c = !bottom ? (right ? kGreen : kRed) : (right ? kBlue : kWhite);
            p[0] = uint8_t(c.r), p[1] = uint8_t(c.g), p[2] = uint8_t(c.b);
            p[3] = bottom && !right ? 0 : 255;
        }
    }
    return img;
}

class KitImageDraw : public WindowedTest {
protected:
    void TearDown() override {
        DestroySpriteSets();
        WindowedTest::TearDown();
    }

    std::u16string Write(const std::string& name, const stTestImage& image) {
        dir.WriteFile(name, testsupport::EncodePng(image));
        return (dir / name).u16string();
    }
    int Load(const std::string& name, const stTestImage& image) {
        const int h = LoadImageFile(Write(name, image).c_str(), 0);
        EXPECT_NE(h, -1) << name;
        return h;
    }
    // Starts the kit and clears to grey, with plain alpha drawing and nearest filtering.
    void StartGrey() {
        SetClearColor(kGrey.r, kGrey.g, kGrey.b);
        Start();
        ClearDrawTarget(nullptr);
        SetBlendState(1, 255);
        SetDrawTint(255, 255, 255);
        SetTextureFilter(0);
    }
    static int Quad(int image, float left, float top, float right, float bottom, int transparent = 1) {
        return DrawImageQuad(left, top, right, top, right, bottom, left, bottom, image, transparent);
    }
    // Checks the four quadrant colours of a picture drawn over [left, left + size)^2,
    // sampled at the quadrants' centres: top left, top right, bottom right, bottom left.
    static void ExpectQuadrants(const stFrame& f, int left, int top, int size, const stRgb (&want)[4]) {
        const int q = size / 4;
        const std::pair<int, int> at[4] = {{q, q}, {3 * q, q}, {3 * q, 3 * q}, {q, 3 * q}};
        for (int i = 0; i < 4; ++i) EXPECT_TRUE(IsColour(f, left + at[i].first, top + at[i].second, want[i])) << i;
    }

    testsupport::TempDir dir;
};

TEST_F(KitImageDraw, QuadShowsThePictureWithItsTransparencyAndItsSubImages) {
    StartGrey();
    const int img = Load("q.png", Quadrants(16));
    ASSERT_EQ(Quad(img, 100, 100, 164, 164), 0);
    // A sub-image shows only its rectangle: the green quadrant.
    const int sub = CreateSubImage(8, 0, 8, 8, img);
    ASSERT_NE(sub, -1);
    ASSERT_EQ(Quad(sub, 300, 100, 316, 116), 0);
    // Mode 0 still honours the picture's alpha with the transparent flag, and writes it
    // opaque without.
    SetBlendState(0, 10);
    Quad(img, 400, 100, 464, 164, 1);
    Quad(img, 500, 100, 564, 164, 0);
    const auto f = PresentAndRead();
    ExpectQuadrants(f, 100, 100, 64, {kRed, kGreen, kBlue, kGrey});
    // Scaled by 4 with nearest filtering: the quadrant edge falls between pixels 131 and 132.
    EXPECT_TRUE(IsColour(f, 131, 100, kRed, 0));
    EXPECT_TRUE(IsColour(f, 132, 100, kGreen, 0));
    EXPECT_TRUE(IsColour(f, 163, 163, kBlue, 0));
    for (auto [x, y] : {std::pair{99, 120}, {164, 120}, {120, 99}, {140, 164}}) {
        EXPECT_TRUE(IsColour(f, x, y, kGrey, 0)) << "outside the quad";
    }
    EXPECT_TRUE(IsColour(f, 300, 100, kGreen, 0));
    EXPECT_TRUE(IsColour(f, 315, 115, kGreen, 0));
    EXPECT_TRUE(IsColour(f, 316, 108, kGrey, 0));
    ExpectQuadrants(f, 400, 100, 64, {kRed, kGreen, kBlue, kGrey});
    ExpectQuadrants(f, 500, 100, 64, {kRed, kGreen, kBlue, kWhite});
    // Both handles share one decoded picture, so one texture.
    EXPECT_EQ(sdl_gl::LiveTextureCount(), 1);
}

TEST_F(KitImageDraw, MirroredCornersFlipThePicture) {
    StartGrey();
    const int img = Load("q.png", Quadrants(16));
    // Horizontal: the image's top left goes to the right.
    DrawImageQuad(164, 100, 100, 100, 100, 164, 164, 164, img, 1);
    // Vertical.
    DrawImageQuad(200, 164, 264, 164, 264, 100, 200, 100, img, 1);
    const auto f = PresentAndRead();
    ExpectQuadrants(f, 100, 100, 64, {kGreen, kRed, kGrey, kBlue});
    ExpectQuadrants(f, 200, 100, 64, {kGrey, kBlue, kGreen, kRed});
}

TEST_F(KitImageDraw, DrawQueueTurnsAndFlipsAnImageRectangle) {
    StartGrey();
    CreateSpriteSets(SPRITE_SET_COUNT);
    CSpriteSet* set = g_SpriteSets[1].get();
    ASSERT_TRUE(LoadSpriteSet(Write("q.png", Quadrants(16)), set, 0, 1));
    g_DrawQueue.clear();
    // A quarter turn clockwise about the destination's centre, doubled in size.
    DrawImage(set, {0, 0, 16, 16}, {200, 200, 64, 64}, 100, 16384, 0.5f, 0.5f, stColor(), 0);
    DrawImage(set, {0, 0, 16, 16}, {300, 200, 64, 64}, 100, 0, 0.5f, 0.5f, stColor(), 1);
    // Only the top half of the source, stretched over the destination.
    DrawImage(set, {0, 0, 16, 8}, {400, 200, 64, 64}, 100, 0, 0.5f, 0.5f, stColor(), 0);
    FlushDrawQueue();
    const auto f = PresentAndRead();
    ExpectQuadrants(f, 200, 200, 64, {kGrey, kRed, kGreen, kBlue});
    ExpectQuadrants(f, 300, 200, 64, {kGreen, kRed, kGrey, kBlue});
    ExpectQuadrants(f, 400, 200, 64, {kRed, kGreen, kGreen, kRed});
    EXPECT_TRUE(IsColour(f, 199, 230, kGrey, 0));
    EXPECT_TRUE(IsColour(f, 264, 230, kGrey, 0));
}

// Every kit blend mode over one background with one picture colour.
struct stBlendCase {
    int mode, param, tint;
    stRgb want;
    int tolerance;
};

TEST_F(KitImageDraw, BlendModesMixThePictureWithTheFrame) {
    // Background (200, 100, 50); picture (100, 50, 20).
    const stBlendCase cases[] = {
        {0, 10, 255, {100, 50, 20}, 1},     // none: the parameter is ignored
        {1, 255, 255, {100, 50, 20}, 1},    // alpha
        {1, 128, 255, {150, 75, 35}, 2},    // half opacity
        {1, 255, 128, {50, 25, 10}, 1},     // tint darkens
        {2, 255, 255, {255, 150, 70}, 1},   // additive, clamped
        {2, 128, 255, {250, 125, 60}, 2},   // additive, half the colour
        {3, 255, 255, {100, 50, 30}, 1},    // subtractive
        {8, 255, 255, {200, 100, 50}, 0},   // destination kept
        {9, 255, 255, {22, 30, 16}, 2},     // source times the inverted destination
        {10, 255, 255, {155, 205, 235}, 1}, // inverted source
        {11, 255, 255, {78, 20, 4}, 2},     // multiply
        {11, 0, 255, {200, 100, 50}, 1},    // multiply at no opacity leaves the frame
        {12, 255, 64, {100, 50, 20}, 1},    // x4: 64 is the picture's own colour
        {12, 255, 128, {200, 100, 40}, 1},  // x4: 128 twice as bright
        {12, 255, 255, {255, 200, 80}, 1},  // x4: clamped
        {12, 128, 128, {200, 100, 45}, 2},  // x4 at half opacity
        {13, 255, 64, {255, 150, 70}, 1},   // additive x4
        {13, 255, 32, {250, 125, 60}, 1},   // additive x4, half
        {14, 255, 255, {100, 50, 20}, 1},   // source colour
        {15, 255, 255, {250, 125, 60}, 1},  // half additive
    };
    SetClearColor(200, 100, 50);
    Start();
    ClearDrawTarget(nullptr);
    const int img = Load("c.png", testsupport::SolidImage(4, 4, 100, 50, 20));
    int i = 0;
    for (const auto& c : cases) {
        SetBlendState(c.mode, c.param);
        SetDrawTint(c.tint, c.tint, c.tint);
        Quad(img, float(20 + 40 * i), 20, float(50 + 40 * i), 50);
        ++i;
    }
    const auto f = PresentAndRead();
    i = 0;
    for (const auto& c : cases) {
        EXPECT_TRUE(IsColour(f, 35 + 40 * i, 35, c.want, c.tolerance))
            << "mode " << c.mode << " parameter " << c.param << " tint " << c.tint;
        ++i;
    }
}

TEST_F(KitImageDraw, NearestKeepsTexelsSharpAndBilinearBlendsThem) {
    StartGrey();
    stTestImage img = testsupport::SolidImage(2, 1, 0, 0, 0);
    img.rgba[4] = img.rgba[5] = img.rgba[6] = 255;  // black | white
    const int h = Load("bw.png", img);
    SetTextureFilter(0);
    Quad(h, 0, 0, 200, 100);
    SetTextureFilter(1);
    Quad(h, 0, 100, 200, 200);
    SetTextureFilter(0);  // the filter belongs to each draw, not to the image
    Quad(h, 0, 200, 200, 300);
    const auto f = PresentAndRead();
    for (int row : {50, 250}) {
        EXPECT_TRUE(IsColour(f, 99, row, kBlack, 0));
        EXPECT_TRUE(IsColour(f, 100, row, kWhite, 0));
    }
    const int mid1 = RgbAt(f, 99, 150).r, mid2 = RgbAt(f, 100, 150).r;
    EXPECT_GT(mid1, 80);
    EXPECT_LT(mid1, 175);
    EXPECT_GT(mid2, mid1);
    EXPECT_LT(mid2, 175);
    // The edges clamp to the picture's own texels rather than wrapping round.
    EXPECT_TRUE(IsColour(f, 5, 150, kBlack, 0));
    EXPECT_TRUE(IsColour(f, 195, 150, kWhite, 0));
}

struct stLetterboxImageCase {
    int width, height;
    int screenX, screenY, screenSize;  // where a 16-pixel picture at logical (100, 100), size 32, lands
};

TEST_F(KitImageDraw, LetterboxedFrameScalesTheScreenAndBarsCoverWhatSpillsOver) {
    const stLetterboxImageCase cases[] = {{1600, 720, 260, 100, 32}, {1920, 1080, 150, 150, 48}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
        g_ScreenSettings.m_WindowWidth = c.width;
        g_ScreenSettings.m_WindowHeight = c.height;
        g_LogicalWidth = 1280;
        g_LogicalHeight = 720;
        UpdateScreenScale(-1);
        Start(c.width, c.height);
        CreateSpriteSets(SPRITE_SET_COUNT);
        CSpriteSet* set = g_SpriteSets[1].get();
        // A file of its own per window, so the graphic cache cannot hand back a handle of
        // the kit started before.
        ASSERT_TRUE(LoadSpriteSet(Write("q" + std::to_string(c.width) + ".png", Quadrants(16)), set, 0, 1));
        ASSERT_TRUE(ClearScreen(0xFF323232u));
        g_DrawQueue.clear();
        DrawImage(set, {0, 0, 16, 16}, {100, 100, 32, 32}, 100, 0, 0.5f, 0.5f, stColor(), 0);
        // Half of this one lies left of the logical screen, in the bar.
        DrawImage(set, {0, 0, 16, 16}, {-16, 300, 32, 32}, 100, 0, 0.5f, 0.5f, stColor(), 0);
        FlushDrawQueue();
        ASSERT_TRUE(PresentFrame());
        stFrame f;
        ASSERT_EQ(ReadBackFrame(f.pixels, f.w, f.h), 0);
        ASSERT_EQ(f.w, c.width);
        ExpectQuadrants(f, c.screenX, c.screenY, c.screenSize, {kRed, kGreen, kBlue, kGrey});
        const int offset = static_cast<int>(g_ScreenOffsetX);
        if (offset > 0) {
            // The green half shows inside the screen; the red half is under the bar.
            EXPECT_TRUE(IsColour(f, offset + 8, 308, kGreen, 0));
            EXPECT_TRUE(IsColour(f, offset - 8, 308, kBlack, 0));
            EXPECT_TRUE(IsColour(f, offset - 1, 308, kBlack, 0));
        }
        DestroySpriteSets();
        ShutdownKit();
    }
}

TEST_F(KitImageDraw, SpriteFrameClippedToItsLeftHalfShowsOnlyThatHalf) {
    StartGrey();
    CreateSpriteSets(SPRITE_SET_COUNT);
    // A 32x16 sheet: red left half, blue right half; one untrimmed frame covering it.
    stTestImage sheetImage = testsupport::SolidImage(32, 16, 255, 0, 0);
    for (int y = 0; y < 16; ++y)
        for (int x = 16; x < 32; ++x) sheetImage.rgba[(size_t(y) * 32 + x) * 4] = 0, sheetImage.rgba[(size_t(y) * 32 + x) * 4 + 2] = 255;
    const std::u16string path = Write("sheet.png", sheetImage);
    const char16_t* images[1] = {path.c_str()};
    const stSpriteFrame frames[1] = {{0, 0, 32, 16, 0, 0, 32, 16, 0, 0}};
    const stSpriteSheetDef table{"test", frames, images};
    CSpriteSet* set = g_SpriteSets[2].get();
    Dorvik::Resource::AsyncLoadResourceList list;
    ASSERT_TRUE(QueueSpriteSetSheets(list, table, set, 0, 1));
    list.IsLoaded();
    ASSERT_EQ(set->m_Frames.size(), 1u);
    ASSERT_NE(set->m_Frames[0], -1);
    g_DrawQueue.clear();
    DrawSprite(set, 0, 400, 300, 100, 0, 0, 0, 0, 1, 1, stColor(), 0, 0, 0, 0.5f, 1);
    DrawSprite(set, 0, 500, 300, 100, 0, 0, 0, 0, 1, 1, stColor(), 0);
    FlushDrawQueue();
    const auto f = PresentAndRead();
    EXPECT_TRUE(IsColour(f, 400, 300, kRed, 0));
    EXPECT_TRUE(IsColour(f, 415, 315, kRed, 0));
    EXPECT_TRUE(IsColour(f, 416, 308, kGrey, 0));
    EXPECT_TRUE(IsColour(f, 430, 308, kGrey, 0));
    // Unclipped, the whole frame.
    EXPECT_TRUE(IsColour(f, 515, 308, kRed, 0));
    EXPECT_TRUE(IsColour(f, 516, 308, kBlue, 0));
    EXPECT_TRUE(IsColour(f, 531, 315, kBlue, 0));
    list.Finish();
}

// A sweep of a white 64x64 picture centred on (200, 200); which quadrants it fills.
struct stSweepCase {
    double start, end;
    bool topRight, bottomRight, bottomLeft, topLeft;
};

TEST_F(KitImageDraw, SweepRevealsTheSectorFromStartToEndClockwiseFromTheTop) {
    const stSweepCase cases[] = {
        {0, 50, true, true, false, false},     {25, 50, false, true, false, false},
        {50, 100, false, false, true, true},   {0, 100, true, true, true, true},
        {75, 125, true, false, false, true},   {-25, 25, true, false, false, true},
        {0, 250, true, true, true, true},      {0, 0, false, false, false, false},
        {50, 25, false, false, false, false},
    };
    SetClearColor(0, 0, 0);
    Start();
    const int img = Load("w.png", testsupport::SolidImage(64, 64, 255, 255, 255));
    SetBlendState(1, 255);
    SetDrawTint(255, 255, 255);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.start) + " to " + std::to_string(c.end));
        ClearDrawTarget(nullptr);
        ASSERT_EQ(DrawImageSweep(200, 200, c.end, img, c.start), 0);
        const auto f = PresentAndRead();
        auto expect = [&](int x, int y, bool white) { EXPECT_TRUE(IsColour(f, x, y, white ? kWhite : kBlack, 0)) << x << ", " << y; };
        expect(220, 180, c.topRight);
        expect(220, 220, c.bottomRight);
        expect(180, 220, c.bottomLeft);
        expect(180, 180, c.topLeft);
        // Never beyond the picture.
        for (auto [x, y] : {std::pair{167, 200}, {232, 200}, {200, 167}, {200, 232}, {166, 166}, {233, 233}}) expect(x, y, false);
    }
    // A half turn splits the picture exactly down its middle, up to its corners.
    ClearDrawTarget(nullptr);
    DrawImageSweep(200, 200, 50, img, 0);
    const auto f = PresentAndRead();
    for (int y : {168, 200, 231}) {
        EXPECT_TRUE(IsColour(f, 199, y, kBlack, 0)) << y;
        EXPECT_TRUE(IsColour(f, 200, y, kWhite, 0)) << y;
        EXPECT_TRUE(IsColour(f, 231, y, kWhite, 0)) << y;
    }
}

TEST_F(KitImageDraw, SweepOfASubImageShowsOnlyItsRectangle) {
    StartGrey();
    const int img = Load("q.png", Quadrants(64));
    const int green = CreateSubImage(32, 0, 32, 32, img);
    ASSERT_EQ(DrawImageSweep(300, 300, 100, green, 0), 0);
    const auto f = PresentAndRead();
    for (auto [x, y] : {std::pair{284, 284}, {315, 284}, {315, 315}, {284, 315}, {300, 300}}) {
        EXPECT_TRUE(IsColour(f, x, y, kGreen, 0)) << x << ", " << y;
    }
    EXPECT_TRUE(IsColour(f, 283, 300, kGrey, 0));
    EXPECT_TRUE(IsColour(f, 316, 300, kGrey, 0));
}

// The image file opens only once the test lets it, so its load stays pending until then.
std::atomic<bool> g_OpenAllowed{false};
intptr_t GatedOpen(const char16_t* path, int, int, int) {
    while (!g_OpenAllowed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    std::u16string p(path);
    return reinterpret_cast<intptr_t>(std::fopen(std::string(p.begin(), p.end()).c_str(), "rb"));
}
int GatedClose(intptr_t h) { return std::fclose(reinterpret_cast<FILE*>(h)); }
size_t GatedRead(void* buffer, size_t size, size_t count, intptr_t h) {
    return std::fread(buffer, size, count, reinterpret_cast<FILE*>(h));
}

TEST_F(KitImageDraw, ImagesStillLoadingFailedOrDeletedDrawNothing) {
    StartGrey();
    // The temporary folder's path is plain ASCII, which the gate's narrowing relies on.
    const std::u16string path = Write("q.png", Quadrants(16));
    stKitFileAccessTable table{};
    table.Open = GatedOpen;
    table.Close = GatedClose;
    table.Read = GatedRead;
    SetFileAccessTable(&table);
    EnableAsyncLoading(1);
    const int pending = LoadImageFile(path.c_str(), 0);
    ASSERT_NE(pending, -1);
    ASSERT_EQ(IsAsyncLoadPending(pending), 1);
    const int failed = LoadImageFile(u"missing.png", 0);
    const int deleted = LoadImageFile(path.c_str(), 0);
    DeleteImage(deleted, 0);

    EXPECT_EQ(Quad(pending, 100, 100, 164, 164), -1);
    g_OpenAllowed = true;
    WaitAsyncLoad(failed, -1);
    ASSERT_EQ(IsAsyncLoadPending(failed), -1);
    EXPECT_EQ(Quad(failed, 200, 100, 264, 164), -1);
    EXPECT_EQ(Quad(deleted, 300, 100, 364, 164), -1);
    EXPECT_EQ(DrawImageSweep(432, 132, 100, deleted, 0), -1);
    EXPECT_EQ(Quad(-1, 500, 100, 564, 164), -1);
    auto f = PresentAndRead();
    for (int x : {132, 232, 332, 432, 532}) EXPECT_TRUE(IsColour(f, x, 132, kGrey, 0)) << x;

    // Once loaded, the same handle draws.
    ASSERT_EQ(WaitAsyncLoad(pending, -1), 0);
    ClearDrawTarget(nullptr);
    EXPECT_EQ(Quad(pending, 100, 100, 164, 164), 0);
    f = PresentAndRead();
    ExpectQuadrants(f, 100, 100, 64, {kRed, kGreen, kBlue, kGrey});
    EnableAsyncLoading(0);
    SetFileAccessTable(nullptr);
}

// Loads queued before the window's first presented frame wait for it (the first frame needs
// none of them); a wait for one of them does not wait for the frame.
TEST_F(KitImageDraw, LoadsQueuedBeforeTheFirstFrameWaitForItOrForAWait) {
    StartGrey();
    const std::u16string path = Write("q.png", Quadrants(16));
    EnableAsyncLoading(1);
    const int first = LoadImageFile(path.c_str(), 0);
    const int second = LoadImageFile(path.c_str(), 0);
    ASSERT_NE(first, -1);
    ASSERT_NE(second, -1);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(IsAsyncLoadPending(first), 1);
    EXPECT_EQ(IsAsyncLoadPending(second), 1);
    EXPECT_EQ(WaitAsyncLoad(first, -1), 0);
    EXPECT_EQ(WaitAsyncLoad(second, -1), 0);

    // After a restart, the first presented frame lets them go.
    ShutdownKit();
    StartGrey();
    const int third = LoadImageFile(path.c_str(), 0);
    ASSERT_NE(third, -1);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_EQ(IsAsyncLoadPending(third), 1);
    PresentAndRead();
    const auto until = std::chrono::steady_clock::now() + testsupport::kDeadline;
    while (IsAsyncLoadPending(third) == 1 && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(IsAsyncLoadPending(third), 0);
    // Loads queued after it start at once.
    const int fourth = LoadImageFile(path.c_str(), 0);
    const auto until4 = std::chrono::steady_clock::now() + testsupport::kDeadline;
    while (IsAsyncLoadPending(fourth) == 1 && std::chrono::steady_clock::now() < until4)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_EQ(IsAsyncLoadPending(fourth), 0);
    EnableAsyncLoading(0);
}

TEST_F(KitImageDraw, QuadsOfOneSheetAndStateGoInOneDrawCall) {
    StartGrey();
    const int sheet = Load("q.png", Quadrants(16));
    const int red = CreateSubImage(0, 0, 8, 8, sheet), green = CreateSubImage(8, 0, 8, 8, sheet);
    PresentBackBuffer();
    const long before = sdl_gl::DrawCallCount();
    for (int i = 0; i < 2000; ++i) {
        const float x = float(i % 100) * 8, y = float(i / 100) * 8;
        Quad(i % 2 ? red : green, x, y, x + 8, y + 8);
    }
    PresentBackBuffer();
    EXPECT_EQ(sdl_gl::DrawCallCount() - before, 1);
    // Alpha, additive and x4 draws and either filter share a call; another texture or a
    // blend of another equation starts a new one.
    const int other = Load("w.png", testsupport::SolidImage(4, 4, 255, 255, 255));
    const long before2 = sdl_gl::DrawCallCount();
    for (int mode : {1, 2, 12, 13}) {
        SetBlendState(mode, 255);
        SetTextureFilter(mode % 2);
        Quad(red, 0, 0, 8, 8);
    }
    SetBlendState(0, 255);
    Quad(red, 0, 0, 8, 8, 1);  // mode 0 with the picture's alpha draws as alpha
    Quad(other, 0, 0, 8, 8);
    SetBlendState(3, 255);
    Quad(other, 0, 0, 8, 8);
    PresentBackBuffer();
    EXPECT_EQ(sdl_gl::DrawCallCount() - before2, 3);
}

TEST_F(KitImageDraw, TexturesAreGivenBackWithTheirImages) {
    StartGrey();
    const int a = Load("a.png", Quadrants(16));
    const int sub = CreateSubImage(0, 0, 8, 8, a);
    const int b = Load("b.png", testsupport::SolidImage(4, 4, 0, 0, 255));
    Quad(a, 0, 0, 16, 16);
    Quad(sub, 0, 0, 16, 16);
    Quad(b, 0, 0, 16, 16);
    PresentBackBuffer();
    EXPECT_EQ(sdl_gl::LiveTextureCount(), 2);
    // The sub-image still holds the sheet's pixels.
    DeleteImage(a, 0);
    PresentBackBuffer();
    EXPECT_EQ(sdl_gl::LiveTextureCount(), 2);
    DeleteImage(sub, 0);
    DeleteImage(b, 0);
    PresentBackBuffer();
    EXPECT_EQ(sdl_gl::LiveTextureCount(), 0);
    // A new image drawn afterwards gets a texture of its own pixels, wherever they lie.
    const int c = Load("c.png", testsupport::SolidImage(4, 4, 0, 255, 0));
    ClearDrawTarget(nullptr);
    Quad(c, 10, 10, 20, 20);
    const auto f = PresentAndRead();
    EXPECT_TRUE(IsColour(f, 15, 15, kGreen, 0));
}

TEST_F(KitImageDraw, ImageDrawingBeforeStartFails) {
    EXPECT_EQ(DrawImageQuad(0, 0, 1, 0, 1, 1, 0, 1, 1, 1), -1);
    EXPECT_EQ(DrawImageSweep(0, 0, 50, 1, 0), -1);
    EXPECT_EQ(SetTextureFilter(1), 0);
    EXPECT_EQ(SetDrawDepth(0.5f), 0);
}

}  // namespace
