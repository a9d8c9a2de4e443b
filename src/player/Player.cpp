#include "player/Player.h"

cPlayer g_Player;
