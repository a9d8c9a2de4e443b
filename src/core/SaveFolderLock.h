// One copy of the game per save folder. Two copies on one folder each wrote their own slots at
// their end, the later one over the other's progress; a copy started on a folder in use now
// ends before it reads or writes anything there.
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
const stSaveFolderClaim& ClaimSaveFolder(const std::string& folder);
// The state of this run's claim.
const stSaveFolderClaim& SaveFolderClaim();
// Gives the folder up (the program's end; also for programs that start the game again).
void ReleaseSaveFolder();
