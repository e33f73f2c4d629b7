/*
 * Counts, tests, measures and edits the object voxels of datasets. The pair counts share one loop
 * and differ only in the predicate they pass, and both distance measures use one search that runs
 * outward from a single voxel. Group removal lists a 6-connected group and then clears it; hull
 * filling turns object voxels into points and fills grid columns between two crossings of the
 * hull's facets. No state is kept between calls, and the protected distance helpers count on
 * checks made by the public methods.
 */
#include "dataset/BinarySegmentations.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <set>
#include <unordered_set>
#include <vector>

#include "core/Mathematics.h"
#include "core/Vector.h"
#include "dataset/Dataset.h"

namespace vorl {

namespace {

bool hasTimeIndex(Dataset* d, int t)
{
    return d && d->hasData() && t >= 0 && t < d->getSize()[3];
}

bool insideSpace(const DatasetCoordinates& size, const DatasetCoordinates& c)
{
    return c[0] >= 0 && c[0] < size[0] && c[1] >= 0 && c[1] < size[1] && c[2] >= 0 &&
           c[2] < size[2];
}

// Counts are kept in 64 bits and clamped only here: 2048 x 2048 x 2048 voxels are 8589934592,
// which comes back as INT_MAX.
int saturatedCount(std::int64_t n)
{
    return n > INT_MAX ? INT_MAX : static_cast<int>(n);
}

// Calls f(c) for every voxel of the volume at t, x fastest, then y and z.
template <typename F>
void forEachVoxel(Dataset* d, int t, F f)
{
    const DatasetCoordinates size = d->getSize();
    DatasetCoordinates c(0, 0, 0, t, 0);
    for (c[2] = 0; c[2] < size[2]; ++c[2])
        for (c[1] = 0; c[1] < size[1]; ++c[1])
            for (c[0] = 0; c[0] < size[0]; ++c[0])
                f(c);
}

template <typename Pred>
int countPair(Dataset* a, Dataset* b, int t, Pred pred)
{
    if (!hasTimeIndex(a, t) || !b || !a->isCompatible(b))
        return 0;
    std::int64_t n = 0;
    forEachVoxel(a, t, [&](const DatasetCoordinates& c) {
        if (pred(a->getElement<bool>(c), b->getElement<bool>(c)))
            ++n;
    });
    return saturatedCount(n);
}

const int faceOffsets[6][3] = {{-1, 0, 0}, {1, 0, 0}, {0, -1, 0}, {0, 1, 0}, {0, 0, -1}, {0, 0, 1}};

// Grows shells of equal city-block distance around the point and keeps the
// smallest squared world distance to a hit; it stops once a hit is known
// and a whole shell lies farther away.
template <typename Hit>
double nearestHit(Dataset* segmentation, const DatasetCoordinates& p, Hit hit)
{
    const DatasetCoordinates size = segmentation->getSize();
    const WorldCoordinates& spacing = segmentation->getWorldEmbedding().getVoxelSpacing();
    const double sx = spacing[0] * spacing[0], sy = spacing[1] * spacing[1],
                 sz = spacing[2] * spacing[2];
    // Upper bound of the city-block distance from p to a voxel of the volume. For size 10 x 10 x 1
    // and p = (2, 3, 0) it is 7 + 6 + 0 = 13, so the loop ends even when nothing is hit.
    const int r = std::max(p[0], size[0] - 1 - p[0]) + std::max(p[1], size[1] - 1 - p[1]) +
                  std::max(p[2], size[2] - 1 - p[2]);
    bool found = false;
    double best = 0.0;
    DatasetCoordinates q = p;
    for (int i = 0; i <= r; ++i) {
        double shellMax = 0.0;
        for (int dx = -i; dx <= i; ++dx) {
            const int ax = std::abs(dx);
            for (int dy = ax - i; dy <= i - ax; ++dy) {
                // What dx and dy leave of the shell's distance goes to dz, so |dx| + |dy| + |dz|
                // is exactly i. With i = 2 and dx = 1, dy runs from -1 to 1, and dy = 0 leaves
                // rest = 1, which tries dz = -1 and 1.
                const int rest = i - ax - std::abs(dy);
                for (int dz : {-rest, rest}) {
                    const double d = dx * double(dx) * sx + dy * double(dy) * sy + dz * double(dz) * sz;
                    shellMax = std::max(shellMax, d);
                    q[0] = p[0] + dx;
                    q[1] = p[1] + dy;
                    q[2] = p[2] + dz;
                    // The distance is compared first, so hit is called only for an offset that
                    // would improve the result. q can lie outside the volume here, and hit has to
                    // reject that itself.
                    if ((!found || d < best) && hit(q)) {
                        best = d;
                        found = true;
                    }
                    // With rest 0 both values of dz are 0, and a second pass would test the same
                    // voxel again.
                    if (rest == 0)
                        break;
                }
            }
        }
        if (found && shellMax > best)
            break;
    }
    // 0.0 stands both for a hit at p itself and for no hit at all, so callers must rule out an
    // empty segmentation beforehand.
    return found ? best : 0.0;
}

}  // namespace

// The scan covers the whole dataset, not one time index. NaN equals neither 0.0 nor 1.0 and gives
// false; a null or empty dataset gives true.
bool BinarySegmentations::isBinarySegmentation(Dataset* dataset)
{
    if (!dataset || !dataset->hasData())
        return true;
    for (auto it = dataset->getStartCoordinatesIterator(); it.valid;
         dataset->incrementCoordinatesIterator(it)) {
        const double v = dataset->getElement<double>(it);
        if (v != 0.0 && v != 1.0)
            return false;
    }
    return true;
}

void BinarySegmentations::transformIntoBinarySegmentation(Dataset* dataset)
{
    if (!dataset || !dataset->hasData())
        return;
    for (auto it = dataset->getStartCoordinatesIterator(); it.valid;
         dataset->incrementCoordinatesIterator(it))
        if (dataset->getElement<bool>(it))
            dataset->setElement<bool>(it, true);
}

void BinarySegmentations::transformIntoBinarySegmentation(Dataset* dataset, double minimum,
                                                          double maximum)
{
    if (!dataset || !dataset->hasData())
        return;
    for (auto it = dataset->getStartCoordinatesIterator(); it.valid;
         dataset->incrementCoordinatesIterator(it)) {
        const double v = dataset->getElement<double>(it);
        // Both limits belong to the range: with 10 and 20, the values 10 and 20 become true and
        // 20.5 false. NaN fails the comparisons and becomes false, as does every element when
        // minimum is greater than maximum.
        dataset->setElement<bool>(it, minimum <= v && v <= maximum);
    }
}

int BinarySegmentations::getSegmentationVoxelCount(Dataset* dataset, int t)
{
    if (!hasTimeIndex(dataset, t))
        return 0;
    std::int64_t n = 0;
    forEachVoxel(dataset, t, [&](const DatasetCoordinates& c) {
        if (dataset->getElement<bool>(c))
            ++n;
    });
    return saturatedCount(n);
}

int BinarySegmentations::getSharedSegmentationVoxelCount(Dataset* a, Dataset* b, int t)
{
    return countPair(a, b, t, [](bool x, bool y) { return x && y; });
}

int BinarySegmentations::getExclusiveSegmentationVoxelCount(Dataset* a, Dataset* b, int t)
{
    return countPair(a, b, t, [](bool x, bool y) { return x && !y; });
}

int BinarySegmentations::getTotalSegmentationVoxelCount(Dataset* a, Dataset* b, int t)
{
    return countPair(a, b, t, [](bool x, bool y) { return x || y; });
}

int BinarySegmentations::getSegmentationVoxelCountDifference(Dataset* a, Dataset* b, int t)
{
    return countPair(a, b, t, [](bool x, bool y) { return x != y; });
}

bool BinarySegmentations::isBorderElement(Dataset* dataset, const DatasetCoordinates& c)
{
    if (!dataset || !dataset->hasData() || !dataset->areCoordinatesInside(c) ||
        !dataset->getElement<bool>(c))
        return false;
    const DatasetCoordinates size = dataset->getSize();
    // n keeps the time index of c, so only neighbours in space are looked at. In a volume with one
    // z slice both z neighbours fall outside, which makes each object voxel a border element.
    DatasetCoordinates n = c;
    for (const auto& o : faceOffsets) {
        n[0] = c[0] + o[0];
        n[1] = c[1] + o[1];
        n[2] = c[2] + o[2];
        if (!insideSpace(size, n) || !dataset->getElement<bool>(n))
            return true;
    }
    return false;
}

bool BinarySegmentations::isObjectElement(Dataset* dataset, const DatasetCoordinates& c)
{
    // A NaN compares unequal to 0.0 and so counts as object.
    return dataset && dataset->boundsCheckedElement(c, 0.0) != 0.0;
}

bool BinarySegmentations::isSpaceWorldObjectElement(Dataset* dataset, double x, double y, double z,
                                                    int t)
{
    // There is no threshold at 0.5: an interpolated value of 0.1 already counts as object.
    return dataset && dataset->spaceInterpolatedWorldElement(x, y, z, t, 0.0, 0) != 0.0;
}

bool BinarySegmentations::isPlaneWorldObjectElement(Dataset* dataset, double x, double y, int z,
                                                    int t)
{
    return dataset && dataset->planeInterpolatedWorldElement(x, y, z, t, 0.0, 0) != 0.0;
}

double BinarySegmentations::getSquaredPointSegmentationDistance(Dataset* segmentation,
                                                                const DatasetCoordinates& point)
{
    const DatasetCoordinates size = segmentation->getSize();
    return nearestHit(segmentation, point, [&](const DatasetCoordinates& q) {
        return insideSpace(size, q) && segmentation->getElement<bool>(q);
    });
}

double BinarySegmentations::getSquaredBorderPointSegmentationDistance(
    Dataset* segmentation, const DatasetCoordinates& point)
{
    return nearestHit(segmentation, point,
                      [&](const DatasetCoordinates& q) { return isBorderElement(segmentation, q); });
}

double BinarySegmentations::getSquaredSegmentationToSegmentationDistance(Dataset* a, Dataset* b,
                                                                         int t)
{
    double largest = 0.0;
    forEachVoxel(a, t, [&](const DatasetCoordinates& c) {
        // One direction only. A voxel that b shares has distance 0 and cannot raise the maximum,
        // so the costly search is skipped for it.
        if (a->getElement<bool>(c) && !b->getElement<bool>(c))
            largest = std::max(largest, getSquaredPointSegmentationDistance(b, c));
    });
    return largest;
}

double BinarySegmentations::getHausdorffDistance(Dataset* a, Dataset* b, int t)
{
    if (!hasTimeIndex(a, t) || !b || !a->isCompatible(b) || getSegmentationVoxelCount(a, t) == 0 ||
        getSegmentationVoxelCount(b, t) == 0)
        return 0.0;
    return std::sqrt(std::max(getSquaredSegmentationToSegmentationDistance(a, b, t),
                              getSquaredSegmentationToSegmentationDistance(b, a, t)));
}

double BinarySegmentations::getAverageBorderDistance(Dataset* a, Dataset* b, int t)
{
    if (!hasTimeIndex(a, t) || !b || !a->isCompatible(b) || getSegmentationVoxelCount(a, t) == 0 ||
        getSegmentationVoxelCount(b, t) == 0)
        return 0.0;
    double sum = 0.0;
    std::int64_t n = 0;
    auto add = [&](Dataset* from, Dataset* to) {
        forEachVoxel(from, t, [&](const DatasetCoordinates& c) {
            if (isBorderElement(from, c)) {
                sum += std::sqrt(getSquaredBorderPointSegmentationDistance(to, c));
                ++n;
            }
        });
    };
    // Both directions go into one sum and one count, so the volume with more border voxels weighs
    // more: 10 voxels at distance 2 and 30 at distance 0 give 20 / 40 = 0.5.
    add(a, b);
    add(b, a);
    return n ? sum / static_cast<double>(n) : 0.0;
}

std::list<DatasetCoordinates> BinarySegmentations::getGroup(Dataset* dataset, double value,
                                                            int limit,
                                                            const DatasetCoordinates& start)
{
    // Taken voxels are remembered in a set rather than by lowering their
    // value by 1, which fails where value - 1 is not a distinct value of
    // the element type (large floats, the smallest integer).
    const DatasetCoordinates size = dataset->getSize();
    // Linear index, unique inside the volume: with size 10 x 20 in x and y, (3, 2, 1) gives (1 *
    // 20 + 2) * 10 + 3 = 223. Time is left out because a group stays in the time index of start.
    auto key = [&](const DatasetCoordinates& c) {
        return (static_cast<std::int64_t>(c[2]) * size[1] + c[1]) * size[0] + c[0];
    };
    std::unordered_set<std::int64_t> taken;
    std::list<DatasetCoordinates> group{start};
    taken.insert(key(start));
    DatasetCoordinates n;
    // The list is both result and queue; push_back on a std::list leaves the iterator valid. The
    // size is tested before a member is expanded, so the result can pass limit by up to six
    // voxels, and a limit of 0 or less returns start alone.
    for (auto it = group.begin(); it != group.end() && group.size() <= static_cast<std::size_t>(std::max(limit, 0));
         ++it) {
        const DatasetCoordinates c = *it;
        for (const auto& o : faceOffsets) {
            n = c;
            n[0] += o[0];
            n[1] += o[1];
            n[2] += o[2];
            if (!insideSpace(size, n) || taken.count(key(n)) ||
                dataset->getElement<double>(n) != value)
                continue;
            // Marked when added and not when expanded, so a voxel that touches two members is
            // listed once.
            taken.insert(key(n));
            group.push_back(n);
        }
    }
    return group;
}

void BinarySegmentations::removeSmallVoxelGroups(Dataset* dataset, double value,
                                                 int maximalGroupSize)
{
    if (!dataset || !dataset->hasData() || !dataset->hasNumericalElementType())
        return;
    const DatasetCoordinates size = dataset->getSize();
    // One voxel above the allowed size lets getGroup show that a group is too large without
    // walking all of it. INT_MAX stays as it is, because adding 1 would overflow.
    const int limit = maximalGroupSize == INT_MAX ? INT_MAX : maximalGroupSize + 1;
    DatasetCoordinates c(0, 0, 0, 0, 0);
    for (c[3] = 0; c[3] < size[3]; ++c[3])
        for (c[2] = 0; c[2] < size[2]; ++c[2])
            for (c[1] = 0; c[1] < size[1]; ++c[1])
                for (c[0] = 0; c[0] < size[0]; ++c[0]) {
                    if (dataset->getElement<double>(c) != value)
                        continue;
                    const std::list<DatasetCoordinates> group = getGroup(dataset, value, limit, c);
                    // A group this small is complete, because getGroup stops early only above
                    // limit. A maximalGroupSize of 0 or less removes nothing, as the group holds
                    // at least its start voxel.
                    if (!group.empty() && group.size() <= static_cast<std::size_t>(std::max(maximalGroupSize, 0)))
                        for (const DatasetCoordinates& m : group)
                            dataset->setElement<bool>(m, false);
                }
}

void BinarySegmentations::fillConvexHull(Dataset* dataset)
{
    if (!dataset || !dataset->hasData())
        return;
    const DatasetCoordinates size = dataset->getSize();
    const bool flat = size[2] == 1;
    const int dim = flat ? 2 : 3;
    for (int t = 0; t < size[3]; ++t) {
        std::set<Vector> points;
        forEachVoxel(dataset, t, [&](const DatasetCoordinates& c) {
            if (dataset->getElement<bool>(c)) {
                const double p[3] = {double(c[0]), double(c[1]), double(c[2])};
                points.insert(Vector(dim, p));
            }
        });
        // The points are gathered before anything is written, so filled voxels do not feed back
        // into the hull.
        const std::set<std::vector<Vector>> hull = Mathematics::convexHull(points);
        if (hull.empty())
            continue;

        // Fills one column between the first two different crossings.
        auto fillColumn = [&](DatasetCoordinates c, int axis, const Vector& a, const Vector& b) {
            bool haveFirst = false, haveSecond = false;
            double first = 0.0, second = 0.0;
            for (const std::vector<Vector>& facet : hull) {
                const Vector r = flat ? Mathematics::lineSegmentIntersection2D(a, b, facet[0], facet[1])
                                      : Mathematics::lineTriangleIntersection3D(a, b, facet[0],
                                                                                facet[1], facet[2]);
                if (r.getComponentCount() == 0)
                    continue;
                const double v = r[axis];
                // Facets that meet at the crossed edge can give the same value, so a repeat of the
                // first is passed over and the search goes on for a different one.
                if (!haveFirst) {
                    first = v;
                    haveFirst = true;
                } else if (v != first) {
                    second = v;
                    haveSecond = true;
                    break;
                }
            }
            if (!haveSecond)
                return;
            // The facets come in set order, so the crossings are sorted here. Rounding inward
            // keeps the grid positions between them: 2.3 and 5.8 fill 3, 4 and 5, while 2.3 and
            // 2.6 give lo = 3 and hi = 2 and fill nothing.
            const double lo = std::max(std::ceil(std::min(first, second)), 0.0);
            const double hi = std::min(std::floor(std::max(first, second)), double(size[axis] - 1));
            for (double v = lo; v <= hi; v += 1.0) {
                c[axis] = static_cast<int>(v);
                if (!dataset->getElement<bool>(c))
                    dataset->setElement<bool>(c, true);
            }
        };

        if (flat) {
            for (int x = 0; x < size[0]; ++x) {
                const double a[2] = {double(x), 0.0}, b[2] = {double(x), 1.0};
                fillColumn(DatasetCoordinates(x, 0, 0, t, 0), 1, Vector(2, a), Vector(2, b));
            }
        } else {
            for (int y = 0; y < size[1]; ++y)
                for (int x = 0; x < size[0]; ++x) {
                    const double a[3] = {double(x), double(y), 0.0}, b[3] = {double(x), double(y), 1.0};
                    fillColumn(DatasetCoordinates(x, y, 0, t, 0), 2, Vector(3, a), Vector(3, b));
                }
        }
    }
}

void BinarySegmentations::setEmpty(Dataset* dataset)
{
    if (dataset)
        dataset->setAllElementsValue(0.0, nullptr);
}

// No bounds check is made here; c goes to the dataset as given.
void BinarySegmentations::setObjectElement(Dataset* dataset, bool value, const DatasetCoordinates& c)
{
    if (dataset)
        dataset->setElement<bool>(c, value);
}

}  // namespace vorl
