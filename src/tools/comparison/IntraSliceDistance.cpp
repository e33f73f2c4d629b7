/*
 * Measures, slice by slice along the three axes of a reference grid, the smallest distance between
 * the outlines of two sides, each a mask or a mesh. inputSliceRange() fixes the slices from the
 * input side alone, and computeSlice() turns both sides into segment trees and evaluates their
 * nearest pair. computeIntraSliceDistances() spreads the slices over threads, gathers the results
 * into maps keyed by reference slice, then picks each axis's extremes. Slice numbers are reference
 * voxel indices throughout and may be negative or lie past the reference's end.
 */
#include "tools/comparison/IntraSliceDistance.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>
#include <sstream>

#include <vtkPolyData.h>

#include "core/ParallelFor.h"
#include "tools/comparison/MaskVoxels.h"
#include "tools/geometry/MeshConversion.h"
#include "tools/geometry/PairEvaluation.h"
#include "tools/geometry/PairSearch.h"
#include "tools/geometry/VoxelBoundaryExtraction.h"

Q_LOGGING_CATEGORY(lcIntraSliceDistance, "quorvane.intraslicedistance", QtWarningMsg)

namespace comparison {

namespace {

// A side takes part through its mask when that has voxels, else its mesh.
bool sideMask(const vorl::ConstImageDatasetPtr& mask)
{
    return hasVoxels(mask.get());
}
bool sidePresent(const vorl::ConstImageDatasetPtr& mask, vtkPolyData* mesh)
{
    return sideMask(mask) || mesh != nullptr;
}

// A position no voxel index can hold lies beyond every slice.
constexpr int beyondEverySlice = std::numeric_limits<int>::max() / 2;

vorl::DatasetCoordinates referenceVoxelOf(const vorl::ImageDataset& reference, double x, double y, double z)
{
    vorl::DatasetCoordinates v;
    // A failed lookup sets all three indices to the marker, so callers need to test only the first
    // one.
    if (nearestVoxel(reference.worldEmbedding, vorl::WorldCoordinates(x, y, z, 0.0), v) != VoxelPlace::Found)
        return vorl::DatasetCoordinates(beyondEverySlice, beyondEverySlice, beyondEverySlice, 0, 0);
    return v;
}

// The voxel of the reference nearest to a side's origin: its mask's origin,
// else its mesh's lower cell-bounds corner, else the world origin.
vorl::DatasetCoordinates sideOffset(const vorl::ImageDataset& reference, const vorl::ConstImageDatasetPtr& mask,
                                    vtkPolyData* mesh)
{
    if (sideMask(mask)) {
        const vorl::WorldCoordinates& o = mask->worldEmbedding.getDatasetOrigin();
        return referenceVoxelOf(reference, o[0], o[1], o[2]);
    }
    if (mesh) {
        double b[6];
        mesh->GetCellsBounds(b);
        return referenceVoxelOf(reference, b[0], b[2], b[4]);
    }
    return referenceVoxelOf(reference, 0.0, 0.0, 0.0);
}

std::unique_ptr<geometry::SegmentOctree> emptyTree()
{
    return std::unique_ptr<geometry::SegmentOctree>(new geometry::SegmentOctree);
}

// The outline of one side in reference slice `slice` along `axis`; null when
// a mask does not reach that slice.
std::unique_ptr<geometry::SegmentOctree> sideOutline(const IntraSliceInputs& in, const vorl::ConstImageDatasetPtr& mask,
                                                     vtkPolyData* mesh, int axis, int slice, const char* side)
{
    const vorl::ImageDataset& reference = *in.reference;
    if (sideMask(mask)) {
        const int offset = sideOffset(reference, mask, nullptr)[axis];
        // Turns the reference slice into the mask's own index. With offset 5, slice 7 is local
        // slice 2, which a mask of two slices does not reach. The subtraction is done in long long
        // because the offset can be the very large marker.
        const long long local = (long long)slice - offset;
        if (local < 0 || local >= (long long)mask->dimensions()[axis]) {
            qCDebug(lcIntraSliceDistance) << "Intraslice Distance Result: Invalid Slice" << side << axis << slice;
            return nullptr;
        }
        return geometry::buildSliceOutlineOctree(mask.get(), axis, std::uint64_t(local));
    }
    double c0[3] = {0.0, 0.0, 0.0}, c1[3] = {0.0, 0.0, 0.0};
    c0[axis] = slice;
    // The plane's normal is the world step from this slice to the next, so it follows a rotated or
    // reversed grid. Its length is that of the step, not 1.
    c1[axis] = slice + 1.0;
    const vorl::WorldCoordinates p0 = reference.worldEmbedding.exactVoxelToWorld(vorl::WorldCoordinates(c0[0], c0[1], c0[2], 0.0));
    const vorl::WorldCoordinates p1 = reference.worldEmbedding.exactVoxelToWorld(vorl::WorldCoordinates(c1[0], c1[1], c1[2], 0.0));
    const double origin[3] = {p0[0], p0[1], p0[2]};
    const double normal[3] = {p1[0] - p0[0], p1[1] - p0[1], p1[2] - p0[2]};
    vtkSmartPointer<vtkPolyData> cut = geometry::cutPolyDataWithPlane(mesh, origin, normal);
    std::unique_ptr<geometry::SegmentOctree> tree = cut ? geometry::buildSegmentOctree(cut) : nullptr;
    // A mesh the plane misses gives an empty tree rather than null. computeSlice() then finds no
    // pair and returns false, the same outcome as for a mask out of reach.
    return tree ? std::move(tree) : emptyTree();
}

}  // namespace

const SliceDistanceResult* IntraSliceResults::find(int axis, int slice) const
{
    if (axis < 0 || axis > 2)
        return nullptr;
    auto it = slices[axis].find(slice);
    return it == slices[axis].end() ? nullptr : &it->second;
}

geometry::PrimitivePair nearestSegmentPair(geometry::SegmentOctree* first, geometry::SegmentOctree* second,
                                           const std::atomic<bool>* stop, double lo, double hi)
{
    return geometry::findNearestPair<geometry::Segment3, geometry::Segment3>(first, second, stop, lo, hi);
}

bool isFuzzyZero(double d)
{
    // Adding 1 makes the test absolute near zero: 1e-13 scales to about 0.1 and counts as zero,
    // 1e-11 scales to about 10 and does not. The negated comparison also makes NaN count as zero,
    // which keeps it out of the minima and maxima.
    return !(std::fabs((1.0 + d) - 1.0) * 1e12 > std::min(std::fabs(1.0 + d), 1.0));
}

SliceRange inputSliceRange(const IntraSliceInputs& in)
{
    SliceRange range;
    if (!in.reference)
        return range;
    const vorl::ImageDataset& reference = *in.reference;
    if (sideMask(in.inputMask)) {
        const vorl::DatasetCoordinates o = sideOffset(reference, in.inputMask, nullptr);
        if (o[0] == beyondEverySlice)
            return range;
        for (int a = 0; a < 3; ++a) {
            range.first[a] = o[a];
            range.count[a] = int(std::min<std::size_t>(in.inputMask->dimensions()[a], std::numeric_limits<int>::max()));
        }
    } else if (in.inputMesh && in.inputMesh->GetNumberOfPoints() > 0) {
        double b[6];
        in.inputMesh->GetCellsBounds(b);
        // Rejects the inverted bounds of a mesh that has points but no cells, and, through the
        // negation, NaN bounds.
        if (!(b[0] <= b[1] && b[2] <= b[3] && b[4] <= b[5]))
            return range;
        const vorl::DatasetCoordinates lo = referenceVoxelOf(reference, b[0], b[2], b[4]);
        const vorl::DatasetCoordinates hi = referenceVoxelOf(reference, b[1], b[3], b[5]);
        if (lo[0] == beyondEverySlice || hi[0] == beyondEverySlice)
            return range;
        for (int a = 0; a < 3; ++a) {
            // Both corner slices belong to the mesh; a reversed axis counts
            // from the smaller index.
            range.first[a] = std::min(lo[a], hi[a]);
            // With lo 7 and hi 3 the range starts at 3 and counts 5 slices, 3 to 7.
            range.count[a] = std::abs(hi[a] - lo[a]) + 1;
        }
    }
    return range;
}

// out is written only when true is returned. False covers a missing side, a mask that does not
// reach the slice, an empty outline and a failed evaluation alike, so a caller that must tell a
// stop from these has to read the flag itself.
bool computeSlice(const IntraSliceInputs& in, int axis, int slice, const std::atomic<bool>* stop,
                  SliceDistanceResult& out)
{
    if (!in.reference || !sidePresent(in.inputMask, in.inputMesh) || !sidePresent(in.targetMask, in.targetMesh))
        return false;
    std::unique_ptr<geometry::SegmentOctree> first = sideOutline(in, in.inputMask, in.inputMesh, axis, slice, "input");
    if (!first)
        return false;
    std::unique_ptr<geometry::SegmentOctree> second = sideOutline(in, in.targetMask, in.targetMesh, axis, slice, "target");
    if (!second)
        return false;
    const geometry::PrimitivePair found = nearestSegmentPair(first.get(), second.get(), stop);
    // An empty outline on either side: nothing to measure in this slice.
    if (found.first.empty() || found.second.empty())
        return false;
    std::ostringstream text;
    // The evaluation's text is collected only when debug logging is on, which spares that work in
    // each slice otherwise.
    const bool verbose = lcIntraSliceDistance().isDebugEnabled();
    geometry::PairEvaluation eval;
    if (!geometry::evaluatePair(found, geometry::PairFamily::Nearest, stop, verbose ? &text : nullptr, eval))
        return false;
    if (verbose)
        qCDebug(lcIntraSliceDistance).noquote() << "axis" << axis << "slice" << slice << "\n" << QString::fromStdString(text.str());
    const geometry::Point3 &p = eval.endPoints.first, &q = eval.endPoints.second;
    out.points = {p.x(), p.y(), p.z(), q.x(), q.y(), q.z()};
    out.distance = eval.distance;
    out.slice = slice;
    out.axis = axis;
    return true;
}

bool computeIntraSliceDistances(const IntraSliceInputs& in, IntraSliceResults& out, const std::atomic<bool>* stop,
                                const std::function<void(int)>& progress, unsigned threads)
{
    auto stopped = [stop] { return stop && stop->load(std::memory_order_relaxed); };
    auto report = [&progress](int percent) {
        if (progress)
            progress(percent);
    };
    // Cleared before any early return, so no results of an earlier call survive. The axis is set
    // up front because an extreme that no slice fills keeps just that.
    out = IntraSliceResults();
    for (int a = 0; a < 3; ++a) {
        out.minimum[a].axis = out.maximum[a].axis = a;
    }
    // A missing side is an empty success, since false is kept for a stopped run.
    if (!in.reference || !sidePresent(in.inputMask, in.inputMesh) || !sidePresent(in.targetMask, in.targetMesh)) {
        report(100);
        return true;
    }
    const SliceRange range = inputSliceRange(in);
    const double total = double(range.count[0]) + range.count[1] + range.count[2];
    report(0);
    const bool meshes = !sideMask(in.inputMask) || !sideMask(in.targetMask);
    if (threads == 0)
        threads = std::min(vorl::hardwareThreads(), 4u);
    // All pieces would work on the same vtkPolyData object, so one side without a usable mask is
    // enough to bring the work down to a single thread.
    if (meshes)
        threads = 1;
    constexpr int slicesPerPiece = 4;
    double done = 0.0;
    int lastPercent = 0;
    for (int a = 0; a < 3; ++a) {
        const int count = range.count[a];
        // Each piece writes only its own slots, so no lock is needed. A slot left empty means the
        // slice gave no distance.
        std::vector<std::optional<SliceDistanceResult>> slices(std::size_t(std::max(count, 0)));
        // Rounded up: 10 slices make 3 pieces, the last holding 2.
        const std::size_t pieces = (slices.size() + slicesPerPiece - 1) / slicesPerPiece;
        auto work = [&](std::size_t k) {
            const std::size_t end = std::min(slices.size(), (k + 1) * slicesPerPiece);
            for (std::size_t i = k * slicesPerPiece; i < end && !stopped(); ++i) {
                SliceDistanceResult r;
                if (computeSlice(in, a, range.first[a] + int(i), stop, r))
                    slices[i] = std::move(r);
            }
        };
        vorl::parallelPiecesReporting(pieces, threads, work, [&](std::size_t finished) {
            // The last piece may be short, so 3 finished pieces of 4 are capped at a count of 10.
            const double slicesDone = std::min<double>(double(finished) * slicesPerPiece, count);
            // The slices fill the first 90 percent. With counts 10, 20 and 10, two finished pieces
            // on the second axis give (10 + 8) / 40 * 90, reported as 40.
            const int percent = total > 0 ? int((done + slicesDone) / total * 90.0) : 90;
            if (percent != lastPercent)
                report(lastPercent = percent);
            return !stopped();
        });
        if (stopped()) {
            // Drops the axes already finished too, so a stopped run never leaves partial results.
            out = IntraSliceResults();
            return false;
        }
        done += count;
        // Filled on the calling thread in index order, so the map does not depend on which piece
        // ended first.
        for (std::size_t i = 0; i < slices.size(); ++i)
            if (slices[i])
                out.slices[a].emplace(range.first[a] + int(i), std::move(*slices[i]));
    }
    // Minima and maxima over the reference's own slices only.
    const std::size_t* n = in.reference->dimensions();
    for (int a = 0; a < 3; ++a) {
        double minimum = std::numeric_limits<double>::max();
        double maximum = std::numeric_limits<double>::lowest();
        // Slices outside the reference stay in the map but do not compete: for slices -2 to 2,
        // only 0 to 2 count. Near-zero distances are passed over as well, so where outlines touch
        // in every slice both extremes stay unset. The strict comparisons below let the lowest
        // slice win a tie.
        for (auto it = out.slices[a].lower_bound(0); it != out.slices[a].end() && std::size_t(it->first) < n[a]; ++it) {
            const double d = it->second.distance;
            if (isFuzzyZero(d))
                continue;
            if (d < minimum) {
                minimum = d;
                out.minimum[a] = it->second;
            }
            if (d > maximum) {
                maximum = d;
                out.maximum[a] = it->second;
            }
        }
    }
    report(100);
    return true;
}

}  // namespace comparison
