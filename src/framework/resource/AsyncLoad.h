// Background loading: screens' load lists and the shared step loaders polled each frame.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace SoundPlayer {
class CSoundPlayer;
}

namespace Dorvik::Resource {

// A loader that advances one step per frame; State 1 means it is still running.
class IAsyncLoader {
public:
    virtual ~IAsyncLoader() = default;
    virtual void Step() = 0;
    virtual int State() const = 0;
};

// A screen's list of background loads.
class AsyncLoadResourceList {
public:
    // Ends the list once everything has loaded; false while loads are pending.
    bool Finish();
    // A sound entry: done when the player's GetLoadState leaves 1. Placeholder until the load
    // lists are built: the entry is not kept yet.
    void AddSound(SoundPlayer::CSoundPlayer* player, std::function<void()> onDone = {}, std::function<void()> onRelease = {}) {
        (void)player;
        (void)onDone;
        (void)onRelease;
    }
};

}  // namespace Dorvik::Resource

extern std::vector<std::shared_ptr<Dorvik::Resource::IAsyncLoader>> g_AsyncLoaders;
