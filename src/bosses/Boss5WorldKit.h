// What Lamdae's fight and his ending share.
#pragma once

class cPlayer;

namespace lamdaekit {

// The heroine the stage runs: the installed one when it is a cPlayer, else g_Player.
cPlayer& Heroine();
// The save slot in play, 0 when the index is out of range.
int CurrentSlot();

}  // namespace lamdaekit
