#include "dataset/VoxelMemory.h"

#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

namespace vorl {

void adviseHugePages(const void* block, std::size_t bytes)
{
#ifdef MADV_HUGEPAGE
    // Below one huge page's worth of whole huge pages the advice cannot help.
    constexpr std::size_t minimum = std::size_t(4) << 20;
    if (block == nullptr || bytes < minimum)
        return;
    const auto page = static_cast<std::uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto begin = reinterpret_cast<std::uintptr_t>(block);
    const std::uintptr_t first = (begin + page - 1) / page * page;
    const std::uintptr_t last = (begin + bytes) / page * page;
    if (last > first)
        ::madvise(reinterpret_cast<void*>(first), last - first, MADV_HUGEPAGE);
#else
    (void)block;
    (void)bytes;
#endif
}

}  // namespace vorl
