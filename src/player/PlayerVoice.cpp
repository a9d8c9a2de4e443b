// The heroine's voice lines.
#include "player/Player.h"

void cPlayer::PlayVoice(int) {}
