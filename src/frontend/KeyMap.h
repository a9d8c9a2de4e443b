// Key bindings and the KeyMap.ini file.
#pragma once

// Default bindings, then player 1's section of KeyMap.ini in the save folder.
void ReadKeyMap();
