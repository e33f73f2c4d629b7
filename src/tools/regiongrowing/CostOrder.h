#pragma once

// Ordering of growth voxels by (cost, voxel index) with counting passes on
// the keys' bits, comparisons only within runs of a few items: path costs
// repeat exactly (about fifteen voxels share each one), and a comparison
// sort spends most of its time on such ties.

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace IRGAH {

// The bits of a non-negative finite double, which order as the values do.
inline std::uint64_t costBits(double cost)
{
    std::uint64_t b;
    std::memcpy(&b, &cost, sizeof b);
    return b;
}

namespace detail {

constexpr std::size_t smallRun = 24;

template <typename T, typename Less>
void insertionSort(T* a, std::size_t n, Less less)
{
    for (std::size_t i = 1; i < n; ++i) {
        const T m = a[i];
        std::size_t h = i;
        for (; h > 0 && less(m, a[h - 1]); --h)
            a[h] = a[h - 1];
        a[h] = m;
    }
}

}  // namespace detail

// Sorts a[0, n) by the 64-bit key(item), most significant digits first, with
// about one bucket per item on each level; runs of one key go to
// tie(run, size, scratch), short runs to an insertion sort by `less` (which
// orders by the key first). `scratch` holds at least n items.
template <typename T, typename Key, typename Tie, typename Less>
void radixRuns(T* a, std::size_t n, T* scratch, Key key, Tie tie, Less less)
{
    if (n <= detail::smallRun) {
        detail::insertionSort(a, n, less);
        return;
    }
    std::uint64_t lo = key(a[0]), hi = lo;
    for (std::size_t i = 1; i < n; ++i) {
        const std::uint64_t k = key(a[i]);
        lo = k < lo ? k : lo;
        hi = k > hi ? k : hi;
    }
    if (lo == hi) {
        tie(a, n, scratch);
        return;
    }
    const unsigned width = 64u - unsigned(__builtin_clzll(hi - lo));
    unsigned digits = 1;
    while (digits < 8 && (std::size_t(1) << digits) < n)
        ++digits;
    const unsigned shift = width > digits ? width - digits : 0;
    constexpr std::size_t maxBuckets = 256;
    std::uint32_t ends[maxBuckets + 1];
    const std::size_t buckets = std::size_t((hi - lo) >> shift) + 1;
    for (std::size_t b = 0; b <= buckets; ++b)
        ends[b] = 0;
    for (std::size_t i = 0; i < n; ++i)
        ++ends[((key(a[i]) - lo) >> shift) + 1];
    for (std::size_t b = 1; b <= buckets; ++b)
        ends[b] += ends[b - 1];
    // Stable, though nothing relies on it: equal keys are ordered by `tie`.
    for (std::size_t i = 0; i < n; ++i)
        scratch[ends[(key(a[i]) - lo) >> shift]++] = a[i];
    std::memcpy(static_cast<void*>(a), scratch, n * sizeof(T));
    std::size_t begin = 0;
    for (std::size_t b = 0; b < buckets; ++b) {
        const std::size_t end = ends[b];
        if (end - begin > 1)
            radixRuns(a + begin, end - begin, scratch + begin, key, tie, less);
        begin = end;
    }
}

// Sorts items[0, n) by (cost(item), voxel(item)); costs are non-negative and
// finite, voxels distinct. `scratch` holds at least n items.
template <typename T, typename Cost, typename Voxel>
void sortByCostAndVoxel(T* items, std::size_t n, T* scratch, Cost cost, Voxel voxel)
{
    auto byVoxel = [&](const T& x, const T& y) { return voxel(x) < voxel(y); };
    auto byBoth = [&](const T& x, const T& y) {
        const double cx = cost(x), cy = cost(y);
        return cx < cy || (cx == cy && voxel(x) < voxel(y));
    };
    auto voxelKey = [&](const T& x) { return std::uint64_t(voxel(x)); };
    auto costKey = [&](const T& x) { return costBits(cost(x)); };
    auto sameVoxel = [](T*, std::size_t, T*) {};
    // Voxels of one cost lie symmetric about the seed, up to 48 of them
    // (more with anisotropic steps): an insertion sort is quicker than a
    // counting pass over their wide range of indices.
    auto sameCost = [&](T* a, std::size_t m, T* s) {
        if (m <= 48)
            detail::insertionSort(a, m, byVoxel);
        else
            radixRuns(a, m, s, voxelKey, sameVoxel, byVoxel);
    };
    radixRuns(items, n, scratch, costKey, sameCost, byBoth);
}

}  // namespace IRGAH
