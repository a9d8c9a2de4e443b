// The SDL kit drawing a busy frame: 5,000 sprites (image rectangles and sheet frames, some
// turned, flipped or clipped, in the game's blend kinds) queued, sorted, drawn through GL
// and presented. Frames per second are reported. It needs an X display (run it under
// xvfb-run); without one it says so and ends successfully.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

#include "framework/draw/DrawQueue.h"
#include "framework/draw/SpriteSet.h"
#include "framework/resource/LoadList.h"
#include "platform/Kit.h"

namespace {

constexpr int kSprites = 5000;

// A 24-bit bottom-up BMP with a colour per 64-pixel block, enough for the kit to decode.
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
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const size_t at = 54 + size_t(y) * size_t(row) + size_t(x) * 3;
            b[at] = char(40 + (x / 64) * 50);
            b[at + 1] = char(40 + (y / 64) * 50);
            b[at + 2] = char(200);
        }
    }
    std::ofstream(file, std::ios::binary).write(b.data(), std::streamsize(b.size()));
}

struct stSpriteBench {
    std::filesystem::path folder;
    std::u16string imagePath;
    std::vector<stSpriteFrame> frames;
    const char16_t* images[1] = {};
    stSpriteSheetDef table{};
    Dorvik::Resource::AsyncLoadResourceList list;
    std::vector<stDrawRequest> requests;
    bool started = false;

    stSpriteBench() {
        SetWindowCaption(u"bench_sdl_sprites");
        SetBackBufferMode(1280, 720, 32, 60);
        EnableVSync(0);
        started = StartupKit() == 0;
        if (!started) return;
        CreateSpriteSets(SPRITE_SET_COUNT);
        folder = std::filesystem::temp_directory_path() / ("kaliso_bench_sdl_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        WriteBmp(folder / "sheet.bmp", 256, 256);
        imagePath = (folder / "sheet.bmp").u16string();
        for (int i = 0; i < 16; ++i) {
            const int16_t x = int16_t((i % 4) * 64), y = int16_t((i / 4) * 64);
            frames.push_back({x, y, 48, 40, 8, 12, 64, 64, 0, 0});
        }
        images[0] = imagePath.c_str();
        table = {"bench", frames, images};
        // The game's blend kinds: alpha, additive and their x4 forms.
        LoadSpriteSet(imagePath, g_SpriteSets[1].get(), 0, 1);
        QueueSpriteSetSheets(list, table, g_SpriteSets[2].get(), 1, 6);
        QueueSpriteSetSheets(list, table, g_SpriteSets[3].get(), 0, 7);
        list.IsLoaded();

        uint32_t seed = 12345;
        auto next = [&] { return seed = seed * 1664525u + 1013904223u; };
        for (int i = 0; i < kSprites; ++i) {
            const uint16_t priority = uint16_t(next() >> 20);
            const float x = float(next() % 1280), y = float(next() % 720);
            if (i % 3 == 0) {
                DrawImage(g_SpriteSets[1].get(), {16, 16, 64, 32}, {x, y, 96, 48}, priority, int(next() & 0xFFFF),
                          0.5f, 0.5f, stColor(), int(next() % 4));
            } else {
                const float clip = (i % 7 == 0) ? 0.5f : 1.0f;
                DrawSprite(g_SpriteSets[i % 3 == 1 ? 2 : 3].get(), int(next() % 16), x, y, priority,
                           (i % 5) ? 0 : 8192, 0, 0.5f, 0.5f, 1.5f, 1.5f, stColor(255, 64, 64, 64), 1, 0, 0, clip, 1);
            }
        }
        requests = g_DrawQueue;
        ClearDrawQueue();
    }
    ~stSpriteBench() {
        if (!started) return;
        ClearDrawQueue();
        list.Finish();
        DestroySpriteSets();
        ShutdownKit();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
};

}  // namespace

// One whole frame: clear, queue, sort, draw, present.
static void BM_SdlFrameOf5000Sprites(benchmark::State& state) {
    stSpriteBench bench;
    if (!bench.started) {
        state.SkipWithError("the kit could not start");
        return;
    }
    for (auto _ : state) {
        PumpMessages();
        ClearDrawTarget(nullptr);
        g_DrawQueue = bench.requests;
        FlushDrawQueue();
        PresentBackBuffer();
    }
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.SetItemsProcessed(state.iterations() * kSprites);
}
BENCHMARK(BM_SdlFrameOf5000Sprites)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv) {
    if (!std::getenv("DISPLAY")) {
        std::printf("bench_sdl_sprites: skipped, no X display (run it under xvfb-run)\n");
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
