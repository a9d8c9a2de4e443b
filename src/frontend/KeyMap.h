// Player 1's key and pad bindings and the KeyMap.ini file in the save folder.
#pragma once

// The default bindings, handed to the talk engine.
void SetDefaultKeyMap();
// The defaults, then player 1's section of KeyMap.ini over them; always true.
bool ReadKeyMap();
// Writes player 1's bindings; false when the file cannot be written.
bool WriteKeyMap();
