// Step loaders: the return codes, waiting on the kit, failure of the handle, completion,
// and the frame loop's handling of g_AsyncLoaders.
#include <gtest/gtest.h>

#include <string>

#include "framework/resource/AsyncLoad.h"
#include "platform/Kit.h"
#include "platform/headless/HeadlessKit.h"
#include "support/TempDir.h"

using Dorvik::Resource::ASYNC_LOAD_AGAIN;
using Dorvik::Resource::ASYNC_LOAD_NEXT;
using Dorvik::Resource::ASYNC_LOAD_WAIT;
using Dorvik::Resource::AsyncLoader;
using Dorvik::Resource::eAsyncLoadReturnCode;

namespace resource_loader {

// Each test opens the ten-byte font.bin as a kit file. TearDown closes it unless a step already
// closed it and set file to 0.
struct LoaderTest : ::testing::Test {
    void SetUp() override {
        headless::Reset();
        dir.WriteFile("font.bin", "0123456789");
        file = OpenKitFile((dir / "font.bin").u16string().c_str());
        ASSERT_NE(file, 0);
    }
    void TearDown() override {
        if (file) CloseKitFile(file);
    }
    // A step that logs its name and answers the codes given, one per call (the last repeats).
    std::function<eAsyncLoadReturnCode(intptr_t, std::string&)> Logged(const std::string& name,
                                                                        std::vector<eAsyncLoadReturnCode> codes) {
        // The counter lives in a shared_ptr so every copy of the returned function advances the
        // same count.
        auto calls = std::make_shared<size_t>(0);
        return [this, name, codes, calls](intptr_t, std::string&) {
            log.push_back(name);
            // The index is clamped to the last code. For {AGAIN, AGAIN, NEXT}, calls 0 and 1
            // answer AGAIN, and call 2 and later answer NEXT.
            return codes[std::min((*calls)++, codes.size() - 1)];
        };
    }
    testsupport::TempDir dir;
    intptr_t file = 0;
    std::vector<std::string> log;
};

TEST_F(LoaderTest, ReturnCodesDecideWhatRunsInEachFrame) {
    auto loader = CreateAsyncLoader<std::string>(file);
    // CreateAsyncLoader registers the loader in g_AsyncLoaders, and StepAsyncLoaders drives it
    // from there.
    ASSERT_EQ(g_AsyncLoaders.size(), 1u);
    EXPECT_EQ(g_AsyncLoaders[0], loader);
    int completions = 0;
    loader->SetCompletion([&] { ++completions; });
    loader->Then(Logged("a", {ASYNC_LOAD_NEXT}));
    loader->Then(Logged("b", {ASYNC_LOAD_WAIT}));
    loader->Then(Logged("c", {ASYNC_LOAD_AGAIN, ASYNC_LOAD_AGAIN, ASYNC_LOAD_NEXT}));
    loader->Then(Logged("d", {ASYNC_LOAD_WAIT}));
    loader->Then(Logged("e", {ASYNC_LOAD_NEXT}));

    // NEXT runs the following step in the same frame. WAIT moves on but ends the frame. AGAIN
    // repeats the same step next frame. So frame 0 runs a then b; frames 1 and 2 run c; frame 3
    // runs c, whose NEXT lets d run; frame 4 runs e and finishes.
    const std::vector<std::vector<std::string>> frames = {{"a", "b"}, {"c"}, {"c"}, {"c", "d"}, {"e"}};
    for (size_t f = 0; f < frames.size(); ++f) {
        log.clear();
        EXPECT_EQ(loader->State(), 1);
        StepAsyncLoaders();
        EXPECT_EQ(log, frames[f]) << "frame " << f;
    }
    EXPECT_EQ(loader->State(), 0);
    EXPECT_EQ(completions, 1);
    // A finished loader leaves g_AsyncLoaders. Stepping it again, globally or directly, runs no
    // step and no second completion.
    EXPECT_TRUE(g_AsyncLoaders.empty());
    log.clear();
    StepAsyncLoaders();
    loader->Step();
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(completions, 1);
}

// A WAIT from the final step does not cost another frame: the loader completes at once and its
// handle reads -1.
TEST_F(LoaderTest, ALastStepThatWaitsCompletesAtOnce) {
    auto loader = CreateAsyncLoader<std::string>(file);
    loader->Then(Logged("only", {ASYNC_LOAD_WAIT}));
    loader->Step();
    EXPECT_EQ(loader->State(), 0);
    EXPECT_EQ(loader->GetHandle(), -1);
}

// A step that always answers AGAIN runs exactly once per frame, keeping the loader registered at
// state 1 and its list entry unfinished.
TEST_F(LoaderTest, AStepReturningAgainForeverKeepsTheLoaderAndItsListRunning) {
    auto loader = CreateAsyncLoader<std::string>(file);
    loader->Then(Logged("spin", {ASYNC_LOAD_AGAIN}));
    Dorvik::Resource::AsyncLoadResourceList list;
    list.AddLoader(loader, [&](bool) { log.push_back("done"); }, nullptr);
    for (int frame = 0; frame < 50; ++frame) {
        StepAsyncLoaders();
        EXPECT_FALSE(list.IsLoaded());
    }
    EXPECT_EQ(loader->State(), 1);
    EXPECT_EQ(g_AsyncLoaders.size(), 1u);
    EXPECT_EQ(std::count(log.begin(), log.end(), "spin"), 50);
}

// Once the loader is at 0, Then leaves it finished and the late step never runs.
TEST_F(LoaderTest, ThenAfterTheEndAddsNothing) {
    auto loader = CreateAsyncLoader<std::string>(file);
    loader->Then(Logged("a", {ASYNC_LOAD_NEXT}));
    StepAsyncLoaders();
    ASSERT_EQ(loader->State(), 0);
    loader->Then(Logged("late", {ASYNC_LOAD_NEXT}));
    EXPECT_EQ(loader->State(), 0);
    loader->Step();
    EXPECT_EQ(log, std::vector<std::string>{"a"});
}

TEST_F(LoaderTest, AHandleThatFailedToOpenFailsTheLoaderAndItsEntry) {
    // OpenKitFile on a missing path gives a handle that fails the loader before any step runs. The
    // loader skips completion, leaves g_AsyncLoaders, and reports false to its list entry.
    auto loader = CreateAsyncLoader<std::string>(OpenKitFile((dir / "missing.bin").u16string().c_str()));
    int completions = 0;
    loader->SetCompletion([&] { ++completions; });
    loader->Then(Logged("a", {ASYNC_LOAD_NEXT}));
    Dorvik::Resource::AsyncLoadResourceList list;
    bool result = true;
    list.AddLoader(loader, [&](bool ok) { result = ok; }, nullptr);
    StepAsyncLoaders();
    EXPECT_EQ(loader->State(), -1);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(completions, 0);
    EXPECT_TRUE(g_AsyncLoaders.empty());
    EXPECT_TRUE(list.IsLoaded());
    EXPECT_FALSE(result);
    loader->Then(Logged("late", {ASYNC_LOAD_NEXT}));  // failed: ignored
    EXPECT_EQ(loader->State(), -1);
}

TEST_F(LoaderTest, ALoaderWithoutStepsReportsFailureUntilStepped) {
    auto loader = CreateAsyncLoader<std::string>(file);
    // With no steps added, State reads -1, and no completion is set until SetCompletion.
    EXPECT_EQ(loader->State(), -1);
    EXPECT_TRUE(loader->GetCompletion() == nullptr);
    loader->SetCompletion([] {});
    EXPECT_TRUE(loader->GetCompletion() != nullptr);
}

// The first three steps each answer WAIT, so the four steps need four frames. The last step closes
// the handle and zeroes file so TearDown does not close it twice.
TEST_F(LoaderTest, ReadsAWholeKitFileTheWayTheFontSheetLoaderDoes) {
    auto loader = CreateAsyncLoader<std::string>(file);
    loader->Then([](intptr_t h, std::string&) {
        SeekKitFile(h, 0, 2);
        return ASYNC_LOAD_WAIT;
    });
    loader->Then([](intptr_t h, std::string& buffer) {
        buffer.resize(static_cast<size_t>(TellKitFile(h)));
        SeekKitFile(h, 0, 0);
        return ASYNC_LOAD_WAIT;
    });
    loader->Then([](intptr_t h, std::string& buffer) {
        ReadKitFile(buffer.data(), buffer.size(), h);
        return ASYNC_LOAD_WAIT;
    });
    loader->Then([this](intptr_t h, std::string&) {
        CloseKitFile(h);
        file = 0;
        return ASYNC_LOAD_NEXT;
    });
    for (int frame = 0; frame < 4; ++frame) StepAsyncLoaders();
    EXPECT_EQ(loader->State(), 0);
    // GetData returns the buffer the steps filled, which matches the ten bytes written in SetUp.
    EXPECT_EQ(loader->GetData(), "0123456789");
    EXPECT_EQ(file, 0);
}

}  // namespace resource_loader
