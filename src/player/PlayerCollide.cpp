// Her box against the boss, the stage objects and the tiles.
#include "player/Player.h"

void cPlayer::ClearContacts() {}
void cPlayer::CollideWorld() {}
void cPlayer::CollideBox(float, float, float, float, bool, bool, int, int, int, int, bool, bool, float) {}
void cPlayer::Land() {}
void cPlayer::HitCeiling(float) {}
void cPlayer::UpdateHitBox() {}
