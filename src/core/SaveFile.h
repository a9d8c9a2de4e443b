// Reading and replacing the files of the save folder.
#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <string>

// The Linux path of a file in the save folder (g_SaveFolder followed by the name).
std::string SaveFilePath(const char16_t* name);

enum class eSaveRead {
    Ok,
    CannotOpen,  // missing: nothing of that name (a first start)
    ReadError,   // there, but it could not be opened (no rights, a loop of links) or read whole (or
                 // the file is absurdly large)
};
// `why` (when given) says what went wrong for ReadError.
eSaveRead ReadSaveFile(const std::string& path, std::string& bytes, std::string* why = nullptr);

// A save file that exists but was refused (unreadable, malformed or of another version) is
// still ignored as it always was, but never lost: the refusal is logged with `why`, and the
// next ReplaceSaveFile of the path first moves the file aside as "<name>.bad-<date-time>".
void RejectSaveFile(const std::string& path, const std::string& why);

// What a save that was not written leaves at `path`, as its message says it: "; the old file is
// kept" when one stands there, "; no old file was there" when none does.
std::string OldFileKept(const std::string& path);

// Puts `bytes` in place of the file at `path` so that a failed or interrupted write never
// loses the old file (kit::ReplaceWholeFile: a temporary "<name>.tmp" beside it, flushed to the
// disk, then renamed over it), holding the folder's lock meanwhile. The lock is waited for one
// second at most while another process holds it, and not at all again until it is next free. On
// any error the old file stays as it was, and the kit log and standard error say why. True when
// the new file is in place.
bool ReplaceSaveFile(const std::string& path, const std::string& bytes);

// What the program's end wrote, for the line that says so. From StartSaveReport on, each file
// ReplaceSaveFile takes up is noted as being written, then as written (once it stands in place)
// or not (with why); NoteSaveFilesDue notes the files of the save folder an end means to write
// before it begins. Before StartSaveReport, the report is that of the latest save (from its
// outermost batch on), for an end that meets that save still being written.
void StartSaveReport();
void NoteSaveFilesDue(std::initializer_list<const char16_t*> names);
// Whether the end's report has noted any file since StartSaveReport: its saves have begun.
bool SaveReportBegun();
// "save.dat and globalsave.dat were written<how>; resultsave2.dat was not written (writing: No
// space left on device)": the files written, then each one not written with why (one the end
// was still writing, or had not begun, when its time ran out, says so). Empty when none was
// noted. Safe from any thread, also while a write hangs and while the program's static objects
// are destroyed.
std::string SaveReport(const std::string& how);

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

// Test hook: how many times, so far, a save has waited a moment for the folder's lock to be let
// go and looked again.
long SaveFolderLockLooks();
