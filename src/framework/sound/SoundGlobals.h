// The game's global sound players and its two volume groups.
#pragma once

#include "framework/sound/SoundNames.h"
#include "framework/sound/SoundPlayer.h"

#define KALISO_DECLARE_SE(name, stem) extern SoundPlayer::CSoundPlayer* g_Se_##name;
KALISO_SE_PLAYERS(KALISO_DECLARE_SE)
#undef KALISO_DECLARE_SE

#define KALISO_DECLARE_VOICE(set, stem) extern SoundPlayer::CSoundPlayer* g_Voice_##set##_##stem;
KALISO_VOICE_ASUKA(KALISO_DECLARE_VOICE)
KALISO_VOICE_TSUBAKI(KALISO_DECLARE_VOICE)
KALISO_VOICE_HINA(KALISO_DECLARE_VOICE)
KALISO_VOICE_TENIN(KALISO_DECLARE_VOICE)
#undef KALISO_DECLARE_VOICE

// Every sound-effect player is made in g_SeGroupe, every character voice in g_VoiceGroupe.
extern SoundPlayer::CPlayerGroupe* g_SeGroupe;
extern SoundPlayer::CPlayerGroupe* g_VoiceGroupe;

// A named sound file and the global that holds its player, for the load lists.
struct stNamedSound {
    const char16_t* path;
    SoundPlayer::CSoundPlayer** player;
};
// Every g_Se_ player with its file, in the order of KALISO_SE_PLAYERS.
extern const stNamedSound SE_PLAYER_FILES[];
extern const int SE_PLAYER_COUNT;
// The voice sets, each by voice number.
extern const stNamedSound VOICE_ASUKA[46];
extern const stNamedSound VOICE_TSUBAKI[65];
extern const stNamedSound VOICE_HINA[53];
extern const stNamedSound VOICE_TENIN[19];

// A player being deleted: every global pointer to it is emptied. A load list owns the
// players it queued and deletes them when it is released, while the global pointers stay
// behind; left alone, they would point at a deleted player, and ReleaseSounds would delete
// it a second time at exit.
void ForgetGlobalSoundPlayer(const SoundPlayer::CSoundPlayer* player);
