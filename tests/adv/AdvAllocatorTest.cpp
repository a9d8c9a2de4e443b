// The talk objects' pools under a bound: what they hold, free cells included, stays within it
// whatever sizes come and go in whatever order, what is dropped serves the next size, a
// script's request past the bound is refused as the memory cap refuses, and cells never
// overlap.
#include <gtest/gtest.h>

#include <lua.hpp>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <new>
#include <random>
#include <string>
#include <vector>

#include "adv/AdvAllocator.h"
#include "adv/DrawEffect.h"
#include "adv/LuaBind.h"
#include "adv/ScriptLimits.h"

namespace {

namespace adv_allocator_test {

using adv_pool_detail::g_HeldBytes;
using adv_pool_detail::g_LiveBytes;

constexpr size_t kBound = size_t{1} << 20;

// Request sizes: sixteen near the largest cell, in three orders, and others small and large.
std::vector<size_t> Steps(size_t from, size_t to, long step) {
    std::vector<size_t> sizes;
    for (long s = static_cast<long>(from);; s += step) {
        sizes.push_back(static_cast<size_t>(s));
        if (s == static_cast<long>(to)) return sizes;
    }
}

struct stOrder {
    const char* m_Name;
    std::vector<size_t> m_Sizes;
};

const stOrder kOrders[] = {
    {"Descending", Steps(4096, 3856, -16)},
    {"Ascending", Steps(3856, 4096, 16)},
    {"Interleaved", {4096, 3856, 4080, 3872, 4064, 3888, 4048, 3904, 4032, 3920, 4016, 3936, 4000, 3952, 3984, 3968}},
    {"Small", Steps(8, 128, 8)},
    {"SmallAndLarge", {24, 4096, 6000, 72, 3000, 16384, 8, 4104, 520, 65536}},
};

// Under a bound of kBound above what is held now, each size in turn is requested until the
// bound refuses it, then all of it is dropped. Held bytes never pass the bound, each size
// fills most of it (what the one before dropped serves it), and once all is dropped the pools
// hold no more than their spare blocks beyond what they held before.
TEST(TalkObjectPools, HoldNoMoreThanTheBoundWhateverTheOrderOfSizes) {
    for (const stOrder& order : kOrders) {
        SCOPED_TRACE(order.m_Name);
        const size_t heldBefore = g_HeldBytes, liveBefore = g_LiveBytes;
        const size_t limit = heldBefore + kBound;
        for (size_t bytes : order.m_Sizes) {
            std::vector<void*> cells;
            {
                ADVAllocationLimit bound(limit);
                try {
                    // Held bytes only grow while a size fills: they are at their most at its end.
                    while (g_HeldBytes <= limit) cells.push_back(adv_pool_detail::Allocate(bytes));
                } catch (const std::bad_alloc&) {
                }
            }
            const size_t held = g_HeldBytes;
            for (void* p : cells) adv_pool_detail::Free(p, bytes);
            ASSERT_LE(held, limit) << bytes << " bytes";
            EXPECT_GE(cells.size() * bytes, kBound * 9 / 10) << bytes << " bytes";
        }
        EXPECT_EQ(g_LiveBytes, liveBefore);
        EXPECT_LE(g_HeldBytes, heldBefore + adv_pool_detail::kSpareBlocks * adv_pool_detail::kBlockBytes);
    }
}

// A random run of requests of any size up to 6 KB, made and dropped in random order until the
// bound refuses and beyond: each cell keeps what was written into it (no two overlap), is
// aligned, and the held bytes stay within the bound.
TEST(TalkObjectPools, RandomRequestsKeepTheirBytesAndTheBound) {
    struct stCell {
        unsigned char* m_P;
        size_t m_Bytes;
        unsigned char m_Mark;
    };
    std::mt19937 random(56);
    std::vector<stCell> cells;
    const size_t heldBefore = g_HeldBytes, liveBefore = g_LiveBytes;
    const size_t limit = heldBefore + kBound;
    size_t mostHeld = 0, refused = 0, corrupt = 0, misaligned = 0;
    const auto drop = [&](size_t i) {
        const stCell cell = cells[i];
        for (size_t b = 0; b < cell.m_Bytes; ++b) corrupt += cell.m_P[b] != cell.m_Mark;
        adv_pool_detail::Free(cell.m_P, cell.m_Bytes);
        cells[i] = cells.back();
        cells.pop_back();
    };
    {
        ADVAllocationLimit bound(limit);
        for (int step = 0; step < 40000 && mostHeld <= limit; ++step) {
            // Phases that mostly make, then mostly drop, so the run fills the bound many times.
            const bool making = (step / 4000) % 2 == 0 ? random() % 8 != 0 : random() % 8 == 0;
            if (making || cells.empty()) {
                const size_t bytes = random() % 4 == 0 ? 1 + random() % 6144 : 1 + random() % 256;
                try {
                    auto* p = static_cast<unsigned char*>(adv_pool_detail::Allocate(bytes));
                    const auto mark = static_cast<unsigned char>(random());
                    std::memset(p, mark, bytes);
                    misaligned += reinterpret_cast<uintptr_t>(p) % adv_pool_detail::kGranule != 0;
                    cells.push_back({p, bytes, mark});
                    mostHeld = std::max(mostHeld, g_HeldBytes);
                } catch (const std::bad_alloc&) {
                    ++refused;
                }
            } else {
                drop(random() % cells.size());
            }
        }
    }
    while (!cells.empty()) drop(cells.size() - 1);
    EXPECT_GT(refused, 0u);
    EXPECT_EQ(corrupt, 0u);
    EXPECT_EQ(misaligned, 0u);
    EXPECT_LE(mostHeld, limit);
    EXPECT_EQ(g_LiveBytes, liveBefore);
    EXPECT_LE(g_HeldBytes, heldBefore + adv_pool_detail::kSpareBlocks * adv_pool_detail::kBlockBytes);
}

// A script fills its state's cap with effect lists of one size after another (each list's
// array of k entries is 16 k bytes), dropping each and collecting before the next: every fill
// ends in the error the cap raises, which the script catches and goes on, every size gets
// most of the cap, and the pools hold no more than the cap when it ends.
TEST(TalkObjectPools, AScriptFillingTheCapSizeAfterSizeIsRefusedAsTheCapRefuses) {
    constexpr size_t kCap = size_t{8} << 20;
    ScriptLimits limits(kCap);
    limits.SetTimeLimit(std::chrono::hours(1));
    lua_State* L = limits.NewState();
    ASSERT_NE(L, nullptr);
    OpenScriptLibraries(L);
    LuaClass<DrawEffect>(L, "DrawEffect").Constructor<uint32_t>();
    const size_t liveBefore = g_LiveBytes;
    ASSERT_LT(liveBefore, kCap / 8);
    const char* const script =
        "fills = {}\n"
        "for k = 256, 241, -1 do\n"
        "  local boxes, n = {}, 0\n"
        "  local ok, e = pcall(function() while true do n = n + 1 boxes[n] = DrawEffect(k) end end)\n"
        "  fills[#fills + 1] = {k, n - 1, e}\n"
        "  boxes = nil\n"
        "  collectgarbage()\n"
        "end\n";
    limits.Arm(L, int64_t{1} << 40);
    ASSERT_EQ(luaL_loadstring(L, script), LUA_OK);
    const int status = lua_pcall(L, 0, 0, 0);
    limits.Disarm();
    ASSERT_EQ(status, LUA_OK) << lua_tostring(L, -1);
    EXPECT_LE(g_HeldBytes, kCap);
    lua_getglobal(L, "fills");
    ASSERT_EQ(luaL_len(L, -1), 16);
    for (int i = 1; i <= 16; ++i) {
        lua_geti(L, -1, i);
        lua_geti(L, -1, 1);
        lua_geti(L, -2, 2);
        lua_geti(L, -3, 3);
        const auto k = static_cast<size_t>(lua_tointeger(L, -3));
        const auto boxes = static_cast<size_t>(lua_tointeger(L, -2));
        const char* error = lua_tostring(L, -1);
        EXPECT_STREQ(error, "DrawEffect: not enough memory") << k;
        EXPECT_GE(boxes * 16 * k, (kCap - liveBefore) * 8 / 10) << k;
        lua_pop(L, 4);
    }
    lua_close(L);
}

}  // namespace adv_allocator_test

}  // namespace
