/*
 * Wraps one kit file handle for reading. The constructor opens the path and records its size, the
 * destructor closes the handle, and reads, seeks and tells give 0, false or -1 when nothing
 * opened.
 */
#include "framework/file/CReadFile.h"

#include "platform/KitFile.h"

namespace Dorvik {

CReadFile::CReadFile(std::u16string path) : m_Path(std::move(path)) {
    // An empty path leaves the handle 0 and the size -1.
    if (m_Path.empty()) return;
    m_Handle = OpenKitFile(m_Path.c_str());
    if (m_Handle) m_Size = GetKitFileSize(m_Handle);
}

CReadFile::~CReadFile() {
    if (m_Handle) CloseKitFile(m_Handle);
}

uint32_t CReadFile::Read(void* buffer, uint32_t n) {
    if (!IsOpen()) return 0;
    return static_cast<uint32_t>(ReadKitFile(buffer, n, m_Handle));
}

bool CReadFile::Seek(int64_t offset, uint8_t origin) {
    if (!IsOpen()) return false;
    return SeekKitFile(m_Handle, offset, origin) == 0;
}

int64_t CReadFile::Tell() const { return IsOpen() ? TellKitFile(m_Handle) : -1; }

}  // namespace Dorvik
