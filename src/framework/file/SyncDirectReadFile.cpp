/*
 * Reads a loose file through its plain-file handle, keeping its own end-of-file flag and a cached
 * size. A reader given a null handle is never open and answers 0, false or -1.
 */
#include "framework/file/SyncDirectReadFile.h"

namespace Dorvik::File {

SyncDirectReadFile::SyncDirectReadFile(PlainFilePtr file, std::u16string path)
    : m_File(std::move(file)), m_Path(std::move(path)) {}

uint32_t SyncDirectReadFile::Read(void* buffer, uint32_t n) {
    if (!IsOpen()) return 0;
    size_t count = ReadPlainFile(buffer, 1, n, m_File.get());
    // With 10 bytes left and 16 asked for, 10 come back and the flag is set; only Seek clears it.
    if (count < n) m_Eof = 1;
    return static_cast<uint32_t>(count);
}

bool SyncDirectReadFile::Seek(int64_t offset, int origin) {
    if (!IsOpen()) return false;
    m_Eof = 0;
    return SeekPlainFile(m_File.get(), offset, origin) == 0;
}

int64_t SyncDirectReadFile::GetSize() {
    if (m_Size != -1) return m_Size;
    if (!IsOpen()) return -1;
    // Seeks to the end and back, so the caller's position is kept; the first answer stays cached.
    int64_t here = TellPlainFile(m_File.get());
    SeekPlainFile(m_File.get(), 0, 2);
    m_Size = TellPlainFile(m_File.get());
    SeekPlainFile(m_File.get(), here, 0);
    return m_Size;
}

int64_t SyncDirectReadFile::Tell() { return IsOpen() ? TellPlainFile(m_File.get()) : -1; }

}  // namespace Dorvik::File
