#include <memory>

#include "framework/sound/SoundFactory.h"

#include <new>
#include <string>

#include "framework/Host.h"
#include "framework/resource/AsyncLoad.h"
#include "platform/Kit.h"

namespace {

// The kit's path buffer holds 1024 wide characters; a longer path is cut.
std::u16string CutPath(const char16_t* path) {
    std::u16string p(path);
    if (p.size() > 1023) p.resize(1023);
    return p;
}

// Loads the handle in the given keep mode and wraps it; null when anything fails.
SoundPlayer::CSoundPlayer* MakePlayer(const std::u16string& path, SoundPlayer::IPlayerGroupe* groupe, bool stream) {
    int handle = -1;
    try {
        if (stream) {
            SetSoundKeepMode(KIT_SOUNDKEEP_STREAM);
            handle = LoadSoundFile(path.c_str(), 3, -1);
            SetSoundKeepMode(KIT_SOUNDKEEP_MEMORY);
        } else {
            SetSoundKeepMode(KIT_SOUNDKEEP_MEMORY);
            handle = LoadSoundFile(path.c_str(), 3, -1);
        }
        if (handle == -1) return nullptr;
        return new SoundPlayer::CSoundPlayer(groupe, handle);
    } catch (...) {
        SetSoundKeepMode(KIT_SOUNDKEEP_MEMORY);
        if (handle != -1) DeleteSoundHandle(handle, 0);
        return nullptr;
    }
}

}  // namespace

SoundPlayer::CSoundPlayer* LoadSound(const char16_t* path, SoundPlayer::IPlayerGroupe* groupe, bool stream) {
    if (!g_FrameworkReady || !path || !*path) return CreateNullSoundPlayer();
    std::u16string p = CutPath(path);
    EnableAsyncLoading(0);
    SoundPlayer::CSoundPlayer* player = MakePlayer(p, groupe, stream);
    EnableAsyncLoading(1);
    if (!player) return CreateNullSoundPlayer();
    g_SoundPlayers.push_back(player);
    return player;
}

SoundPlayer::CSoundPlayer* QueueSound(Dorvik::Resource::AsyncLoadResourceList* list, const char16_t* path,
                                      SoundPlayer::IPlayerGroupe* groupe, bool stream) {
    // Unlike LoadSound an empty path is not caught here; the kit refuses it.
    if (!g_FrameworkReady || !path) return CreateNullSoundPlayer();
    std::u16string p = CutPath(path);
    EnableAsyncLoading(1);
    SoundPlayer::CSoundPlayer* player = MakePlayer(p, groupe, stream);
    if (!player) return CreateNullSoundPlayer();
    // The list owns the player from here; the pointer handed back is the caller's alias.
    if (list) list->AddSound(std::unique_ptr<SoundPlayer::CSoundPlayer>(player), {}, {});
    g_SoundPlayers.push_back(player);
    return player;
}

SoundPlayer::CPlayerGroupe* CreatePlayerGroupe() {
    if (!g_FrameworkReady) return CreateNullPlayerGroupe();
    try {
        return new SoundPlayer::CPlayerGroupe();
    } catch (...) {
        return CreateNullPlayerGroupe();
    }
}
