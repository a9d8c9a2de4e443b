// A regular file whose reads wait (or fail), which a test cannot otherwise make: a /proc file that
// waits for data, a mount that hangs, a disk that fails. While a cStalledFile lives, every read of
// the file (found by device and inode, however it was opened) goes to it in place of read(2);
// other files read as ever. One at a time.
#pragma once

#include <atomic>
#include <filesystem>

namespace testsupport {

enum class eStall {
    // As a file that waits for data: a non-blocking descriptor is answered at once (EAGAIN); a
    // blocking one is counted as a wait (that would last for good) and answered as at the end,
    // so that its test fails rather than hangs.
    UntilData,
    // As a mount that hangs: the read answers after a minute, far past any limit a test sets; in
    // a child process, which the code under test must end before then.
    ForAMinute,
    // As a disk that fails: the read answers at once with an I/O error (EIO).
    WithAnError,
};

class cStalledFile {
public:
    cStalledFile(const std::filesystem::path& path, eStall how);
    ~cStalledFile();
    cStalledFile(const cStalledFile&) = delete;
    cStalledFile& operator=(const cStalledFile&) = delete;

    // Reads of a blocking descriptor so far (UntilData).
    int Waits() const;
};

}  // namespace testsupport
