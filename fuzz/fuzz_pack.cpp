// PACK archives from arbitrary bytes: the directory reader, the mount (which also reads the
// archive's compression.dat) and reads and seeks of every entry through OpenFile.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/App.h"
#include "framework/file/ArchiveFileList.h"
#include "framework/file/Mount.h"
#include "framework/file/OpenFile.h"
#include "platform/common/Paths.h"
#include "platform/common/Utf.h"
#include "FuzzFolder.h"

namespace {

const std::filesystem::path& Folder() { return FuzzFolder("pack"); }

void Exercise(Dorvik::File::IReadFile& reader) {
    const int64_t size = reader.GetSize();
    if (size < 0) __builtin_trap();
    char buffer[4096];
    int64_t total = 0;
    for (;;) {
        const uint32_t n = reader.Read(buffer, sizeof buffer);
        total += n;
        if (n < sizeof buffer) break;
    }
    if (total > size || !reader.IsEOF()) __builtin_trap();
    const int64_t probes[][2] = {{0, 0}, {-1, 0}, {size / 2, 0}, {-3, 1}, {5, 1}, {-7, 2}, {7, 2}, {1, 9}};
    for (const auto& p : probes) {
        reader.Seek(p[0], static_cast<int>(p[1]));
        const int64_t at = reader.Tell();
        if (at < 0 || at > size) __builtin_trap();
        reader.Read(buffer, 13);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path archive = Folder() / "data.bin";
    if (std::FILE* f = std::fopen(archive.c_str(), "wb")) {
        std::fwrite(data, 1, size, f);
        std::fclose(f);
    } else {
        std::abort();
    }

    g_RootFolder = kit::FromUtf8(Folder().string());
    SetMountSlot(15, u"", u"data.bin");
    MountArchive(15);
    if (!g_Mounts.empty()) {
        const CTeskArchiveFileList& list = *g_Mounts.front().m_Archive;
        if (static_cast<uint64_t>(list.GetCount()) * 80 + 8 > size) __builtin_trap();
        const int count = std::min(list.GetCount(), 64);
        for (int i = 0; i < count; ++i) {
            const auto& name = list.GetEntries()[i].m_Name;
            std::u16string key;
            for (size_t j = 0; j < name.size() && name[j] != 0; ++j)
                key.push_back(static_cast<char16_t>(static_cast<int16_t>(static_cast<int8_t>(name[j]))));
            // Names that would send OpenFile to the rest of the disk are read from the
            // archive only.
            const bool outside = key.find(u':') != std::u16string::npos || key.find(u"..") != std::u16string::npos ||
                                 (!key.empty() && (key[0] == u'/' || key[0] == u'\\'));
            // A name of a loose file (the archive itself is one) would be read from the disk,
            // where seeking past the end is allowed; only archive windows are checked here.
            std::error_code ec;
            const bool loose = !key.empty() && std::filesystem::exists(kit::ResolvePath(key), ec);
            if (outside || loose) {
                if (auto reader = list.OpenEntry(key, 0, 1, 0)) Exercise(*reader);
            } else if (auto reader = OpenFile(key.c_str(), 0, 1, 0)) {
                Exercise(*reader);
            }
        }
        for (const char16_t* key : {u"compression.dat", u"img/system/loading.png", u"a", u""})
            if (auto reader = OpenFile(key, 0, 1, 0)) Exercise(*reader);
    }
    ClearMounts();
    return 0;
}
