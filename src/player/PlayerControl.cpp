// Buttons into motion: the movement mode, ladders, ground and air control, the jump start.
#include "player/Player.h"

void cPlayer::Control() {}
void cPlayer::Jump() {}
