#include <algorithm>
#include <cmath>
#include <type_traits>
#include <vector>

#include "core/ParallelFor.h"
#include "dataset/ImageDataset.h"
#include "dataset/PackedBits.h"
#include "dataset/TImageDataset.h"

namespace vorl {

namespace {

// Voxels of a block that its extents cover (never more than it holds).
template <typename T>
std::size_t usedVoxels(const VoxelBlock<T>& block)
{
    std::size_t n = 0;
    if (!ImageDataset::voxelCount(block.extent, n) || n > block.voxels.size())
        n = block.voxels.size();
    return n;
}

// Running range over plain arrays: branch-free selects so that the compiler
// turns the loop into vector min/max. NaN fails both comparisons and so
// never enters the range. The lanes keep 128 bytes of independent running
// values, so that the compare chains of successive vectors overlap.
template <typename T>
void scanRange(const T* v, std::size_t n, T& lo, T& hi)
{
    constexpr std::size_t lanes = 128 / sizeof(T);
    std::size_t i = 0;
    if (n >= lanes) {
        T mn[lanes], mx[lanes];
        for (std::size_t j = 0; j < lanes; ++j)
            mn[j] = mx[j] = lo;
        for (; i + lanes <= n; i += lanes) {
            const T* chunk = v + i;
            for (std::size_t j = 0; j < lanes; ++j) {
                const T x = chunk[j];
                mx[j] = x > mx[j] ? x : mx[j];
                mn[j] = x < mn[j] ? x : mn[j];
            }
        }
        for (std::size_t j = 0; j < lanes; ++j) {
            hi = mx[j] > hi ? mx[j] : hi;
            lo = mn[j] < lo ? mn[j] : lo;
        }
    }
    for (; i < n; ++i) {
        const T x = v[i];
        hi = x > hi ? x : hi;
        lo = x < lo ? x : lo;
    }
}

// Large volumes are scanned in pieces on several threads: one core alone
// cannot read memory as fast as the memory delivers it.
template <typename T>
void scanRangeParallel(const T* v, std::size_t n, T& lo, T& hi)
{
    constexpr std::size_t minPiece = std::size_t(1) << 23;
    const std::size_t pieces = std::min<std::size_t>({vorl::hardwareThreads(), 4, n / minPiece});
    if (pieces < 2) {
        scanRange(v, n, lo, hi);
        return;
    }
    const std::size_t step = n / pieces;
    std::vector<T> los(pieces, lo), his(pieces, hi);
    vorl::parallelPieces(pieces, static_cast<unsigned>(pieces), [&](std::size_t k) {
        const std::size_t begin = k * step, end = k + 1 == pieces ? n : begin + step;
        scanRange(v + begin, end - begin, los[k], his[k]);
    });
    for (std::size_t k = 0; k < pieces; ++k) {
        lo = los[k] < lo ? los[k] : lo;
        hi = his[k] > hi ? his[k] : hi;
    }
}

template <typename T>
bool typedRange(const TImageDataset<T, 3>& ds, double& min, double& max)
{
    bool seeded = false;
    T lo{}, hi{};
    for (const VoxelBlock<T>& block : ds.blocks) {
        const std::size_t n = usedVoxels(block);
        const T* v = block.voxels.data();
        std::size_t start = 0;
        if (!seeded) {
            if constexpr (std::is_floating_point<T>::value) {
                while (start < n && std::isnan(v[start]))
                    ++start;
            }
            if (start == n)
                continue;
            lo = hi = v[start];
            seeded = true;
        }
        scanRangeParallel(v + start, n - start, lo, hi);
    }
    if (!seeded)
        return false;
    min = static_cast<double>(lo);
    max = static_cast<double>(hi);
    return true;
}

bool typedRange(const TImageDataset<bool, 3>& ds, double& min, double& max)
{
    bool anySet = false, anyClear = false, anyVoxel = false;
    for (const VoxelBlock<bool>& block : ds.blocks) {
        const std::size_t n = usedVoxels(block);
        if (n == 0)
            continue;
        anyVoxel = true;
        bool set = false, clear = false;
        detail::scanBits(detail::bitWords(block.voxels), n, set, clear);
        anySet = anySet || set;
        anyClear = anyClear || clear;
    }
    if (!anyVoxel)
        return false;
    min = anyClear ? 0.0 : 1.0;
    max = anySet ? 1.0 : 0.0;
    return true;
}

}  // namespace

void computeMinMaxValue(const ImageDataset* dataset, double& min, double& max)
{
    if (dataset == nullptr || dataset->isEmpty())
        return;
    dispatchTypeId<VoxelTypes>(dataset->type_id(), [&](auto tag) {
        using T = typename decltype(tag)::type;
        const auto& ds = static_cast<const TImageDataset<T, 3>&>(*dataset);
        double lo = 0.0, hi = 0.0;
        if (typedRange(ds, lo, hi)) {
            min = lo;
            max = hi;
            return;
        }
        // Storage without a single voxel counts as empty; only NaN voxels
        // give the unknown mark.
        bool anyVoxel = false;
        for (const auto& block : ds.blocks)
            anyVoxel = anyVoxel || usedVoxels(block) != 0;
        if (anyVoxel) {
            min = 1.0;
            max = 0.0;
        }
    });
}

}  // namespace vorl
