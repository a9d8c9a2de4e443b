// A reader over the kit's own file handles (the font-sheet loader's). The kit's handle reads
// run through the file-access table, so the path still resolves through OpenFile.
#pragma once

#include <cstdint>
#include <string>

namespace Dorvik {

class CReadFile {
public:
    // An empty path opens nothing; size is -1 when nothing opened.
    explicit CReadFile(std::u16string path);
    virtual ~CReadFile();
    CReadFile(const CReadFile&) = delete;
    CReadFile& operator=(const CReadFile&) = delete;

    virtual uint32_t Read(void* buffer, uint32_t n);
    virtual bool Seek(int64_t offset, uint8_t origin);
    virtual int64_t GetSize() const { return m_Size; }
    virtual bool IsOpen() const { return m_Handle != 0; }
    virtual int64_t Tell() const;
    virtual const char16_t* GetFileName() const { return m_Path.c_str(); }
    virtual bool IsValid() const { return IsOpen(); }

private:
    intptr_t m_Handle = 0;
    int64_t m_Size = -1;
    std::u16string m_Path;
};

}  // namespace Dorvik
