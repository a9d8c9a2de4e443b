// A loose file on disk, as handed out by OpenFile for mount folders and plain paths.
#pragma once

#include <string>

#include "framework/file/PlainFile.h"
#include "framework/file/ReadFile.h"

namespace Dorvik::File {

class SyncDirectReadFile : public IReadFile {
public:
    SyncDirectReadFile(PlainFilePtr file, std::u16string path);

    uint32_t Read(void* buffer, uint32_t n) override;
    bool Seek(int64_t offset, int origin) override;
    int64_t GetSize() override;
    bool IsOpen() const override { return m_File != nullptr; }
    int64_t Tell() override;
    const char16_t* GetFileName() const override { return m_Path.c_str(); }
    bool IsEOF() const override { return m_Eof != 0; }

private:
    PlainFilePtr m_File;
    std::u16string m_Path;
    int64_t m_Size = -1;
    uint8_t m_Eof = 0;
};

}  // namespace Dorvik::File
