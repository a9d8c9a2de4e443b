// Talk scenes that load pictures past what the session may hold, through the replay tool on the
// demo data with loose scripts, as a hostile script author would write them. Each reports the
// replay's peak memory and time (goal: under 400 MB, and 120 frames under 10 s; the replay
// without a script takes some 210 MB).
#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <random>
#include <string>

#include "TalkReplayCase.h"

namespace {

namespace fs = std::filesystem;

using bench::Write;

std::string Be32(uint32_t v) {
    return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

std::string Chunk(const std::string& type, const std::string& data) {
    const std::string body = type + data;
    return Be32(static_cast<uint32_t>(data.size())) + body +
           Be32(static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}

// An 8-bit RGBA PNG whose rows `row` fills; compressed at `level` (0: stored, as large as its
// pixels).
std::string Png(int width, int height, int level, const std::function<void(std::string&)>& row) {
    std::string raw;
    raw.reserve((size_t(width) * 4 + 1) * height);
    std::string line(size_t(width) * 4, '\0');
    for (int y = 0; y < height; ++y) {
        row(line);
        raw += '\0';
        raw += line;
    }
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
              static_cast<uLong>(raw.size()), level);
    packed.resize(size);
    const std::string header = Be32(width) + Be32(height) + std::string("\x08\x06\x00\x00\x00", 5);
    return "\x89PNG\r\n\x1a\n" + Chunk("IHDR", header) + Chunk("IDAT", packed) + Chunk("IEND", "");
}

// One colour, 1 bit a pixel in the file: small however large, 4 bytes a pixel decoded.
std::string FlatPng(int side) {
    const std::string raw((size_t(side) + 7) / 8 * side + side, '\0');
    uLongf size = compressBound(static_cast<uLong>(raw.size()));
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(raw.data()),
             static_cast<uLong>(raw.size()));
    packed.resize(size);
    const std::string header = Be32(side) + Be32(side) + std::string("\x01\x03\x00\x00\x00", 5);
    return "\x89PNG\r\n\x1a\n" + Chunk("IHDR", header) + Chunk("PLTE", "\x40\x80\xC0") + Chunk("IDAT", packed) +
           Chunk("IEND", "");
}

// Noise: its file is as large as its pixels, which the headless kit holds until it is drawn.
std::string NoisePng(int side) {
    std::mt19937 random(side);
    return Png(side, side, 1, [&](std::string& line) {
        for (char& c : line) c = static_cast<char>(random());
    });
}

// The script's own 64 MB filled and kept in a global.
const char* const kHeapFull =
    "if not heap then heap = {} local s = 'x' for k = 1, 20 do s = s .. s end\n"
    "  pcall(function() for i = 1, 1000 do heap[i] = s .. i end end) end\n";
const char* const kDraw = "g_ADVObject:drawImage(0, 'talk/bg/%s', CADVPoint(0, 0), CADVRect(0, 0, 16, 16), false)\n";

std::string Draw(const std::string& file) {
    char line[200];
    std::snprintf(line, sizeof line, kDraw, file.c_str());
    return line;
}

using stCase = bench::stTalkReplayCase;

void RunCase(benchmark::State& state, const stCase& c) { bench::RunTalkReplay(state, "kaliso-talk-pictures", c); }

void Scene(const fs::path& folder, const std::string& file, const std::string& body) {
    Write(folder / "data_ps4/talk/script" / file, "\xEF\xBB\xBF" + body + "\nwhile true do g_ADVObject:wait(1) end\n");
}

// 8192 x 8192 of one colour (a file of some 300 KB, 256 MB decoded), after six of 2048 x 2048.
void BM_TalkPictureTooLarge(benchmark::State& state) {
    RunCase(state, {"1-1", 1, 120, [](const fs::path& folder, std::string&) {
                        Write(folder / "data_ps4/talk/bg/big.png", FlatPng(8192));
                        std::string body;
                        for (int i = 1; i <= 6; ++i) {
                            Write(folder / ("data_ps4/talk/bg/p" + std::to_string(i) + ".png"), FlatPng(2048));
                            body += Draw("p" + std::to_string(i) + ".png");
                        }
                        Scene(folder, "scenario/talk_01.lua", body + Draw("big.png"));
                    }});
}
BENCHMARK(BM_TalkPictureTooLarge)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// A file of 1 GB behind a small picture's header.
void BM_TalkPictureFileOfAGigabyte(benchmark::State& state) {
    RunCase(state, {"1-1", 1, 120, [](const fs::path& folder, std::string&) {
                        const fs::path file = folder / "data_ps4/talk/bg/huge.png";
                        Write(file, FlatPng(16));
                        fs::resize_file(file, uintmax_t(1) << 30);
                        Scene(folder, "scenario/talk_01.lua", Draw("huge.png"));
                    }});
}
BENCHMARK(BM_TalkPictureFileOfAGigabyte)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Thirty scenes on the hub, each drawing six new pictures of 2048 x 2048 (16 MB decoded), with
// the script's heap full.
void BM_TalkPicturesOfThirtyScenes(benchmark::State& state) {
    RunCase(state, {"1-0", -1, 460, [](const fs::path& folder, std::string& input) {
                        const std::string picture = FlatPng(2048);
                        for (int i = 1; i <= 180; ++i)
                            Write(folder / ("data_ps4/talk/bg/p" + std::to_string(i) + ".png"), picture);
                        Write(folder / "data_ps4/talk/script/scenario/talk_00_opening.lua",
                              std::string("\xEF\xBB\xBF") + kHeapFull +
                                  "n = (n or 0) + 1\n"
                                  "for i = 1, 6 do g_ADVObject:drawImage(0, 'talk/bg/p' .. ((n - 1) * 6 + i) .. '.png',\n"
                                  "  CADVPoint(0, 0), CADVRect(0, 0, 16, 16), false) end\n"
                                  "g_ADVObject:wait(2)\n");
                        input = "10 RIGHT\n62 -\n";
                        for (int k = 0; k < 30; ++k)
                            input += std::to_string(90 + k * 12) + " UP\n" + std::to_string(92 + k * 12) + " -\n";
                    }});
}
BENCHMARK(BM_TalkPicturesOfThirtyScenes)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The set-up caches thirty pictures of noise of 2048 x 2048 (files of 16 MB, 16 MB decoded); the
// scene draws them all.
void BM_TalkPicturesCachedBySetUp(benchmark::State& state) {
    RunCase(state, {"1-1", 1, 120, [](const fs::path& folder, std::string&) {
                        const std::string picture = NoisePng(2048);
                        std::string body;
                        for (int i = 1; i <= 30; ++i) {
                            Write(folder / ("data_ps4/talk/bg/p" + std::to_string(i) + ".png"), picture);
                            body += Draw("p" + std::to_string(i) + ".png");
                        }
                        Write(folder / "data_ps4/talk/script/regData.lua",
                              "\xEF\xBB\xBF" "for i = 1, 30 do g_ADVObject:createCache('talk/bg/p' .. i .. '.png') end\n");
                        Scene(folder, "scenario/talk_01.lua", body);
                    }});
}
BENCHMARK(BM_TalkPicturesCachedBySetUp)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// The heap full, then pictures of 2048 x 2048 drawn until the bound refuses them, or one
// picture as large as it admits, stored (its file as large as its pixels).
void BM_TalkPicturesFillingTheBoundWithTheHeapFull(benchmark::State& state) {
    const bool stored = state.range(0) != 0;
    RunCase(state, {"1-1", 1, 120, [stored](const fs::path& folder, std::string&) {
                        std::string body = kHeapFull;
                        if (stored) {
                            Write(folder / "data_ps4/talk/bg/s.png", Png(3500, 3500, 0, [](std::string&) {}));
                            body += Draw("s.png");
                        } else {
                            const std::string picture = FlatPng(2048);
                            for (int i = 1; i <= 12; ++i) {
                                Write(folder / ("data_ps4/talk/bg/p" + std::to_string(i) + ".png"), picture);
                                body += Draw("p" + std::to_string(i) + ".png");
                            }
                        }
                        Scene(folder, "scenario/talk_01.lua", body);
                    }});
}
BENCHMARK(BM_TalkPicturesFillingTheBoundWithTheHeapFull)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->UseRealTime();

}  // namespace
