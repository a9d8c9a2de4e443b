/*
 * Keeps the kit's regular stream in a heap record owned by PlainFilePtr, whose deleter closes the
 * stream and then frees the record. Read, seek and tell pass straight to the kit, and answer 0 or
 * -1 for a null file.
 */
#include "framework/file/PlainFile.h"

#include "platform/common/Paths.h"

namespace Dorvik::File {

void ClosePlainFile(stPlainFile* file) {
    if (!file) return;
    kit::CloseRegularStream(file->m_Stream);
    delete file;
}

PlainFilePtr OpenPlainFile(std::u16string_view path, int, int, int, std::string* why) {
    if (why) why->clear();
    // An empty path is refused before any lookup, and `why` stays cleared.
    if (path.empty()) return nullptr;
    // Mended: fopen of a FIFO waited for a writer for good, before its kind could be looked at.
    kit::stRegularStream* stream = kit::OpenRegularStream(kit::ResolvePath(path), why);
    if (!stream) return nullptr;
    // The record is made only once a stream exists, so a file from this opener never holds a null
    // stream.
    PlainFilePtr file(new stPlainFile);
    file->m_Stream = stream;
    return file;
}

size_t ReadPlainFile(void* buffer, size_t elementSize, size_t count, stPlainFile* file) {
    return file ? kit::ReadRegularStream(buffer, elementSize, count, file->m_Stream) : 0;
}

int SeekPlainFile(stPlainFile* file, int64_t offset, int origin) {
    return file ? kit::SeekRegularStream(file->m_Stream, offset, origin) : -1;
}

int64_t TellPlainFile(stPlainFile* file) { return file ? kit::TellRegularStream(file->m_Stream) : -1; }

}  // namespace Dorvik::File
