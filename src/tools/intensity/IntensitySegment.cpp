/*
 * Measures the intensity statistics of the image voxels that lie under the set voxels of a mask,
 * where the two grids may cover different regions. measureSegment resolves the image type and the
 * mask's group type; measureSegmentT finds the overlap of the grids and visits it with
 * countOverlap for counted types or walk for the others. The tally then yields ranks, moments and
 * histogram, whose range comes from the whole image, not from the segment. The valid flag is set
 * last, so each early return leaves an invalid record.
 */
#include "datasetops/Predicates.h"
#include "datasetops/TypedDispatch.h"
#include "tools/intensity/IntensityTally.h"

namespace IntensityStatistics {

namespace {

using namespace detail;

// Reads the set test of mask voxel i through the mask's group type M (the
// signed twin for integers).
template <typename M>
struct MaskVoxels {
    // For other than bool, data is set only if the mask's real type has M's size and both or
    // neither are floating point, so a 16-bit unsigned mask is read as 16-bit signed. Without a
    // match both pointers stay null.
    explicit MaskVoxels(const vorl::ImageDataset* mask)
    {
        if constexpr (std::is_same<M, bool>::value) {
            bits = ImageDatasetOps::detail::words(mask);
        } else {
            ImageDatasetOps::visitVoxelType(int(mask->type_id()), [&](auto tag) {
                using R = typename decltype(tag)::type;
                if constexpr (!std::is_same<R, bool>::value && sizeof(R) == sizeof(M) &&
                              std::is_floating_point<R>::value == std::is_floating_point<M>::value)
                    data = ImageDatasetOps::detail::elements<M, R>(mask);
            });
        }
    }
    bool operator()(std::size_t i) const
    {
        if constexpr (std::is_same<M, bool>::value)
            return bitAt(bits, i);
        else
            return ImageDatasetOps::detail::isSet(data[i]);
    }
    // Has to hold before the first voxel is read, since operator() does not test the pointers.
    bool present() const { return bits || data; }
    // Both pointers are borrowed, so the mask must outlive the reader; M decides which one is
    // used.
    const M* data = nullptr;
    const BitWord* bits = nullptr;
};

// The part of the mask's grid that lies on the image: mask voxels
// [lo, hi) per axis, image voxel = mask voxel + offset. A mask that starts
// before the image's origin is measured over the part that reaches into it.
struct Overlap {
    std::int64_t lo[3], hi[3], offset[3];
    std::uint64_t count = 0;
};

// Each axis is clipped alone. With 10 mask voxels, 8 image voxels and offset -3, lo is 3 and hi is
// min(10, 11) = 10: seven mask voxels that lie on image voxels 0 to 6.
Overlap overlapOf(const vorl::ImageDataset* image, const vorl::ImageDataset* mask)
{
    Overlap o;
    const vorl::DatasetCoordinates off = image->worldEmbedding.worldToVoxel(mask->worldEmbedding.getDatasetOrigin());
    const std::size_t* id = image->dimensions();
    const std::size_t* md = mask->dimensions();
    o.count = 1;
    for (int a = 0; a < 3; ++a) {
        o.offset[a] = off[a];
        o.lo[a] = std::max<std::int64_t>(0, -o.offset[a]);
        o.hi[a] = std::min<std::int64_t>(std::int64_t(md[a]), std::int64_t(id[a]) - o.offset[a]);
        // One empty axis makes the count zero, and later products keep it zero. The test also
        // keeps a negative difference out of the unsigned product.
        if (o.hi[a] <= o.lo[a])
            o.count = 0;
        else
            o.count *= std::uint64_t(o.hi[a] - o.lo[a]);
    }
    return o;
}

// Smallest and largest numeric value of the whole image.
template <typename T>
void imageRange(const Voxels<T>& voxels, std::size_t N, double& lo, double& hi)
{
    // An image without any numeric voxel leaves these infinities in place, with lo above hi.
    lo = std::numeric_limits<double>::infinity();
    hi = -std::numeric_limits<double>::infinity();
    std::mutex m;
    ImageDatasetOps::detail::forEachPiece(N, [&](std::size_t b, std::size_t e) {
        if (b == e)
            return;
        // Compared in the voxel type (NaN never replaces either end), so the
        // loop vectorises; the conversion to double keeps the order.
        T l{}, h{};
        // Leading NaN values are passed over until a number seeds both ends; a piece without
        // numbers returns before the merge.
        bool any = false;
        for (std::size_t i = b; i < e; ++i) {
            const T v = voxels[i];
            if (!any) {
                if (isNan(v))
                    continue;
                l = h = v;
                any = true;
            }
            l = v < l ? v : l;
            h = v > h ? v : h;
        }
        if (!any)
            return;
        std::lock_guard<std::mutex> lock(m);
        lo = std::min(lo, double(l));
        hi = std::max(hi, double(h));
    });
}

// Visits the overlap row by row (z outermost, x innermost): row(imageIndex,
// maskIndex, length) for each row, then step(visited) reports; a false step
// ends the walk (false returned).
template <typename Row, typename Step>
bool walk(const Overlap& o, const std::size_t* id, const std::size_t* md, Row&& row, Step&& step)
{
    // At least 1, since an overlap of fewer than ten voxels would otherwise cause a division by
    // zero below.
    const std::uint64_t interval = std::max<std::uint64_t>(1, o.count / 10);
    std::uint64_t visited = 0, nextReport = interval;
    const std::size_t len = std::size_t(o.hi[0] - o.lo[0]);
    for (std::int64_t z = o.lo[2]; z < o.hi[2]; ++z)
        for (std::int64_t y = o.lo[1]; y < o.hi[1]; ++y) {
            const std::size_t mi = std::size_t(o.lo[0]) + md[0] * (std::size_t(y) + md[1] * std::size_t(z));
            // The offset can be negative, so it is added in signed arithmetic before the cast; the
            // clipping in overlapOf keeps each sum at zero or above.
            const std::size_t ii = std::size_t(o.lo[0] + o.offset[0]) +
                id[0] * (std::size_t(y + o.offset[1]) + id[1] * std::size_t(z + o.offset[2]));
            row(ii, mi, len);
            visited += len;
            if (visited >= nextReport) {
                if (!step(visited))
                    return false;
                // A row may pass several marks at once: with interval 10 and rows of 25, visited =
                // 25 moves the next mark to 30. So a row causes at most one report.
                nextReport = (visited / interval + 1) * interval;
            }
        }
    return true;
}

// The counts of the image values under set mask voxels of the overlap, on a
// few threads: the overlap's voxels, rows laid end to end, are cut into
// tenths, each counted in pieces; step(visited) follows each tenth.
// Also the range of every voxel visited, set or not (lo > hi when none).
template <typename T, typename Inside, typename Step>
bool countOverlap(const Overlap& o, const std::size_t* id, const std::size_t* md, const Voxels<T>& voxels,
                  const Inside& inside, CountTally<T>& tally, T& lo, T& hi, Step&& step)
{
    lo = std::numeric_limits<T>::max();
    hi = std::numeric_limits<T>::lowest();
    const std::size_t len = std::size_t(o.hi[0] - o.lo[0]);
    const std::size_t ny = std::size_t(o.hi[1] - o.lo[1]);
    const std::uint64_t total = o.count;
    std::mutex m;
    // Counts the stretch [begin, end) of the overlap into a private table and merges it under the
    // lock. It may run on several threads at once, so shared state is touched only after the lock
    // is taken.
    auto rows = [&](std::size_t begin, std::size_t end) {
        std::vector<std::uint64_t> local(CountTally<T>::size, 0);
        T l = std::numeric_limits<T>::max(), h = std::numeric_limits<T>::lowest();
        std::size_t i = begin;
        while (i < end) {
            // A stretch may begin and end inside a row, so n is cut at the row's end and at the
            // stretch's end. With len = 10, the stretch [7, 25) is read as runs of 3, 10 and 5
            // voxels.
            const std::size_t row = i / len, x0 = i % len;
            const std::size_t n = std::min(len - x0, end - i);
            // Rows are numbered through the slices: with ny = 3, row 7 is the second row of the
            // third slice of the overlap.
            const std::size_t y = std::size_t(o.lo[1]) + row % ny, z = std::size_t(o.lo[2]) + row / ny;
            const std::size_t mi = std::size_t(o.lo[0]) + x0 + md[0] * (y + md[1] * z);
            const std::size_t ii = std::size_t(o.lo[0] + o.offset[0]) + x0 +
                id[0] * (std::size_t(std::int64_t(y) + o.offset[1]) +
                         id[1] * std::size_t(std::int64_t(z) + o.offset[2]));
            for (std::size_t x = 0; x < n; ++x) {
                const T v = voxels[ii + x];
                // Taken before the mask test because the range has to include voxels the mask
                // leaves out. A NaN would fail both comparisons and change nothing.
                l = v < l ? v : l;
                h = v > h ? v : h;
                if (inside(mi + x))
                    ++local[CountTally<T>::index(v)];
            }
            i += n;
        }
        std::lock_guard<std::mutex> lock(m);
        lo = std::min(lo, l);
        hi = std::max(hi, h);
        for (std::size_t k = 0; k < local.size(); ++k)
            tally.counts[k] += local[k];
    };
    for (int k = 0; k < 10; ++k) {
        const std::size_t begin = std::size_t(total * std::uint64_t(k) / 10);
        const std::size_t end = std::size_t(total * std::uint64_t(k + 1) / 10);
        // The lambdas refer to locals of this function, so the pieces must be finished when
        // forEachPiece returns; the step below then reports a tenth that is fully merged.
        ImageDatasetOps::detail::forEachPiece(end - begin, [&](std::size_t b, std::size_t e) { rows(begin + b, begin + e); });
        if (!step(end))
            return false;
    }
    return true;
}

template <typename T, typename M>
void measureSegmentT(const vorl::ImageDataset* image, const vorl::ImageDataset* mask,
                     IntensityMeasuringToolResult* out, ThreadSubProgress* progress)
{
    out->valid = false;
    // One whole-voxel offset per axis has to carry mask voxels onto image voxels, which takes
    // grids of matching embedding.
    if (!ImageDatasetOps::haveSimilarWorldEmbedding(image, mask))
        return;
    out->typeId = int(image->type_id());
    const std::size_t N = ImageDatasetOps::detail::blockSize<T>(image);
    const MaskVoxels<M> inside(mask);
    const Overlap o = overlapOf(image, mask);
    if (o.count == 0 || N == 0 || !inside.present())
        return;
    const std::size_t* id = image->dimensions();
    const std::size_t* md = mask->dimensions();
    const Voxels<T> voxels(image);
    report(progress, 0.0);
    double lo, hi;
    // An overlap of the whole image gives the range on the counting walk.
    const bool rangeOnWalk = countedType<T> && o.count == N;
    // Otherwise lo and hi remain unset until countOverlap has run; they must be filled before the
    // histogram.
    if (!rangeOnWalk)
        imageRange(voxels, N, lo, hi);
    report(progress, 0.1);
    const double F = double(o.count);
    // Maps the visited count onto progress 0.1 to 0.8, so half the overlap reports 0.45. Returning
    // false ends the walk.
    auto step = [&](std::uint64_t visited) {
        if (cancelled(progress))
            return false;
        report(progress, 0.1 + 0.7 * double(visited) / F);
        return true;
    };
    Sums s;
    double at, next;
    try {
        if constexpr (countedType<T>) {
            CountTally<T> tally;
            T walkLo, walkHi;
            if (!countOverlap(o, id, md, voxels, inside, tally, walkLo, walkHi, step))
                return;
            // The overlap was the whole image, so the range over all visited voxels equals the
            // image's range.
            if (rangeOnWalk) {
                lo = double(walkLo);
                hi = double(walkHi);
            }
            // If the counts cannot supply the sums, a second walk adds them in voxel order. Its
            // step always returns true, so the walk cannot end early and its result needs no
            // check.
            if (!sumsFromCounts(tally, s)) {
                s.S = s.Q = 0.0;
                walk(o, id, md, [&](std::size_t ii, std::size_t mi, std::size_t len) {
                    for (std::size_t x = 0; x < len; ++x)
                        if (inside(mi + x)) {
                            const double v = double(voxels[ii + x]);
                            s.S += v;
                            s.Q += v * v;
                        }
                }, [](std::uint64_t) { return true; });
            }
            report(progress, 0.8);
            countRanks(tally, medianRank(s.n), at, next);
            finishMoments(s, at, next, out);
            if (cancelled(progress))
                return;
            report(progress, 0.9);
            countHistogram(tally, lo, hi, out->histogram);
        } else {
            ValueTally<T> tally;
            // Makes room for the case that every overlap voxel is set, so a shortage of memory
            // shows here, before the walk begins.
            tally.values.reserve(std::size_t(o.count));
            // walk calls this on the current thread, row after row, so s and tally need no lock
            // and values are added in voxel order.
            auto gather = [&](std::size_t ii, std::size_t mi, std::size_t len) {
                for (std::size_t x = 0; x < len; ++x)
                    if (inside(mi + x))
                        addValue(voxels.data[ii + x], s, tally);
            };
            if (!walk(o, id, md, gather, step))
                return;
            report(progress, 0.8);
            tally.ranks(medianRank(s.n), at, next);
            finishMoments(s, at, next, out);
            if (cancelled(progress))
                return;
            report(progress, 0.9);
            tally.histogram(lo, hi, out->histogram);
        }
    } catch (const std::bad_alloc&) {
        return;  // no room for the value table: the record stays invalid
    }
    // Stored only after the last cancellation check, together with the flag that makes the record
    // usable.
    out->histogramMinimum = lo;
    out->histogramMaximum = hi;
    report(progress, 1.0);
    out->valid = true;
}

}  // namespace

// The dispatches are nested, giving measureSegmentT one instance per pair of image type and mask
// group. Reading signed and unsigned masks through one group type keeps the number of pairs down.
void measureSegment(const vorl::ImageDataset* dataset, const vorl::ImageDataset* mask,
                    IntensityMeasuringToolResult* out, ThreadSubProgress* progress)
{
    if (!out)
        return;
    out->valid = false;
    if (!dataset || !mask)
        return;
    ImageDatasetOps::visitVoxelType(int(dataset->type_id()), [&](auto image) {
        ImageDatasetOps::dispatchMaskKind(int(mask->type_id()), false, [&](auto group) {
            measureSegmentT<typename decltype(image)::type, typename decltype(group)::type>(dataset, mask, out,
                                                                                           progress);
            return true;
        });
    });
}

}  // namespace IntensityStatistics
