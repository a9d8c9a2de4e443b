// Player 1's key and pad bindings and the KeyMap.ini file in the save folder.
#pragma once

#include "framework/input/KeyMap.h"

namespace os {
class Profile;
}

// The default bindings, handed to the talk engine.
void SetDefaultKeyMap();
// The defaults, then player 1's section of KeyMap.ini over them; always true.
bool ReadKeyMap();
// Writes player 1's bindings; false when the file cannot be written.
bool WriteKeyMap();
// Writes them again when the player has bindings stored (KeyMap.ini was there when read, or was
// written): for a save folder made again, whose next start would otherwise ask for the keys as a
// first run does. Nothing for a player who never stored any.
void WriteStoredKeyMap();
// Forgets that bindings were stored (a new run of the game in one process, as the tests make).
void ForgetStoredKeyMap();
// Player 1's bindings as a profile gives them over the defaults, with every value checked:
// what ReadKeyMap keeps of KeyMap.ini with `padCount` pads connected.
stKeyMap KeyMapFromProfile(const os::Profile& file, int padCount);
