// The game's global sound players, their two volume groups and the load lists that fill them.
#pragma once

#include "framework/sound/SoundNames.h"
#include "framework/sound/SoundPlayer.h"

namespace Dorvik::Resource {
class AsyncLoadResourceList;
}

#define KALISO_DECLARE_SE(name, stem) extern SoundPlayer::CSoundPlayer* g_Se_##name;
KALISO_SE_PLAYERS(KALISO_DECLARE_SE)
#undef KALISO_DECLARE_SE

#define KALISO_DECLARE_VOICE(set, stem) extern SoundPlayer::CSoundPlayer* g_Voice_##set##_##stem;
KALISO_VOICE_PLAYERS(KALISO_DECLARE_VOICE)
#undef KALISO_DECLARE_VOICE

// Every sound-effect player is made in g_SeGroupe, every character voice in g_VoiceGroupe.
extern SoundPlayer::CPlayerGroupe* g_SeGroupe;
extern SoundPlayer::CPlayerGroupe* g_VoiceGroupe;

// A named sound file and the global that holds its player.
struct stNamedSound {
    const char16_t* path;
    SoundPlayer::CSoundPlayer** player;
};

// Every g_Se_ pointer once, and every g_Voice_ pointer once, with its file.
extern const stNamedSound SE_PLAYER_FILES[];
extern const int SE_PLAYER_COUNT;   // 95
extern const stNamedSound VOICE_PLAYER_FILES[];
extern const int VOICE_PLAYER_COUNT;  // 452

// The load lists, each in its queue order.
extern const stNamedSound SE_TITLE_FILES[53];
extern const stNamedSound SE_STAGE_FILES[45];
extern const stNamedSound SE_COELA_FILES[1];
extern const stNamedSound VOICE_KALISO[128];
// The voice sets with a dispatcher, each by voice number.
extern const stNamedSound VOICE_TENIN[19];
extern const stNamedSound VOICE_ASUKA[46];
extern const stNamedSound VOICE_HINA[53];
extern const stNamedSound VOICE_TSUBAKI[65];
extern const stNamedSound VOICE_COELA[53];
extern const stNamedSound VOICE_MARIN[21];
extern const stNamedSound VOICE_AQUA[20];
extern const stNamedSound VOICE_LAMDAE[28];
extern const stNamedSound VOICE_COELA_ACT[19];

// A run of a load list that goes into one group.
struct stSoundLoadRun {
    const stNamedSound* rows;
    int count;
    bool voice;  // g_VoiceGroupe, else g_SeGroupe
};
// What the title queues, in order: 53 effects, the heroine's 128 lines, the clerk's 19.
extern const stSoundLoadRun TITLE_SOUND_LOADS[3];
// What the stage queues, in order: 45 effects, then Asuka, Hina, Tsubaki and Coela.
extern const stSoundLoadRun STAGE_SOUND_LOADS[5];

// Queues every file of the runs onto `list` (memory-resident, each into its group) and keeps
// each returned player in its global pointer.
void QueueNamedSounds(Dorvik::Resource::AsyncLoadResourceList& list, const stSoundLoadRun* runs, int count);

// A player being deleted: every global pointer to it is emptied. A load list owns the
// players it queued and deletes them when it is released, while the global pointers stay
// behind; left alone, they would point at a deleted player, and ReleaseSounds would delete
// it a second time at exit.
void ForgetGlobalSoundPlayer(const SoundPlayer::CSoundPlayer* player);
