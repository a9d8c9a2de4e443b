// Opening the files the game reads (data, saves, settings) so that nothing named as one can hold
// the game: opening a FIFO for reading waits for a writer, for good when none comes, and a
// device may never end a read. Only regular files (or links to them) are read, and never with
// a wait for data they have not got.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>

namespace kit {

// A descriptor open for reading (close-on-exec) on the regular file at the native path, or on
// the one a link there leads to; the open never waits, and the descriptor stays non-blocking.
// -1 when it cannot be opened (errno says why) or names anything else: that refusal is logged,
// once per file for the run, unless `notRegular` is given, which is then set and leaves the
// telling to the caller. A file there that cannot be opened (no rights, a loop of links, an I/O
// error) is told in an error line of the log, once per file, whatever the caller; a missing
// file (nothing of that name, or a folder on its way that is none) is no fault and is not told.
// `why`, when given, is set to what was told, or left empty for a missing file.
int OpenRegularFile(const std::string& path, bool* notRegular = nullptr, std::string* why = nullptr);

// Up to `n` bytes from a descriptor OpenRegularFile gave for `path` (at most 1 MB a call: fewer
// is not the end), as read(2) answers, a read cut short by a signal made again. A file that
// honours non-blocking reads answers -1 (EAGAIN) rather than waiting for data, which the log
// says once per file; a read that fails (an I/O error) is an error line of the log, once per
// file. The open and the read are marked as reads of the file while they last
// (FileReadWatch.h).
ssize_t ReadRegular(int fd, void* buffer, size_t n, const std::string& path);

// A regular file open for reading as the readers above the kit take it: a position in it, and
// reads that go as ReadRegular's. Nothing is buffered: the readers ask for what they need, most
// of them a whole file at once. Null when refused (as OpenRegularFile, `why` as its).
struct stRegularStream;
stRegularStream* OpenRegularStream(const std::string& path, std::string* why = nullptr);
void CloseRegularStream(stRegularStream* stream);
// fread's semantics: the number of whole elements read.
size_t ReadRegularStream(void* buffer, size_t elementSize, size_t count, stRegularStream* stream);
// 0 on success (origin 0 start, 1 current, 2 end), marked as a read of the file.
int SeekRegularStream(stRegularStream* stream, int64_t offset, int origin);
int64_t TellRegularStream(stRegularStream* stream);
// Whether the last read ended short (at the file's end, or at a file's "not yet"); a seek clears it.
bool RegularStreamEnded(const stRegularStream* stream);

// Up to `most` bytes of the regular file at the native path into `bytes`; false (no bytes) when
// it cannot be opened or is refused as above.
bool ReadRegularFile(const std::string& path, std::string& bytes, size_t most);

// A descriptor open for appending (close-on-exec) on the file at the native path, made when
// missing; the open never waits: a FIFO without a reader fails at once (ENXIO). -1 when it
// cannot be opened. With eLink::Refuse, a link at the path is not followed (ELOOP), nor is a
// missing file made where one leads.
enum class eLink { Follow, Refuse };
int OpenForAppending(const std::string& path, eLink link);

// For tests, which cannot make a regular file whose read waits (a mount that hangs): the call
// every read of a regular file makes, read(2) unless set; null puts read(2) back.
using RegularReadCall = ssize_t (*)(int fd, void* buffer, size_t n);
void SetRegularReadCallForTests(RegularReadCall call);

// Forgets which files were refused or found waiting, so that each is told again (with the kit's
// settings reset).
void ForgetRefusedFiles();

}  // namespace kit
