/*
 * Collects a count and box for each label of a dataset, and cuts one label out as packed bits.
 * Listing splits the rows into runs of one label and adds each run to an accumulator found through
 * a table, whose regions are sorted at the end; bool data needs one accumulator and no table.
 * Extraction compares the rows of the clamped box with the wanted value and appends the results to
 * one bit stream over the resized mask. Both kernels first check that the storage holds the
 * dimensions' voxels.
 */
#pragma once

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>
#include <unordered_map>

#include "core/NumericCast.h"
#include "core/Progress.h"
#include "datasetops/BoxRegionCopyBits.h"
#include "datasetops/LabelRegions.h"
#include "datasetops/TypedDispatch.h"
#include "datasetops/VoxelAccess.h"

namespace ImageDatasetOps {

namespace detail {

// Running count and box of one label.
struct LabelAccumulator {
    std::uint64_t count = 0;
    // Inclusive corners, without meaning while count is 0.
    int lower[3] = {0, 0, 0};
    int upper[3] = {0, 0, 0};

    // Adds `voxels` voxels of row (y, z) lying from x0 to x1.
    void addRun(int x0, int x1, int y, int z, std::uint64_t voxels)
    {
        // The first run sets the box instead of widening it; otherwise the initial zeros would
        // pull every lower corner to 0.
        if (count == 0) {
            lower[0] = x0, lower[1] = y, lower[2] = z;
            upper[0] = x1, upper[1] = y, upper[2] = z;
        } else {
            lower[0] = std::min(lower[0], x0), upper[0] = std::max(upper[0], x1);
            lower[1] = std::min(lower[1], y), upper[1] = std::max(upper[1], y);
            lower[2] = std::min(lower[2], z), upper[2] = std::max(upper[2], z);
        }
        // May be less than x1 - x0 + 1: the bool scan passes a row's outermost set bits together
        // with the number of bits set between them.
        count += voxels;
    }

    LabelRegion region(std::int64_t key) const
    {
        LabelRegion r;
        r.value = key;
        r.voxelCount = count;
        r.box = vorl::DatasetBoundingBox(vorl::DatasetCoordinates(lower[0], lower[1], lower[2], 0, 0),
                                         vorl::DatasetCoordinates(upper[0], upper[1], upper[2], 0, 0));
        return r;
    }
};

// Qt's qFuzzyCompare(v + 1, 1), in double.
inline bool isFuzzyBackground(double v)
{
    // For v = 1e-13 the scaled difference is about 0.1, so it is background; for 0.5 it is 5e11,
    // so it is a label. NaN fails the comparison and therefore counts as a label too.
    const double p = v + 1.0;
    return std::fabs(p - 1.0) * 1000000000000.0 <= std::min(std::fabs(p), 1.0);
}

// Floating values that truncate alike become one label: 2.2 and 2.9 both have key 2.
template <typename T>
inline std::int64_t labelKey(T v)
{
    if constexpr (std::is_floating_point<T>::value)
        return vorl::truncateToInteger<std::int64_t>(static_cast<double>(v));
    else
        return static_cast<std::int64_t>(v);  // sign or zero extension; uint64 as its bit pattern
}

// Label tables: direct for 8- and 16-bit values, hashed beyond.
template <typename T, bool Direct = (sizeof(T) <= 2)>
class LabelTable {
public:
    // One slot for every bit pattern, 256 or 65536 of them, so at() needs no range check.
    LabelTable() : slots(std::size_t(1) << (8 * sizeof(T))) {}
    // Going through the unsigned type keeps negative values in range: int8 -1 uses slot 255, and
    // regions() turns 255 back into -1.
    LabelAccumulator& at(T v) { return slots[static_cast<std::make_unsigned_t<T>>(v)]; }
    std::vector<LabelRegion> regions() const
    {
        std::vector<LabelRegion> out;
        for (std::size_t i = 0; i < slots.size(); ++i)
            if (slots[i].count)
                out.push_back(slots[i].region(labelKey(static_cast<T>(static_cast<std::make_unsigned_t<T>>(i)))));
        return out;
    }

private:
    std::vector<LabelAccumulator> slots;
};

template <typename T>
class LabelTable<T, false> {
public:
    LabelAccumulator& at(T v)
    {
        // Lookup is by key, not by value, so floating values that truncate alike reach the same
        // accumulator.
        const std::int64_t key = labelKey(v);
        // Label data comes in runs: most lookups hit the label of the last one.
        if (!last || key != lastKey) {
            last = &map[key];  // references into the map stay valid across rehashing
            lastKey = key;
        }
        return *last;
    }
    std::vector<LabelRegion> regions() const
    {
        std::vector<LabelRegion> out;
        out.reserve(map.size());
        for (const auto& e : map)
            out.push_back(e.second.region(e.first));
        return out;
    }

private:
    std::unordered_map<std::int64_t, LabelAccumulator> map;
    // Null until the first lookup, because lastKey's initial 0 is also a real key (0.5 has it). It
    // points into this object's map, so a copied table would still point into the map of the
    // original.
    LabelAccumulator* last = nullptr;
    std::int64_t lastKey = 0;
};

// First x from `x` on whose voxel is not exactly 0, looking at a cache line
// of voxels at a time.
template <typename R>
inline std::size_t skipZeros(const R* row, std::size_t x, std::size_t n)
{
    constexpr std::size_t chunk = 64 / sizeof(R);
    while (x + chunk <= n) {
        R any = 0;
        for (std::size_t k = 0; k < chunk; ++k)
            any |= row[x + k];
        // x stays at the start of the chunk that holds a non-zero voxel; the loop below finds the
        // exact one, and also covers a tail shorter than a chunk.
        if (any)
            break;
        x += chunk;
    }
    while (x < n && row[x] == 0)
        ++x;
    return x;
}

template <typename T>
void scanLabelRow(const T* row, std::size_t n, int y, int z, LabelTable<T>& table)
{
    std::size_t x = 0;
    if constexpr (std::is_integral<T>::value) {
        using R = BitTwin<T>;
        const R* r = reinterpret_cast<const R*>(row);
        while (true) {
            x = skipZeros(r, x, n);
            if (x >= n)
                break;
            const R v = r[x];
            const std::size_t start = x;
            while (++x < n && r[x] == v) {
            }
            // x is one past the run: in the row 0 0 5 5 5 0 it starts at 2 and x stops at 5,
            // giving 2 to 4 and 3 voxels. The cast back to T matters for the key: uint32
            // 4294967295 reads as -1 in the twin but must be zero-extended.
            table.at(static_cast<T>(v)).addRun(int(start), int(x - 1), y, z, x - start);
        }
    } else {
        while (x < n) {
            if (isFuzzyBackground(row[x])) {
                ++x;
                continue;
            }
            const std::int64_t key = labelKey(row[x]);
            const std::size_t start = x;
            // Background has to be tested again inside the run: in 0.5, 0.0, 0.5 all keys are 0,
            // yet the middle voxel ends the run.
            while (++x < n && !isFuzzyBackground(row[x]) && labelKey(row[x]) == key) {
            }
            table.at(row[start]).addRun(int(start), int(x - 1), y, z, x - start);
        }
    }
}

// Number of storage elements the dimensions need, or 0 when the storage
// does not hold them.
template <typename T>
inline std::size_t heldVoxels(const vorl::ImageDataset* d)
{
    std::size_t count = 0;
    // A block larger than needed is accepted. Dimensions with no voxels also give 0, so callers
    // treat them like missing storage.
    if (d->isEmpty() || !vorl::ImageDataset::voxelCount(d->dimensions(), count) || blockSize<T>(d) < count)
        return 0;
    return count;
}

// The first block read as R, which may be the signed twin of the dataset's
// unsigned voxel type; the storage must hold the dimensions' voxels.
template <typename R>
inline const R* heldElementsAs(const vorl::ImageDataset* d)
{
    if constexpr (std::is_integral<R>::value && !std::is_same<R, bool>::value) {
        using U = std::make_unsigned_t<R>;
        // The block has to be fetched by its real voxel type U; only the returned pointer is of
        // type R. A dataset of type R itself takes the last line.
        if (d->type_id() == vorl::typeIdOf<U>)
            return heldVoxels<U>(d) ? elements<R, U>(d) : nullptr;
    }
    return heldVoxels<R>(d) ? elements<R>(d) : nullptr;
}

inline void reportSlice(vorl::Progress* progress, std::uint64_t z, std::uint64_t slices)
{
    // z is the slice just finished, so the last report stays below 1: four slices give 0, 0.25,
    // 0.5 and 0.75.
    if (progress)
        progress->report(double(z) / double(slices));
}

}  // namespace detail

template <typename T>
std::vector<LabelRegion> labelBoundingBoxesT(const vorl::ImageDataset* labels, vorl::Progress* progress)
{
    const std::size_t* d = labels->dimensions();
    const std::size_t nx = d[0], ny = d[1], nz = d[2];
    if (detail::heldVoxels<T>(labels) == 0)
        return {};

    if constexpr (std::is_same<T, bool>::value) {
        // Every set bit is the one label 1; rows are scanned a word at a time.
        const detail::BitWord* w = detail::words(labels);
        detail::LabelAccumulator acc;
        for (std::size_t z = 0; z < nz; ++z) {
            for (std::size_t y = 0; y < ny; ++y) {
                // Rows follow each other without padding, so a row can start in the middle of a
                // word: with nx = 100, row 1 starts at bit 100.
                const std::size_t base = (z * ny + y) * nx;
                std::size_t first = nx, last = 0, count = 0;
                for (std::size_t x = 0; x < nx; x += detail::bitsPerWord) {
                    const std::size_t m = std::min(detail::bitsPerWord, nx - x);
                    const detail::BitWord bits = detail::extractBits(w, base + x, m);
                    // Empty words must be skipped before the bit scans below, whose results are
                    // undefined for 0.
                    if (!bits)
                        continue;
                    count += std::size_t(__builtin_popcountl(bits));
                    if (first == nx)
                        first = x + std::size_t(__builtin_ctzl(bits));
                    // Position of the highest set bit: if that is bit 10, 53 zeros lie above it
                    // and 64 - 1 - 53 = 10.
                    last = x + detail::bitsPerWord - 1 - std::size_t(__builtin_clzl(bits));
                }
                if (count)
                    acc.addRun(int(first), int(last), int(y), int(z), count);
            }
            detail::reportSlice(progress, z, nz);
        }
        if (acc.count == 0)
            return {};
        return {acc.region(1)};
    } else {
        static_assert(sizeof(unsigned long) == sizeof(detail::BitWord), "bit scans use the word type");
        const T* v = detail::elements<T>(labels);
        detail::LabelTable<T> table;
        for (std::size_t z = 0; z < nz; ++z) {
            for (std::size_t y = 0; y < ny; ++y)
                detail::scanLabelRow(v + (z * ny + y) * nx, nx, int(y), int(z), table);
            detail::reportSlice(progress, z, nz);
        }
        std::vector<LabelRegion> regions = table.regions();
        // Neither table yields signed key order: the direct one lists negative values after
        // positive ones, the hashed one has no order. Keys are unique, so ties cannot occur.
        std::sort(regions.begin(), regions.end(),
                  [](const LabelRegion& a, const LabelRegion& b) { return a.value < b.value; });
        return regions;
    }
}


template <typename R>
void extractLabelRegionT(const vorl::ImageDataset* source, vorl::ImageDataset* mask, const LabelRegion& label,
                         vorl::Progress* progress)
{
    const std::size_t* d = source->dimensions();
    [[maybe_unused]] const R* in = nullptr;
    if constexpr (std::is_same<R, bool>::value) {
        if (detail::heldVoxels<bool>(source) == 0)
            return;
    } else {
        in = detail::heldElementsAs<R>(source);
        if (!in)
            return;
    }
    // The box as far as it lies in the source.
    std::int64_t lower[3], size[3];
    // A box from -2 to 5 on an axis of 4 voxels becomes lower 0 and size 4. A miss on one axis
    // returns here, before anything in the mask has been written.
    for (int a = 0; a < 3; ++a) {
        lower[a] = std::max<std::int64_t>(label.box.lower[a], 0);
        const std::int64_t upper = std::min<std::int64_t>(label.box.upper[a], std::int64_t(d[a]) - 1);
        if (upper < lower[a])
            return;
        size[a] = upper - lower[a] + 1;
    }

    mask->worldEmbedding = source->worldEmbedding;
    const vorl::DatasetCoordinates corner{static_cast<int>(lower[0]), static_cast<int>(lower[1]),
                                          static_cast<int>(lower[2]), label.box.lower[3], label.box.lower[4]};
    // Puts mask voxel (0, 0, 0) at the world position of the source voxel at the clamped corner,
    // so both datasets stay aligned.
    mask->worldEmbedding.setDatasetOrigin(source->worldEmbedding.voxelToWorld(corner));
    const std::size_t maskDims[3] = {std::size_t(size[0]), std::size_t(size[1]), std::size_t(size[2])};
    detail::typed<bool>(mask)->setDimensions(maskDims);
    // Fetched only after the resize, which may replace the storage.
    detail::BitWord* out = detail::words(mask);

    // The mask is written in storage order: one stream of bits, whole words
    // at a time.
    const std::size_t nx = std::size_t(size[0]);
    detail::BitStreamWriter stream(out, 0);
    if constexpr (std::is_same<R, bool>::value) {
        const detail::BitWord* bits = detail::words(source);
        // For label 0 the wanted voxels are the clear bits, so the bits are inverted on their way
        // into the mask.
        const detail::BitWord flip = label.value != 0 ? 0 : ~detail::BitWord(0);
        for (std::int64_t z = 0; z < size[2]; ++z) {
            for (std::int64_t y = 0; y < size[1]; ++y) {
                // Index of the row's first box voxel in the source: with 10 x 10 slices and the
                // lower corner (2, 3, 1), the first row starts at (1 * 10 + 3) * 10 + 2 = 132.
                const std::size_t row = ((std::size_t(lower[2] + z) * d[1]) + std::size_t(lower[1] + y)) * d[0] +
                                        std::size_t(lower[0]);
                stream.putBits(bits, row, nx, flip);
            }
            detail::reportSlice(progress, std::uint64_t(z), std::uint64_t(size[2]));
        }
    } else {
        // The value in the source type: integers keep its low bits.
        const R wanted = static_cast<R>(label.value);
        // Voxels from a row's start on that may be read: the storage holds
        // at least the dimensions' voxels.
        const std::size_t held = d[0] * d[1] * d[2];
        for (std::int64_t z = 0; z < size[2]; ++z) {
            for (std::int64_t y = 0; y < size[1]; ++y) {
                const std::size_t row = ((std::size_t(lower[2] + z) * d[1]) + std::size_t(lower[1] + y)) * d[0] +
                                        std::size_t(lower[0]);
                const R* p = in + row;
                std::size_t x = 0;
                for (; x + detail::bitsPerWord <= nx; x += detail::bitsPerWord)
                    stream.putWord(detail::equalWord64(p + x, wanted));
                // A row of 70 voxels leaves 6 after one full word. The last argument tells
                // equalWordN how many voxels remain in storage from here, which bounds what it may
                // read beyond the row.
                if (x < nx)
                    stream.put(detail::equalWordN(p + x, nx - x, wanted, held - (row + x)), nx - x);
            }
            detail::reportSlice(progress, std::uint64_t(z), std::uint64_t(size[2]));
        }
    }
    // Needed after the last row, since the mask's bits need not end on a word boundary.
    stream.finish();
    // Every voxel was rewritten: a range cached for the old voxels is stale.
    mask->setMinMaxValue(1.0, 0.0);
}

}  // namespace ImageDatasetOps

// For use at global scope, with the semicolon already in the expansion. LabelRegions.cpp calls the
// kernels through their declarations, so each type it dispatches to needs an instance.
#define VORL_LABEL_LIST_INSTANCE(T)                                          \
    template std::vector<ImageDatasetOps::LabelRegion> ImageDatasetOps::labelBoundingBoxesT<T>( \
        const vorl::ImageDataset*, vorl::Progress*);
// R is a comparison type: unsigned integers need no instance of their own, since heldElementsAs
// reads them through the signed one.
#define VORL_LABEL_EXTRACT_INSTANCE(R)                                                                     \
    template void ImageDatasetOps::extractLabelRegionT<R>(const vorl::ImageDataset*, vorl::ImageDataset*, \
                                                          const ImageDatasetOps::LabelRegion&, vorl::Progress*);
