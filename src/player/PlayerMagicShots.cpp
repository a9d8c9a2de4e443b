// The magics that fire shots from the heroine.
#include "player/Player.h"

// Stand-ins until written.
void cPlayer::MagicShot() {}
void cPlayer::MagicPowerShot() {}
void cPlayer::MagicFire() {}
void cPlayer::MagicIce() {}
void cPlayer::MagicSpark() {}
void cPlayer::MagicBeachBall() {}
void cPlayer::MagicGroundSpark() {}
void cPlayer::MagicThunder() {}
void cPlayer::MagicAquaBubble() {}
void cPlayer::MagicPetitStar() {}
void cPlayer::MagicForceRing() {}
void cPlayer::MagicWindCutter() {}
