#include "framework/sound/SoundGlobals.h"

#include <cstddef>

#include "framework/sound/BgmManager.h"

#define KALISO_DEFINE_SE(name, stem) SoundPlayer::CSoundPlayer* g_Se_##name = nullptr;
KALISO_SE_PLAYERS(KALISO_DEFINE_SE)
#undef KALISO_DEFINE_SE

#define KALISO_DEFINE_VOICE(set, stem) SoundPlayer::CSoundPlayer* g_Voice_##set##_##stem = nullptr;
KALISO_VOICE_ASUKA(KALISO_DEFINE_VOICE)
KALISO_VOICE_TSUBAKI(KALISO_DEFINE_VOICE)
KALISO_VOICE_HINA(KALISO_DEFINE_VOICE)
KALISO_VOICE_TENIN(KALISO_DEFINE_VOICE)
#undef KALISO_DEFINE_VOICE

SoundPlayer::CPlayerGroupe* g_SeGroupe = nullptr;
SoundPlayer::CPlayerGroupe* g_VoiceGroupe = nullptr;

#define KALISO_SE_ROW(name, stem) {u"SE/" stem u".wav", &g_Se_##name},
const stNamedSound SE_PLAYER_FILES[] = {KALISO_SE_PLAYERS(KALISO_SE_ROW)};
#undef KALISO_SE_ROW
const int SE_PLAYER_COUNT = static_cast<int>(sizeof SE_PLAYER_FILES / sizeof SE_PLAYER_FILES[0]);

#define KALISO_VOICE_ROW(set, stem) {u"voice/" #set "/" #stem ".wav", &g_Voice_##set##_##stem},
const stNamedSound VOICE_ASUKA[46] = {KALISO_VOICE_ASUKA(KALISO_VOICE_ROW)};
const stNamedSound VOICE_TSUBAKI[65] = {KALISO_VOICE_TSUBAKI(KALISO_VOICE_ROW)};
const stNamedSound VOICE_HINA[53] = {KALISO_VOICE_HINA(KALISO_VOICE_ROW)};
const stNamedSound VOICE_TENIN[19] = {KALISO_VOICE_TENIN(KALISO_VOICE_ROW)};
#undef KALISO_VOICE_ROW

namespace {
void ReleasePointer(SoundPlayer::CSoundPlayer*& player) {
    if (!player) return;
    static_cast<SoundPlayer::ISound*>(player)->Release();
    player = nullptr;
}
template <size_t N>
void ReleaseSet(const stNamedSound (&set)[N]) {
    for (const auto& row : set) ReleasePointer(*row.player);
}
}  // namespace

void ForgetGlobalSoundPlayer(const SoundPlayer::CSoundPlayer* player) {
    auto forget = [player](const stNamedSound* rows, int count) {
        for (int i = 0; i < count; ++i) {
            if (*rows[i].player == player) *rows[i].player = nullptr;
        }
    };
    forget(SE_PLAYER_FILES, SE_PLAYER_COUNT);
    forget(VOICE_ASUKA, 46);
    forget(VOICE_TSUBAKI, 65);
    forget(VOICE_HINA, 53);
    forget(VOICE_TENIN, 19);
    if (g_BgmPlayer == player) g_BgmPlayer = nullptr;
}

void ReleaseSounds() {
    for (int i = 0; i < SE_PLAYER_COUNT; ++i) ReleasePointer(*SE_PLAYER_FILES[i].player);
    // The voices are released with the sound effects: they live in the same kind of global.
    ReleaseSet(VOICE_ASUKA);
    ReleaseSet(VOICE_TSUBAKI);
    ReleaseSet(VOICE_HINA);
    ReleaseSet(VOICE_TENIN);
    g_BgmManager.ReleaseLayers();
    ReleasePointer(g_BgmPlayer);
    // Players go before the groups that hold them.
    if (g_SeGroupe) static_cast<SoundPlayer::ISound*>(g_SeGroupe)->Release();
    g_SeGroupe = nullptr;
    if (g_VoiceGroupe) static_cast<SoundPlayer::ISound*>(g_VoiceGroupe)->Release();
    g_VoiceGroupe = nullptr;
}
