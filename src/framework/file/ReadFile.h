// The reader interface every game file is read through, whether it comes from a PACK
// archive, a loose file in a mount folder, or the path itself.
#pragma once

#include <cstdint>

namespace Dorvik::File {

class IReadFile {
public:
    virtual ~IReadFile() = default;
    // Copies up to n bytes; the count copied. A count below n sets the end-of-file flag.
    virtual uint32_t Read(void* buffer, uint32_t n) = 0;
    // origin: 0 start, 1 current position, 2 end. Clears the end-of-file flag.
    virtual bool Seek(int64_t offset, int origin) = 0;
    virtual int64_t GetSize() = 0;
    virtual bool IsOpen() const = 0;
    virtual bool IsValid() const { return IsOpen(); }
    virtual int64_t Tell() = 0;
    // Zero-terminated, owned by the reader.
    virtual const char16_t* GetFileName() const = 0;
    virtual bool IsEOF() const = 0;
    virtual bool IsMemory() const { return false; }
};

}  // namespace Dorvik::File
