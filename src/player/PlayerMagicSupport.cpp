// The time, support and object magics.
#include "player/Player.h"

// Stand-ins until written.
void cPlayer::MagicStop() {}
void cPlayer::MagicSlow() {}
void cPlayer::MagicSpeedUp() {}
void cPlayer::MagicTeaTime() {}
void cPlayer::MagicInvincible() {}
void cPlayer::MagicWarp() {}
void cPlayer::MagicBomb() {}
void cPlayer::MagicDecoy() {}
void cPlayer::MagicRollingNeedle() {}
