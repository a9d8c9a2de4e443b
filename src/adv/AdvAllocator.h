// The talk engine's pooled allocator: draw objects, effects, effect lists, their arrays and
// strings are made by the hundred for every message, so each request size gets a pool of
// fixed-size cells (Boost pool) that grows by blocks (CellsPerBlock) and keeps what is freed.
// Game thread only: the pools take no lock.
#pragma once

#include <boost/pool/pool.hpp>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace adv_pool_detail {

// Cells are sized in steps of this many bytes; larger requests go to operator new.
constexpr size_t kGranule = 8;
constexpr size_t kMaxPooled = 4096;
// A pool grows by blocks of 1024 cells, or of 64 KB for cells larger than 64 bytes: the
// large cells serve the arrays of growing lists, each of which takes one cell per size it
// passes through, and a block of a thousand 4 KB cells for one of them would be 4 MB.
constexpr size_t kCellsPerBlock = 1024;
constexpr size_t kBytesPerLargeBlock = size_t{64} << 10;
constexpr size_t CellsPerBlock(size_t cell) {
    return cell * kCellsPerBlock <= kBytesPerLargeBlock ? kCellsPerBlock : kBytesPerLargeBlock / cell;
}

// The pool serving requests of `bytes` (1..kMaxPooled), made on first use.
boost::pool<>& PoolFor(size_t bytes);

// Bytes of talk objects alive, and the most a script's call may bring them to (0: no limit).
inline size_t g_LiveBytes = 0;
inline size_t g_ScriptLimit = 0;
// Bytes ever allocated: what a call made, whether it kept it or not, is the difference.
inline uint64_t g_AllocatedBytes = 0;

inline void* Allocate(size_t bytes) {
    if (bytes == 0) bytes = 1;
    if (g_ScriptLimit && (g_LiveBytes > g_ScriptLimit || bytes > g_ScriptLimit - g_LiveBytes)) throw std::bad_alloc();
    void* p = bytes > kMaxPooled ? ::operator new(bytes) : PoolFor(bytes).malloc();
    if (!p) throw std::bad_alloc();
    g_LiveBytes += bytes;
    g_AllocatedBytes += bytes;
    return p;
}

inline void Free(void* p, size_t bytes) {
    if (!p) return;
    if (bytes == 0) bytes = 1;
    g_LiveBytes -= bytes;
    if (bytes > kMaxPooled) {
        ::operator delete(p);
        return;
    }
    PoolFor(bytes).free(p);
}

}  // namespace adv_pool_detail

// While one lives, talk objects may hold at most `limit` bytes in all (0: no limit): an
// allocation beyond throws std::bad_alloc. A script's calls into the engine run under the
// script state's memory cap, so that what a script has the engine make is bounded as well.
class ADVAllocationLimit {
public:
    explicit ADVAllocationLimit(size_t limit) : m_Saved(adv_pool_detail::g_ScriptLimit) {
        adv_pool_detail::g_ScriptLimit = limit;
    }
    ~ADVAllocationLimit() { adv_pool_detail::g_ScriptLimit = m_Saved; }
    ADVAllocationLimit(const ADVAllocationLimit&) = delete;
    ADVAllocationLimit& operator=(const ADVAllocationLimit&) = delete;

private:
    size_t m_Saved;
};

template <class T>
class ADV_allocator {
public:
    using value_type = T;

    ADV_allocator() noexcept = default;
    template <class U>
    ADV_allocator(const ADV_allocator<U>&) noexcept {}

    T* allocate(size_t n) {
        if (n > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(adv_pool_detail::Allocate(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) noexcept { adv_pool_detail::Free(p, n * sizeof(T)); }

    template <class U>
    bool operator==(const ADV_allocator<U>&) const noexcept {
        return true;
    }
};

using ADVString = std::basic_string<char, std::char_traits<char>, ADV_allocator<char>>;
template <class T>
using ADVVector = std::vector<T, ADV_allocator<T>>;

// A shared object whose control block and body share one pooled cell.
template <class T, class... A>
std::shared_ptr<T> MakeADVShared(A&&... args) {
    return std::allocate_shared<T>(ADV_allocator<T>(), std::forward<A>(args)...);
}
