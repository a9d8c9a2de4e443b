/*
 * Forwards reads, seeks and tells to the reader OpenFile gives for the path. It keeps its own
 * end-of-file flag and caches the size found by seeking to the end and back.
 */
#include "framework/file/SyncReadFile.h"

#include "framework/file/OpenFile.h"

namespace Dorvik::File {

SyncReadFile::SyncReadFile(std::u16string path) : m_Path(std::move(path)) {
    if (!m_Path.empty()) m_Inner = OpenFile(m_Path.c_str(), 0, 1, 0);
}

uint32_t SyncReadFile::Read(void* buffer, uint32_t n) {
    if (!IsOpen()) return 0;
    uint32_t count = m_Inner->Read(buffer, n);
    // This flag is set only here and cleared by Seek, apart from the inner reader's own flag.
    if (count < n) m_Eof = 1;
    return count;
}

bool SyncReadFile::Seek(int64_t offset, int origin) {
    if (!IsOpen()) return false;
    m_Eof = 0;
    return m_Inner->Seek(offset, origin);
}

int64_t SyncReadFile::GetSize() {
    if (m_Size != -1) return m_Size;
    if (!IsOpen()) return -1;
    int64_t here = m_Inner->Tell();
    m_Inner->Seek(0, 2);
    m_Size = m_Inner->Tell();
    m_Inner->Seek(here, 0);
    return m_Size;
}

}  // namespace Dorvik::File
