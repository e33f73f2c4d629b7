/*
 * Turns a surface mesh into a voxel mask by running a line along x through each (y, z) row of the
 * result and filling between the places where it meets the surface. createMaskDataset crops the
 * reference grid to the mesh, and run moves the points into that crop, so that coordinates and
 * voxel indices compare directly. The hits found by rowCrossing gather in one list per row; a row
 * can be sorted and filled only after the last triangle is through.
 */
#include "meshgen/MeshToMaskConversion.h"

#include <vtkCellArray.h>
#include <vtkCellArrayIterator.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "core/Mathematics.h"
#include "core/Progress.h"
#include "dataset/ImageDataset.h"

namespace {

constexpr double kMergeTolerance = 1e-7;

// Edge function of the y-z projection, evaluated with the edge's end
// points in a fixed order, so that the two triangles sharing an edge get
// exactly opposite values: a row through the edge then hits both (merged
// later) or neither, never falls through a rounding gap.
double edgeValue(const double* a, const double* b, double y, double z)
{
    const bool swap = a[1] > b[1] || (a[1] == b[1] && a[2] > b[2]);
    const double* p = swap ? b : a;
    const double* q = swap ? a : b;
    const double v = (q[1] - p[1]) * (z - p[2]) - (q[2] - p[2]) * (y - p[1]);
    return swap ? -v : v;
}

// The x where the line {(t, y, z)} meets the triangle in a single point:
// inside (edges included) of the triangle's projection onto the y-z plane,
// and the projection must have area, else the line misses it or lies in it.
bool rowCrossing(const double* p0, const double* p1, const double* p2, double y, double z, double& x)
{
    // Each edge value is the weight of the opposite corner, and their sum is twice the signed
    // projected area. For the corners (0, 0, 0), (4, 4, 0) and (8, 0, 4), the line y = 1, z = 1
    // gives 8, 4 and 4, so x = (0 + 16 + 32) / 16 = 3.
    const double e0 = edgeValue(p1, p2, y, z);
    const double e1 = edgeValue(p2, p0, y, z);
    const double e2 = edgeValue(p0, p1, y, z);
    // Both signs count as inside because corners may run either way round; strips can therefore be
    // unrolled without turning every second triangle.
    const bool inside = (e0 >= 0.0 && e1 >= 0.0 && e2 >= 0.0) || (e0 <= 0.0 && e1 <= 0.0 && e2 <= 0.0);
    const double d = e0 + e1 + e2;
    if (!inside || d == 0.0 || !std::isfinite(d))
        return false;
    x = (e0 * p0[0] + e1 * p1[0] + e2 * p2[0]) / d;
    return std::isfinite(x);
}

// First voxel index to keep, with a margin of one: 3.2 gives floor(3.7) - 1 = 2.
int lowerCorner(double v)
{
    if (vorl::Mathematics::pointFiveValue(v))
        v = std::ceil(v);
    return static_cast<int>(std::floor(v + 0.5)) - 1;
}

// End index, one past the last voxel to keep: 3.2 gives floor(3.7) + 1 = 4, so voxel 3 is the
// last.
int upperCorner(double v)
{
    if (vorl::Mathematics::pointFiveValue(v))
        v = std::floor(v);
    return static_cast<int>(std::floor(v + 0.5)) + 1;
}

}  // namespace

MeshToMaskConversion::MeshToMaskConversion(std::uint8_t label, const vorl::ImageDataset* reference, vtkPolyData* mesh)
    : label(label), reference(reference), mesh(mesh)
{
}

// Makes the result grid but leaves its voxels for run to clear. The caller owns the dataset; on
// null, failure holds the reason unless the reference or the mesh is missing.
vorl::TImageDataset<unsigned char, 3>* MeshToMaskConversion::createMaskDataset()
{
    failure.clear();
    if (reference == nullptr || mesh == nullptr)
        return nullptr;
    double bounds[6];
    mesh->GetBounds(bounds);
    for (double b : bounds) {
        if (!std::isfinite(b)) {
            failure = "The mesh has points that are not finite numbers.";
            return nullptr;
        }
    }
    if (mesh->GetNumberOfPoints() == 0 || bounds[0] > bounds[1]) {
        failure = "The mesh has no points.";
        return nullptr;
    }
    double lo[3] = {std::numeric_limits<double>::max(), std::numeric_limits<double>::max(),
                    std::numeric_limits<double>::max()};
    double hi[3] = {-std::numeric_limits<double>::max(), -std::numeric_limits<double>::max(),
                    -std::numeric_limits<double>::max()};
    // The grid may be rotated against the world axes, so two opposite corners of the box need not
    // span its voxel range; all eight are converted.
    for (int c = 0; c < 8; ++c) {
        const vorl::WorldCoordinates w(bounds[(c & 1) ? 1 : 0], bounds[(c & 2) ? 3 : 2], bounds[(c & 4) ? 5 : 4], 0.0);
        const vorl::WorldCoordinates v = reference->worldEmbedding.worldToExactVoxel(w);
        for (int i = 0; i < 3; ++i) {
            lo[i] = std::min(lo[i], v[i]);
            hi[i] = std::max(hi[i], v[i]);
        }
    }
    const std::size_t* refDims = reference->dimensions();
    int lower[3];
    std::size_t dims[3];
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(lo[i]) || !std::isfinite(hi[i])) {
            failure = "The mesh cannot be placed on the reference dataset's grid.";
            return nullptr;
        }
        // Clamped in double first: a far-off mesh must not overflow the
        // integer conversion.
        const double limit = static_cast<double>(refDims[i]);
        const int l = lowerCorner(std::max(-1.0, std::min(lo[i], limit + 1.0)));
        const int u = upperCorner(std::max(-1.0, std::min(hi[i], limit + 1.0)));
        const long long cl = std::max(0, l);
        const long long cu = std::min<long long>(u, static_cast<long long>(refDims[i]));
        // With 10 voxels on an axis, a mesh far beyond the end is clamped to 11, which gives cl =
        // 10 and cu = min(12, 10) = 10, an empty range. Far before the start, the clamp to -1
        // makes both 0.
        if (cu <= cl) {
            failure = "The mesh lies outside the reference dataset.";
            return nullptr;
        }
        lower[i] = static_cast<int>(cl);
        dims[i] = static_cast<std::size_t>(cu - cl);
    }
    // Held until sized: a refused voxel block (std::bad_alloc) must not
    // leak the dataset.
    auto* result = new vorl::TImageDataset<unsigned char, 3>();
    vorl::ImageDatasetPtr held(result);
    result->setDimensions(dims);
    result->modalityLut = reference->modalityLut;
    result->worldEmbedding = reference->worldEmbedding;
    // Voxel 0 of the crop is voxel lower of the reference, so the origin moves there; otherwise
    // the mask would lie shifted in the world.
    result->worldEmbedding.setDatasetOrigin(
        reference->worldEmbedding.voxelToWorld(vorl::DatasetCoordinates(lower[0], lower[1], lower[2], 0, 0)));
    held.release();
    return result;
}

vorl::TImageDataset<unsigned char, 3>* MeshToMaskConversion::run(vorl::Progress* progress)
{
    const auto reportValue = [progress](double v) {
        if (progress != nullptr)
            progress->report(v);
    };
    vorl::ImageDatasetPtr held(createMaskDataset());
    if (!held)
        return nullptr;
    auto* result = static_cast<vorl::TImageDataset<unsigned char, 3>*>(held.get());
    unsigned char* voxels = result->blocks.front().voxels.data();
    const std::size_t dimX = result->extent[0];
    const std::size_t dimY = result->extent[1];
    const std::size_t dimZ = result->extent[2];
    // Rows without hits are not written later, so the background has to be zero from the start.
    std::memset(voxels, 0, dimX * dimY * dimZ);
    reportValue(0.05);

    const vtkIdType pointCount = mesh->GetNumberOfPoints();
    std::vector<std::array<double, 3>> points(static_cast<std::size_t>(pointCount));
    const vorl::DatasetWorldEmbedding& embedding = result->worldEmbedding;
    for (vtkIdType i = 0; i < pointCount; ++i) {
        double p[3];
        mesh->GetPoint(i, p);
        // This is the embedding of the crop, not of the reference, so coordinate 0 falls on the
        // first voxel of the result.
        const vorl::WorldCoordinates v = embedding.worldToExactVoxel(vorl::WorldCoordinates(p[0], p[1], p[2], 0.0));
        points[static_cast<std::size_t>(i)] = {v[0], v[1], v[2]};
        if (!std::isfinite(v[0]) || !std::isfinite(v[1]) || !std::isfinite(v[2])) {
            failure = "The mesh has points that are not finite numbers.";
            return nullptr;
        }
    }
    reportValue(0.1);

    std::vector<std::vector<double>> rows(dimY * dimZ);
    // Polygons are fanned and strips unrolled into triangles here, so that
    // every cell counts whole and no VTK filter ever sees a bad point id.
    std::vector<std::array<vtkIdType, 3>> triangles;
    // One bad id, or fewer than three points, drops the whole cell. Ids a, b, c, d become (a, b,
    // c), (a, c, d) as a polygon and (a, b, c), (b, c, d) as a strip.
    const auto collect = [&](vtkCellArray* cells, bool strip) {
        if (cells == nullptr)
            return;
        auto iter = vtk::TakeSmartPointer(cells->NewIterator());
        for (iter->GoToFirstCell(); !iter->IsDoneWithTraversal(); iter->GoToNextCell()) {
            vtkIdType size = 0;
            const vtkIdType* ids = nullptr;
            iter->GetCurrentCell(size, ids);
            bool valid = size >= 3;
            for (vtkIdType k = 0; valid && k < size; ++k)
                valid = ids[k] >= 0 && ids[k] < pointCount;
            if (!valid)
                continue;
            for (vtkIdType k = 1; k + 1 < size; ++k) {
                if (strip)
                    triangles.push_back({ids[k - 1], ids[k], ids[k + 1]});
                else
                    triangles.push_back({ids[0], ids[k], ids[k + 1]});
            }
        }
    };
    collect(mesh->GetPolys(), false);
    collect(mesh->GetStrips(), true);

    const std::size_t cellCount = triangles.size();
    double running = 0.1;
    // The scan adds 0.01 at most 80 times and so takes progress from 0.1 to no more than 0.9; 200
    // triangles give a step of 3 and 67 reports.
    const std::size_t scanStep = std::max<std::size_t>(1, (cellCount + 79) / 80);
    for (std::size_t n = 0; n < cellCount; ++n) {
        const double* p0 = points[static_cast<std::size_t>(triangles[n][0])].data();
        const double* p1 = points[static_cast<std::size_t>(triangles[n][1])].data();
        const double* p2 = points[static_cast<std::size_t>(triangles[n][2])].data();
        const double yMin = std::min({p0[1], p1[1], p2[1]});
        const double yMax = std::max({p0[1], p1[1], p2[1]});
        const double zMin = std::min({p0[2], p1[2], p2[2]});
        const double zMax = std::max({p0[2], p1[2], p2[2]});
        if (yMax >= 0.0 && zMax >= 0.0 && yMin <= static_cast<double>(dimY) && zMin <= static_cast<double>(dimZ)) {
            // Clamped before the conversion: a coordinate far outside the
            // grid has no integer value.
            const long long y0 = static_cast<long long>(std::max(0.0, yMin));
            // Truncation can take in a row just before the triangle, such as row 2 for yMin = 2.3;
            // rowCrossing turns it down.
            const long long y1 = static_cast<long long>(std::min(static_cast<double>(dimY) - 1.0, yMax));
            const long long z0 = static_cast<long long>(std::max(0.0, zMin));
            const long long z1 = static_cast<long long>(std::min(static_cast<double>(dimZ) - 1.0, zMax));
            for (long long z = z0; z <= z1; ++z) {
                for (long long y = y0; y <= y1; ++y) {
                    double x = 0.0;
                    if (rowCrossing(p0, p1, p2, static_cast<double>(y), static_cast<double>(z), x))
                        rows[static_cast<std::size_t>(y) + dimY * static_cast<std::size_t>(z)].push_back(x);
                }
            }
        }
        if (n % scanStep == 0) {
            running += 0.01;
            reportValue(running);
        }
    }

    std::size_t rowCount = 0;
    for (const auto& r : rows)
        rowCount += r.empty() ? 0 : 1;
    const std::size_t fillStep = std::max<std::size_t>(1, (rowCount + 8) / 9);
    std::size_t n = 0;
    std::vector<double> kept;
    for (std::size_t z = 0; z < dimZ; ++z) {
        for (std::size_t y = 0; y < dimY; ++y) {
            std::vector<double>& crossings = rows[y + dimY * z];
            if (crossings.empty())
                continue;
            std::sort(crossings.begin(), crossings.end());
            kept.clear();
            // A row through a shared edge meets both triangles at the same x, and the double would
            // upset the pairing: 2.5, 2.5, 7.2 would fill nothing, while 2.5, 7.2 fills voxels 3
            // to 7.
            for (double c : crossings)
                if (kept.empty() || !vorl::Mathematics::areSimilarWithTolerance(kept.back(), c, kMergeTolerance))
                    kept.push_back(c);
            unsigned char* row = voxels + dimX * (y + dimY * z);
            // In a closed surface the sorted crossings enter and leave in turn, hence the step of
            // two. A last crossing without a partner fills nothing.
            for (std::size_t i = 0; i + 1 < kept.size(); i += 2) {
                // The pair 2.3 and 5.8 sets voxels 3, 4 and 5; 2.2 and 2.8 gives a = 3, b = 2 and
                // sets none. A pair wholly outside the row also ends with a > b, so no negative
                // value reaches the casts.
                const double a = std::max(0.0, std::ceil(kept[i]));
                const double b = std::min(std::floor(kept[i + 1]), static_cast<double>(dimX) - 1.0);
                if (a <= b)
                    std::memset(row + static_cast<std::size_t>(a), label, static_cast<std::size_t>(b - a) + 1);
            }
            std::vector<double>().swap(crossings);
            if (n % fillStep == 0) {
                running += 0.01;
                reportValue(running);
            }
            ++n;
        }
    }
    reportValue(1.0);
    result->setMinMaxValue(1.0, 0.0);
    // Until this point held frees the dataset on an early return or an exception; from here on the
    // caller owns it.
    return static_cast<vorl::TImageDataset<unsigned char, 3>*>(held.release());
}
