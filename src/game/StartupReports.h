// Start-up failures the player must hear about, each said once, plainly, with its path.
#pragma once

// The exit codes of a start that failed: no game data; the kit could not start (no display, no
// usable video driver, no OpenGL 3.3 context); the save folder is in use by another copy.
constexpr int EXIT_NO_GAME_DATA = 1;
constexpr int EXIT_KIT_START_FAILED = 2;
constexpr int EXIT_SAVE_FOLDER_IN_USE = 3;

// Says on standard error (and in the kit log, when Log.txt can be written) that the save
// folder is missing or cannot be written, so progress will not be kept. Silent when it is fine.
void ReportUnusableSaveFolder();

// Whether the mounts hold any data: an archive that loaded or a loose data folder that exists.
bool HasGameData();
// Says that no data was found, where it was looked for, which archive was there but could not be
// used and why, and how to make the demo data: on standard error, in the kit log and in a
// message box.
void ReportMissingGameData();

// Says on standard error why the kit could not start (the kit's log has it already).
void ReportKitStartFailure();
// Says that another copy of the game (process `holder`, when known) uses the save folder and that
// this one ends without touching it: on standard error and in a message box (the log in that
// folder is the other copy's).
void ReportSaveFolderInUse(long holder);
