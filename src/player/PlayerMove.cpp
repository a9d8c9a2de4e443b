// Gravity, friction, the held rise, slopes, the return flight; after the objects have moved,
// the collision and the view's edges.
#include "player/Player.h"

void cPlayer::Move() {}
void cPlayer::AfterMove() {}
