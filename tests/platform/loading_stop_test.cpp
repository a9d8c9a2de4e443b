// StopAsyncLoading: shutdown's way to be sure no worker still reads a file when the mounts
// and the root folder go.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <thread>
#include <vector>

#include "platform/Kit.h"
#include "platform/common/Paths.h"
#include "platform/headless/HeadlessKit.h"
#include "support/Deadline.h"
#include "support/ImageBuilder.h"
#include "support/TempDir.h"

namespace {

std::atomic<int> g_Reading{0};
std::atomic<int> g_Opens{0};

// A slow file system: every open takes a while, so workers are caught in the middle of reads.
intptr_t SlowOpen(const char16_t* path, int, int, int) {
    ++g_Reading;
    ++g_Opens;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
    FILE* f = std::fopen(kit::ResolvePath(path).c_str(), "rb");
    --g_Reading;
    return reinterpret_cast<intptr_t>(f);
}

}  // namespace

TEST(StopAsyncLoading, WaitsForRunningLoadsAndDropsTheQueuedOnes) {
    g_Reading = 0;
    g_Opens = 0;
    headless::Reset();
    ASSERT_EQ(StartupKit(), 0);
    headless::SetThreadedLoading(true);
    EnableAsyncLoading(1);
    testsupport::TempDir dir;
    dir.WriteFile("pic.png", testsupport::EncodePng(testsupport::PatternImage(8, 8)));
    const std::u16string path = (dir / "pic.png").u16string();
    stKitFileAccessTable table;
    table.Open = SlowOpen;
    table.Close = [](intptr_t h) { return std::fclose(reinterpret_cast<FILE*>(h)); };
    table.Read = [](void* b, size_t size, size_t n, intptr_t h) { return std::fread(b, size, n, reinterpret_cast<FILE*>(h)); };
    SetFileAccessTable(&table);

    std::vector<int> handles;
    for (int i = 0; i < 300; ++i) handles.push_back(LoadImageFile(path.c_str(), 0));
    while (g_Opens == 0) std::this_thread::yield();
    ASSERT_EQ(StopAsyncLoading(), 0);
    EXPECT_EQ(g_Reading, 0);  // nobody is in the middle of a read
    const int opens = g_Opens;
    EXPECT_LT(opens, 300);  // the queued ones were dropped, not run
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(g_Opens, opens);  // and none starts afterwards
    for (int h : handles) EXPECT_NE(IsAsyncLoadPending(h), 1);

    // Background loading goes on with the next load.
    const int again = LoadImageFile(path.c_str(), 0);
    EXPECT_EQ(WaitAsyncLoad(again, testsupport::kDeadlineMs), 0);
    SetFileAccessTable(nullptr);
    ShutdownKit();
}
