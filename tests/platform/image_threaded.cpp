// Background image loads on the kit's real worker threads (headless threaded mode). Run
// under the sanitizers: the game thread deletes, waits and cuts sub-images while workers
// decode and publish.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <set>
#include <thread>

#include "platform/Kit.h"
#include "platform/common/ImageStore.h"
#include "platform/common/LoadWorkers.h"
#include "platform/common/Paths.h"
#include "platform/headless/HeadlessKit.h"
#include "support/Deadline.h"
#include "support/ImageBuilder.h"
#include "support/TempDir.h"

namespace image_threaded {

// Each test starts from a reset headless kit with threaded and async loading on, and gets five
// paths: four written pictures, then one file that is never written.
struct ThreadedFixture : ::testing::Test {
    void SetUp() override {
        headless::Reset();
        ASSERT_EQ(StartupKit(), 0);
        headless::SetThreadedLoading(true);
        EnableAsyncLoading(1);
        // Even i are written as PNG and odd i as TGA, so paths[0..3] decode to images[0..3] and
        // paths[4] always fails.
        for (int i = 0; i < 4; ++i) {
            images.push_back(testsupport::PatternImage(8 + i * 5, 3 + i));
            const std::string name = "pic" + std::to_string(i) + (i % 2 ? ".tga" : ".png");
            dir.WriteFile(name, i % 2 ? testsupport::EncodeTga(images.back(), 32, true) : testsupport::EncodePng(images.back()));
            paths.push_back((dir / name).u16string());
        }
        // The missing file sits at index 4, the kind the tests below expect to fail.
        paths.push_back((dir / "missing.png").u16string());
    }
    void TearDown() override { ShutdownKit(); }

    testsupport::TempDir dir;
    std::vector<testsupport::stTestImage> images;
    std::vector<std::u16string> paths;
};

TEST(LoadWorkers, OneFewerThanTheProcessorsWithinOneAndThirtyTwo) {
    const int logical = static_cast<int>(std::thread::hardware_concurrency());
    // For example, 8 logical processors give 7 workers, 1 gives 1 (0 clamped up), and 64 give 32.
    EXPECT_EQ(kit::LoadWorkerCount(), std::clamp(logical - 1, 1, 32));
}

TEST_F(ThreadedFixture, WorkersDecodeWhileTheGameDeletesWaitsAndCuts) {
    std::vector<int> handles;
    int subImages = 0;
    // All 300 loads are queued before any delete, so handle i reads paths[i % 5] while workers are
    // still busy.
    for (int i = 0; i < 300; ++i) handles.push_back(LoadImageFile(paths[size_t(i) % paths.size()].c_str(), 0));
    for (size_t i = 0; i < handles.size(); ++i) {
        ASSERT_NE(handles[i], -1);
        if (i % 3 == 0) {
            // Every third handle is dropped at once, such as handle 3 (pic3.tga) and handle 6
            // (pic1.png).
            EXPECT_EQ(DeleteImage(handles[i], 0), 0);  // often while its worker decodes
        }
    }
    for (size_t i = 0; i < handles.size(); ++i) {
        if (i % 3 == 0) {
            // A deleted handle is unknown afterwards, whether or not its decode had finished.
            EXPECT_EQ(IsAsyncLoadPending(handles[i]), -1);
            continue;
        }
        const size_t kind = i % paths.size();
        const int state = WaitAsyncLoad(handles[i], testsupport::kDeadlineMs);
        // Kind 4 is missing.png: its wait yields -1, but the handle stays live until deleted, so
        // the final count includes it.
        if (kind == 4) {
            EXPECT_EQ(state, -1);
            continue;
        }
        ASSERT_EQ(state, 0);
        kit::stImageView view;
        ASSERT_TRUE(kit::GetImagePixels(handles[i], view));
        EXPECT_EQ(view.pixels->rgba, images[kind].rgba);
        // The sub-image outlives the deletion of its source, which the final live count relies on.
        int sub = CreateSubImage(1, 1, 2, 2, handles[i]);
        EXPECT_NE(sub, -1);
        subImages += sub != -1;
        EXPECT_EQ(DeleteImage(handles[i], 0), 0);
    }
    // Left: the failed loads of the missing file that were not deleted, and the sub-images.
    int failedKept = 0;
    // Handles with i % 5 == 4 number 60; the 20 with i % 15 == 9 were deleted, which leaves 40.
    for (size_t i = 0; i < handles.size(); ++i) failedKept += i % 3 != 0 && i % paths.size() == 4;
    EXPECT_EQ(kit::LiveImageCount(), failedKept + subImages);
}

TEST_F(ThreadedFixture, ShutdownWhileWorkersAreBusyLeavesNothingBehind) {
    std::vector<int> handles;
    for (int i = 0; i < 200; ++i) handles.push_back(LoadImageFile(paths[size_t(i) % 4].c_str(), 0));
    // Shutdown runs with up to 200 loads still queued and must still free every image and forget
    // every handle.
    ASSERT_EQ(ShutdownKit(), 0);
    EXPECT_EQ(kit::LiveImageCount(), 0);
    for (int h : handles) EXPECT_EQ(IsAsyncLoadPending(h), -1);
    // The kit starts again with fresh workers.
    ASSERT_EQ(StartupKit(), 0);
    int h = LoadImageFile(paths[0].c_str(), 0);
    EXPECT_EQ(WaitAsyncLoad(h, testsupport::kDeadlineMs), 0);
}

std::mutex g_ThreadsMutex;
std::set<std::thread::id> g_OpenThreads;
// Workers call this at the same time, so each one records its thread id under the mutex.
intptr_t RecordingOpen(const char16_t* path, int, int, int) {
    {
        std::lock_guard<std::mutex> lock(g_ThreadsMutex);
        g_OpenThreads.insert(std::this_thread::get_id());
    }
    // The stdio FILE pointer serves as the handle that Close and Read turn back into a FILE.
    return reinterpret_cast<intptr_t>(std::fopen(kit::ResolvePath(path).c_str(), "rb"));
}

TEST_F(ThreadedFixture, WorkersReadThroughTheFileAccessTable) {
    stKitFileAccessTable table;
    table.Open = RecordingOpen;
    table.Close = [](intptr_t h) { return std::fclose(reinterpret_cast<FILE*>(h)); };
    table.Read = [](void* b, size_t size, size_t n, intptr_t h) { return std::fread(b, size, n, reinterpret_cast<FILE*>(h)); };
    // The table is installed before the loads so that the workers read through it.
    SetFileAccessTable(&table);
    std::vector<int> handles;
    for (int i = 0; i < 16; ++i) handles.push_back(LoadImageFile(paths[0].c_str(), 0));
    for (int h : handles) EXPECT_EQ(WaitAsyncLoad(h, testsupport::kDeadlineMs), 0);
    // The table is cleared before the checks so that a failing expectation cannot leave it
    // installed.
    SetFileAccessTable(nullptr);
    std::lock_guard<std::mutex> lock(g_ThreadsMutex);
    EXPECT_FALSE(g_OpenThreads.empty());
    // No open happened on the game thread, so every read went through a worker.
    EXPECT_EQ(g_OpenThreads.count(std::this_thread::get_id()), 0u);
}

}  // namespace image_threaded
