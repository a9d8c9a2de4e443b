// The talk engine's pooled allocator: draw objects, effects, effect lists, their arrays and
// strings are made by the hundred for every message, so each request size (in steps of
// kGranule, up to kMaxPooled) takes fixed-size cells from blocks of its own, and larger
// requests go to operator new. All blocks have one size, and one that empties goes on a short
// list of spare blocks any size may take, past which it goes back to the system: what the
// pools hold follows what is alive, whatever sizes come and go in whatever order, and it is
// what a script's bound (ADVAllocationLimit) counts.
// Game thread only: the pools take no lock.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

namespace adv_pool_detail {

// Cells are sized in steps of this many bytes, and aligned to it.
constexpr size_t kGranule = 8;
constexpr size_t kMaxPooled = 4096;
// A block's size and alignment: a cell's block is its address rounded down to it.
constexpr size_t kBlockBytes = size_t{64} << 10;
// What a block asks the system for: a little less than its alignment leaves room for the
// system allocator's own head, so that blocks asked for one after another lie side by side
// instead of one in every two aligned places.
constexpr size_t kBlockRequest = kBlockBytes - 64;
// Empty blocks kept for the next growth of any size: a message's objects, made and dropped
// together, empty a few blocks at a time, which the next message takes back.
constexpr size_t kSpareBlocks = 16;

// A block's head; its cells follow.
struct stBlock {
    stBlock* m_Prev;  // the size's blocks that have a free cell
    stBlock* m_Next;
    void* m_Freed;        // cells given back, each holding the next one's address
    char* m_Unused;       // the first of the cells never handed out, which follow it to the end
    stBlock* m_HeldPrev;  // every block held
    stBlock* m_HeldNext;
    uint32_t m_Live;
};
constexpr size_t kBlockHead = (sizeof(stBlock) + 15) / 16 * 16;

struct stSizeClass {
    stBlock* m_Open;  // blocks with a free cell; cells come from the first
    uint32_t m_Cell;
    uint32_t m_Cells;  // cells in a block
};
constexpr size_t kSizeClasses = kMaxPooled / kGranule;
constexpr std::array<stSizeClass, kSizeClasses> MakeSizeClasses() {
    std::array<stSizeClass, kSizeClasses> classes{};
    for (size_t i = 0; i < kSizeClasses; ++i) {
        const size_t cell = (i + 1) * kGranule;
        classes[i] = {nullptr, static_cast<uint32_t>(cell), static_cast<uint32_t>((kBlockRequest - kBlockHead) / cell)};
    }
    return classes;
}
// Constant-initialised and never destroyed: objects made before main, or still shared at exit
// (the engine's globals) and given back after static destruction has begun, find them ready.
inline constinit std::array<stSizeClass, kSizeClasses> g_SizeClasses = MakeSizeClasses();

// Bytes of talk objects alive, and the most a script's call may bring them to (0: no limit).
inline size_t g_LiveBytes = 0;
inline size_t g_ScriptLimit = 0;
// Bytes the pools hold: their blocks, in use or spare, and the requests too large for a cell.
inline size_t g_HeldBytes = 0;
// Bytes ever allocated: what a call made, whether it kept it or not, is the difference.
inline uint64_t g_AllocatedBytes = 0;

// True when the script's limit refuses `more` bytes on top of `now`.
inline bool OverLimit(size_t now, size_t more) {
    return g_ScriptLimit && (now > g_ScriptLimit || more > g_ScriptLimit - now);
}

// The slow paths: a size with no free cell takes a spare block or a new one, and a large
// request its own memory, either refused by std::bad_alloc when the pools would then hold
// more than the limit (the spare blocks going back first); a block that has emptied leaves
// its size's list.
stBlock* OpenBlock(stSizeClass& size);
void CloseBlock(stSizeClass& size, stBlock* block);
void* AllocateLarge(size_t bytes);
void FreeLarge(void* p, size_t bytes);

inline stSizeClass& SizeClassOf(size_t bytes) { return g_SizeClasses[(bytes + kGranule - 1) / kGranule - 1]; }

inline void* Allocate(size_t bytes) {
    if (bytes == 0) bytes = 1;
    if (OverLimit(g_LiveBytes, bytes)) throw std::bad_alloc();
    void* p;
    if (bytes > kMaxPooled) {
        p = AllocateLarge(bytes);
    } else {
        stSizeClass& size = SizeClassOf(bytes);
        stBlock* block = size.m_Open ? size.m_Open : OpenBlock(size);
        p = block->m_Freed;
        if (p) {
            block->m_Freed = *static_cast<void**>(p);
        } else {
            p = block->m_Unused;
            block->m_Unused += size.m_Cell;
        }
        if (++block->m_Live == size.m_Cells) {
            size.m_Open = block->m_Next;
            if (size.m_Open) size.m_Open->m_Prev = nullptr;
        }
    }
    g_LiveBytes += bytes;
    g_AllocatedBytes += bytes;
    return p;
}

inline void Free(void* p, size_t bytes) {
    if (!p) return;
    if (bytes == 0) bytes = 1;
    g_LiveBytes -= bytes;
    if (bytes > kMaxPooled) {
        FreeLarge(p, bytes);
        return;
    }
    stSizeClass& size = SizeClassOf(bytes);
    auto* block = reinterpret_cast<stBlock*>(reinterpret_cast<uintptr_t>(p) & ~(uintptr_t{kBlockBytes} - 1));
    *static_cast<void**>(p) = block->m_Freed;
    block->m_Freed = p;
    if (block->m_Live-- == size.m_Cells) {
        block->m_Prev = nullptr;
        block->m_Next = size.m_Open;
        if (size.m_Open) size.m_Open->m_Prev = block;
        size.m_Open = block;
    } else if (block->m_Live == 0) {
        CloseBlock(size, block);
    }
}

}  // namespace adv_pool_detail

// While one lives, talk objects may hold at most `limit` bytes in all (0: no limit), and the
// pools no more than that either, their free cells included: an allocation beyond throws
// std::bad_alloc. A script's calls into the engine run under the script state's memory cap,
// so that what a script has the engine make is bounded as well.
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
        static_assert(alignof(T) <= adv_pool_detail::kGranule, "cells are aligned to the granule only");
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
