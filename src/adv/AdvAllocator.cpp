#include "adv/AdvAllocator.h"

#include <array>

namespace adv_pool_detail {

boost::pool<>& PoolFor(size_t bytes) {
    constexpr size_t kClasses = kMaxPooled / kGranule;
    // Never destroyed: objects still shared at exit (the engine's globals) give their cells
    // back after static destruction has begun.
    static auto* pools = new std::array<boost::pool<>*, kClasses>{};
    const size_t index = (bytes + kGranule - 1) / kGranule - 1;
    boost::pool<>*& pool = (*pools)[index];
    // Every block the size of the first: a pool that doubled its blocks would keep, after one
    // burst of objects, a block as large as all of them.
    const size_t cell = (index + 1) * kGranule;
    if (!pool) pool = new boost::pool<>(cell, CellsPerBlock(cell), CellsPerBlock(cell));
    return *pool;
}

}  // namespace adv_pool_detail
