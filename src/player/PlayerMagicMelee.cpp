// The melee and body magics.
#include "player/Player.h"

// Stand-ins until written.
void cPlayer::MagicSword() {}
void cPlayer::MagicAxe() {}
void cPlayer::MagicBroom() {}
void cPlayer::MagicBall() {}
void cPlayer::MagicAirBound() {}
void cPlayer::MagicWind() {}
void cPlayer::MagicSwim() {}
void cPlayer::MagicAquaParasol() {}
