// Screens' background load lists: the pending image handles, sound players and step
// loaders of a screen, polled once per frame, with per-entry callbacks when each finishes.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "framework/resource/AsyncLoader.h"
#include "framework/sound/SoundPlayer.h"

enum eLoadEntryKind { LOAD_ENTRY_GRAPH = 1, LOAD_ENTRY_SOUND = 2, LOAD_ENTRY_LOADER = 3 };

struct stLoadEntry {
    int m_Kind = 0;
    int m_Handle = -1;                                  // kind 1: a graphic-cache handle
    std::unique_ptr<SoundPlayer::CSoundPlayer> m_Sound;  // kind 2
    std::shared_ptr<Dorvik::Resource::IAsyncLoader> m_Loader;  // kind 3
    std::function<void(bool success)> m_Done;
    uint8_t m_Processed = 0;
    std::function<void(bool success)> m_OnRelease;
    uint8_t m_Result = 0;

    // 1 loading, 0 done, -1 failed; an unknown kind counts as loading.
    int LoadState() const;
    // Runs the release callback, then gives the resource back.
    void Release();
};

namespace Dorvik::Resource {

class AsyncLoadResourceList {
public:
    void AddGraph(int handle, std::function<void(bool)> done, std::function<void(bool)> onRelease);
    void AddSound(std::unique_ptr<SoundPlayer::CSoundPlayer> player, std::function<void(bool)> done,
                  std::function<void(bool)> onRelease);
    void AddLoader(std::shared_ptr<IAsyncLoader> loader, std::function<void(bool)> done,
                   std::function<void(bool)> onRelease);

    // Runs the done callbacks of the entries that finished, in list order, stopping at the
    // first entry still loading; true once every entry has finished.
    bool IsLoaded();
    // Releases every entry in list order and empties the list (which can then be reused).
    void Finish();

    const std::vector<stLoadEntry>& Entries() const { return m_Entries; }

private:
    void WaitForKitLoads();

    std::vector<stLoadEntry> m_Entries;
};

}  // namespace Dorvik::Resource
