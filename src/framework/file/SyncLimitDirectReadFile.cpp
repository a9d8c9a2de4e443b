#include "framework/file/SyncLimitDirectReadFile.h"

namespace Dorvik::File {

SyncLimitDirectReadFile::SyncLimitDirectReadFile(PlainFilePtr archive, std::u16string archivePath, uint32_t offset,
                                                 uint32_t size)
    : m_File(std::move(archive)),
      m_Path(std::move(archivePath)),
      m_Start(offset),
      m_End(static_cast<int64_t>(offset) + size),
      m_Position(offset) {
    if (m_File && SeekPlainFile(m_File.get(), m_Start, 0) != 0) m_File.reset();
}

uint32_t SyncLimitDirectReadFile::Read(void* buffer, uint32_t n) {
    if (!IsOpen()) return 0;
    int64_t m = n;
    if (m_Position + m > m_End) m = m_End - m_Position;
    if (m == 0) {
        m_Eof = 1;
        return 0;
    }
    size_t count = ReadPlainFile(buffer, 1, static_cast<size_t>(m), m_File.get());
    // Compared with the count asked for, not the count clipped to the window: a read that
    // reaches the window's end is a short read.
    if (count < n) m_Eof = 1;
    m_Position += static_cast<int64_t>(count);
    return static_cast<uint32_t>(count);
}

bool SyncLimitDirectReadFile::Seek(int64_t offset, int origin) {
    if (!IsOpen()) return false;
    m_Eof = 0;
    int64_t base;
    switch (origin) {
        case 0: base = m_Start; break;
        case 1: base = m_Position; break;
        case 2: base = m_End; break;
        default: return false;
    }
    // Saturating, so that an offset near the 64-bit limits cannot overflow the sum.
    int64_t target;
    if (__builtin_add_overflow(base, offset, &target)) target = offset < 0 ? m_Start : m_End;
    if (target < m_Start) target = m_Start;
    if (target > m_End) target = m_End;
    m_Position = target;
    return SeekPlainFile(m_File.get(), m_Position, 0) == 0;
}

}  // namespace Dorvik::File
