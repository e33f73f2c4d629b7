#include "dataset/DecodedSizeLimits.h"

#include <unistd.h>

namespace vorl::detail {

std::uint64_t physicalMemoryBytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages <= 0 || pageSize <= 0)
        return UINT64_MAX;
    std::uint64_t bytes = 0;
    if (__builtin_mul_overflow(static_cast<std::uint64_t>(pages), static_cast<std::uint64_t>(pageSize), &bytes))
        return UINT64_MAX;
    return bytes;
}

bool decodedSizeIsPlausible(std::uint64_t fileBytes, std::uint64_t decodedBytes)
{
    // Deflate and LZW reach about 1000:1 and 3000:1 on uniform data; the
    // allowance on top covers headers and tiny files.
    constexpr std::uint64_t ratio = 4096;
    constexpr std::uint64_t allowance = std::uint64_t(64) << 20;
    if (fileBytes > (UINT64_MAX - allowance) / ratio)
        return true;
    return decodedBytes <= fileBytes * ratio + allowance;
}

}  // namespace vorl::detail
