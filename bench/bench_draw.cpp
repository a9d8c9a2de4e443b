// The draw queue at the end of a busy frame on the headless kit: 5,000 requests (image
// rectangles and sprite frames, some turned, flipped or clipped) sorted and executed.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "framework/draw/DrawQueue.h"
#include "framework/draw/SpriteSet.h"
#include "framework/resource/LoadList.h"
#include "platform/headless/HeadlessKit.h"

namespace {

constexpr int kRequests = 5000;

// A 24-bit bottom-up BMP of one grey, enough for the kit to decode.
void WriteBmp(const std::filesystem::path& file, int width, int height) {
    const int row = (width * 3 + 3) & ~3;
    const uint32_t size = 54 + uint32_t(row) * uint32_t(height);
    std::string b(size, '\0');
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, size);
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(width));
    put32(22, uint32_t(height));
    b[26] = 1;
    b[28] = 24;
    for (size_t i = 54; i < b.size(); ++i) b[i] = char(0x80);
    std::ofstream(file, std::ios::binary).write(b.data(), std::streamsize(b.size()));
}

struct stDrawBench {
    std::filesystem::path folder;
    std::u16string imagePath;
    std::vector<stSpriteFrame> frames;
    const char16_t* images[1] = {};
    stSpriteSheetDef table{};
    Dorvik::Resource::AsyncLoadResourceList list;
    std::vector<stDrawRequest> requests;

    stDrawBench() {
        headless::Reset();
        CreateSpriteSets(SPRITE_SET_COUNT);
        folder = std::filesystem::temp_directory_path() / ("kaliso_bench_draw_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        WriteBmp(folder / "sheet.bmp", 256, 256);
        imagePath = (folder / "sheet.bmp").u16string();
        for (int i = 0; i < 16; ++i) {
            const int16_t x = int16_t((i % 4) * 64), y = int16_t((i / 4) * 64);
            frames.push_back({x, y, 48, 40, 8, 12, 64, 64, 0, 0});
        }
        images[0] = imagePath.c_str();
        table = {"bench", frames, images};
        LoadSpriteSet(imagePath, g_SpriteSets[1].get(), 0, 1);
        QueueSpriteSetSheets(list, table, g_SpriteSets[2].get(), 1, 6);
        list.IsLoaded();

        uint32_t seed = 12345;
        auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
        for (int i = 0; i < kRequests; ++i) {
            const uint16_t priority = uint16_t(next() >> 20);
            const float x = float(next() % 1280), y = float(next() % 720);
            if (i % 2 == 0) {
                DrawImage(g_SpriteSets[1].get(), {16, 16, 64, 32}, {x, y, 96, 48}, priority, int(next() & 0xFFFF),
                          0.5f, 0.5f, stColor(), int(next() % 4));
            } else {
                const float clip = (i % 7 == 0) ? 0.5f : 1.0f;
                DrawSprite(g_SpriteSets[2].get(), int(next() % 16), x, y, priority, (i % 3) ? 0 : 8192, 0, 0.5f, 0.5f,
                           1.5f, 1.5f, stColor(255, 64, 64, 64), 1, 0, 0, clip, 1);
            }
        }
        requests = g_DrawQueue;
    }
    ~stDrawBench() {
        ClearDrawQueue();
        list.Finish();
        DestroySpriteSets();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

}  // namespace

static void BM_DrawQueueSortAndExecute(benchmark::State& state) {
    stDrawBench bench;
    for (auto _ : state) {
        g_DrawQueue = bench.requests;
        FlushDrawQueue();
        headless::ClearDrawLog();
    }
    state.SetItemsProcessed(state.iterations() * kRequests);
}
BENCHMARK(BM_DrawQueueSortAndExecute)->Unit(benchmark::kMicrosecond);

static void BM_DrawQueueSort(benchmark::State& state) {
    stDrawBench bench;
    for (auto _ : state) {
        g_DrawQueue = bench.requests;
        SortDrawQueue();
        benchmark::DoNotOptimize(g_DrawQueue.data());
    }
    state.SetItemsProcessed(state.iterations() * kRequests);
}
BENCHMARK(BM_DrawQueueSort)->Unit(benchmark::kMicrosecond);
