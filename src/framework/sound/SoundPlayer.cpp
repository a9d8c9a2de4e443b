#include "framework/sound/SoundPlayer.h"

#include <algorithm>

std::vector<SoundPlayer::CSoundPlayer*> g_SoundPlayers;

namespace SoundPlayer {
CSoundPlayer::CSoundPlayer() = default;
CSoundPlayer::~CSoundPlayer() {
    g_SoundPlayers.erase(std::remove(g_SoundPlayers.begin(), g_SoundPlayers.end(), this), g_SoundPlayers.end());
}
}  // namespace SoundPlayer

void ReleaseSounds() {}
