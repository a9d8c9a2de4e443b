// Plain files on disk, the layer under the file readers. Paths are the game's (UTF-16, any
// separators); a name that does not exist as written is matched without regard to case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/common/RegularFile.h"

namespace Dorvik::File {

struct stPlainFile {
    kit::stRegularStream* m_Stream = nullptr;
};

void ClosePlainFile(stPlainFile* file);

struct PlainFileCloser {
    void operator()(stPlainFile* file) const { ClosePlainFile(file); }
};
using PlainFilePtr = std::unique_ptr<stPlainFile, PlainFileCloser>;

// Opens a regular file (or a link to one) for reading, never waiting on it; null when it is
// missing, cannot be opened or is anything else (a folder, a FIFO, a device), which the log says
// once, and `why` too when given (empty for a missing file: kit::OpenRegularFile). The flags
// (cache, block, asynchronous) are accepted for the callers' shape and not used: every read is
// synchronous.
PlainFilePtr OpenPlainFile(std::u16string_view path, int useCache, int blockRead, int useAsync,
                           std::string* why = nullptr);
// fread semantics: the number of whole elements read.
size_t ReadPlainFile(void* buffer, size_t elementSize, size_t count, stPlainFile* file);
// 0 on success (origin 0 start, 1 current, 2 end).
int SeekPlainFile(stPlainFile* file, int64_t offset, int origin);
int64_t TellPlainFile(stPlainFile* file);

}  // namespace Dorvik::File
