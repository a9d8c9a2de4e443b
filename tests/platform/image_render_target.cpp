// Off-screen images: a new picture of the asked size, transparent or opaque black by the
// alpha flag, that behaves as any other image handle.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/Kit.h"
#include "platform/common/ImageStore.h"
#include "platform/headless/HeadlessKit.h"

namespace {

struct stTargetCase {
    int width, height, alpha;
    uint8_t wantAlpha;
};

TEST(ImageRenderTarget, IsAFinishedImageOfTheSizeFilledByTheAlphaFlag) {
    headless::Reset();
    const stTargetCase cases[] = {{1, 1, 1, 0}, {640, 360, 1, 0}, {3, 7, 0, 255}, {256, 2, 0, 255}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " alpha " << c.alpha);
        const int h = CreateRenderTarget(c.width, c.height, c.alpha);
        ASSERT_NE(h, -1);
        EXPECT_EQ(IsAsyncLoadPending(h), 0);
        int w = 0, ht = 0;
        ASSERT_EQ(GetImageSize(h, &w, &ht), 0);
        EXPECT_EQ(w, c.width);
        EXPECT_EQ(ht, c.height);
        kit::stImageView view;
        ASSERT_TRUE(kit::GetImagePixels(h, view));
        ASSERT_EQ(view.pixels->rgba.size(), size_t(c.width) * size_t(c.height) * 4);
        std::vector<uint8_t> want;
        for (int i = 0; i < c.width * c.height; ++i) want.insert(want.end(), {0, 0, 0, c.wantAlpha});
        EXPECT_EQ(view.pixels->rgba, want);
        EXPECT_EQ(DeleteImage(h, 0), 0);
        EXPECT_EQ(GetImageSize(h, &w, &ht), -1);
    }
    EXPECT_EQ(kit::LiveImageCount(), 0);
}

TEST(ImageRenderTarget, SizesThatAreNotPositiveOrTooLargeGiveNoHandle) {
    headless::Reset();
    for (auto [w, h] : {std::pair{0, 4}, {4, 0}, {-1, 4}, {4, -8}, {1 << 20, 1 << 20}, {65536, 1}}) {
        EXPECT_EQ(CreateRenderTarget(w, h, 1), -1) << w << "x" << h;
    }
    EXPECT_EQ(kit::LiveImageCount(), 0);
}

// Background loading does not make it pending, and it can be cut into sub-images, which
// keep its pixels after it is deleted.
TEST(ImageRenderTarget, IsReadyAtOnceAndCutLikeAnyImage) {
    headless::Reset();
    EnableAsyncLoading(1);
    const int target = CreateRenderTarget(32, 16, 0);
    ASSERT_NE(target, -1);
    EXPECT_EQ(IsAsyncLoadPending(target), 0);
    const int sub = CreateSubImage(8, 4, 16, 8, target);
    ASSERT_NE(sub, -1);
    EXPECT_EQ(CreateSubImage(24, 0, 16, 8, target), -1) << "leaves the image";
    DeleteImage(target, 0);
    kit::stImageView view;
    ASSERT_TRUE(kit::GetImagePixels(sub, view));
    EXPECT_EQ(view.x, 8);
    EXPECT_EQ(view.width, 16);
    EXPECT_EQ(view.pixels->rgba[3], 255);
    DeleteImage(sub, 0);
    EXPECT_EQ(kit::LiveImageCount(), 0);
    EnableAsyncLoading(0);
}

}  // namespace
