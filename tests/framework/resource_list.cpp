// Load lists: polling order and gating, results, release order, and Finish on a list that
// is still loading (which must not release anything under the kit's loader threads).
#include <gtest/gtest.h>

#include <string>

#include "framework/resource/AsyncLoad.h"
#include "platform/Kit.h"
#include "platform/common/ImageStore.h"
#include "platform/headless/HeadlessKit.h"
#include "support/ImageBuilder.h"
#include "support/TempDir.h"

using Dorvik::Resource::AsyncLoadResourceList;

namespace resource_list {

// A loader whose State is whatever the test writes into state, since Step does nothing. It starts
// at 1, which the list treats as still loading. The tests set 0 for success and -1 for failure,
// which the done callbacks log as ":1" and ":0".
struct FakeLoader : Dorvik::Resource::IAsyncLoader {
    int state = 1;
    std::function<void()> completion;
    void SetCompletion(std::function<void()> c) override { completion = std::move(c); }
    std::function<void()> GetCompletion() const override { return completion; }
    void Step() override {}
    int State() const override { return state; }
};

// A sound whose load state is fixed at construction. Its destructor sets *deleted, so a test can
// see the moment the list destroys the player it was given.
struct FakeSound : SoundPlayer::CSoundPlayer {
    FakeSound(int state, bool* deleted) : CSoundPlayer(nullptr, -1), loadState(state), deleted(deleted) {}
    ~FakeSound() override { *deleted = true; }
    int GetLoadState() override { return loadState; }
    int loadState;
    bool* deleted;
};

struct ListTest : ::testing::Test {
    // Each test starts from a reset headless kit and a freshly written 4x2 PNG, whose path is kept
    // in a.
    void SetUp() override {
        headless::Reset();
        dir.WriteFile("a.png", testsupport::EncodePng(testsupport::PatternImage(4, 2)));
        a = (dir / "a.png").u16string();
    }
    // Goes through the graph cache with its own load and delete functions. The shared-image test
    // relies on two acquisitions of one path keeping the image alive until the last holder lets
    // go.
    int Acquire(const std::u16string& path) { return AcquireCachedGraph(LoadGraphForCache, DeleteGraphForCache, path); }
    // A done or release callback that appends "<name>:<success>" to the log.
    std::function<void(bool)> Log(const std::string& name) {
        // The callback captures this, so it must not run after the fixture is gone.
        return [this, name](bool ok) { log.push_back(name + (ok ? ":1" : ":0")); };
    }
    testsupport::TempDir dir;
    std::u16string a;
    std::vector<std::string> log;
};

TEST_F(ListTest, DoneCallbacksRunInOrderOnceEarlierEntriesFinish) {
    auto first = std::make_shared<FakeLoader>();
    auto second = std::make_shared<FakeLoader>();
    second->state = 0;
    bool deleted = false;
    AsyncLoadResourceList list;
    list.AddLoader(first, Log("first"), nullptr);
    list.AddLoader(second, Log("second"), nullptr);
    // A load state of -1 makes the sound report failure, logged as "sound:0".
    list.AddSound(std::make_unique<FakeSound>(-1, &deleted), Log("sound"), nullptr);
    // With no done callback, this entry adds nothing to the log but still gates IsLoaded.
    list.AddLoader(std::make_shared<FakeLoader>(), nullptr, nullptr);  // no done callback

    EXPECT_FALSE(list.IsLoaded());
    EXPECT_TRUE(log.empty());  // the second has finished, but waits behind the first
    first->state = -1;
    std::static_pointer_cast<FakeLoader>(list.Entries()[3].m_Loader)->state = 0;
    EXPECT_TRUE(list.IsLoaded());
    // Once first fails and the fourth succeeds, a single poll runs the three pending callbacks in
    // insertion order.
    EXPECT_EQ(log, (std::vector<std::string>{"first:0", "second:1", "sound:0"}));
    EXPECT_TRUE(list.IsLoaded());
    EXPECT_EQ(log.size(), 3u);  // once per entry
    // m_Result keeps each entry's outcome: 0 for the failed first loader and 1 for the second.
    EXPECT_EQ(list.Entries()[0].m_Result, 0);
    EXPECT_EQ(list.Entries()[1].m_Result, 1);
    list.Finish();
    EXPECT_TRUE(deleted);
}

// Sound state 0 counts as loaded and -1 as failed. Finish runs the release callbacks in insertion
// order with each entry's result, destroys both players and empties the list.
TEST_F(ListTest, SoundEntriesReportTheirLoad) {
    bool deleted[2] = {};
    AsyncLoadResourceList list;
    list.AddSound(std::make_unique<FakeSound>(0, &deleted[0]), Log("loaded"), Log("release loaded"));
    list.AddSound(std::make_unique<FakeSound>(-1, &deleted[1]), Log("failed"), Log("release failed"));
    EXPECT_TRUE(list.IsLoaded());
    list.Finish();
    EXPECT_EQ(log, (std::vector<std::string>{"loaded:1", "failed:0", "release loaded:1", "release failed:0"}));
    EXPECT_TRUE(deleted[0] && deleted[1]);
    EXPECT_TRUE(list.Entries().empty());
}

TEST_F(ListTest, AMissingImageFinishesFalseAndTheListCompletes) {
    // With async loading on, image loads stay pending until PumpMessages. A file that does not
    // exist completes as a failure and does not block the list.
    EnableAsyncLoading(1);
    AsyncLoadResourceList list;
    list.AddGraph(Acquire(a), Log("a"), nullptr);
    list.AddGraph(Acquire((dir / "missing.png").u16string()), Log("missing"), nullptr);
    EXPECT_FALSE(list.IsLoaded());
    PumpMessages();
    EXPECT_TRUE(list.IsLoaded());
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "missing:0"}));
    list.Finish();
    // The failed handle leaves nothing behind either: no live image and no cache entry.
    EXPECT_EQ(kit::LiveImageCount(), 0);
    EXPECT_TRUE(g_GraphCache.m_Entries.empty());
}

TEST_F(ListTest, ASharedImageGoesWithTheLastEntryAndAfterItsReleaseCallback) {
    AsyncLoadResourceList title, stage;
    const int h = Acquire(a);
    title.AddGraph(h, nullptr, nullptr);
    stage.AddGraph(Acquire(a), nullptr, [&](bool ok) {
        // The release callback still sees the image: the cache deletes it afterwards.
        log.push_back(GetImageSize(h, nullptr, nullptr) == 0 && ok ? "alive" : "gone");
    });
    ASSERT_TRUE(title.IsLoaded() && stage.IsLoaded());
    // After title finishes, stage still holds the shared handle, so the size query keeps
    // succeeding with 0.
    title.Finish();
    EXPECT_EQ(GetImageSize(h, nullptr, nullptr), 0);
    stage.Finish();
    EXPECT_EQ(log, std::vector<std::string>{"alive"});
    // Only the last holder's Finish deletes the image, and the query then returns -1.
    EXPECT_EQ(GetImageSize(h, nullptr, nullptr), -1);
}

TEST_F(ListTest, FinishRunsTheLastDoneCallbacksThenReleasesAndTheListIsReused) {
    auto loader = std::make_shared<FakeLoader>();
    loader->state = 0;
    std::weak_ptr<FakeLoader> watch = loader;
    AsyncLoadResourceList list;
    list.AddLoader(std::move(loader), Log("done"), Log("release"));
    // The loader is already at 0, so Finish's own poll logs "done:1" before "release:1". The list
    // then drops its reference, which expires watch.
    list.Finish();  // nobody polled it: Finish does once more
    EXPECT_EQ(log, (std::vector<std::string>{"done:1", "release:1"}));
    EXPECT_TRUE(watch.expired());
    EXPECT_TRUE(list.Entries().empty());

    // After Finish the same list takes new entries. Without EnableAsyncLoading, the image is
    // loaded by the first poll.
    list.AddGraph(Acquire(a), Log("again"), nullptr);
    EXPECT_TRUE(list.IsLoaded());
    EXPECT_EQ(log.back(), "again:1");
    list.Finish();
    EXPECT_EQ(kit::LiveImageCount(), 0);
}

TEST_F(ListTest, FinishOnAListHeldLoadingReleasesItAndDropsTheLateResult) {
    EnableAsyncLoading(1);
    // The image load is held pending and the fake loader stays at 1, so neither entry can finish.
    headless::HoldLoads(true);
    auto stuck = std::make_shared<FakeLoader>();  // a step loader that never ends
    AsyncLoadResourceList list;
    const int h = Acquire(a);
    list.AddGraph(h, Log("image"), Log("release image"));
    list.AddLoader(stuck, Log("loader"), Log("release loader"));
    list.Finish();  // returns: the wait is bounded
    // No done callback runs, and both release callbacks get false.
    EXPECT_EQ(log, (std::vector<std::string>{"release image:0", "release loader:0"}));
    // Only the local stuck pointer remains, so the list has dropped its own reference.
    EXPECT_EQ(stuck.use_count(), 1);
    EXPECT_EQ(kit::LiveImageCount(), 0);
    EXPECT_TRUE(g_GraphCache.m_Entries.empty());

    // The load finishes after its handle went: its result is dropped.
    headless::HoldLoads(false);
    PumpMessages();
    EXPECT_EQ(IsAsyncLoadPending(h), -1);
    EXPECT_EQ(kit::LiveImageCount(), 0);
}

TEST_F(ListTest, FinishWaitsForImagesStillLoadingOnWorkerThreads) {
    ASSERT_EQ(StartupKit(), 0);
    // Real worker threads load the images, so Finish races against them.
    headless::SetThreadedLoading(true);
    EnableAsyncLoading(1);
    std::vector<std::u16string> paths;
    for (int i = 0; i < 24; ++i) {
        const std::string name = "p" + std::to_string(i) + ".tga";
        // Heights 64 to 87 make every file distinct, giving 24 separate cache entries and 24
        // separate loads.
        dir.WriteFile(name, testsupport::EncodeTga(testsupport::PatternImage(64, 64 + i), 32, false));
        paths.push_back((dir / name).u16string());
    }
    AsyncLoadResourceList list;
    int done = 0;
    for (const auto& path : paths) list.AddGraph(Acquire(path), [&](bool ok) { done += ok; }, nullptr);
    list.Finish();
    // Finish was called without polling, so all 24 successes prove it waited for every load before
    // releasing.
    EXPECT_EQ(done, 24);  // every load finished before anything was released
    EXPECT_EQ(kit::LiveImageCount(), 0);
    ShutdownKit();
}

}  // namespace resource_list
