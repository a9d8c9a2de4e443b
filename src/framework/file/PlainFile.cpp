#include "framework/file/PlainFile.h"

#include "platform/common/Paths.h"
#include "platform/common/RegularFile.h"

namespace Dorvik::File {

void ClosePlainFile(stPlainFile* file) {
    if (!file) return;
    if (file->m_File) std::fclose(file->m_File);
    delete file;
}

PlainFilePtr OpenPlainFile(std::u16string_view path, int, int, int) {
    if (path.empty()) return nullptr;
    // Mended: fopen of a FIFO waited for a writer for good, before its kind could be looked at.
    std::FILE* f = kit::OpenRegularStream(kit::ResolvePath(path));
    if (!f) return nullptr;
    PlainFilePtr file(new stPlainFile);
    file->m_File = f;
    return file;
}

size_t ReadPlainFile(void* buffer, size_t elementSize, size_t count, stPlainFile* file) {
    if (!file || !file->m_File || elementSize == 0 || count == 0) return 0;
    return std::fread(buffer, elementSize, count, file->m_File);
}

int SeekPlainFile(stPlainFile* file, int64_t offset, int origin) {
    if (!file || !file->m_File) return -1;
    int whence = origin == 0 ? SEEK_SET : origin == 1 ? SEEK_CUR : origin == 2 ? SEEK_END : -1;
    if (whence < 0) return -1;
    return ::fseeko(file->m_File, static_cast<off_t>(offset), whence) == 0 ? 0 : -1;
}

int64_t TellPlainFile(stPlainFile* file) {
    if (!file || !file->m_File) return -1;
    return static_cast<int64_t>(::ftello(file->m_File));
}

}  // namespace Dorvik::File
