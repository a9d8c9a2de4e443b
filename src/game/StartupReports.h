// Start-up failures the player must hear about, each said once, plainly, with its path.
#pragma once

// The exit code of a start that found no game data: the game could not start.
constexpr int EXIT_NO_GAME_DATA = 1;

// Says on standard error (and in the kit log, when Log.txt can be written) that the save
// folder is missing or cannot be written, so progress will not be kept. Silent when it is fine.
void ReportUnusableSaveFolder();

// Whether the mounts hold any data: an archive that loaded or a loose data folder that exists.
bool HasGameData();
// Says that no data was found, where it was looked for and how to make the demo data: on
// standard error, in the kit log and in a message box.
void ReportMissingGameData();
