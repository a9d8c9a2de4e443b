// Text on the headless kit: 2,000 characters per frame drawn with a font (the proportional
// and the spaced layout), queued and executed, as a busy text screen does.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "framework/draw/DrawQueue.h"
#include "framework/font/FontSprite.h"
#include "platform/headless/HeadlessKit.h"

namespace {

constexpr int kLines = 25;
constexpr int kLineChars = 80;  // 25 x 80 = 2,000 characters

// Appends `v` little-endian, low byte first, keeping only `bytes` bytes. For example, Put(b,
// 0x0136, 2) appends 0x36 and then 0x01.
void Put(std::string& b, uint32_t v, int bytes) {
    for (int i = 0; i < bytes; ++i) b.push_back(char((v >> (8 * i)) & 0xFF));
}

// A 24-bit bottom-up BMP of one grey, enough for the kit to decode.
std::string Bmp(int width, int height) {
    // Each pixel row is padded to a multiple of four bytes. A width of 5 gives 15 bytes, rounded
    // to 16; a width of 512 gives 1536, which is unchanged.
    const int row = (width * 3 + 3) & ~3;
    std::string b = "BM";
    // The file size is the 54-byte header plus the padded rows, so a 512x512 page is 54 + 786432
    // bytes.
    Put(b, 54 + uint32_t(row * height), 4);
    Put(b, 0, 4);
    // Pixel data starts right after the 14-byte file header and the 40-byte info header written
    // next.
    Put(b, 54, 4);
    Put(b, 40, 4);
    Put(b, uint32_t(width), 4);
    Put(b, uint32_t(height), 4);
    // One colour plane at 24 bits per pixel.
    Put(b, 1, 2);
    Put(b, 24, 2);
    // The header so far is 30 bytes. This zero-fills the remaining 24 info-header fields, up to
    // the 54-byte offset given above.
    b.resize(54, '\0');
    // Every byte is 0x80, so each pixel has the same grey in all three channels.
    b.append(size_t(row * height), char(0x80));
    return b;
}

// Printable ASCII and 96 kana in cells of 24 on a 512x512 page.
std::string FontTable() {
    std::string b("NFQ\0", 4);
    b.push_back(char(24));
    b.push_back(char(1));
    Put(b, 0, 4);
    // 95 ASCII codes from 0x20 to 0x7E, then 96 codes from 0x3041, for 191 glyphs.
    const int count = 95 + 96;
    Put(b, uint32_t(count), 4);
    for (int i = 0; i < count; ++i) {
        const uint32_t code = i < 95 ? uint32_t(0x20 + i) : uint32_t(0x3041 + i - 95);
        // There are 21 cells per row, since 21 x 24 = 504 fits in 512. For example, i = 25 gives
        // left 96 and top 24, and the last glyph (i = 190) gives left 24 and top 216.
        const int left = (i % 21) * 24, top = (i / 21) * 24;
        Put(b, code, 4);
        b.push_back(char(0));
        b.push_back(char(1));
        b.push_back(char(i < 95 ? 11 : 22));
        b.push_back(char(0));
        Put(b, uint32_t(left), 2);
        Put(b, uint32_t(top), 2);
        // The box spans 12 pixels across for ASCII glyphs and 23 for kana, and 23 pixels down for
        // both.
        Put(b, uint32_t(left + (i < 95 ? 12 : 23)), 2);
        Put(b, uint32_t(top + 23), 2);
    }
    return b;
}

// The constructor writes the table and page into a per-process temp folder, loads the font and
// builds the text. The destructor clears the queue and deletes the folder.
struct stFontBench {
    std::filesystem::path folder;
    Dorvik::CFontSprite2D font;
    std::u16string lines[kLines];
    bool loaded = false;

    stFontBench() {
        headless::Reset();
        // The process id keeps concurrent runs from sharing or deleting each other's folder.
        folder = std::filesystem::temp_directory_path() / ("kaliso_bench_font_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder);
        const std::string table = FontTable();
        // The temporary stream is destroyed at the end of this statement, so the file is closed
        // and written out before Load reads it.
        std::ofstream(folder / "font.nfq", std::ios::binary).write(table.data(), std::streamsize(table.size()));
        const std::string page = Bmp(512, 512);
        std::ofstream(folder / "font_00.bmp", std::ios::binary).write(page.data(), std::streamsize(page.size()));
        loaded = font.Load((folder / "font.nfq").u16string().c_str(), u".bmp");
        for (int l = 0; l < kLines; ++l)
            for (int c = 0; c < kLineChars; ++c)
                lines[l].push_back((l + c) % 3 == 0 ? char16_t(0x3041 + (l * 7 + c) % 96)
                                                    : char16_t(0x21 + (l * 13 + c) % 94));
    }
    ~stFontBench() {
        ClearDrawQueue();
        std::error_code ec;
        // The error_code overload keeps a failed removal from throwing out of the destructor.
        std::filesystem::remove_all(folder, ec);
    }
};

}  // namespace

static void BM_FontDrawTextFrame(benchmark::State& state) {
    stFontBench bench;
    // After SkipWithError the timing loop below does not run.
    if (!bench.loaded) state.SkipWithError("the font did not load");
    for (auto _ : state) {
        // Lines are 24 pixels apart starting at (8, 8), matching the 24-pixel cells.
        for (int l = 0; l < kLines; ++l) bench.font.DrawText(bench.lines[l].c_str(), 8, 8 + l * 24, 100, stColor());
        FlushDrawQueue();
        ClearDrawQueue();
        // Clearing the headless log each frame keeps it from growing across iterations.
        headless::ClearDrawLog();
    }
    // Each iteration counts 25 x 80 = 2,000 characters.
    state.SetItemsProcessed(state.iterations() * kLines * kLineChars);
}
BENCHMARK(BM_FontDrawTextFrame)->Unit(benchmark::kMicrosecond);

static void BM_FontDrawTextSpacedFrame(benchmark::State& state) {
    stFontBench bench;
    if (!bench.loaded) state.SkipWithError("the font did not load");
    // Spacing is set once, outside the timed loop.
    bench.font.SetSpacing(2);
    for (auto _ : state) {
        for (int l = 0; l < kLines; ++l)
            bench.font.DrawTextSpaced(bench.lines[l].c_str(), 8, 8 + l * 24, 100, stColor());
        FlushDrawQueue();
        ClearDrawQueue();
        headless::ClearDrawLog();
    }
    state.SetItemsProcessed(state.iterations() * kLines * kLineChars);
}
BENCHMARK(BM_FontDrawTextSpacedFrame)->Unit(benchmark::kMicrosecond);

// Queuing alone: the lookups and requests without the kit's drawing.
static void BM_FontQueueText(benchmark::State& state) {
    stFontBench bench;
    if (!bench.loaded) state.SkipWithError("the font did not load");
    for (auto _ : state) {
        for (int l = 0; l < kLines; ++l) bench.font.DrawText(bench.lines[l].c_str(), 8, 8 + l * 24, 100, stColor());
        // This keeps the queued requests observable, so building them is not optimised away even
        // though nothing flushes them.
        benchmark::DoNotOptimize(g_DrawQueue.data());
        ClearDrawQueue();
    }
    state.SetItemsProcessed(state.iterations() * kLines * kLineChars);
}
BENCHMARK(BM_FontQueueText)->Unit(benchmark::kMicrosecond);
