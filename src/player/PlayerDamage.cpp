// Damage, lives and experience.
#include "player/Player.h"

void cPlayer::TakeDamage(int) {}
void cPlayer::Heal(int) {}
void cPlayer::AddExp(int) {}
void AddLives(int) {}
void SpawnPlayerHurtEffect(float, float) {}
