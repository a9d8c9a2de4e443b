/*
 * Keeps one counted entry per image path, which can be found by path or by handle, under a single
 * mutex. AcquireCachedGraph finds or loads an entry by path. RetainCachedGraph and
 * ReleaseCachedGraph count by handle, and the last release erases the entry, then runs its
 * callback. The mutex is not recursive and stays held while the load and release callbacks run, so
 * those callbacks must not call back into the cache.
 */
#include "framework/resource/GraphCache.h"

#include "platform/KitImage.h"

stGraphCache g_GraphCache;

uint32_t GraphCacheKeyHash(std::u16string_view path, int key) {
    uint32_t hash = 2166136261u;
    for (char16_t unit : path) {
        // Each code unit is fed in as two bytes, low byte first; for example, u'A' feeds 0x41 then
        // 0x00.
        hash = (hash ^ (static_cast<uint32_t>(unit) & 0xFF)) * 16777619u;
        hash = (hash ^ (static_cast<uint32_t>(unit) >> 8)) * 16777619u;
    }
    // The key part is added after hashing, so with a key of 0 the result is the path's plain hash.
    return hash + static_cast<uint32_t>(key);
}

int AcquireCachedGraph(const std::function<int(const char16_t*)>& load, std::function<void(int)> release,
                       const std::u16string& path) {
    std::lock_guard<std::mutex> lock(g_GraphCache.m_Mutex);
    auto& byPath = g_GraphCache.m_Entries.get<GraphCacheByPath>();
    auto it = byPath.find(stGraphCacheKey{path, 0});
    if (it != byPath.end()) {
        // Elements are const inside the container, so the count changes through modify. The count
        // is not part of either key.
        byPath.modify(it, [](stGraphCacheEntry& e) { ++e.m_RefCount; });
        return it->m_Handle;
    }
    if (!load) return -1;
    const int handle = load(path.c_str());
    if (handle == -1) return -1;
    g_GraphCache.m_Entries.insert(stGraphCacheEntry{handle, path, 0, 1, std::move(release)});
    return handle;
}

int RetainCachedGraph(int handle) {
    std::lock_guard<std::mutex> lock(g_GraphCache.m_Mutex);
    auto& byHandle = g_GraphCache.m_Entries.get<GraphCacheByHandle>();
    auto it = byHandle.find(handle);
    if (it != byHandle.end()) byHandle.modify(it, [](stGraphCacheEntry& e) { ++e.m_RefCount; });
    return handle;
}

void ReleaseCachedGraph(int handle) {
    std::lock_guard<std::mutex> lock(g_GraphCache.m_Mutex);
    auto& byHandle = g_GraphCache.m_Entries.get<GraphCacheByHandle>();
    auto it = byHandle.find(handle);
    if (it == byHandle.end()) return;
    // For example, a count of 2 drops to 1 and the entry stays, while a count of 1 removes the
    // entry.
    if (it->m_RefCount >= 2) {
        byHandle.modify(it, [](stGraphCacheEntry& e) { --e.m_RefCount; });
        return;
    }
    // The callback is copied out before the erase destroys the entry that holds it.
    auto release = it->m_Release;
    byHandle.erase(it);
    if (release) release(handle);
}

int LoadGraphForCache(const char16_t* path) { return LoadImageFile(path, 0); }
void DeleteGraphForCache(int handle) { DeleteImage(handle, 0); }
