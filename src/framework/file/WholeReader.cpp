/*
 * Adapts an IReadFile to kit::ReadWholeFile, which gets the stated size and a read callback. The
 * game-path form opens the path first and fails when nothing opens.
 */
#include "framework/file/WholeReader.h"

#include <algorithm>

#include "framework/file/OpenFile.h"
#include "platform/common/Utf.h"

namespace Dorvik::File {

bool ReadWholeFile(IReadFile& file, eWholeFileKind kind, const std::string& name, std::vector<uint8_t>& bytes,
                   std::string* refusal) {
    return kit::ReadWholeFile(
        name, kind, file.GetSize(),
        [&file](void* buffer, size_t n) {
            // The readers take 32-bit counts; no kind's limit comes near them.
            return static_cast<size_t>(file.Read(buffer, static_cast<uint32_t>(std::min<size_t>(n, UINT32_MAX))));
        },
        bytes, refusal);
}

bool ReadWholeGameFile(const char16_t* path, eWholeFileKind kind, std::vector<uint8_t>& bytes, std::string* refusal) {
    // Cleared first, so a path that opens nothing leaves no stale bytes behind.
    bytes.clear();
    std::unique_ptr<IReadFile> file = path ? OpenFile(path, 0, 1, 0) : nullptr;
    return file && ReadWholeFile(*file, kind, kit::ToUtf8(path), bytes, refusal);
}

}  // namespace Dorvik::File
