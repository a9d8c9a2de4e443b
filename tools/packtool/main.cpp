// packtool: packs a folder into a PACK archive, or lists an archive's directory.
//
//   packtool pack DIR OUT.bin    every file under DIR, stored as the game names it
//                                (IMG\SYSTEM\LOADING.PNG for img/system/loading.png)
//   packtool list FILE.bin       index, offset, size and name of every entry
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "framework/file/ArchiveFileList.h"
#include "framework/file/PackWriter.h"
#include "platform/common/Utf.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: packtool pack DIR OUT.bin   pack every file under DIR into a PACK archive\n"
                 "       packtool list FILE.bin      list the entries of a PACK archive\n");
    return 2;
}

int Pack(const char* folder, const char* out) {
    std::string error;
    if (!Dorvik::File::PackFolder(folder, out, &error)) {
        std::fprintf(stderr, "packtool: %s\n", error.c_str());
        return 1;
    }
    return 0;
}

int List(const char* path) {
    std::error_code ec;
    const auto absolute = std::filesystem::absolute(path, ec);
    CTeskArchiveFileList list(kit::FromUtf8(absolute.string()), u"");
    if (!list.Load()) {
        std::fprintf(stderr, "packtool: %s is not a PACK archive (missing, too short, wrong magic or cut directory)\n",
                     path);
        return 1;
    }
    const uint64_t fileSize = std::filesystem::file_size(absolute, ec);
    int damaged = 0;
    for (int i = 0; i < list.GetCount(); ++i) {
        const stArchiveEntry& e = list.GetEntries()[i];
        const size_t length = strnlen(e.m_Name.data(), e.m_Name.size());
        const bool pastEnd = static_cast<uint64_t>(e.m_Offset) + e.m_Size > fileSize;
        damaged += pastEnd || length == e.m_Name.size();
        std::printf("%6d %10u %10u %.*s%s%s\n", i, e.m_Offset, e.m_Size, static_cast<int>(length), e.m_Name.data(),
                    length == e.m_Name.size() ? "  [name not terminated]" : "", pastEnd ? "  [past the end]" : "");
    }
    return damaged ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "pack") == 0) return Pack(argv[2], argv[3]);
    if (argc == 3 && std::strcmp(argv[1], "list") == 0) return List(argv[2]);
    return Usage();
}
