// Her poses and drawing.
#include "player/Player.h"

void cPlayer::SetAnimState(int) {}
void cPlayer::Draw() {}
void cPlayer::DrawExpPopups() {}
