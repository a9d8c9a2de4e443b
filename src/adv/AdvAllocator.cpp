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
    if (!pool) pool = new boost::pool<>((index + 1) * kGranule, kCellsPerBlock);
    return *pool;
}

}  // namespace adv_pool_detail
