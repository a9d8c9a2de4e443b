// The reads of files in progress, on every thread, for the last resort (core/StepGuard.h). A
// read of a regular file never waits for data that has not come when the file honours
// non-blocking reads (RegularFile.h), but one on a mount that hangs waits inside the system call,
// where nothing reaches it: the guard ends the program when one lasts past its limit, and says
// which file it was.
#pragma once

#include <chrono>
#include <string>
#include <thread>

namespace kit {

// A read of the file at `path` (opening it, reading or seeking it) on this thread, for as long
// as it lives. Marks nest: the outermost stands.
class cFileReadMark {
public:
    explicit cFileReadMark(const std::string& path);
    ~cFileReadMark();
    cFileReadMark(const cFileReadMark&) = delete;
    cFileReadMark& operator=(const cFileReadMark&) = delete;
};

struct stFileRead {
    std::string m_Path;
    std::chrono::steady_clock::time_point m_Since;
};

// The read in progress that began first, on any thread; false when none is.
bool OldestFileRead(stFileRead& read);
// The read in progress on one thread; false when it makes none.
bool FileReadOn(std::thread::id thread, stFileRead& read);

}  // namespace kit
