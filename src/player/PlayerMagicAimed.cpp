// The aimed and charged shots.
#include "player/Player.h"

// Stand-ins until written.
void cPlayer::MagicArrow() {}
void cPlayer::MagicChargeWater() {}
void cPlayer::MagicControlBubble() {}
void cPlayer::MagicSplash() {}
