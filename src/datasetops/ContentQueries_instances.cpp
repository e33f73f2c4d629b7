// Kernels of the content queries. The bounding box peels whole z-slices and
// y-rows first and then narrows x row by row, so every read runs along
// contiguous memory; its result is the same tight box the face-by-face
// definition gives.
#include <QtGlobal>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "core/DatasetCoordinates.h"
#include "dataset/DatasetWorldEmbedding.h"
#include "datasetops/ContentQueries.h"
#include "datasetops/TypedDispatch.h"
#include "datasetops/VoxelAccess.h"

namespace ImageDatasetOps {

namespace {

using detail::BitWord;
using detail::bitsPerWord;

template <typename T>
std::uint64_t heldVoxels(const vorl::ImageDataset* d)
{
    return detail::blockSize<T>(d);
}

// Runs of one row of the first block, tested exactly (not zero).
template <typename R>
class ExactRows {
public:
    explicit ExactRows(const vorl::ImageDataset* d)
    {
        if constexpr (std::is_integral<R>::value) {
            using U = std::make_unsigned_t<R>;
            // R stands for both signs of its width, but storage is looked up by its real type. A
            // uint16 value 65535 is then read as -1, which is still not zero, so the test is
            // unaffected.
            if (d->type_id() == vorl::typeIdOf<U>) {
                p = detail::elements<R, U>(d);
                count = detail::blockSize<U>(d);
                return;
            }
        }
        p = detail::elements<R>(d);
        count = detail::blockSize<R>(d);
    }
    std::uint64_t held() const { return count; }
    // Offset 0 is a valid hit and -1 means none, hence the comparison with >= 0.
    bool any(std::uint64_t start, std::uint64_t n) const { return first(start, n) >= 0; }
    // Blocks of kBlock voxels are tested with one branch (a loop the
    // compiler vectorises), then the block holding content is searched.
    std::int64_t first(std::uint64_t start, std::uint64_t n) const
    {
        const R* r = p + start;
        std::uint64_t i = 0;
        // Stops at the first block with content or when fewer than 64 voxels remain. With n = 150
        // and nothing in the first 128, the last 22 are tested one by one. The result is an offset
        // from start, not a storage index.
        while (i + kBlock <= n && !blockAny(r + i))
            i += kBlock;
        for (; i < n; ++i)
            if (r[i] != R(0))
                return std::int64_t(i);
        return -1;
    }
    std::int64_t last(std::uint64_t start, std::uint64_t n) const
    {
        const R* r = p + start;
        std::uint64_t end = n;
        // Blocks are counted back from the end of the run: for n = 150 they are 86 to 149 and 22
        // to 85, and voxels 0 to 21 are left to the loop below.
        while (end >= kBlock && !blockAny(r + end - kBlock))
            end -= kBlock;
        // The index is unsigned, so it is tested before it is decremented; a plain i >= 0
        // condition would never end the loop.
        for (std::uint64_t i = end; i-- > 0;)
            if (r[i] != R(0))
                return std::int64_t(i);
        return -1;
    }

private:
    static constexpr std::uint64_t kBlock = 64;
    // The value bits without the sign of floating-point zeros: 0 exactly for
    // the values that are not content.
    static auto bits(R v)
    {
        if constexpr (std::is_integral<R>::value) {
            return static_cast<std::make_unsigned_t<R>>(v);
        } else {
            using U = std::conditional_t<sizeof(R) == 4, std::uint32_t, std::uint64_t>;
            U u;
            std::memcpy(&u, &v, sizeof u);
            // The shift drops the sign bit: -0.0f is 0x80000000 and becomes 0, while a NaN keeps
            // its exponent bits. The block test thus agrees with r[i] != 0 in the scalar loops.
            return U(u << 1);
        }
    }
    static bool blockAny(const R* r)
    {
        decltype(bits(R(0))) acc = 0;
        for (std::uint64_t j = 0; j < kBlock; ++j)
            acc |= bits(r[j]);
        return acc != 0;
    }

    // Borrowed from the dataset, so a reader must not outlive its storage.
    const R* p = nullptr;
    std::uint64_t count = 0;
};

template <>
class ExactRows<bool> {
public:
    explicit ExactRows(const vorl::ImageDataset* d) : w(detail::words(d)), count(detail::blockSize<bool>(d)) {}
    std::uint64_t held() const { return count; }
    bool any(std::uint64_t start, std::uint64_t n) const { return first(start, n) >= 0; }
    std::int64_t first(std::uint64_t start, std::uint64_t n) const
    {
        for (std::uint64_t off = 0; off < n; off += bitsPerWord) {
            const std::uint64_t take = std::min<std::uint64_t>(bitsPerWord, n - off);
            // The count of trailing zeros is undefined for 0, so it is taken only inside the
            // non-zero branch; it gives the lowest set bit, the first voxel.
            if (const BitWord v = detail::extractBits(w, start + off, take))
                return std::int64_t(off + __builtin_ctzl(v));
        }
        return -1;
    }
    std::int64_t last(std::uint64_t start, std::uint64_t n) const
    {
        for (std::uint64_t end = n; end > 0;) {
            const std::uint64_t take = std::min<std::uint64_t>(bitsPerWord, end);
            const std::uint64_t off = end - take;
            // 63 minus the leading zeros is the highest set bit, which relies on the bits above
            // take being clear. With take = 10 and bit 7 the highest, 56 leading zeros give 7.
            if (const BitWord v = detail::extractBits(w, start + off, take))
                return std::int64_t(off + (bitsPerWord - 1 - __builtin_clzl(v)));
            end = off;
        }
        return -1;
    }

private:
    const BitWord* w;
    std::uint64_t count;
};

// Fuzzy content: Qt's qFuzzyCompare(v + 1, 1) is false. Integer and bool
// values count exactly when they are not zero.
template <typename T>
bool fuzzyContent(T v)
{
    // qFuzzyCompare is relative, so comparing with 0 directly would accept nothing but zero;
    // adding 1 makes it a tolerance of about 1e-12. A value of 1e-13 is not content, 1e-11 is, and
    // so is a NaN, which compares equal to nothing.
    if constexpr (std::is_integral<T>::value)
        return v != T(0);
    else
        return !qFuzzyCompare(static_cast<double>(v) + 1.0, 1.0);
}

// Single-voxel access without a bounds check: callers compare heldVoxels with the product of the
// dimensions before they read.
template <typename T>
struct FuzzyVoxels {
    const T* p;
    explicit FuzzyVoxels(const vorl::ImageDataset* d) : p(detail::elements<T>(d)) {}
    bool at(std::uint64_t i) const { return fuzzyContent(p[i]); }
};
template <>
struct FuzzyVoxels<bool> {
    const BitWord* w;
    explicit FuzzyVoxels(const vorl::ImageDataset* d) : w(detail::words(d)) {}
    bool at(std::uint64_t i) const { return detail::bitAt(w, i); }
};

// Signed values let a zero dimension give -1 as its last index and compare correctly with negative
// box bounds.
void dimensions64(const vorl::ImageDataset* d, std::int64_t dims[3])
{
    for (int a = 0; a < 3; ++a)
        dims[a] = static_cast<std::int64_t>(d->dimensions()[a]);
}

}  // namespace

template <typename R>
vorl::DatasetBoundingBox contentBoundingBoxTyped(const vorl::ImageDataset* dataset,
                                                 const vorl::DatasetBoundingBox& searchBox)
{
    std::int64_t D[3], L[3], U[3];
    dimensions64(dataset, D);
    // The copy carries t and the fifth component through; only x, y and z are overwritten below.
    vorl::DatasetBoundingBox result = searchBox;
    bool region = true;
    for (int a = 0; a < 3; ++a) {
        // A box reaching outside the dataset is searched only where it overlaps.
        L[a] = std::max<std::int64_t>(searchBox.lower[a], 0);
        U[a] = std::min<std::int64_t>(searchBox.upper[a], D[a] - 1);
        region = region && L[a] <= U[a];
    }
    // Built from the caller's bounds, not the clipped ones: an x range of -5 to 9 becomes lower
    // -4, upper -5, even though only 0 to 9 was searched.
    auto noContent = [&]() {
        for (int a = 0; a < 3; ++a) {
            // Each face stops at the opposite one: an axis the search box
            // spans collapses to (lower + 1, lower), an axis it does not span
            // keeps its bounds. (+1 wraps like the 32-bit original.)
            if (searchBox.lower[a] <= searchBox.upper[a]) {
                result.lower[a] = int(std::uint32_t(searchBox.lower[a]) + 1u);
                result.upper[a] = searchBox.lower[a];
            }
        }
        return result;
    };
    const ExactRows<R> rows(dataset);
    const std::uint64_t X = D[0], Y = D[1];
    // Every index read below is under the product of the dimensions, so this one check bounds them
    // all. A block that holds fewer voxels is reported as having no content.
    if (!region || rows.held() < std::uint64_t(D[0]) * D[1] * D[2])
        return noContent();
    const std::uint64_t nx = std::uint64_t(U[0] - L[0] + 1);
    // Rows are tested only between L[0] and U[0], so content beside the search box cannot hold a z
    // or y face in place.
    auto rowAny = [&](std::int64_t y, std::int64_t z) {
        return rows.any((std::uint64_t(z) * Y + std::uint64_t(y)) * X + std::uint64_t(L[0]), nx);
    };
    auto sliceAny = [&](std::int64_t z, std::int64_t y0, std::int64_t y1) {
        for (std::int64_t y = y0; y <= y1; ++y)
            if (rowAny(y, z))
                return true;
        return false;
    };
    // Looks at one y across the z range. It is used once the z faces are known, so slices already
    // found empty are not read again.
    auto lineAny = [&](std::int64_t y, std::int64_t z0, std::int64_t z1) {
        for (std::int64_t z = z0; z <= z1; ++z)
            if (rowAny(y, z))
                return true;
        return false;
    };

    std::int64_t zLo = L[2];
    while (zLo <= U[2] && !sliceAny(zLo, L[1], U[1]))
        ++zLo;
    if (zLo > U[2])
        return noContent();
    std::int64_t zHi = U[2];
    // Slice zLo is known to hold content, so the search may stop there without testing it again.
    while (zHi > zLo && !sliceAny(zHi, L[1], U[1]))
        --zHi;
    std::int64_t yLo = L[1];
    // Needs no upper bound: slice zLo has content in some row between L[1] and U[1], so the loop
    // ends inside the range. This holds only because the z faces were found first.
    while (!lineAny(yLo, zLo, zHi))
        ++yLo;
    std::int64_t yHi = U[1];
    while (yHi > yLo && !lineAny(yHi, zLo, zHi))
        --yHi;

    // Starting one past each end makes the first row be searched in full. Later rows are read only
    // outside the span found so far: in a range of 0 to 9, a first row with content at 3 and 6
    // leaves 0 to 2 and 7 to 9 to test.
    std::int64_t xLo = U[0] + 1, xHi = L[0] - 1;
    for (std::int64_t z = zLo; z <= zHi; ++z) {
        for (std::int64_t y = yLo; y <= yHi; ++y) {
            const std::uint64_t base = (std::uint64_t(z) * Y + std::uint64_t(y)) * X;
            if (xLo > L[0]) {
                const std::int64_t f = rows.first(base + std::uint64_t(L[0]), std::uint64_t(xLo - L[0]));
                if (f >= 0)
                    xLo = L[0] + f;
            }
            if (xHi < U[0]) {
                const std::int64_t from = std::max(xHi + 1, L[0]);
                // The offset returned counts from the first column right of xHi, so it is added to
                // from and not to L[0].
                const std::int64_t l = rows.last(base + std::uint64_t(from), std::uint64_t(U[0] - from + 1));
                if (l >= 0)
                    xHi = from + l;
            }
        }
    }
    // The narrowed box holds at least one content voxel, so xLo <= xHi here. All six values lie
    // within the clipped bounds and fit an int.
    result.lower[0] = int(xLo);
    result.lower[1] = int(yLo);
    result.lower[2] = int(zLo);
    result.upper[0] = int(xHi);
    result.upper[1] = int(yHi);
    result.upper[2] = int(zHi);
    return result;
}

template <typename T>
vorl::DatasetCoordinates sliceContentPointTyped(const vorl::ImageDataset* dataset, int index, int axis)
{
    vorl::DatasetCoordinates result(0, 0, 0, 0, 0);
    if (axis < 0 || axis > 2)
        return result;
    // Set before the range check, so an empty or outside slice still reports 1 on its own axis;
    // only a bad axis returns all zeros.
    result[axis] = 1;
    std::int64_t D[3];
    dimensions64(dataset, D);
    // A slice outside the dataset, or a block that does not hold the
    // dimensions, has nothing to read: an empty slice.
    if (index < 0 || index >= D[axis] || heldVoxels<T>(dataset) < std::uint64_t(D[0]) * D[1] * D[2])
        return result;
    const FuzzyVoxels<T> voxels(dataset);
    // Storage steps per axis. For a 4 x 3 x 2 grid they are 1, 4 and 12, so slice 1 along z starts
    // at voxel 12.
    const std::int64_t stride[3] = {1, D[0], D[0] * D[1]};
    const std::int64_t base = std::int64_t(index) * stride[axis];
    for (int i = 0; i < 3; ++i) {
        if (i == axis)
            continue;
        // The axis numbers sum to 3, so this is the remaining one: slicing along 2 and measuring 0
        // leaves 1.
        const int k = 3 - axis - i;
        // Whether the slice has content anywhere on the line at coordinate c of axis i, which runs
        // along axis k.
        auto lineHas = [&](std::int64_t c) {
            for (std::int64_t kk = 0; kk < D[k]; ++kk)
                if (voxels.at(std::uint64_t(base + c * stride[i] + kk * stride[k])))
                    return true;
            return false;
        };
        std::int64_t first = D[i], last = -1;
        for (std::int64_t c = 0; c < D[i]; ++c)
            if (lineHas(c)) {
                first = c;
                break;
            }
        for (std::int64_t c = D[i] - 1; c >= 0; --c)
            if (lineHas(c)) {
                last = c;
                break;
            }
        // Content at 2 and 4 gives 3. With none, first = D[i] and last = -1 give -D[i], which is
        // clamped to 0.
        result[i] = int(std::max<std::int64_t>(last - first + 1, 0));
    }
    return result;
}

template <typename T>
bool sliceHasContentTyped(const vorl::ImageDataset* mask, const vorl::ImageDataset* reference, int index,
                          int axis)
{
    if (axis < 0 || axis > 2)
        return false;
    const vorl::DatasetCoordinates o = reference->worldEmbedding.worldToVoxel(mask->worldEmbedding.getDatasetOrigin());
    std::int64_t D[3];
    dimensions64(mask, D);
    // Turns the reference's slice number into the mask's own: with the mask's origin at 10 on this
    // axis, index 12 is mask slice 2. The 64-bit subtraction cannot overflow.
    const std::int64_t c = std::int64_t(index) - o[axis];
    if (c < 0 || c >= D[axis] || heldVoxels<T>(mask) < std::uint64_t(D[0]) * D[1] * D[2])
        return false;
    const FuzzyVoxels<T> voxels(mask);
    // Half-open ranges over the mask, cut to a thickness of one on the slicing axis, so a single
    // loop nest serves all three axes.
    std::int64_t lo[3] = {0, 0, 0}, hi[3] = {D[0], D[1], D[2]};
    lo[axis] = c;
    hi[axis] = c + 1;
    // Storage order; any voxel with content decides.
    for (std::int64_t z = lo[2]; z < hi[2]; ++z)
        for (std::int64_t y = lo[1]; y < hi[1]; ++y) {
            const std::uint64_t row = (std::uint64_t(z) * D[1] + std::uint64_t(y)) * D[0];
            for (std::int64_t x = lo[0]; x < hi[0]; ++x)
                if (voxels.at(row + std::uint64_t(x)))
                    return true;
        }
    return false;
}

// The kernels are defined in this source file, so other files can link only to the types
// instantiated here. The box kernel needs one instance per test type, as ExactRows handles the
// unsigned twins; the slice queries read storage by its exact type and need one per voxel type.
#define VORL_CONTENT_BOX_INSTANCE(R)                                                              \
    template vorl::DatasetBoundingBox contentBoundingBoxTyped<R>(const vorl::ImageDataset*,       \
                                                                 const vorl::DatasetBoundingBox&);
VORL_CONTENT_BOX_INSTANCE(bool)
VORL_CONTENT_BOX_INSTANCE(std::int8_t)
VORL_CONTENT_BOX_INSTANCE(std::int16_t)
VORL_CONTENT_BOX_INSTANCE(std::int32_t)
VORL_CONTENT_BOX_INSTANCE(vorl::VoxelTypeOf<vorl::TYPE_INT64>)
VORL_CONTENT_BOX_INSTANCE(float)
VORL_CONTENT_BOX_INSTANCE(double)

#define VORL_SLICE_QUERY_INSTANCES(id, T, suffix)                                                           \
    template vorl::DatasetCoordinates sliceContentPointTyped<T>(const vorl::ImageDataset*, int, int);      \
    template bool sliceHasContentTyped<T>(const vorl::ImageDataset*, const vorl::ImageDataset*, int, int);
VORL_VOXEL_TYPES(VORL_SLICE_QUERY_INSTANCES)

}  // namespace ImageDatasetOps
