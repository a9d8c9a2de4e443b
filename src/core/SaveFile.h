// Reading and replacing the files of the save folder.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

// The Linux path of a file in the save folder (g_SaveFolder followed by the name).
std::string SaveFilePath(const char16_t* name);

enum class eSaveRead {
    Ok,
    CannotOpen,  // missing, or no access
    ReadError,   // opened, but the bytes could not all be read (or the file is absurdly large)
};
// `why` (when given) says what went wrong for ReadError.
eSaveRead ReadSaveFile(const std::string& path, std::string& bytes, std::string* why = nullptr);

// A save file that exists but was refused (unreadable, malformed or of another version) is
// still ignored as it always was, but never lost: the refusal is logged with `why`, and the
// next ReplaceSaveFile of the path first moves the file aside as "<name>.bad-<date-time>".
void RejectSaveFile(const std::string& path, const std::string& why);

// Puts `bytes` in place of the file at `path` so that a failed or interrupted write never
// loses the old file: the bytes go to a temporary file beside it ("<name>.tmp", one per
// target, so an interrupted write leaves at most that one behind), every write is checked,
// the data is flushed to the disk, and only then is the temporary renamed over the old file.
// On any error the old file stays as it was, the temporary is removed and the kit log says
// why. True when the new file is in place.
bool ReplaceSaveFile(const std::string& path, const std::string& bytes);

// Save writes that belong together (the files of one save, and what the program keeps of them
// besides): while a batch is open on one thread, no other thread writes the save folder. Batches
// nest; every ReplaceSaveFile is one.
class cSaveWriteBatch {
public:
    cSaveWriteBatch();
    ~cSaveWriteBatch();
    cSaveWriteBatch(const cSaveWriteBatch&) = delete;
    cSaveWriteBatch& operator=(const cSaveWriteBatch&) = delete;
};

// The program's last writes, from whichever thread ends it: waits up to `wait` for a batch in
// progress on another thread, runs `write` as one batch, and then drops every later write of the
// save folder, so that nothing still running writes over what the end wrote. False, with nothing
// run or closed, when the wait ran out.
bool WriteLastSaves(std::chrono::milliseconds wait, const std::function<void()>& write);

// Test hook: the writes into each temporary file fail once this many bytes of it have been
// written (negative: never). Stands in for a full disk or an I/O error.
void SetSaveWriteFailAfter(long long bytes);
