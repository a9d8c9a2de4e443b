// Sound players: one player around one kit sound handle; every live player is listed in
// g_SoundPlayers so the frame loop can advance its fade.
#pragma once

#include <vector>

namespace SoundPlayer {
class CSoundPlayer {
public:
    CSoundPlayer();
    virtual ~CSoundPlayer();
    CSoundPlayer(const CSoundPlayer&) = delete;
    CSoundPlayer& operator=(const CSoundPlayer&) = delete;
    virtual void UpdateFade() {}
    // The state of the sound's background load: 1 loading, 0 loaded, -1 failed.
    virtual int GetLoadState() { return 0; }
};
}  // namespace SoundPlayer

extern std::vector<SoundPlayer::CSoundPlayer*> g_SoundPlayers;

// Deletes every global sound player and the volume groups (at shutdown).
void ReleaseSounds();
