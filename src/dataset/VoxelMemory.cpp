#include "dataset/VoxelMemory.h"

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <limits>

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

namespace {
std::atomic<std::size_t> ceiling{std::numeric_limits<std::size_t>::max()};
}  // namespace

void setVoxelMemoryCeiling(std::size_t bytes) noexcept
{
    ceiling.store(bytes, std::memory_order_relaxed);
}

void* allocateVoxelMemory(std::size_t count, std::size_t size) noexcept
{
    if (count == 0)
        count = 1;
    const std::size_t limit = ceiling.load(std::memory_order_relaxed);
    if (size != 0 && count > limit / size)
        return nullptr;
    // calloc checks count * size for overflow; for large blocks it maps fresh
    // zero pages from the kernel and writes none of them.
    void* block = std::calloc(count, size);
    if (block != nullptr)
        adviseHugePages(block, count * size);
    return block;
}

void releaseVoxelMemory(void* block) noexcept
{
    std::free(block);
}

}  // namespace vorl
