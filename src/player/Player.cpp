#include "player/Player.h"

cPlayer g_Player;

void cPlayer::EnterStage() { m_Hp = m_MaxHp; }
