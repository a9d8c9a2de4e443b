// The file layer: finding an entry in a large archive, and reading a large entry.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "core/App.h"
#include "framework/file/ArchiveFileList.h"
#include "framework/file/Mount.h"
#include "framework/file/OpenFile.h"
#include "framework/file/PackWriter.h"
#include "framework/file/SyncReadFile.h"
#include "platform/common/Utf.h"

namespace {

// A program folder with data.bin mounted in slot 15; removed when the program ends.
class BenchFolder {
public:
    // Makes a unique folder with mkdtemp, writes the archive into it as data.bin, points the root
    // folder there and mounts it in slot 15; any failure aborts, as no benchmark can run without
    // the archive.
    explicit BenchFolder(const Dorvik::File::CPackWriter& writer) {
        std::string tmpl = (std::filesystem::temp_directory_path() / "kaliso-bench-XXXXXX").string();
        if (!::mkdtemp(tmpl.data())) std::abort();
        m_Path = tmpl;
        if (!writer.Write(m_Path / "data.bin")) std::abort();
        g_RootFolder = kit::FromUtf8(m_Path.string());
        // Clearing first leaves this archive as the only mount, which the lookup benchmark relies
        // on when it reads g_Mounts.at(0).
        ClearMounts();
        SetMountSlot(15, u"", u"data.bin");
        MountArchive(15);
    }
    // The mounts are cleared before the folder is removed, so nothing stays mounted on a deleted
    // file.
    ~BenchFolder() {
        ClearMounts();
        std::error_code ec;
        std::filesystem::remove_all(m_Path, ec);
    }

private:
    std::filesystem::path m_Path;
};

void BM_OpenLastOf5000Entries(benchmark::State& state) {
    Dorvik::File::CPackWriter writer;
    // 5,000 one-byte entries; the timed open asks for the last one added.
    for (int i = 0; i < 5000; ++i) writer.AddData(Dorvik::File::ArchiveEntryName("img/chara/sprite_" + std::to_string(i) + ".png"), "x");
    BenchFolder folder(writer);
    const std::u16string last = u"img/chara/sprite_4999.png";
    for (auto _ : state) {
        auto reader = OpenFile(last.c_str(), 0, 1, 0);
        if (!reader) state.SkipWithError("entry not found");
        benchmark::DoNotOptimize(reader);
    }
}
BENCHMARK(BM_OpenLastOf5000Entries);

// The directory lookup alone, without opening the archive file: a hash of the stored names,
// where each open once scanned every entry.
void BM_FindLastOf5000Entries(benchmark::State& state) {
    Dorvik::File::CPackWriter writer;
    for (int i = 0; i < 5000; ++i) writer.AddData(Dorvik::File::ArchiveEntryName("img/chara/sprite_" + std::to_string(i) + ".png"), "x");
    BenchFolder folder(writer);
    const CTeskArchiveFileList& directory = *g_Mounts.at(0).m_Archive;
    for (auto _ : state) {
        const int index = directory.FindEntry(u"img/chara/sprite_4999.png", 0);
        // The check expects entries to keep the order they were added in, so sprite_4999 sits at
        // index 4999.
        if (index != 4999) state.SkipWithError("entry not found");
        benchmark::DoNotOptimize(index);
    }
}
BENCHMARK(BM_FindLastOf5000Entries);

void BM_Read1MbEntry(benchmark::State& state) {
    Dorvik::File::CPackWriter writer;
    // Stored as BGM\SONG.OGG but opened below as bgm/song.ogg, so each read succeeds only if the
    // lookup matches the two spellings.
    writer.AddData("BGM\\SONG.OGG", std::string(1 << 20, '\x5a'));
    BenchFolder folder(writer);
    std::vector<char> buffer;
    for (auto _ : state) {
        Dorvik::File::SyncReadFile file(u"bgm/song.ogg");
        // The resize reallocates only on the first pass; later passes time just the open and the
        // read.
        buffer.resize(static_cast<size_t>(file.GetSize()));
        if (file.Read(buffer.data(), static_cast<uint32_t>(buffer.size())) != buffer.size()) state.SkipWithError("short read");
        benchmark::DoNotOptimize(buffer.data());
    }
    // 1 << 20 bytes, one mebibyte per iteration, so the report shows read throughput.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * (1 << 20));
}
BENCHMARK(BM_Read1MbEntry);

}  // namespace
