// Statistics, kernel correlation, interpolated reads and world boxes of
// Dataset.
#include <cmath>
#include <memory>
#include <set>
#include <type_traits>

#include "core/Mathematics.h"
#include "dataset/ArrayElementLoop.h"
#include "dataset/Dataset.h"

namespace vorl {

namespace {
// Used by vectorSimilarityElement to scale an angle from 0..pi to 0..1.
const double pi = 3.141592653589793;
}

// Finds both extremes in one pass and marks the cache valid, so the two getters scan again only
// after something has cleared minMaxCacheValid. A dataset without data gets 0 for both.
void Dataset::updateMinimumAndMaximumValue()
{
    cachedMinimum = 0.0;
    cachedMaximum = 0.0;
    announceAccessToFullDataset();
    if (ArrayDatasetMemory* array = directArrayMemory()) {
        detail::withTypedBlock(*array, [this](auto tag, const unsigned char* data, std::uint64_t n) {
            using S = typename decltype(tag)::storage;
            if constexpr (std::is_integral<S>::value) {
                // Integers are totally ordered and convert to double
                // monotonically: a branch-free scan in the stored type.
                S lo = detail::loadAt<S>(data, 0);
                S hi = lo;
                for (std::uint64_t i = 1; i < n; ++i) {
                    const S v = detail::loadAt<S>(data, i);
                    lo = v < lo ? v : lo;
                    hi = v > hi ? v : hi;
                }
                cachedMinimum = convertStoredValue<double>(lo);
                cachedMaximum = convertStoredValue<double>(hi);
            } else {
                // Floating point keeps the element-wise order, which decides
                // what a NaN does.
                double lo = convertStoredValue<double>(detail::loadAt<S>(data, 0));
                // A NaN in element 0 stays in both extremes, since comparisons with it are false.
                // A NaN further on is passed over for the same reason. Changing the comparisons or
                // their order would change these results.
                double hi = lo;
                for (std::uint64_t i = 1; i < n; ++i) {
                    const double v = convertStoredValue<double>(detail::loadAt<S>(data, i));
                    if (v < lo)
                        lo = v;
                    else if (v > hi)
                        hi = v;
                }
                cachedMinimum = lo;
                cachedMaximum = hi;
            }
        });
    } else if (hasData()) {
        bool first = true;
        for (DatasetCoordinatesIterator it = memory->getStartCoordinatesIterator(); it.valid;
             memory->incrementCoordinatesIterator(it)) {
            getElementByBuffer(it, elementReadBuffer);
            const double v = DatasetMemory::getBufferValue<double>(elementReadBuffer, elementType);
            // The first value seeds both extremes, so a dataset holding only 5 and 9 reports the
            // minimum 5 and not the initial 0.
            if (first) {
                cachedMinimum = cachedMaximum = v;
                first = false;
            } else if (v < cachedMinimum) {
                cachedMinimum = v;
            } else if (v > cachedMaximum) {
                cachedMaximum = v;
            }
        }
    }
    // Set last, after both extremes are final, and also for a dataset without data, which is then
    // not examined again on the next call.
    minMaxCacheValid = true;
}

double Dataset::getMinimumValue()
{
    // The scan is lazy and fills both extremes, so asking for the minimum and then the maximum
    // costs one pass as long as the cache stays valid in between.
    if (!minMaxCacheValid)
        updateMinimumAndMaximumValue();
    return cachedMinimum;
}

double Dataset::getMaximumValue()
{
    if (!minMaxCacheValid)
        updateMinimumAndMaximumValue();
    return cachedMaximum;
}

namespace {
// Smallest (wantMaximum false) or largest value over the box, 0 for none.
template <typename Read>
double extremeOver(DatasetMemory* memory, const DatasetBoundingBox& box, bool wantMaximum,
                   Read read)
{
    double result = 0.0;
    bool first = true;
    for (DatasetCoordinatesIterator it = memory->getStartCoordinatesIterator(box); it.valid;
         memory->incrementCoordinatesIterator(box, it)) {
        const double v = read(it);
        // The first value is taken whatever it is, so the initial 0 never competes with real
        // values. If that value is a NaN, later comparisons are false and it remains the result.
        if (first || (wantMaximum ? v > result : v < result))
            result = v;
        first = false;
    }
    return result;
}
}  // namespace

// Scans the fitted box on each call; the cached extremes cover the whole dataset and are neither
// used nor changed here.
double Dataset::getMinimumValue(const DatasetBoundingBox& box)
{
    const DatasetBoundingBox b = fitBoxToInterior(box);
    announceAccess(b);
    return extremeOver(memory, b, false, [this](const DatasetCoordinatesIterator& it) {
        getElementByBuffer(it, elementReadBuffer);
        return DatasetMemory::getBufferValue<double>(elementReadBuffer, elementType);
    });
}

double Dataset::getMaximumValue(const DatasetBoundingBox& box)
{
    const DatasetBoundingBox b = fitBoxToInterior(box);
    announceAccess(b);
    return extremeOver(memory, b, true, [this](const DatasetCoordinatesIterator& it) {
        getElementByBuffer(it, elementReadBuffer);
        return DatasetMemory::getBufferValue<double>(elementReadBuffer, elementType);
    });
}

double Dataset::getAverageValue()
{
    const std::uint64_t count = getElementCount();
    // Without elements there is nothing to divide by, so the mean is defined as 0.
    if (count < 1)
        return 0.0;
    announceAccessToFullDataset();
    double sum = 0.0;
    if (ArrayDatasetMemory* array = directArrayMemory()) {
        detail::withTypedBlock(*array, [&sum](auto tag, const unsigned char* data, std::uint64_t n) {
            using S = typename decltype(tag)::storage;
            // Sums in double whatever the stored type, so small integer types do not overflow. A
            // single NaN element makes the whole mean NaN.
            for (std::uint64_t i = 0; i < n; ++i)
                sum += convertStoredValue<double>(detail::loadAt<S>(data, i));
        });
        return sum / static_cast<double>(count);
    }
    for (DatasetCoordinatesIterator it = memory->getStartCoordinatesIterator(); it.valid;
         memory->incrementCoordinatesIterator(it)) {
        getElementByBuffer(it, elementReadBuffer);
        sum += DatasetMemory::getBufferValue<double>(elementReadBuffer, elementType);
    }
    return sum / static_cast<double>(count);
}

// The mean over the voxels of the box that lie inside the dataset; 0 when
// none does. Voxels outside do not count, so a box reaching past the border
// is not diluted and a box wholly outside does not average border voxels.
double Dataset::getAverageValue(const DatasetBoundingBox& box)
{
    // Intersected instead of fitted as in getMinimumValue, so that the divisor counts just the
    // voxels that are summed. For a box -2..1 on an axis of size 10, voxels 0 and 1 count and the
    // divisor on that axis is 2.
    const DatasetBoundingBox inside = box.intersection(getVoxelBoundingBox());
    const std::int64_t count = getBoxVoxelCount(inside);
    if (count < 1 || !hasData())
        return 0.0;
    announceAccess(inside);
    double sum = 0.0;
    for (DatasetCoordinatesIterator it = memory->getStartCoordinatesIterator(inside); it.valid;
         memory->incrementCoordinatesIterator(inside, it)) {
        getElementByBuffer(it, elementReadBuffer);
        sum += DatasetMemory::getBufferValue<double>(elementReadBuffer, elementType);
    }
    return sum / static_cast<double>(count);
}

std::int64_t Dataset::getBoxVoxelCount(const DatasetBoundingBox& box) const
{
    std::int64_t n = 1;
    for (int i = 0; i < 5; ++i) {
        // An inverted axis holds no voxel. Testing it first also keeps e at 1 or more, which the
        // division below needs.
        if (box.upper[i] < box.lower[i])
            return 0;
        // Widened to 64 bits before subtracting, because the full int range has 2^32 entries and
        // would overflow an int.
        const std::int64_t e = static_cast<std::int64_t>(box.upper[i]) - box.lower[i] + 1;
        // Tests by division before multiplying, as signed overflow is undefined. Two axes of 2^32
        // entries each would give 2^64, so the count is capped at INT64_MAX.
        if (n > INT64_MAX / e)
            return INT64_MAX;
        n *= e;
    }
    return n;
}

// Counts the elements in minimum..maximum, both limits included, or those not in it when outside
// is true. With values 1, 2, 4, 5 and the range 2..4, two are inside and two outside.
std::uint64_t Dataset::getVoxelCountInValueRange(double minimum, double maximum, bool outside)
{
    announceAccessToFullDataset();
    if (!hasData())
        return 0;
    std::uint64_t n = 0;
    if (ArrayDatasetMemory* array = directArrayMemory()) {
        detail::withTypedBlock(*array, [&](auto tag, const unsigned char* data, std::uint64_t count) {
            using S = typename decltype(tag)::storage;
            for (std::uint64_t i = 0; i < count; ++i) {
                const double v = convertStoredValue<double>(detail::loadAt<S>(data, i));
                // Comparing with outside flips the test without a second loop. A NaN element fails
                // the range test, so it counts as outside.
                n += ((minimum <= v && v <= maximum) != outside) ? 1 : 0;
            }
        });
        return n;
    }
    for (DatasetCoordinatesIterator it = memory->getStartCoordinatesIterator(); it.valid;
         memory->incrementCoordinatesIterator(it)) {
        getElementByBuffer(it, elementReadBuffer);
        const double v = DatasetMemory::getBufferValue<double>(elementReadBuffer, elementType);
        if ((minimum <= v && v <= maximum) != outside)
            ++n;
    }
    return n;
}

std::uint64_t Dataset::getVoxelCountInValueRange(const DatasetBoundingBox& box, double minimum,
                                                 double maximum, bool outside)
{
    // The box is fitted, not intersected, so counts refer to the voxels of the fitted box, which
    // may differ from those of the box passed in.
    const DatasetBoundingBox b = fitBoxToInterior(box);
    announceAccess(b);
    if (!hasData())
        return 0;
    std::uint64_t n = 0;
    for (DatasetCoordinatesIterator it = memory->getStartCoordinatesIterator(b); it.valid;
         memory->incrementCoordinatesIterator(b, it)) {
        getElementByBuffer(it, elementReadBuffer);
        const double v = DatasetMemory::getBufferValue<double>(elementReadBuffer, elementType);
        if ((minimum <= v && v <= maximum) != outside)
            ++n;
    }
    return n;
}

// Candidates and found points are compared in world space, so the minimum
// distance is a world distance whatever the spacing and origin.
std::list<Vector3D> Dataset::getMaximumValueWorldCoordinatesList(int count,
                                                                 double minimumDistance, int t)
{
    std::list<Vector3D> result;
    // A distance of 0 or less becomes a tiny positive one, so that the proximity test still has a
    // radius around the points already found.
    if (minimumDistance <= 0.0)
        minimumDistance = 0.0000001;
    if (!hasData() || t < 0 || t >= size[3])
        return result;
    std::set<Vector> found;
    // The search covers one time step and fifth index 0; other fifth-index entries are not looked
    // at.
    const DatasetBoundingBox box(DatasetCoordinates(0, 0, 0, t, 0),
                                 DatasetCoordinates(size[0] - 1, size[1] - 1, size[2] - 1, t, 0));
    // Each pass scans the whole space again and appends one point, so the cost grows with count
    // times the number of voxels. A count of 0 or less gives an empty list.
    for (int pass = 0; pass < count; ++pass) {
        announceAccess(box);
        DatasetCoordinates c(0, 0, 0, t, 0);
        DatasetCoordinates best = c;
        double bestValue = 0.0;
        bool first = true;
        for (c[2] = 0; c[2] < size[2]; ++c[2])
            for (c[1] = 0; c[1] < size[1]; ++c[1])
                for (c[0] = 0; c[0] < size[0]; ++c[0]) {
                    getElementByBuffer(c, elementReadBuffer);
                    const double v =
                        DatasetMemory::getBufferValue<double>(elementReadBuffer, elementType);
                    if (first) {
                        best = c;
                        bestValue = v;
                        first = false;
                    } else if (v > bestValue &&
                               !Mathematics::pointTooCloseToPoints(
                                   Vector3D(worldEmbedding.voxelToWorld(c)), found,
                                   minimumDistance)) {
                        best = c;
                        bestValue = v;
                    }
                }
        const Vector3D w(worldEmbedding.voxelToWorld(best));
        result.push_back(w);
        // Kept besides the result list because pointTooCloseToPoints takes the found points as a
        // set of Vector.
        found.insert(Vector(3, w));
    }
    return result;
}

// The window of the kernel must lie inside the dataset in all five axes.
bool Dataset::kernelSums(const DatasetCoordinates& position, Dataset* kernel,
                         const DatasetCoordinates& centre, double& s, double& q)
{
    s = 0.0;
    q = 0.0;
    if (!kernel)
        return false;
    const DatasetCoordinates offset = position - centre;
    const DatasetCoordinates k = kernel->size;
    // For an axis of size 7, a kernel of 3 and centre 1, position 5 gives offset 4 and 4 + 3 = 7,
    // which fits; position 6 gives 8 and is refused. The sum is taken in 64 bits so that it cannot
    // wrap.
    for (int i = 0; i < 5; ++i)
        if (offset[i] < 0 || static_cast<std::int64_t>(offset[i]) + k[i] > size[i])
            return false;
    kernel->announceAccessToFullDataset();
    if (!kernel->hasData())
        return true;
    for (DatasetCoordinatesIterator it = kernel->memory->getStartCoordinatesIterator(); it.valid;
         kernel->memory->incrementCoordinatesIterator(it)) {
        kernel->getElementByBuffer(it, kernel->elementReadBuffer);
        // The kernel value must be held in kv before the dataset is read: correlate may be called
        // with this dataset as its own kernel, and both reads then share one elementReadBuffer.
        const double kv =
            DatasetMemory::getBufferValue<double>(kernel->elementReadBuffer, kernel->elementType);
        getElementByBuffer(offset + it.coordinates, elementReadBuffer);
        const double dv = DatasetMemory::getBufferValue<double>(elementReadBuffer, elementType);
        s += kv * dv;
        q += dv * dv;
    }
    return true;
}

// The plain sum of products, neither normalised nor mirrored: kernel voxel i meets data voxel
// offset + i.
double Dataset::correlatedElement(const DatasetCoordinates& position, Dataset* kernel,
                                  const DatasetCoordinates& centre, double outsideValue)
{
    double s, q;
    return kernelSums(position, kernel, centre, s, q) ? s : outsideValue;
}

// Expects a kernel of length 1, as cosSimilarity prepares it; s divided by the window's length is
// then the cosine between the two. It is mapped from -1..1 to 0..1, so opposite vectors give 0,
// perpendicular ones 0.5 and parallel ones 1.
double Dataset::cosSimilarityElement(const DatasetCoordinates& position, Dataset* kernel,
                                     const DatasetCoordinates& centre, double outsideValue)
{
    double s, q;
    if (!kernelSums(position, kernel, centre, s, q))
        return outsideValue;
    // q is the squared length of the window. Near zero the quotient below would be meaningless, so
    // such a window scores 0, not outsideValue.
    if (Mathematics::areSimilarWithTolerance(q, 0.0, 0.0000001))
        return 0.0;
    return (s / std::sqrt(q) + 1.0) * 0.5;
}

double Dataset::vectorSimilarityElement(const DatasetCoordinates& position, Dataset* kernel,
                                        const DatasetCoordinates& centre, double outsideValue)
{
    double s, q;
    if (!kernelSums(position, kernel, centre, s, q))
        return outsideValue;
    // A window of zeros has no direction. It yields outsideValue, unlike in cosSimilarityElement,
    // and just for an exact 0.
    if (q == 0.0)
        return outsideValue;
    return (pi - std::acos(s / std::sqrt(q))) / pi;
}

// Calls element for each voxel of a new dataset with this one's size, element type and embedding.
// Scores are stored in that element type, so its range and precision limit the result. The caller
// owns the returned dataset and must delete it.
template <typename F>
Dataset* Dataset::mapWithKernel(Dataset* kernel, F element)
{
    auto* result = new Dataset(true);
    result->initializeDataset(size, elementType, worldEmbedding);
    // Announced once for the whole dataset, because element goes on to read its voxels one at a
    // time without announcing them.
    announceAccessToFullDataset();
    result->announceAccessToFullDataset();
    if (result->hasData()) {
        for (DatasetCoordinatesIterator it = result->memory->getStartCoordinatesIterator();
             it.valid; result->memory->incrementCoordinatesIterator(it))
            result->setElement<double>(it, element(it.coordinates));
    }
    return result;
}

// Uses the kernel as it is. With a null kernel kernelSums fails at each position, so the result is
// filled with outsideValue.
Dataset* Dataset::correlate(Dataset* kernel, const DatasetCoordinates& centre, double outsideValue)
{
    return mapWithKernel(kernel, [&](const DatasetCoordinates& p) {
        return correlatedElement(p, kernel, centre, outsideValue);
    });
}

Dataset* Dataset::cosSimilarity(Dataset* kernel, const DatasetCoordinates& centre,
                                double outsideValue)
{
    // Normalises a local copy so that the caller's kernel is not modified. A kernel of zeros keeps
    // its zeros; s is then 0, and windows with nonzero data score 0.5.
    Dataset unit(true);
    unit.copyFrom(kernel);
    unit.normalizeVectorLength();
    // unit exists even for a null kernel, so the null must be passed on explicitly; kernelSums
    // then reports failure and outsideValue is stored.
    Dataset* k = kernel ? &unit : nullptr;
    return mapWithKernel(k, [&](const DatasetCoordinates& p) {
        return cosSimilarityElement(p, k, centre, outsideValue);
    });
}

Dataset* Dataset::vectorSimilarity(Dataset* kernel, const DatasetCoordinates& centre,
                                   double outsideValue)
{
    // The same preparation as in cosSimilarity, since vectorSimilarityElement relies on unit
    // length too. A kernel of zeros again scores 0.5, as acos(0) is half of pi.
    Dataset unit(true);
    unit.copyFrom(kernel);
    unit.normalizeVectorLength();
    Dataset* k = kernel ? &unit : nullptr;
    return mapWithKernel(k, [&](const DatasetCoordinates& p) {
        return vectorSimilarityElement(p, k, centre, outsideValue);
    });
}

// The single place where the interpolating reads swap a voxel outside the dataset for
// outsideValue. They call it once per corner, so one sample can mix real voxels with outsideValue.
double Dataset::boundsCheckedElement(const DatasetCoordinates& c, double outsideValue)
{
    if (!areCoordinatesInside(c))
        return outsideValue;
    getElementByBuffer(c, elementReadBuffer);
    return DatasetMemory::getBufferValue<double>(elementReadBuffer, elementType);
}

namespace {

// Floor and ceiling of a real coordinate as voxel indices, with weights;
// false when they do not fit in an int (such corners lie outside anyway).
struct AxisSpan {
    // i0 and i1 are equal for a whole-number coordinate. The weights add up to 1 and are
    // meaningful only when ok is true.
    int i0, i1;
    double w0, w1;
    bool ok;
};

AxisSpan axisSpan(double c)
{
    AxisSpan a{0, 0, 1.0, 0.0, false};
    const double f = std::floor(c);
    const double e = std::ceil(c);
    // Tested before the casts because converting an out-of-range double to int is undefined. The
    // negated form also refuses a NaN.
    if (!(f >= -2147483648.0 && e <= 2147483647.0))
        return a;
    a.i0 = static_cast<int>(f);
    a.i1 = static_cast<int>(e);
    // For c = 2.25 the indices are 2 and 3 with weights 0.75 and 0.25. A whole number must skip
    // this step: both differences would be 0 and both weights 1, counting the voxel twice. It
    // keeps the initial weights 1 and 0.
    if (a.i0 != a.i1) {
        a.w0 = 1.0 - (c - f);
        a.w1 = 1.0 - (e - c);
    }
    a.ok = true;
    return a;
}

int roundToVoxel(double c, bool& ok)
{
    const double r = std::floor(c + 0.5);
    // A NaN fails both comparisons, so it ends up as not ok too. The 0 returned in that case is a
    // filler that callers must not use as an index.
    ok = r >= -2147483648.0 && r <= 2147483647.0;
    return ok ? Mathematics::round(c) : 0;
}

}  // namespace

// Samples slice z at a fractional x and y. Mode 0 takes the nearest voxel and mode 1 blends the
// four around the point; other modes return 0.0, not outsideValue. The fifth index is fixed at 0.
double Dataset::planeInterpolatedElement(double x, double y, int z, int t, double outsideValue,
                                         int mode)
{
    if (mode == 0) {
        bool okx, oky;
        const int ix = roundToVoxel(x, okx);
        const int iy = roundToVoxel(y, oky);
        if (!okx || !oky)
            return outsideValue;
        return boundsCheckedElement(DatasetCoordinates(ix, iy, z, t, 0), outsideValue);
    }
    if (mode != 1)
        return 0.0;
    const AxisSpan ax = axisSpan(x), ay = axisSpan(y);
    if (!ax.ok || !ay.ok)
        return outsideValue;
    double sum = 0.0;
    for (int j = 0; j < 2; ++j)
        for (int i = 0; i < 2; ++i) {
            const double w = (i ? ax.w1 : ax.w0) * (j ? ay.w1 : ay.w0);
            const DatasetCoordinates c(i ? ax.i1 : ax.i0, j ? ay.i1 : ay.i0, z, t, 0);
            // Corners outside the dataset enter with outsideValue, so samples fade towards it at
            // the border. At x = -0.25 and a whole y, the result is 0.25 * outsideValue + 0.75 *
            // the voxel at x = 0.
            sum += w * boundsCheckedElement(c, outsideValue);
        }
    return sum;
}

// The three-axis form of planeInterpolatedElement, with the same modes. Time is not interpolated:
// t is a plain index.
double Dataset::spaceInterpolatedElement(double x, double y, double z, int t, double outsideValue,
                                         int mode)
{
    if (mode == 0) {
        bool okx, oky, okz;
        const int ix = roundToVoxel(x, okx);
        const int iy = roundToVoxel(y, oky);
        const int iz = roundToVoxel(z, okz);
        if (!okx || !oky || !okz)
            return outsideValue;
        return boundsCheckedElement(DatasetCoordinates(ix, iy, iz, t, 0), outsideValue);
    }
    if (mode != 1)
        return 0.0;
    const AxisSpan ax = axisSpan(x), ay = axisSpan(y), az = axisSpan(z);
    if (!ax.ok || !ay.ok || !az.ok)
        return outsideValue;
    double sum = 0.0;
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) {
                // The product of one weight per axis. Since each axis pair adds up to 1, the eight
                // products do too, and a constant region keeps its value.
                const double w = (i ? ax.w1 : ax.w0) * (j ? ay.w1 : ay.w0) * (k ? az.w1 : az.w0);
                const DatasetCoordinates c(i ? ax.i1 : ax.i0, j ? ay.i1 : ay.i0,
                                           k ? az.i1 : az.i0, t, 0);
                sum += w * boundsCheckedElement(c, outsideValue);
            }
    return sum;
}

double Dataset::spaceInterpolatedWorldElement(double x, double y, double z, int t,
                                              double outsideValue, int mode)
{
    // The exact voxel keeps its fraction, which the interpolation needs. The time step comes from
    // t, so the fourth world component is simply 0.
    const WorldCoordinates e = worldEmbedding.worldToExactVoxel(WorldCoordinates(x, y, z, 0));
    return spaceInterpolatedElement(e[0], e[1], e[2], t, outsideValue, mode);
}

double Dataset::planeInterpolatedWorldElement(double x, double y, int z, int t, double outsideValue,
                                             int mode)
{
    // The world point lies in the plane of slice z: take that slice's world
    // height, so that only the in-plane position is interpolated.
    const double planeZ = worldEmbedding.voxelToWorld(DatasetCoordinates(0, 0, z, 0, 0))[2];
    const WorldCoordinates e = worldEmbedding.worldToExactVoxel(WorldCoordinates(x, y, planeZ, 0));
    // e[2] is dropped and the index z passed on unchanged, so rounding in the conversion cannot
    // shift the sample to another slice.
    return planeInterpolatedElement(e[0], e[1], z, t, outsideValue, mode);
}

WorldBoundingBox Dataset::getMaximumFitWorldAABB() const
{
    return getMaximumFitWorldAABBfromVoxelAABB(getVoxelBoundingBox());
}

// Converts all eight spatial corners and keeps the extremes per axis. The two opposite corners
// alone would not do: under a rotated or mirrored embedding, other corners can be the outermost
// ones.
WorldBoundingBox Dataset::getMaximumFitWorldAABBfromVoxelAABB(const DatasetBoundingBox& box) const
{
    const WorldCoordinates w = worldEmbedding.voxelToWorld(box.lower);
    // Starting from a real corner avoids artificial limits. Only components 0 to 2 are widened
    // below, so the fourth one is that of box.lower in both corners.
    WorldCoordinates lo = w, hi = w;
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) {
                const DatasetCoordinates c(i ? box.upper[0] : box.lower[0],
                                           j ? box.upper[1] : box.lower[1],
                                           k ? box.upper[2] : box.lower[2], box.lower[3],
                                           box.lower[4]);
                const WorldCoordinates p = worldEmbedding.voxelToWorld(c);
                for (int a = 0; a < 3; ++a) {
                    if (p[a] < lo[a])
                        lo[a] = p[a];
                    if (p[a] > hi[a])
                        hi[a] = p[a];
                }
            }
    return WorldBoundingBox(lo, hi);
}

// The reverse of the method above: the eight world corners are taken to fractional voxels, and
// their extremes are rounded to indices. The result is not clipped to the dataset, so indices may
// be negative or past its size; t and the fifth index are 0.
DatasetBoundingBox Dataset::getMaximumFitVoxelAABBfromWorldAABB(const WorldBoundingBox& box) const
{
    const WorldCoordinates extent = box.upper - box.lower;
    const WorldCoordinates e = worldEmbedding.worldToExactVoxel(box.lower);
    WorldCoordinates lo = e, hi = e;
    for (int k = 0; k < 2; ++k)
        for (int j = 0; j < 2; ++j)
            for (int i = 0; i < 2; ++i) {
                const WorldCoordinates corner(box.lower[0] + i * extent[0],
                                              box.lower[1] + j * extent[1],
                                              box.lower[2] + k * extent[2], box.lower[3]);
                const WorldCoordinates p = worldEmbedding.worldToExactVoxel(corner);
                for (int a = 0; a < 3; ++a) {
                    if (p[a] < lo[a])
                        lo[a] = p[a];
                    if (p[a] > hi[a])
                        hi[a] = p[a];
                }
            }
    DatasetBoundingBox r(DatasetCoordinates(0, 0, 0, 0, 0), DatasetCoordinates(0, 0, 0, 0, 0));
    for (int a = 0; a < 3; ++a) {
        // A bound midway between two voxels is rounded inwards. When pointFiveValue holds,
        // 2.5..5.5 becomes 3..5, and a neighbouring box starting at 5.5 begins at 6, so the two
        // share no voxel. A range collapsed to 2.5..2.5 becomes the empty 3..2.
        const double l = Mathematics::pointFiveValue(lo[a]) ? std::ceil(lo[a]) : lo[a];
        const double u = Mathematics::pointFiveValue(hi[a]) ? std::floor(hi[a]) : hi[a];
        r.lower[a] = Mathematics::round(l);
        r.upper[a] = Mathematics::round(u);
    }
    return r;
}

// Multiplies the count by the volume of one voxel: 100 voxels with spacing 0.5, 0.5 and 2 give 50.
// The conversion to double comes first, so the product is not limited by integer range.
double Dataset::voxelCountToVolume(std::uint64_t count) const
{
    const WorldCoordinates& s = worldEmbedding.getVoxelSpacing();
    return static_cast<double>(count) * s[0] * s[1] * s[2];
}

}  // namespace vorl
