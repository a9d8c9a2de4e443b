// One entry of a PACK archive: the window [start, end) of the archive file, read on demand.
#pragma once

#include <string>

#include "framework/file/PlainFile.h"
#include "framework/file/ReadFile.h"

namespace Dorvik::File {

class SyncLimitDirectReadFile : public IReadFile {
public:
    // Positions the archive file at the entry's first byte; when that fails the reader is
    // left not open.
    SyncLimitDirectReadFile(PlainFilePtr archive, std::u16string archivePath, uint32_t offset, uint32_t size);

    uint32_t Read(void* buffer, uint32_t n) override;
    // Targets outside the window are pulled to its nearer edge.
    bool Seek(int64_t offset, int origin) override;
    int64_t GetSize() override { return m_End - m_Start; }
    bool IsOpen() const override { return m_File != nullptr; }
    int64_t Tell() override { return m_Position - m_Start; }
    // The archive's path, not the entry's name.
    const char16_t* GetFileName() const override { return m_Path.c_str(); }
    bool IsEOF() const override { return m_Eof != 0; }

private:
    PlainFilePtr m_File;
    std::u16string m_Path;
    uint8_t m_Eof = 0;
    int64_t m_Start;
    int64_t m_End;
    int64_t m_Position;
};

}  // namespace Dorvik::File
