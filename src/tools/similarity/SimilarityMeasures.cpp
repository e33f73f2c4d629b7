/*
 * Compares two voxel masks by counting voxels set in neither, both or one of them, and by
 * measuring how far their borders lie apart, as a largest and as a mean distance. Typed masks are
 * first wrapped in small readers that reduce a voxel to set or not set, and the kernels are
 * templates over those readers. The distance kernels collect border voxels as points, build a
 * kd-tree over them and look up the nearest point for border voxels of the other mask.
 * Cancellation is polled along the way. The Hausdorff passes choose their progress stages through
 * the shared stageIndex, which is not reset here: the caller sets it to 0 before each comparison.
 */
#include "tools/similarity/SimilarityMeasures.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <type_traits>

#include <vtkKdTree.h>
#include <vtkPoints.h>
#include <vtkSmartPointer.h>

#include "core/Coordinates.h"
#include "dataset/PackedBits.h"
#include "dataset/TImageDataset.h"
#include "dataset/VoxelTypes.h"
#include "tasks/ThreadProgress.h"

namespace {

using vorl::detail::BitWord;
using vorl::detail::bitsPerWord;

// The element every type of one group is read as: signed and unsigned of
// one width only differ in what a non-zero pattern means, never in whether
// it is zero.
template <typename T>
struct GroupOf {
    using type = T;
};
// Folding signed into unsigned types leaves seven readers for the eleven voxel types instantiated
// at the end, so each kernel is compiled for 49 reader pairs instead of 121.
template <>
struct GroupOf<signed char> {
    using type = unsigned char;
};
template <>
struct GroupOf<short> {
    using type = unsigned short;
};
template <>
struct GroupOf<int> {
    using type = unsigned int;
};
template <>
struct GroupOf<long long> {
    using type = unsigned long long;
};

struct Extent {
    // Sizes along x, y and z; x runs fastest in storage, then y, then z.
    std::uint64_t dims[3] = {0, 0, 0};
    // Voxels held; 0 without storage. Never more than the dimensions give,
    // so a neighbour read stays inside the block.
    std::uint64_t count = 0;
};

template <typename G>
struct ValueReader : Extent {
    // Stays null when count is 0, so set() may be called only for i below count.
    const G* p = nullptr;
    // NaN compares unequal and so is set; -0.0 compares equal to zero.
    bool set(std::uint64_t i) const { return p[i] != G(0); }
};

struct BitReader : Extent {
    const BitWord* w = nullptr;
    // Voxel i is bit i % bitsPerWord, counted from the lowest, of word i / bitsPerWord. With words
    // of 64 bits, voxel 70 would be bit 6 of word 1.
    bool set(std::uint64_t i) const { return (w[i / bitsPerWord] >> (i % bitsPerWord)) & 1u; }
};

template <typename T>
Extent extentOf(const vorl::TImageDataset<T, 3>& mask)
{
    Extent e;
    for (int i = 0; i < 3; ++i)
        e.dims[i] = mask.extent[i];
    if (!mask.blocks.empty()) {
        const std::uint64_t held = mask.blocks.front().voxels.size();
        // Storage beyond the grid is ignored: a 4 x 4 x 4 mask whose block holds 70 voxels counts
        // 64. Only the first block is read.
        e.count = std::min<std::uint64_t>(held, e.dims[0] * e.dims[1] * e.dims[2]);
    }
    return e;
}

// Picks the reader at compile time, since bool masks are packed into bits and have no addressable
// elements; the return type therefore depends on T. The reader only borrows the voxel storage, so
// the mask must outlive it and must not be resized meanwhile.
template <typename T>
auto readerOf(const vorl::TImageDataset<T, 3>& mask)
{
    if constexpr (std::is_same<T, bool>::value) {
        BitReader r;
        // Fills only the Extent part of the reader; its data pointer is set separately, and only
        // when there are voxels to point to.
        static_cast<Extent&>(r) = extentOf(mask);
        if (r.count)
            r.w = vorl::detail::bitWords(mask.blocks.front().voxels);
        return r;
    } else {
        using G = typename GroupOf<T>::type;
        ValueReader<G> r;
        static_cast<Extent&>(r) = extentOf(mask);
        // Reading an integer through the unsigned type of the same width is permitted by the
        // aliasing rules. For the other types G is T itself and the cast changes nothing.
        if (r.count)
            r.p = reinterpret_cast<const G*>(mask.blocks.front().voxels.data());
        return r;
    }
}

// The border test of a set voxel at index i = x + dx (y + dy z): the outer
// layer first, so that no neighbour outside the grid is read.
template <typename R>
inline bool borderAt(const R& r, std::uint64_t x, std::uint64_t y, std::uint64_t z, std::uint64_t i)
{
    const std::uint64_t dx = r.dims[0], dy = r.dims[1], dz = r.dims[2];
    if (x == 0 || y == 0 || z == 0)
        return true;
    // A voxel inside the grid implies sizes of at least 1, so these subtractions cannot wrap below
    // zero.
    if (x == dx - 1 || y == dy - 1 || z == dz - 1)
        return true;
    // Only the six face neighbours count, not the diagonal ones. In a 5 x 4 x 3 grid, voxel (2, 1,
    // 1) has index 2 + 5 * (1 + 4 * 1) = 27, and its neighbours are 26 and 28, 22 and 32, 7 and
    // 47.
    const std::uint64_t row = dx, slice = dx * dy;
    return !r.set(i - 1) || !r.set(i + 1) || !r.set(i - row) || !r.set(i + row) || !r.set(i - slice) ||
           !r.set(i + slice);
}

// x, y, z of consecutive storage positions.
struct Cursor {
    std::uint64_t x = 0, y = 0, z = 0, dx = 1, dy = 1;
    // Sizes are raised to at least 1 because next() compares after incrementing: with a size of 0
    // the counter would never meet its limit and never wrap.
    explicit Cursor(const Extent& e) : dx(std::max<std::uint64_t>(1, e.dims[0])), dy(std::max<std::uint64_t>(1, e.dims[1])) {}
    void next()
    {
        // Counting along replaces two divisions per voxel, but it ties the cursor to the loop
        // index: it must advance once for every position, skipped ones included.
        if (++x == dx) {
            x = 0;
            if (++y == dy) {
                y = 0;
                ++z;
            }
        }
    }
};

struct Spacing {
    double s[3];
    explicit Spacing(const vorl::Coordinates<double>& c) : s{c[0], c[1], c[2]} {}
    // Index times spacing, without the origin or rotation of the grid. Distances are not affected
    // by that as long as both masks lie on the same grid.
    void point(const Cursor& c, double* p) const
    {
        p[0] = double(c.x) * s[0];
        p[1] = double(c.y) * s[1];
        p[2] = double(c.z) * s[2];
    }
};

// 1 in the lowest bit of every byte of w that is not zero, 0 elsewhere.
inline std::uint64_t nonZeroBytes(std::uint64_t w)
{
    // Each step folds the upper half of the remaining bits onto the lower half, and the constants
    // drop bits that would cross in from the neighbouring byte. A byte 0x80 becomes 0x88, then
    // 0xAA, then 0xFF, and its lowest bit ends up as 1; a zero byte stays 0.
    w |= (w >> 4) & 0x0F0F0F0F0F0F0F0Full;
    w |= (w >> 2) & 0x3333333333333333ull;
    w |= (w >> 1) & 0x5555555555555555ull;
    return w & 0x0101010101010101ull;
}

inline std::int64_t byteSum(std::uint64_t ones)
{
    // The multiplication gathers the sum of all eight bytes in the top byte, which the shift
    // brings down. With bytes of 0 or 1 the sum is at most 8, so nothing overflows.
    return std::int64_t((ones * 0x0101010101010101ull) >> 56);
}

// The set voxels of positions [start, end) of two masks: of a, of b, of both.
template <typename RA, typename RB>
inline void countRange(const RA& a, const RB& b, std::int64_t start, std::int64_t end, std::int64_t& na,
                       std::int64_t& nb, std::int64_t& nab)
{
    std::int64_t i = start;
    // Two byte masks, the masks the analysis compares: eight voxels a step.
    if constexpr (std::is_same<RA, ValueReader<unsigned char>>::value &&
                  std::is_same<RB, ValueReader<unsigned char>>::value) {
        for (; i + 8 <= end; i += 8) {
            std::uint64_t wa, wb;
            // memcpy reads eight bytes without requiring alignment. Byte order does not matter:
            // both words are loaded the same way, so their bytes pair up, and only totals are
            // taken from them.
            std::memcpy(&wa, a.p + i, 8);
            std::memcpy(&wb, b.p + i, 8);
            const std::uint64_t oa = nonZeroBytes(wa), ob = nonZeroBytes(wb);
            na += byteSum(oa);
            nb += byteSum(ob);
            nab += byteSum(oa & ob);
        }
    }
    // Takes the up to seven voxels left over by the word loop, or the whole range for any other
    // pair of readers.
    for (; i < end; ++i) {
        const bool sa = a.set(std::uint64_t(i));
        const bool sb = b.set(std::uint64_t(i));
        na += sa;
        nb += sb;
        nab += sa & sb;
    }
}

void report(ThreadSubProgress* stage, std::int64_t done, std::int64_t total)
{
    // Without a stage or with nothing to do there is no report, which also avoids dividing by
    // zero.
    if (stage && total > 0)
        stage->update(double(done) / double(total));
}

constexpr double notMeasured = std::numeric_limits<double>::quiet_NaN();

// vtkKdTree refuses more points than an int counts.
bool locatorCanHold(vtkPoints* points)
{
    // The margin of 8 leaves room for the corner points that locatorOver() adds, so this test
    // belongs before that call.
    return points->GetNumberOfPoints() < vtkIdType(INT_MAX) - 8;
}

// vtkKdTree gives wrong nearest points, and distances measured from a
// moved query, for queries outside the bounds of its points. Eight far
// corners make its bounds hold the whole grid of both masks; they lie
// farther from every grid point than any two grid points lie apart, so no
// query ever finds one.
vtkSmartPointer<vtkKdTree> locatorOver(vtkPoints* points, const Extent& a, const Extent& b, const Spacing& s)
{
    double lo[3], hi[3], diagonal2 = 0.0;
    for (int i = 0; i < 3; ++i) {
        // Steps between the first and last voxel of the larger grid, so 11 voxels at spacing 0.5
        // span 5.0 and a single voxel spans 0. Taking the maximum with 1 first keeps the unsigned
        // subtraction from wrapping.
        const std::uint64_t cells = std::max<std::uint64_t>(1, std::max(a.dims[i], b.dims[i])) - 1;
        const double span = double(cells) * s.s[i];
        // The minimum and maximum with 0 keep lo below hi even for a negative spacing.
        lo[i] = std::min(0.0, span);
        hi[i] = std::max(0.0, span);
        diagonal2 += (hi[i] - lo[i]) * (hi[i] - lo[i]);
    }
    // With spans of 3, 4 and 0 the diagonal is 5 and the offset 6: each corner is then at least 6
    // away from any grid point, while two grid points are at most 5 apart.
    const double far = std::sqrt(diagonal2) + 1.0;
    // The three bits of k choose the high or low side of x, y and z; k = 5 is high x, low y, high
    // z. The corners are appended to the caller's own points, so a caller that needs the number of
    // border points must read it before this call.
    for (int k = 0; k < 8; ++k)
        points->InsertNextPoint((k & 1) ? hi[0] + far : lo[0] - far, (k & 2) ? hi[1] + far : lo[1] - far,
                                (k & 4) ? hi[2] + far : lo[2] - far);
    auto locator = vtkSmartPointer<vtkKdTree>::New();
    locator->BuildLocatorFromPoints(points);
    return locator;
}

}  // namespace

SimilarityMeasures::SimilarityMeasures(ThreadProgress* progress) : progress(progress)
{
    // Eight bounds delimit seven stages: stage 0 for the voxel counts takes 0.09 of the progress
    // and the other six take 0.15 each. Stages 1 to 4 serve the two directed Hausdorff passes, 5
    // and 6 the border distance.
    static const double bounds[8] = {0.0, 0.09, 0.24, 0.39, 0.54, 0.69, 0.84, 0.99};
    for (int i = 0; i < 7; ++i)
        stageProgress[i] = ThreadProgress::createSubProgressOf(this->progress, bounds[i], bounds[i + 1]);
}

void SimilarityMeasures::reportCancelled()
{
    ThreadProgress::updateOf(progress, 1.0);
}

template <typename RA, typename RB>
void SimilarityMeasures::countGroups(const RA& a, const RB& b, std::int64_t* counts)
{
    // counts: neither, both, first only, second only.
    const std::int64_t total = std::int64_t(a.count) + std::int64_t(b.count);
    // Voxels are compared by storage position, so the walk ends with the shorter mask.
    const std::int64_t n = std::int64_t(std::min(a.count, b.count));
    std::int64_t counter = 0;
    // Blocks of one report interval: a cancel seen at a block's start stops
    // the walk exactly where the per-pair test would after a report.
    for (std::int64_t start = 0; start < n; start += classCountInterval) {
        // A cancelled walk leaves the sums of the blocks finished so far in counts.
        if (cancelled())
            return;
        const std::int64_t end = std::min(n, start + classCountInterval);
        std::int64_t na = 0, nb = 0, nab = 0;
        countRange(a, b, start, end, na, nb, nab);
        // Voxels set in both masks are subtracted twice, hence the added nab. For 10 positions
        // with na = 4, nb = 5 and nab = 3 this gives 4 in neither, 3 in both, 1 in the first only
        // and 2 in the second only, 10 in total.
        counts[0] += (end - start) - na - nb + nab;
        counts[1] += nab;
        counts[2] += na - nab;
        counts[3] += nb - nab;
        counter += 2 * (end - start);
        // Holds after full blocks only; a shorter last block is not reported.
        if (counter % (2 * classCountInterval) == 0)
            report(stageProgress[0], counter, total);
    }
}

template <typename T1, typename T2>
void SimilarityMeasures::countVoxelClasses(const vorl::TImageDataset<T1, 3>& first,
                                           const vorl::TImageDataset<T2, 3>& second, std::int64_t* neitherCount,
                                           std::int64_t* bothCount, std::int64_t* firstOnlyCount,
                                           std::int64_t* secondOnlyCount)
{
    // Cancelled before the start, the function leaves the four outputs unwritten, so callers must
    // initialise them. Cancelled during the walk, it writes partial counts, and only the cancel
    // flag tells them from complete ones.
    if (cancelled()) {
        reportCancelled();
        return;
    }
    std::int64_t counts[4] = {0, 0, 0, 0};
    countGroups(readerOf(first), readerOf(second), counts);
    *neitherCount = counts[0];
    *bothCount = counts[1];
    *firstOnlyCount = counts[2];
    *secondOnlyCount = counts[3];
    if (cancelled())
        reportCancelled();
}

// One direction of the Hausdorff distance: for each border voxel of the measured mask it finds the
// nearest border voxel of the reference, and it returns the largest of these distances. The
// directions differ: with measured borders at 0 and 10 and a reference border at 0 the result is
// 10, with the roles swapped it is 0. A cancelled run returns 0.0, which only the cancel flag
// distinguishes from a match.
template <typename RA, typename RB>
double SimilarityMeasures::directedGroups(const RA& reference, const RB& measured,
                                          const vorl::Coordinates<double>& spacing)
{
    if (cancelled()) {
        reportCancelled();
        return 0.0;
    }
    const Spacing s(spacing);
    // A pass uses the two stages after stageIndex and then advances it by two, so the first pass
    // reports to stages 1 and 2 and the second to 3 and 4. Beyond the last stage the pointers are
    // null and report() does nothing.
    const bool stagesFit = stageIndex >= 0 && stageIndex + 2 <= 6;
    ThreadSubProgress* collectStage = stagesFit ? stageProgress[stageIndex + 1] : nullptr;
    ThreadSubProgress* queryStage = stagesFit ? stageProgress[stageIndex + 2] : nullptr;
    const std::int64_t na = std::int64_t(reference.count), nb = std::int64_t(measured.count);
    if (nb == 0) {
        // Advanced on the early return too, so that the next pass still gets its own stages.
        stageIndex += 2;
        return 0.0;
    }

    auto points = vtkSmartPointer<vtkPoints>::New();
    double p[3];
    {
        Cursor c(reference);
        for (std::int64_t start = 0; start < na; start += hausdorffInterval) {
            const std::int64_t end = std::min(na, start + hausdorffInterval);
            // The cursor moves in the loop header so that the continue below cannot leave it
            // behind the index.
            for (std::int64_t i = start; i < end; ++i, c.next()) {
                if (!reference.set(std::uint64_t(i)) || !borderAt(reference, c.x, c.y, c.z, std::uint64_t(i)))
                    continue;
                s.point(c, p);
                points->InsertNextPoint(p);
                if (cancelled())
                    break;
            }
            if (end % hausdorffInterval == 0)
                report(collectStage, end, na);
            // Also between border voxels, so that a cancel stops the walk soon.
            if (cancelled()) {
                reportCancelled();
                return 0.0;
            }
        }
    }
    // Read before locatorOver() appends its corners, after which the point count is never zero.
    const bool empty = points->GetNumberOfPoints() == 0;
    if (!locatorCanHold(points)) {
        stageIndex += 2;
        return notMeasured;
    }
    vtkSmartPointer<vtkKdTree> locator;
    if (!empty)
        locator = locatorOver(points, reference, measured, s);

    double result = 0.0;
    bool measuredBorder = false;
    Cursor c(measured);
    for (std::int64_t start = 0; start < nb; start += hausdorffInterval) {
        const std::int64_t end = std::min(nb, start + hausdorffInterval);
        for (std::int64_t i = start; i < end; ++i, c.next()) {
            if (!measured.set(std::uint64_t(i)) || !borderAt(measured, c.x, c.y, c.z, std::uint64_t(i)))
                continue;
            measuredBorder = true;
            // Nothing to measure against: an empty locator would only log an
            // error per query.
            if (empty)
                break;
            s.point(c, p);
            double dist2 = 0.0;
            // dist2 receives the squared distance, hence the root taken below.
            locator->FindClosestPoint(p[0], p[1], p[2], dist2);
            result = std::max(result, std::sqrt(dist2));
            if (cancelled())
                break;
        }
        if (end % hausdorffInterval == 0)
            report(queryStage, end, nb);
        if (cancelled()) {
            reportCancelled();
            return 0.0;
        }
        // The break in the inner loop left only the current block; this one ends the whole walk.
        if (empty && measuredBorder)
            break;
    }
    stageIndex += 2;
    // A border against no border at all has no distance: not a perfect match.
    return empty && measuredBorder ? notMeasured : result;
}

template <typename TA, typename TB>
double SimilarityMeasures::directedHausdorffDistanceT(const vorl::TImageDataset<TA, 3>& reference,
                                                      const vorl::TImageDataset<TB, 3>& measured,
                                                      const vorl::Coordinates<double>& spacing)
{
    return directedGroups(readerOf(reference), readerOf(measured), spacing);
}

double SimilarityMeasures::directedHausdorffDistance(const vorl::ImageDataset& reference,
                                                     const vorl::ImageDataset& measured,
                                                     const vorl::Coordinates<double>& spacing)
{
    double result = 0.0;
    vorl::dispatchTypeId<vorl::VoxelTypes>(reference.type_id(), [&](auto referenceTag) {
        using TA = typename decltype(referenceTag)::type;
        vorl::dispatchTypeId<vorl::VoxelTypes>(measured.type_id(), [&](auto measuredTag) {
            using TB = typename decltype(measuredTag)::type;
            // These casts are valid only because the type ids name the real voxel types. The
            // number of dimensions is not tested here, so both masks must be three-dimensional.
            result = directedHausdorffDistanceT(static_cast<const vorl::TImageDataset<TA, 3>&>(reference),
                                                static_cast<const vorl::TImageDataset<TB, 3>&>(measured), spacing);
        });
    });
    return result;
}

double SimilarityMeasures::hausdorffDistance(const vorl::ImageDataset& first, const vorl::ImageDataset& second,
                                             const vorl::Coordinates<double>& spacing)
{
    // The symmetric distance is the larger of the two directed ones. They run one after the other,
    // since both use and advance stageIndex.
    const double d1 = directedHausdorffDistance(second, first, spacing);
    const double d2 = directedHausdorffDistance(first, second, spacing);
    // NaN needs its own test because comparisons with it are false: with d1 NaN and d2 = 3, the
    // last line would return 3 and hide the missing measurement.
    if (std::isnan(d1) || std::isnan(d2))
        return notMeasured;
    return d1 > d2 ? d1 : d2;
}

// Mean border distance in both directions at once: a first pass collects the border points of both
// masks, a second sums the distance from each border voxel to the nearest one of the other mask.
// With borders at 0 and 10 in a and at 0 in b the distances are 0, 10 and 0, so the result is 10 /
// 3.
template <typename RA, typename RB>
double SimilarityMeasures::borderGroups(const RA& a, const RB& b, const vorl::Coordinates<double>& spacing)
{
    const std::int64_t total = std::int64_t(a.count) + std::int64_t(b.count);
    if (cancelled()) {
        reportCancelled();
        return 0.0;
    }
    const Spacing s(spacing);
    const std::int64_t n = std::int64_t(std::min(a.count, b.count));
    auto pointsA = vtkSmartPointer<vtkPoints>::New();
    auto pointsB = vtkSmartPointer<vtkPoints>::New();
    double p[3];

    // Both passes walk the two masks in lockstep, each position's voxel
    // coordinates taken from its own mask's dimensions.
    auto walk = [&](ThreadSubProgress* stage, auto&& visit) {
        // Fresh cursors on each call let the second pass start again at the first voxel.
        Cursor ca(a), cb(b);
        std::int64_t counter = 0;
        for (std::int64_t start = 0; start < n; start += borderInterval) {
            const std::int64_t end = std::min(n, start + borderInterval);
            for (std::int64_t i = start; i < end; ++i, ca.next(), cb.next()) {
                const bool borderA = a.set(std::uint64_t(i)) && borderAt(a, ca.x, ca.y, ca.z, std::uint64_t(i));
                const bool borderB = b.set(std::uint64_t(i)) && borderAt(b, cb.x, cb.y, cb.z, std::uint64_t(i));
                // Positions without a border voxel in either mask are skipped; a visitor that
                // returns false ends the walk, and the caller sees that as false too.
                if ((borderA || borderB) && !visit(borderA, ca, borderB, cb))
                    return false;
            }
            counter += 2 * (end - start);
            if (counter % (2 * borderInterval) == 0)
                report(stage, counter, total);
            if (cancelled())
                return false;
        }
        return true;
    };

    // The stages are fixed here, so this kernel neither reads nor moves stageIndex.
    const bool collected = walk(stageProgress[5], [&](bool borderA, const Cursor& ca, bool borderB, const Cursor& cb) {
        if (borderA) {
            s.point(ca, p);
            pointsA->InsertNextPoint(p);
        }
        if (borderB) {
            s.point(cb, p);
            pointsB->InsertNextPoint(p);
        }
        return !cancelled();
    });
    if (!collected || cancelled()) {
        reportCancelled();
        return 0.0;
    }
    // One mask without a border: no distance to average (it would read 0,
    // a perfect match); both without one give 0/0 all the same.
    if (pointsA->GetNumberOfPoints() == 0 || pointsB->GetNumberOfPoints() == 0 || !locatorCanHold(pointsA) ||
        !locatorCanHold(pointsB))
        return notMeasured;
    // Both locators get the extents of both masks because each is queried with points of the other
    // one.
    auto locatorA = locatorOver(pointsA, a, b, s);
    auto locatorB = locatorOver(pointsB, a, b, s);

    double sum = 0.0;
    std::int64_t count = 0;
    const bool measured = walk(stageProgress[6], [&](bool borderA, const Cursor& ca, bool borderB, const Cursor& cb) {
        double dist2 = 0.0;
        if (borderA) {
            s.point(ca, p);
            // The lookup crosses over: border voxels of a are searched in the locator of b, and
            // those of b in the locator of a.
            locatorB->FindClosestPoint(p[0], p[1], p[2], dist2);
            sum += std::sqrt(dist2);
            ++count;
        }
        if (borderB) {
            dist2 = 0.0;
            s.point(cb, p);
            locatorA->FindClosestPoint(p[0], p[1], p[2], dist2);
            sum += std::sqrt(dist2);
            ++count;
        }
        return true;
    });
    // Stopping the measuring pass too keeps a closing tool from waiting on it.
    if (!measured) {
        reportCancelled();
        return 0.0;
    }
    // count cannot be 0 here: both point sets were found non-empty, and a completed second pass
    // visits the same border voxels again.
    return sum / double(count);
}

template <typename T1, typename T2>
double SimilarityMeasures::borderDistance(const vorl::TImageDataset<T1, 3>& first,
                                          const vorl::TImageDataset<T2, 3>& second,
                                          const vorl::Coordinates<double>& spacing)
{
    return borderGroups(readerOf(first), readerOf(second), spacing);
}

template <typename T>
bool SimilarityMeasures::isBorderVoxel(const vorl::TImageDataset<T, 3>& mask, std::uint64_t x, std::uint64_t y,
                                       std::uint64_t z)
{
    const auto r = readerOf(mask);
    // Neither the voxel's own value nor the range of x, y and z is tested, so the caller must pass
    // a set voxel inside the grid.
    return borderAt(r, x, y, z, x + r.dims[0] * (y + r.dims[1] * z));
}

// The template bodies are in this source file, so other files can link only against the
// combinations instantiated here. A new voxel type needs its own row below and a pair line in the
// row macro.
#define QV_SIMILARITY_PAIR(T1, T2)                                                                                    \
    template void SimilarityMeasures::countVoxelClasses<T1, T2>(                                                      \
        const vorl::TImageDataset<T1, 3>&, const vorl::TImageDataset<T2, 3>&, std::int64_t*, std::int64_t*,           \
        std::int64_t*, std::int64_t*);                                                                                \
    template double SimilarityMeasures::directedHausdorffDistanceT<T1, T2>(                                           \
        const vorl::TImageDataset<T1, 3>&, const vorl::TImageDataset<T2, 3>&, const vorl::Coordinates<double>&);     \
    template double SimilarityMeasures::borderDistance<T1, T2>(const vorl::TImageDataset<T1, 3>&,                    \
                                                               const vorl::TImageDataset<T2, 3>&,                    \
                                                               const vorl::Coordinates<double>&);
// isBorderVoxel depends on one type only and so stands in the row; in the pair macro it would be
// instantiated eleven times for the same type.
#define QV_SIMILARITY_ROW(T1)                                                                                         \
    template bool SimilarityMeasures::isBorderVoxel<T1>(const vorl::TImageDataset<T1, 3>&, std::uint64_t,             \
                                                        std::uint64_t, std::uint64_t);                                \
    QV_SIMILARITY_PAIR(T1, bool)                                                                                      \
    QV_SIMILARITY_PAIR(T1, signed char)                                                                               \
    QV_SIMILARITY_PAIR(T1, unsigned char)                                                                             \
    QV_SIMILARITY_PAIR(T1, short)                                                                                     \
    QV_SIMILARITY_PAIR(T1, unsigned short)                                                                            \
    QV_SIMILARITY_PAIR(T1, int)                                                                                       \
    QV_SIMILARITY_PAIR(T1, unsigned int)                                                                              \
    QV_SIMILARITY_PAIR(T1, long long)                                                                                 \
    QV_SIMILARITY_PAIR(T1, unsigned long long)                                                                        \
    QV_SIMILARITY_PAIR(T1, float)                                                                                     \
    QV_SIMILARITY_PAIR(T1, double)

// Eleven rows of eleven pairs cover all 121 combinations, which the nested type dispatch above can
// ask for.
QV_SIMILARITY_ROW(bool)
QV_SIMILARITY_ROW(signed char)
QV_SIMILARITY_ROW(unsigned char)
QV_SIMILARITY_ROW(short)
QV_SIMILARITY_ROW(unsigned short)
QV_SIMILARITY_ROW(int)
QV_SIMILARITY_ROW(unsigned int)
QV_SIMILARITY_ROW(long long)
QV_SIMILARITY_ROW(unsigned long long)
QV_SIMILARITY_ROW(float)
QV_SIMILARITY_ROW(double)
