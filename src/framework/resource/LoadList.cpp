#include "framework/resource/LoadList.h"

#include "framework/resource/GraphCache.h"
#include "platform/Kit.h"

namespace {
// How long Finish waits for loads still running on the kit's threads, in slices.
constexpr int kFinishWaitSliceMs = 10;
constexpr int kFinishWaitSlices = 300;
}  // namespace

int stLoadEntry::LoadState() const {
    switch (m_Kind) {
    case LOAD_ENTRY_GRAPH: return IsAsyncLoadPending(m_Handle);
    case LOAD_ENTRY_SOUND: return m_Sound ? m_Sound->GetLoadState() : -1;
    case LOAD_ENTRY_LOADER: return m_Loader ? m_Loader->State() : -1;
    default: return 1;
    }
}

void stLoadEntry::Release() {
    // The callback runs before the resource goes: a sprite set lets go of its frames before
    // the cache deletes the sheet they were cut from.
    if (m_OnRelease) m_OnRelease(m_Result != 0);
    switch (m_Kind) {
    case LOAD_ENTRY_GRAPH:
        ReleaseCachedGraph(m_Handle);
        m_Handle = -1;
        break;
    case LOAD_ENTRY_SOUND: m_Sound.reset(); break;
    case LOAD_ENTRY_LOADER: m_Loader.reset(); break;
    default: break;
    }
    m_Done = nullptr;
    m_OnRelease = nullptr;
    m_Processed = 0;
}

namespace Dorvik::Resource {

void AsyncLoadResourceList::AddGraph(int handle, std::function<void(bool)> done, std::function<void(bool)> onRelease) {
    stLoadEntry e;
    e.m_Kind = LOAD_ENTRY_GRAPH;
    e.m_Handle = handle;
    e.m_Done = std::move(done);
    e.m_OnRelease = std::move(onRelease);
    m_Entries.push_back(std::move(e));
}

void AsyncLoadResourceList::AddSound(std::unique_ptr<SoundPlayer::CSoundPlayer> player, std::function<void(bool)> done,
                                     std::function<void(bool)> onRelease) {
    stLoadEntry e;
    e.m_Kind = LOAD_ENTRY_SOUND;
    e.m_Sound = std::move(player);
    e.m_Done = std::move(done);
    e.m_OnRelease = std::move(onRelease);
    m_Entries.push_back(std::move(e));
}

void AsyncLoadResourceList::AddLoader(std::shared_ptr<IAsyncLoader> loader, std::function<void(bool)> done,
                                      std::function<void(bool)> onRelease) {
    stLoadEntry e;
    e.m_Kind = LOAD_ENTRY_LOADER;
    e.m_Loader = std::move(loader);
    e.m_Done = std::move(done);
    e.m_OnRelease = std::move(onRelease);
    m_Entries.push_back(std::move(e));
}

bool AsyncLoadResourceList::IsLoaded() {
    // By index, and with the callback copied out: a callback may queue more entries.
    for (size_t i = 0; i < m_Entries.size(); ++i) {
        if (m_Entries[i].m_Processed) continue;
        const int state = m_Entries[i].LoadState();
        if (state == 1) return false;
        const bool success = state == 0;
        m_Entries[i].m_Result = success ? 1 : 0;
        m_Entries[i].m_Processed = 1;
        if (auto done = m_Entries[i].m_Done) done(success);
    }
    return true;
}

void AsyncLoadResourceList::WaitForKitLoads() {
    // Only images and sounds load on the kit's threads; a step loader advances with the
    // frames, which have stopped, so waiting for it would be in vain.
    int slices = kFinishWaitSlices;
    for (auto& e : m_Entries) {
        if (e.m_Processed || (e.m_Kind != LOAD_ENTRY_GRAPH && e.m_Kind != LOAD_ENTRY_SOUND)) continue;
        while (slices > 0 && e.LoadState() == 1) {
            --slices;
            if (e.m_Kind == LOAD_ENTRY_GRAPH)
                WaitAsyncLoad(e.m_Handle, kFinishWaitSliceMs);
            else
                WaitMilliseconds(kFinishWaitSliceMs);
        }
    }
}

void AsyncLoadResourceList::Finish() {
    // A list still loading (the title's at an early exit) used to be released under the
    // kit's loader threads. Wait a bounded time for those loads; what is still loading after
    // that is released anyway: the kit drops the result of a handle deleted mid-load.
    if (!IsLoaded()) {
        WaitForKitLoads();
        if (!IsLoaded()) KitLogError("load list released while still loading");
    }
    for (size_t i = 0; i < m_Entries.size(); ++i) m_Entries[i].Release();
    m_Entries.clear();
}

}  // namespace Dorvik::Resource
