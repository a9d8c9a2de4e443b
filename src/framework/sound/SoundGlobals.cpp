/*
 * Defines every global sound-effect and voice player pointer and the two volume groups. It also
 * builds the path tables from the same macro lists, so each row's file and pointer come from one
 * macro entry. QueueNamedSounds fills the pointers from the title and stage runs.
 * ForgetGlobalSoundPlayer empties the pointers to a player being deleted. ReleaseSounds releases
 * what is left, players first and groups last.
 */
#include "framework/sound/SoundGlobals.h"

#include "framework/resource/AsyncLoad.h"
#include "framework/sound/BgmManager.h"
#include "framework/sound/SoundFactory.h"

// Each pointer starts empty and stays so until its file is queued.
#define KALISO_DEFINE_SE(name, stem) SoundPlayer::CSoundPlayer* g_Se_##name = nullptr;
KALISO_SE_PLAYERS(KALISO_DEFINE_SE)
#undef KALISO_DEFINE_SE

#define KALISO_DEFINE_VOICE(set, stem) SoundPlayer::CSoundPlayer* g_Voice_##set##_##stem = nullptr;
KALISO_VOICE_PLAYERS(KALISO_DEFINE_VOICE)
#undef KALISO_DEFINE_VOICE

SoundPlayer::CPlayerGroupe* g_SeGroupe = nullptr;
SoundPlayer::CPlayerGroupe* g_VoiceGroupe = nullptr;

// An effect row's path is "SE/" plus its stem plus ".wav". A voice row's set and stem names are
// turned into text, giving "voice/" set "/" stem ".wav".
#define KALISO_SE_ROW(name, stem) {u"SE/" stem u".wav", &g_Se_##name},
#define KALISO_VOICE_ROW(set, stem) {u"voice/" #set "/" #stem ".wav", &g_Voice_##set##_##stem},

const stNamedSound SE_PLAYER_FILES[] = {KALISO_SE_PLAYERS(KALISO_SE_ROW)};
// The counts come from the tables themselves, so they follow the macro lists.
const int SE_PLAYER_COUNT = static_cast<int>(sizeof SE_PLAYER_FILES / sizeof SE_PLAYER_FILES[0]);
const stNamedSound VOICE_PLAYER_FILES[] = {KALISO_VOICE_PLAYERS(KALISO_VOICE_ROW)};
const int VOICE_PLAYER_COUNT = static_cast<int>(sizeof VOICE_PLAYER_FILES / sizeof VOICE_PLAYER_FILES[0]);

// The sizes are given so the runs below and the headers can state the counts; the stage list's
// macro takes a row macro twice.
const stNamedSound SE_TITLE_FILES[53] = {KALISO_SE_TITLE(KALISO_SE_ROW)};
const stNamedSound SE_STAGE_FILES[45] = {KALISO_SE_STAGE(KALISO_SE_ROW, KALISO_SE_ROW)};
const stNamedSound SE_COELA_FILES[1] = {KALISO_SE_COELA(KALISO_SE_ROW)};
const stNamedSound VOICE_KALISO[128] = {KALISO_VOICE_KALISO(KALISO_VOICE_ROW)};
const stNamedSound VOICE_TENIN[19] = {KALISO_VOICE_TENIN(KALISO_VOICE_ROW)};
const stNamedSound VOICE_ASUKA[46] = {KALISO_VOICE_ASUKA(KALISO_VOICE_ROW)};
const stNamedSound VOICE_HINA[53] = {KALISO_VOICE_HINA(KALISO_VOICE_ROW)};
const stNamedSound VOICE_TSUBAKI[65] = {KALISO_VOICE_TSUBAKI(KALISO_VOICE_ROW)};
const stNamedSound VOICE_COELA[53] = {KALISO_VOICE_COELA(KALISO_VOICE_ROW)};
const stNamedSound VOICE_MARIN[21] = {KALISO_VOICE_MARIN(KALISO_VOICE_ROW)};
const stNamedSound VOICE_AQUA[20] = {KALISO_VOICE_AQUA(KALISO_VOICE_ROW)};
const stNamedSound VOICE_LAMDAE[28] = {KALISO_VOICE_LAMDAE(KALISO_VOICE_ROW)};
const stNamedSound VOICE_COELA_ACT[19] = {KALISO_VOICE_COELA_ACT(KALISO_VOICE_ROW)};

#undef KALISO_SE_ROW
#undef KALISO_VOICE_ROW

// Each run's voice flag picks the group its players go into.
const stSoundLoadRun TITLE_SOUND_LOADS[3] = {
    {SE_TITLE_FILES, 53, false}, {VOICE_KALISO, 128, true}, {VOICE_TENIN, 19, true}};
const stSoundLoadRun STAGE_SOUND_LOADS[5] = {{SE_STAGE_FILES, 45, false},
                                             {VOICE_ASUKA, 46, true},
                                             {VOICE_HINA, 53, true},
                                             {VOICE_TSUBAKI, 65, true},
                                             {VOICE_COELA, 53, true}};

// Each file is queued memory-resident, and its global takes the returned player. That player is a
// null player when the file cannot be queued, never a null pointer. The groups are read at call
// time, so runs queued before a group exists get a null group.
void QueueNamedSounds(Dorvik::Resource::AsyncLoadResourceList& list, const stSoundLoadRun* runs, int count) {
    for (int r = 0; r < count; ++r) {
        SoundPlayer::IPlayerGroupe* groupe = runs[r].voice ? g_VoiceGroupe : g_SeGroupe;
        for (int i = 0; i < runs[r].count; ++i) {
            const stNamedSound& row = runs[r].rows[i];
            *row.player = QueueSound(&list, row.path, groupe, false);
        }
    }
}

namespace {
// Emptying the pointer makes a second release of the same global do nothing.
void ReleasePointer(SoundPlayer::CSoundPlayer*& player) {
    if (!player) return;
    static_cast<SoundPlayer::ISound*>(player)->Release();
    player = nullptr;
}
}  // namespace

// Both tables are scanned in full, so every global holding this player is cleared.
void ForgetGlobalSoundPlayer(const SoundPlayer::CSoundPlayer* player) {
    for (int i = 0; i < SE_PLAYER_COUNT; ++i)
        if (*SE_PLAYER_FILES[i].player == player) *SE_PLAYER_FILES[i].player = nullptr;
    for (int i = 0; i < VOICE_PLAYER_COUNT; ++i)
        if (*VOICE_PLAYER_FILES[i].player == player) *VOICE_PLAYER_FILES[i].player = nullptr;
    if (g_BgmPlayer == player) g_BgmPlayer = nullptr;
}

void ReleaseSounds() {
    // The players the load lists own are gone by now (the lists are finished first, and a
    // deleted player leaves no pointer behind); what is left belongs to its pointer, such as
    // the null player of a file that could not be queued.
    for (int i = 0; i < SE_PLAYER_COUNT; ++i) ReleasePointer(*SE_PLAYER_FILES[i].player);
    // The voices are released with the sound effects: they live in the same kind of global.
    for (int i = 0; i < VOICE_PLAYER_COUNT; ++i) ReleasePointer(*VOICE_PLAYER_FILES[i].player);
    // Layers go before the main player. ReleaseLayers also empties m_Layers, so g_BgmManager's
    // destructor at exit finds nothing left.
    g_BgmManager.ReleaseLayers();
    ReleasePointer(g_BgmPlayer);
    // Players go before the groups that hold them.
    if (g_SeGroupe) static_cast<SoundPlayer::ISound*>(g_SeGroupe)->Release();
    // The emptied globals make a later call skip the groups.
    g_SeGroupe = nullptr;
    if (g_VoiceGroupe) static_cast<SoundPlayer::ISound*>(g_VoiceGroupe)->Release();
    g_VoiceGroupe = nullptr;
}
