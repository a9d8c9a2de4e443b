// The reader game code constructs to read a file by path: it opens the path through the
// mounts (OpenFile) and hides where the bytes come from.
#pragma once

#include <memory>
#include <string>

#include "framework/file/ReadFile.h"

namespace Dorvik::File {

class SyncReadFile : public IReadFile {
public:
    // An empty path opens nothing. No error is reported: ask IsOpen.
    explicit SyncReadFile(std::u16string path);

    uint32_t Read(void* buffer, uint32_t n) override;
    bool Seek(int64_t offset, int origin) override;
    // Measured once and cached; -1 when nothing is open.
    int64_t GetSize() override;
    bool IsOpen() const override { return m_Inner != nullptr; }
    int64_t Tell() override { return m_Inner ? m_Inner->Tell() : -1; }
    const char16_t* GetFileName() const override { return m_Path.c_str(); }
    bool IsEOF() const override { return m_Eof != 0; }

private:
    std::unique_ptr<IReadFile> m_Inner;
    std::u16string m_Path;
    int64_t m_Size = -1;
    uint8_t m_Eof = 0;
};

}  // namespace Dorvik::File
