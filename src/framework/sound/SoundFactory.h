// The factories of sound players and volume groups. They hide the kit's loading modes,
// register every player for the per-frame fade update and never return null: before the
// framework is ready, or when a file cannot be loaded, they hand out null objects.
#pragma once

#include "framework/sound/SoundPlayer.h"

namespace Dorvik::Resource {
class AsyncLoadResourceList;
}

// Loads synchronously (streamed from the file when `stream` is set); worker-thread loading
// is on again afterwards, whatever it was before.
SoundPlayer::CSoundPlayer* LoadSound(const char16_t* path, SoundPlayer::IPlayerGroupe* groupe, bool stream);
// Loads on the kit's worker threads and adds a sound entry for the player to `list`.
SoundPlayer::CSoundPlayer* QueueSound(Dorvik::Resource::AsyncLoadResourceList* list, const char16_t* path,
                                      SoundPlayer::IPlayerGroupe* groupe, bool stream);
SoundPlayer::CPlayerGroupe* CreatePlayerGroupe();
