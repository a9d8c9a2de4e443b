#include "adv/AdvAllocator.h"

namespace adv_pool_detail {

namespace {

// Empty blocks any size may take next, linked through m_Next.
constinit stBlock* g_Spares = nullptr;
constinit size_t g_SpareCount = 0;
// Every block held, spare or in use: a full block is on no size's list, and this is the pools'
// own record of it.
constinit stBlock* g_Held = nullptr;

void GiveBack(stBlock* block) {
    if (block->m_HeldPrev) {
        block->m_HeldPrev->m_HeldNext = block->m_HeldNext;
    } else {
        g_Held = block->m_HeldNext;
    }
    if (block->m_HeldNext) block->m_HeldNext->m_HeldPrev = block->m_HeldPrev;
    g_HeldBytes -= kBlockBytes;
    ::operator delete(block, std::align_val_t{kBlockBytes});
}

// Whether the limit leaves room for `bytes` more, after the spare blocks have gone back to the
// system if that makes the room: they are held for speed and must not take a script's room.
bool RoomFor(size_t bytes) {
    if (!OverLimit(g_HeldBytes, bytes)) return true;
    while (g_Spares) {
        stBlock* spare = g_Spares;
        g_Spares = spare->m_Next;
        GiveBack(spare);
    }
    g_SpareCount = 0;
    return !OverLimit(g_HeldBytes, bytes);
}

}  // namespace

// Mended: each size had a pool that kept every block it ever grew, while the limit counted
// live bytes only, so filling the limit with one size after another held it many times over.
// Blocks are now shared by all sizes and given back once empty, and growth is what the limit
// refuses.
stBlock* OpenBlock(stSizeClass& size) {
    stBlock* block = g_Spares;
    if (block) {
        g_Spares = block->m_Next;
        --g_SpareCount;
    } else {
        if (!RoomFor(kBlockBytes)) throw std::bad_alloc();
        block = static_cast<stBlock*>(::operator new(kBlockRequest, std::align_val_t{kBlockBytes}));
        g_HeldBytes += kBlockBytes;
        block->m_HeldPrev = nullptr;
        block->m_HeldNext = g_Held;
        if (g_Held) g_Held->m_HeldPrev = block;
        g_Held = block;
    }
    block->m_Prev = nullptr;
    block->m_Next = nullptr;
    block->m_Freed = nullptr;
    block->m_Unused = reinterpret_cast<char*>(block) + kBlockHead;
    block->m_Live = 0;
    size.m_Open = block;
    return block;
}

void CloseBlock(stSizeClass& size, stBlock* block) {
    if (block->m_Prev) {
        block->m_Prev->m_Next = block->m_Next;
    } else {
        size.m_Open = block->m_Next;
    }
    if (block->m_Next) block->m_Next->m_Prev = block->m_Prev;
    if (g_SpareCount < kSpareBlocks) {
        block->m_Next = g_Spares;
        g_Spares = block;
        ++g_SpareCount;
        return;
    }
    GiveBack(block);
}

void* AllocateLarge(size_t bytes) {
    if (!RoomFor(bytes)) throw std::bad_alloc();
    void* p = ::operator new(bytes);
    g_HeldBytes += bytes;
    return p;
}

void FreeLarge(void* p, size_t bytes) {
    g_HeldBytes -= bytes;
    ::operator delete(p);
}

}  // namespace adv_pool_detail
