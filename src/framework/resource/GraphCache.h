// The graphic cache: one kit image handle per image path, shared by every user of the path
// and counted, so a path is loaded once however many sprite sets use it.
#pragma once

#include <boost/multi_index/hashed_index.hpp>
#include <boost/multi_index/member.hpp>
#include <boost/multi_index/tag.hpp>
#include <boost/multi_index_container.hpp>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

struct stGraphCacheEntry {
    int m_Handle = -1;
    std::u16string m_Path;
    int m_Key = 0;  // always 0; part of the key with the path
    int m_RefCount = 0;
    std::function<void(int)> m_Release;
};

// 32-bit FNV-1a over the path's UTF-16 code units as little-endian bytes, plus the key part.
uint32_t GraphCacheKeyHash(std::u16string_view path, int key);

struct stGraphCacheKey {
    std::u16string_view m_Path;
    int m_Key;
    bool operator==(const stGraphCacheKey&) const = default;
};
struct GraphCacheKeyOf {
    using result_type = stGraphCacheKey;
    result_type operator()(const stGraphCacheEntry& e) const { return {e.m_Path, e.m_Key}; }
};
struct GraphCacheKeyHasher {
    size_t operator()(const stGraphCacheKey& k) const { return GraphCacheKeyHash(k.m_Path, k.m_Key); }
};

struct GraphCacheByPath {};
struct GraphCacheByHandle {};

using GraphCacheContainer = boost::multi_index_container<
    stGraphCacheEntry,
    boost::multi_index::indexed_by<
        boost::multi_index::hashed_unique<boost::multi_index::tag<GraphCacheByPath>, GraphCacheKeyOf, GraphCacheKeyHasher>,
        boost::multi_index::hashed_non_unique<boost::multi_index::tag<GraphCacheByHandle>,
                                              boost::multi_index::member<stGraphCacheEntry, int, &stGraphCacheEntry::m_Handle>>>>;

struct stGraphCache {
    std::mutex m_Mutex;  // held through a whole acquisition (load included) and each release
    GraphCacheContainer m_Entries;
};
extern stGraphCache g_GraphCache;

// The handle for the path: the cached one (one more reference), or a new one from load.
// A load that fails at once (-1) is handed back and not cached, so the path is tried again
// next time and releasing -1 touches nothing; a background load that fails later stays
// cached under its own handle until released.
int AcquireCachedGraph(const std::function<int(const char16_t*)>& load, std::function<void(int)> release,
                       const std::u16string& path);
// One more reference on a handle the cache holds, for a second holder of it; a handle it
// does not hold (-1 among them) is handed back untouched.
int RetainCachedGraph(int handle);
// One reference fewer; the last one runs the entry's release callback and drops the entry.
void ReleaseCachedGraph(int handle);

// The callbacks the sprite sets use: LoadImageFile(path, 0) and DeleteImage(handle, 0).
int LoadGraphForCache(const char16_t* path);
void DeleteGraphForCache(int handle);
