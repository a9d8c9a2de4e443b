// Writing and reading the default save.dat (about 100 KB), in memory and through the files,
// the copy of the saves kept at each frame's end, and reading the key bindings file at its usual
// size and at 30 MB.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstdio>

#include <filesystem>
#include <memory>
#include <string>

#include "core/App.h"
#include "core/SaveCodec.h"
#include "core/SaveData.h"
#include "core/SaveFile.h"
#include "framework/input/Input.h"
#include "frontend/KeyMap.h"
#include "platform/common/Utf.h"

namespace {

// A save folder of its own for a benchmark, removed afterwards.
class ScratchSaveFolder {
public:
    ScratchSaveFolder() {
        std::string pattern = (std::filesystem::temp_directory_path() / "kaliso-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data())) m_Path = pattern;
        g_SaveFolder = kit::FromUtf8(m_Path.string()) + u"/";
    }
    ~ScratchSaveFolder() {
        std::error_code ec;
        std::filesystem::remove_all(m_Path, ec);
    }
    void WriteFile(const std::string& name, const std::string& bytes) const {
        std::FILE* f = std::fopen((m_Path / name).c_str(), "wb");
        if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size()) std::abort();
        std::fclose(f);
    }

private:
    std::filesystem::path m_Path;
};

void BM_EncodeSaveData(benchmark::State& state) {
    auto record = std::make_unique<cSaveData>();
    size_t bytes = 0;
    for (auto _ : state) {
        std::string file = EncodeSaveData(*record);
        bytes = file.size();
        benchmark::DoNotOptimize(file.data());
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes));
}
BENCHMARK(BM_EncodeSaveData);

// What every frame's end pays for the last resort's copy of the saves (the game's frame is
// 16.7 ms): the slot record, the global records and the achievements, with the play state taken.
void BM_KeepSaveSnapshot(benchmark::State& state) {
    g_SaveData.m_Slot = 0;
    g_AchievementIdSet = {1, 4, 9, 16, 25};
    for (auto _ : state) KeepSaveSnapshot();
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * sizeof(cSaveData)));
}
BENCHMARK(BM_KeepSaveSnapshot);

void BM_DecodeSaveData(benchmark::State& state) {
    auto record = std::make_unique<cSaveData>();
    const std::string file = EncodeSaveData(*record);
    for (auto _ : state) {
        if (DecodeSaveData(file.data(), file.size(), *record) != eSaveDecode::Ok) state.SkipWithError("decode failed");
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * file.size()));
}
BENCHMARK(BM_DecodeSaveData);

// The whole shutdown save: save.dat, globalsave.dat and resultsave2.dat, each written to a
// temporary file, synced and renamed into place.
void BM_SaveAllFiles(benchmark::State& state) {
    ScratchSaveFolder folder;
    for (auto _ : state) g_SaveData.Save();
}
BENCHMARK(BM_SaveAllFiles)->Unit(benchmark::kMillisecond);

void BM_LoadSaveFile(benchmark::State& state) {
    ScratchSaveFolder folder;
    g_SaveData.Save();
    for (auto _ : state) g_SaveData.Load();
}
BENCHMARK(BM_LoadSaveFile)->Unit(benchmark::kMillisecond);

// Start-up reads KeyMap.ini once; a 30 MB file (mostly comment lines) should cost no more than
// the usual one beyond reading its first megabyte.
void BM_ReadKeyMap(benchmark::State& state) {
    ScratchSaveFolder folder;
    g_PadCount = 1;
    std::string text = "[PLAYER1]\r\nPADNO=0\r\nKEYBOARD=1\r\nDECIDE=0\r\nKEY_UP=200\r\nKEY_MENU=1\r\n";
    const std::string comment = "; " + std::string(100, '=') + "\r\n";
    while (text.size() < static_cast<size_t>(state.range(0))) text += comment;
    folder.WriteFile("KeyMap.ini", text);
    for (auto _ : state) ReadKeyMap();
    state.SetLabel(std::to_string(text.size()) + " bytes");
}
BENCHMARK(BM_ReadKeyMap)->Arg(0)->Arg(30 << 20)->Unit(benchmark::kMicrosecond);

}  // namespace
