// Putting new bytes in place of a file so that it is never left cut short: the game's saves and
// the files the replay tool copies out are written this way.
#pragma once

#include <cstddef>
#include <functional>
#include <string>

namespace kit {

// Puts `bytes` in place of the file at the native `path`: they go to a temporary file beside it
// ("<name>.tmp", made afresh: whatever stands at that name goes), every write is checked, the data
// is flushed to the disk, and only then is the temporary renamed over the file (and the folder
// flushed). However the program ends meanwhile, killed outright included, the file holds its old
// bytes or its new ones, never a part of them; an interrupted write leaves at most the temporary
// behind. On failure the old file stays as it was, the temporary is removed, and `why` says which
// step failed and why ("writing: No space left on device"). True when the new file is in place.
// `inPlace`, when given, is called as soon as the new file stands at `path`, before the folder
// is flushed (which may take long on a slow disk): from then on the new bytes are what a reader
// finds.
using FileInPlace = std::function<void()>;
bool ReplaceWholeFile(const std::string& path, const std::string& bytes, std::string& why,
                      const FileInPlace& inPlace = nullptr);

// The same, with the bytes handed on piece by piece, so that a file of any size is put in place
// without being held whole: `source` gives each piece to `put` (which answers false once the
// writing failed, and the source then stops), and answers false, with `why` ("reading save.dat:
// ..."), when it could not give them all; the old file then stays as it was.
using FilePiecePut = std::function<bool(const char* data, size_t size)>;
using FileBytesSource = std::function<bool(const FilePiecePut& put, std::string& why)>;
bool ReplaceWholeFileFrom(const std::string& path, const FileBytesSource& source, std::string& why,
                          const FileInPlace& inPlace = nullptr);

// The program's end, cut short while a replace in the native `folder` may hang in its flush (a
// disk slow to flush): no file is put in place there from here on (a replace in flight fails
// before its rename, and one begun later at once), and the temporary files of those in flight
// are removed, so that the end leaves each file as it was and nothing beside it. Files elsewhere
// are written as ever. Waits for a replace there that is renaming or creating its temporary;
// safe from any thread.
void AbandonFileReplaces(const std::string& folder);

// The folder the file at a native path lies in ("." for a bare name).
std::string FolderOfFile(const std::string& path);

// Test hook: the writes into each temporary file fail once this many bytes of it have been
// written (negative: never). Stands in for a full disk or an I/O error.
void SetWholeFileWriteFailAfter(long long bytes);

// Test hook: the call that flushes the new file and then its folder to the disk, in place of
// fsync(2) (nullptr: fsync again). Stands in for a disk slow to flush.
void SetFlushCallForTests(int (*call)(int fd));

}  // namespace kit
