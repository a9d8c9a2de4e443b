// One copy of the game per save folder. Two copies on one folder each wrote their own slots at
// their end, the later one over the other's progress; a copy started on a folder in use now
// ends before it reads or writes anything there, and a running copy whose lock went (the lock
// file or the folder removed, the folder made anew or swapped for a link, a mount emptied) takes
// it again, or writes nothing more there once another copy holds it.
#pragma once

#include <string>

enum class eSaveFolderClaim {
    None,       // not claimed (yet)
    Claimed,    // this process holds the folder
    InUse,      // another process holds it
    Unguarded,  // the folder cannot be locked (missing, read-only, no locks): the game goes on
};

struct stSaveFolderClaim {
    eSaveFolderClaim m_State = eSaveFolderClaim::None;
    long m_Holder = 0;    // InUse: the process that holds the folder, when known (else 0)
    std::string m_Why;    // Unguarded: why
};

// The lock file in the save folder ("kaliso2.lock"). The lock on it belongs to the process (a
// record lock, which no child inherits), so it goes with the process however it ends: a copy
// killed outright never blocks the next start. A copy that ends normally removes the file.
// Nothing else in the process may open the file: closing any descriptor of it would drop the
// lock (record locks belong to a process and a file, not to a descriptor).
extern const char* const SAVE_FOLDER_LOCK_FILE;

// Claims the folder (a Linux path) for this process until ReleaseSaveFolder.
stSaveFolderClaim ClaimSaveFolder(const std::string& folder);
// The state of this run's claim. A copy that held the folder and lost it to another copy while
// it ran is InUse too.
stSaveFolderClaim SaveFolderClaim();
// Gives the folder up (the program's end; also for programs that start the game again).
void ReleaseSaveFolder();

enum class eSaveFolderKept {
    Writable,       // the saves may be written
    HeldElsewhere,  // another copy holds the folder: nothing is written there
    Missing,        // gone, and it cannot be made again
};

// Before each save: whether the save folder (`folder`, the one the file lies in) may be written.
// A folder that is gone is made again (and what the game keeps there besides the saves is
// written again, through the save hooks). While this copy holds the folder, the lock file at
// the lock's path must be the one it holds (the same file: device and inode); when it is not,
// the lock is taken again. When another copy holds the folder by then, this copy writes nothing
// there for the rest of its run (that copy's saves are there, or will be at its end), and says
// so once on standard error and in the log, naming that copy's process. `why` says what stops
// the save.
eSaveFolderKept KeepSaveFolder(const std::string& folder, std::string& why);
// The same for the folder this copy claimed, at most once a second (the frame loop's look, so
// that a second copy started on the folder meanwhile is refused, and a lock lost is taken again
// before the next save).
void WatchSaveFolder();
