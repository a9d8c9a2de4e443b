// Opening the files the game reads (data, saves, settings) so that nothing named as one can hold
// the game: opening a FIFO for reading waits for a writer, for good when none comes, and a
// device may never end a read. Only regular files (or links to them) are read.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace kit {

// A descriptor open for reading (close-on-exec) on the regular file at the native path, or on
// the one a link there leads to; the open never waits. -1 when it cannot be opened (errno says
// why) or names anything else: that refusal is logged, once per file for the run, unless
// `notRegular` is given, which is then set and leaves the telling to the caller.
int OpenRegularFile(const std::string& path, bool* notRegular = nullptr);

// The same as a stdio stream for binary reading; null when refused.
std::FILE* OpenRegularStream(const std::string& path);

// Up to `most` bytes of the regular file at the native path into `bytes`; false (no bytes) when
// it cannot be opened or is refused as above.
bool ReadRegularFile(const std::string& path, std::string& bytes, size_t most);

// A descriptor open for appending (close-on-exec) on the file at the native path, made when
// missing; the open never waits: a FIFO without a reader fails at once (ENXIO). -1 when it
// cannot be opened.
int OpenForAppending(const std::string& path);

// Forgets which files were refused, so that each is told again (with the kit's settings reset).
void ForgetRefusedFiles();

}  // namespace kit
