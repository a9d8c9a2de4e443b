// The graphic cache: one handle per path, counted references, the key hash, and the lock
// held through a load.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "framework/resource/GraphCache.h"
#include "platform/Kit.h"
#include "platform/headless/HeadlessKit.h"
#include "support/ImageBuilder.h"
#include "support/TempDir.h"

TEST(GraphCacheKeyHash, Fnv1aOverLittleEndianUnitsPlusTheKey) {
    struct Case { std::u16string path; int key; uint32_t hash; };
    const Case cases[] = {
        {u"", 0, 2166136261u},             // the offset basis alone
        {u"a", 0, 723832900u},             // bytes 0x61, 0x00
        {u"img\\a.png", 0, 2204344996u},
        {u"img\\a.png", 7, 2204345003u},   // the key part is added
        {u"\u3042", 0, 215825903u},        // bytes 0x42, 0x30: low byte first
    };
    for (const auto& c : cases) EXPECT_EQ(GraphCacheKeyHash(c.path, c.key), c.hash);
}

namespace resource_cache {

struct CacheTest : ::testing::Test {
    void SetUp() override {
        headless::Reset();
        dir.WriteFile("a.png", testsupport::EncodePng(testsupport::PatternImage(4, 2)));
        dir.WriteFile("b.png", testsupport::EncodePng(testsupport::PatternImage(2, 2)));
        a = (dir / "a.png").u16string();
        b = (dir / "b.png").u16string();
    }
    // A load that counts its calls and a release that records what it deleted.
    std::function<int(const char16_t*)> CountingLoad() {
        return [this](const char16_t* path) { ++loads; return LoadGraphForCache(path); };
    }
    std::function<void(int)> RecordingRelease() {
        return [this](int h) { released.push_back(h); DeleteGraphForCache(h); };
    }
    testsupport::TempDir dir;
    std::u16string a, b;
    int loads = 0;
    std::vector<int> released;
};

TEST_F(CacheTest, OnePathSharesOneHandleUntilTheLastRelease) {
    int first = AcquireCachedGraph(CountingLoad(), RecordingRelease(), a);
    int second = AcquireCachedGraph(CountingLoad(), RecordingRelease(), a);
    int other = AcquireCachedGraph(CountingLoad(), RecordingRelease(), b);
    ASSERT_NE(first, -1);
    EXPECT_EQ(first, second);
    EXPECT_NE(first, other);
    EXPECT_EQ(loads, 2);

    ReleaseCachedGraph(first);
    EXPECT_TRUE(released.empty());
    EXPECT_EQ(GetImageSize(first, nullptr, nullptr), 0);
    ReleaseCachedGraph(first);
    EXPECT_EQ(released, std::vector<int>{first});
    EXPECT_EQ(GetImageSize(first, nullptr, nullptr), -1);
    ReleaseCachedGraph(first);  // no entry any more: nothing
    EXPECT_EQ(released.size(), 1u);

    // The path loads afresh once its entry has gone.
    int again = AcquireCachedGraph(CountingLoad(), RecordingRelease(), a);
    EXPECT_EQ(loads, 3);
    EXPECT_NE(again, -1);
    EXPECT_EQ(g_GraphCache.m_Entries.size(), 2u);
}

TEST_F(CacheTest, PathsCompareExactly) {
    int lower = AcquireCachedGraph(CountingLoad(), RecordingRelease(), a);
    std::u16string upper = a;
    upper.back() = u'G';  // a.pnG: the kit finds the same file, the cache keeps its own entry
    int other = AcquireCachedGraph(CountingLoad(), RecordingRelease(), upper);
    EXPECT_EQ(loads, 2);
    EXPECT_NE(lower, other);
}

TEST_F(CacheTest, AFailedSynchronousLoadIsNotCached) {
    const std::u16string missing = (dir / "missing.png").u16string();
    EXPECT_EQ(AcquireCachedGraph(CountingLoad(), RecordingRelease(), missing), -1);
    EXPECT_EQ(AcquireCachedGraph(CountingLoad(), RecordingRelease(), missing), -1);
    EXPECT_EQ(loads, 2);
    EXPECT_TRUE(g_GraphCache.m_Entries.empty());
    ReleaseCachedGraph(-1);
    EXPECT_TRUE(released.empty());
    EXPECT_EQ(AcquireCachedGraph(nullptr, RecordingRelease(), a), -1);  // no load callback: nothing cached
}

TEST_F(CacheTest, ABackgroundLoadThatFailsStaysCachedUnderItsHandle) {
    EnableAsyncLoading(1);
    const std::u16string missing = (dir / "missing.png").u16string();
    int h = AcquireCachedGraph(CountingLoad(), RecordingRelease(), missing);
    ASSERT_NE(h, -1);
    PumpMessages();
    EXPECT_EQ(IsAsyncLoadPending(h), -1);
    EXPECT_EQ(AcquireCachedGraph(CountingLoad(), RecordingRelease(), missing), h);
    EXPECT_EQ(loads, 1);
    ReleaseCachedGraph(h);
    ReleaseCachedGraph(h);
    EXPECT_EQ(released, std::vector<int>{h});
}

TEST_F(CacheTest, ConcurrentAcquisitionsOfOnePathLoadOnce) {
    std::atomic<int> slowLoads{0};
    auto slowLoad = [&](const char16_t* path) {
        ++slowLoads;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));  // widen the window a second caller could slip into
        return LoadGraphForCache(path);
    };
    std::vector<int> got(8, -2);
    std::vector<std::thread> threads;
    for (size_t i = 0; i < got.size(); ++i)
        threads.emplace_back([&, i] { got[i] = AcquireCachedGraph(slowLoad, DeleteGraphForCache, a); });
    for (auto& t : threads) t.join();
    EXPECT_EQ(slowLoads.load(), 1);
    for (int h : got) EXPECT_EQ(h, got[0]);
    for (size_t i = 0; i < got.size(); ++i) ReleaseCachedGraph(got[0]);
    EXPECT_TRUE(g_GraphCache.m_Entries.empty());
    EXPECT_EQ(GetImageSize(got[0], nullptr, nullptr), -1);
}

}  // namespace resource_cache
