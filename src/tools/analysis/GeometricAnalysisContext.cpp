/*
 * Holds one mask as a byte grid and measures its count, volume, face area, bounding box, centroids
 * and diameters. loadMask() fills the grid and, on request, two octrees; the measurements then
 * take positions from `embedding` and sizes from `spacing`, while the diameters come from the
 * octrees alone. The functions in StructureAnalysisKernels put the results into plain vectors of
 * doubles. A centroid or diameter that doesn't exist is returned as infinity, or as not-a-number
 * for the barycentre of a grid without set voxels. Loading and clearing take no lock, so no
 * measurement may run meanwhile.
 */
#include "tools/analysis/GeometricAnalysisContext.h"

#include <cmath>
#include <limits>

#include "core/DatasetCoordinates.h"
#include "dataset/ImageDataset.h"
#include "dataset/ImageDatasetDump.h"
#include "tools/geometry/VoxelBoundaryExtraction.h"

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

vorl::WorldCoordinates infinitePoint()
{
    return vorl::WorldCoordinates(inf, inf, inf, 0.0);
}

}  // namespace

// Unit spacing, so until a reference is loaded sizes come out in voxels.
GeometricAnalysisContext::GeometricAnalysisContext() : spacing(1.0, 1.0, 1.0, 0.0) {}

GeometricAnalysisContext::~GeometricAnalysisContext() = default;

// The spacing comes from the reference, the positions from the mask's own embedding. A null
// reference keeps the spacing of the previous load; a null mask leaves the grid empty.
void GeometricAnalysisContext::loadMask(const vorl::ImageDataset* reference, const vorl::ImageDataset* mask,
                                        bool octrees)
{
    // Swapping with a temporary gives the memory back, which clearing the vector wouldn't do.
    std::vector<std::uint8_t>().swap(voxels);
    centerOctree.reset();
    cornerOctree.reset();
    cachedVoxelCount.store(-1);
    dims[0] = dims[1] = dims[2] = 0;
    if (reference)
        spacing = reference->worldEmbedding.getVoxelSpacing();
    if (!mask)
        return;
    embedding = mask->worldEmbedding;
    const std::size_t* d = mask->dimensions();
    for (int i = 0; i < 3; ++i)
        dims[i] = std::int64_t(d[i]);
    const std::uint64_t count = std::uint64_t(d[0]) * std::uint64_t(d[1]) * std::uint64_t(d[2]);
    // `dims` is set by now while `voxels` stays empty, so code that walks the grid by `dims` has
    // to test voxels.empty() too.
    if (count == 0 || mask->isEmpty())
        return;
    voxels.resize(count);
    vorl::dump(mask, voxels.data(), vorl::TYPE_UINT8);
    if (!octrees)
        return;
    centerOctree = geometry::buildSurfaceVoxelCentreOctree(mask);
    cornerOctree = geometry::buildSurfaceCornerOctree(mask);
}

// `dims`, `embedding` and `spacing` keep their values; the empty `voxels` is what marks the
// context as cleared.
void GeometricAnalysisContext::clear()
{
    std::vector<std::uint8_t>().swap(voxels);
    centerOctree.reset();
    cornerOctree.reset();
    cachedVoxelCount.store(-1);
}

// Positions outside the grid count as unset, which voxelFaceArea() relies on at the border.
bool GeometricAnalysisContext::voxelSet(std::int64_t x, std::int64_t y, std::int64_t z) const
{
    if (voxels.empty() || x < 0 || y < 0 || z < 0 || x >= dims[0] || y >= dims[1] || z >= dims[2])
        return false;
    // x runs fastest: in a 4 x 3 x 2 grid, (1, 2, 1) is at 1 + 4 * (2 + 3 * 1) = 21.
    return voxels[std::size_t(x + dims[0] * (y + dims[1] * z))] != 0;
}

void GeometricAnalysisContext::worldBoundingBox(vorl::WorldCoordinates& minimum,
                                                vorl::WorldCoordinates& maximum) const
{
    bool any = false;
    std::size_t i = 0;
    for (std::int64_t z = 0; z < dims[2] && !voxels.empty(); ++z)
        for (std::int64_t y = 0; y < dims[1]; ++y)
            for (std::int64_t x = 0; x < dims[0]; ++x, ++i) {
                if (!voxels[i])
                    continue;
                const vorl::WorldCoordinates w =
                    embedding.voxelToWorld(vorl::DatasetCoordinates(int(x), int(y), int(z), 0, 0));
                if (!any) {
                    minimum = w;
                    maximum = w;
                    any = true;
                    continue;
                }
                for (int c = 0; c < 3; ++c) {
                    if (w[c] < minimum[c])
                        minimum[c] = w[c];
                    if (w[c] > maximum[c])
                        maximum[c] = w[c];
                }
            }
    if (!any) {
        minimum = vorl::WorldCoordinates(0.0, 0.0, 0.0, 0.0);
        maximum = minimum;
        return;
    }
    // The box so far spans the positions of the voxel indices; half a voxel step on each side adds
    // the voxels' own size. Positions 10 to 14 with a step of 2 become 9 to 15.
    const vorl::WorldCoordinates o = embedding.voxelToWorld(vorl::DatasetCoordinates(0, 0, 0, 0, 0));
    const vorl::WorldCoordinates e = embedding.voxelToWorld(vorl::DatasetCoordinates(1, 1, 1, 0, 0));
    for (int c = 0; c < 3; ++c) {
        const double h = std::fabs(e[c] - o[c]) / 2.0;
        minimum[c] -= h;
        maximum[c] += h;
    }
}

vorl::WorldCoordinates GeometricAnalysisContext::barycenter() const
{
    if (dims[0] == 0 || dims[1] == 0 || dims[2] == 0 || voxels.empty())
        return infinitePoint();
    double sum[3] = {0.0, 0.0, 0.0};
    double count = 0.0;
    std::size_t i = 0;
    for (std::int64_t z = 0; z < dims[2]; ++z)
        for (std::int64_t y = 0; y < dims[1]; ++y)
            for (std::int64_t x = 0; x < dims[0]; ++x, ++i)
                if (voxels[i]) {
                    sum[0] += double(x);
                    sum[1] += double(y);
                    sum[2] += double(z);
                    count += 1.0;
                }
    // An empty mask has no barycentre at all (unlike an empty grid, which
    // reads as infinitely far): not a number, shown as "n/a".
    if (count == 0.0) {
        const double nan = std::numeric_limits<double>::quiet_NaN();
        return vorl::WorldCoordinates(nan, nan, nan, 0.0);
    }
    // The mean index stays fractional: a whole voxel would shift the point by
    // up to one spacing.
    return embedding.exactVoxelToWorld(vorl::WorldCoordinates(sum[0] / count, sum[1] / count, sum[2] / count, 0.0));
}

// Narrows the loop range of one axis to a single index: axis 2 with slice 5 visits z = 5 only, and
// x and y in full. A slice without set voxels gives infinity, where barycenter() gives
// not-a-number.
vorl::WorldCoordinates GeometricAnalysisContext::sliceCentroid(int axis, std::int64_t slice) const
{
    if (dims[0] == 0 || dims[1] == 0 || dims[2] == 0 || voxels.empty() || axis < 0 || axis > 2)
        return infinitePoint();
    std::int64_t lo[3] = {0, 0, 0};
    std::int64_t hi[3] = {dims[0], dims[1], dims[2]};
    if (slice < 0 || slice >= dims[axis])
        return infinitePoint();
    lo[axis] = slice;
    hi[axis] = slice + 1;
    double sum[3] = {0.0, 0.0, 0.0};
    std::uint64_t count = 0;
    for (std::int64_t z = lo[2]; z < hi[2]; ++z)
        for (std::int64_t y = lo[1]; y < hi[1]; ++y) {
            const std::uint8_t* row = voxels.data() + std::size_t(dims[0] * (y + dims[1] * z));
            for (std::int64_t x = lo[0]; x < hi[0]; ++x)
                if (row[x]) {
                    sum[0] += double(x);
                    sum[1] += double(y);
                    sum[2] += double(z);
                    ++count;
                }
        }
    if (count == 0)
        return infinitePoint();
    const double n = double(count);
    return embedding.exactVoxelToWorld(vorl::WorldCoordinates(sum[0] / n, sum[1] / n, sum[2] / n, 0.0));
}

std::vector<double> GeometricAnalysisContext::sliceCentroidValues(int axis, std::int64_t slice) const
{
    const vorl::WorldCoordinates c = sliceCentroid(axis, slice);
    return {c[0], c[1], c[2]};
}

// Adds a face wherever two neighbours differ. Comparing only with the +1 neighbours meets each
// face once, and starting at -1 brings in those on the grid's low border. A single voxel with
// spacing 1 x 2 x 3 has face areas 6, 3 and 2 and gives 2 * (6 + 3 + 2) = 22.
double GeometricAnalysisContext::voxelFaceArea() const
{
    const double faceArea[3] = {spacing[1] * spacing[2], spacing[0] * spacing[2], spacing[0] * spacing[1]};
    double area = 0.0;
    for (std::int64_t z = -1; z < dims[2]; ++z)
        for (std::int64_t y = -1; y < dims[1]; ++y)
            for (std::int64_t x = -1; x < dims[0]; ++x) {
                const bool v = voxelSet(x, y, z);
                if (v != voxelSet(x + 1, y, z))
                    area += faceArea[0];
                if (v != voxelSet(x, y + 1, z))
                    area += faceArea[1];
                if (v != voxelSet(x, y, z + 1))
                    area += faceArea[2];
            }
    return area;
}

// A negative cache means not counted yet. Threads that arrive together may both count, but they
// store the same number.
std::int64_t GeometricAnalysisContext::voxelCount() const
{
    std::int64_t cached = cachedVoxelCount.load();
    if (cached >= 0)
        return cached;
    std::int64_t count = 0;
    for (std::uint8_t v : voxels)
        count += v != 0;
    cachedVoxelCount.store(count);
    return count;
}

std::vector<double> GeometricAnalysisContext::principalDiameters(bool useCentres, const std::atomic<bool>* cancelFlag)
{
    // The octrees are built only when loadMask() is called with `octrees` true; without them the
    // diameters are infinite too.
    geometry::PointOctree* root = useCentres ? centerOctree.get() : cornerOctree.get();
    // A mask without a set voxel has no diameter (not one of 0 mm between
    // two stand-ins at the origin).
    if (!root || (root->isLeaf() && root->primitives.empty()))
        return {inf, inf, inf};
    const analysis::PrincipalDiameters d = analysis::computePrincipalDiameters(root, cancelFlag);
    return std::vector<double>(d.begin(), d.end());
}

namespace StructureAnalysisKernels {

std::vector<double> voxelCount(const GeometricAnalysisContext& context)
{
    return {double(context.voxelCount())};
}

// For example, 1000 voxels of 0.5 x 0.5 x 2.0 give 500.
std::vector<double> maskVolume(const GeometricAnalysisContext& context)
{
    const vorl::WorldCoordinates& s = context.voxelSpacing();
    return {double(context.voxelCount()) * s[0] * s[1] * s[2]};
}

std::vector<double> maskSurface(const GeometricAnalysisContext& context)
{
    return {context.voxelFaceArea()};
}

std::vector<double> boundingBoxCenterAndExtent(const GeometricAnalysisContext& context)
{
    vorl::WorldCoordinates lo, hi;
    context.worldBoundingBox(lo, hi);
    // A set voxel widens the box by half a step, so equal corners mean that no voxel is set. The
    // centre is then infinite and the extent 0; otherwise a side from 9 to 15 gives centre 12 and
    // extent 6.
    const bool none = lo[0] == hi[0] && lo[1] == hi[1] && lo[2] == hi[2];
    std::vector<double> out(6);
    for (int i = 0; i < 3; ++i) {
        out[std::size_t(i)] = none ? inf : (lo[i] + hi[i]) / 2.0;
        out[std::size_t(i) + 3] = hi[i] - lo[i];
    }
    return out;
}

std::vector<double> barycenterAndSpacing(const GeometricAnalysisContext& context)
{
    const vorl::WorldCoordinates b = context.barycenter();
    const vorl::WorldCoordinates& s = context.voxelSpacing();
    return {b[0], b[1], b[2], s[0], s[1], s[2]};
}

// Measures between voxel corners, not centres, so it needs a context loaded with octrees.
std::vector<double> fullVoxelDiameters(GeometricAnalysisContext& context, const std::atomic<bool>* cancelFlag)
{
    return context.principalDiameters(false, cancelFlag);
}

}  // namespace StructureAnalysisKernels
