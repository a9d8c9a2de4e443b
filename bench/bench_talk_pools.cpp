// Talk scripts that fill the talk objects' pools with one size after another, through the
// replay tool on the demo data with a loose scene, as a hostile script author would write
// them: DrawEffect(k) makes an effect list whose array holds k entries of 16 bytes, so k from
// 241 to 256 asks for sixteen sizes of cell near the largest. Each reports the replay's peak
// memory and time (goal: under 400 MB; the replay without a script takes some 210 MB).
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

#include "TalkReplayCase.h"

namespace {

namespace fs = std::filesystem;

std::vector<int> Range(int from, int to) {
    std::vector<int> sizes;
    for (int k = from;; k += from < to ? 1 : -1) {
        sizes.push_back(k);
        if (k == to) return sizes;
    }
}

// 256, 241, 255, 242, ...
std::vector<int> Interleaved() {
    std::vector<int> sizes;
    for (int i = 0; i < 8; ++i) sizes.insert(sizes.end(), {256 - i, 241 + i});
    return sizes;
}

std::string List(const std::vector<int>& sizes) {
    std::string list;
    for (int k : sizes) list += (list.empty() ? "" : ", ") + std::to_string(k);
    return list;
}

// For each k in turn: 56 MB of DrawEffect(k), a few thousand a frame, dropped and collected.
std::string Fill(const std::vector<int>& sizes) {
    return "for _, k in ipairs({" + List(sizes) +
           "}) do\n"
           "  local boxes = {}\n"
           "  for i = 1, (56 << 20) // (16 * k) do\n"
           "    boxes[i] = DrawEffect(k)\n"
           "    if i % 4000 == 0 then g_ADVObject:wait(0) end\n"
           "  end\n"
           "  boxes = nil\n"
           "  collectgarbage()\n"
           "  g_ADVObject:wait(0)\n"
           "end\n";
}

// For each k in turn: DrawEffect(k) until the bound refuses it, every `keep`-th kept for good
// (0: none), the rest dropped and collected.
std::string FillToRefusal(const std::vector<int>& sizes, int keep) {
    return "kept = {}\n"
           "for _, k in ipairs({" + List(sizes) +
           "}) do\n"
           "  local boxes, n = {}, 0\n"
           "  while pcall(function() for i = 1, 4000 do n = n + 1 boxes[n] = DrawEffect(k) end end) do\n"
           "    g_ADVObject:wait(0)\n"
           "  end\n"
           "  if " + std::to_string(keep) + " > 0 then for i = 1, n, " + std::to_string(keep) +
           " do kept[#kept + 1] = boxes[i] end end\n"
           "  boxes = nil\n"
           "  collectgarbage()\n"
           "  g_ADVObject:wait(0)\n"
           "end\n";
}

void RunScene(benchmark::State& state, int frames, const std::string& body) {
    bench::RunTalkReplay(state, "kaliso-talk-pools", {"1-1", 1, frames, [&](const fs::path& folder, std::string&) {
                                                         bench::Write(folder / "data_ps4/talk/script/scenario/talk_01.lua",
                                                                      "\xEF\xBB\xBF" + body +
                                                                          "while true do g_ADVObject:wait(1) end\n");
                                                     }});
}

void BM_TalkPoolsSixteenSizesDescending(benchmark::State& state) { RunScene(state, 120, Fill(Range(256, 241))); }
BENCHMARK(BM_TalkPoolsSixteenSizesDescending)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_TalkPoolsSixteenSizesAscending(benchmark::State& state) { RunScene(state, 120, Fill(Range(241, 256))); }
BENCHMARK(BM_TalkPoolsSixteenSizesAscending)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

void BM_TalkPoolsSixteenSizesInterleaved(benchmark::State& state) { RunScene(state, 120, Fill(Interleaved())); }
BENCHMARK(BM_TalkPoolsSixteenSizesInterleaved)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Each size filled to the bound, one of every sixteen kept: the blocks they pin stay held.
void BM_TalkPoolsSixteenSizesToTheBoundOneInSixteenKept(benchmark::State& state) {
    RunScene(state, 160, FillToRefusal(Range(256, 241), 16));
}
BENCHMARK(BM_TalkPoolsSixteenSizesToTheBoundOneInSixteenKept)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

// Small cells, the largest and requests too large for a cell, in turn, each to the bound.
void BM_TalkPoolsSmallAndLargeToTheBound(benchmark::State& state) {
    RunScene(state, 400, FillToRefusal({2, 256, 300, 9, 255, 512, 64, 1000, 17, 241}, 0));
}
BENCHMARK(BM_TalkPoolsSmallAndLargeToTheBound)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();

}  // namespace
