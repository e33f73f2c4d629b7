/*
 * Builds a triangle surface from a mask and an image: the mask is padded, both grids are coarsened
 * and then refined towards cubic voxels, an iso range is chosen, and the contour is extracted,
 * decimated, smoothed and cleaned. The steps pass their data on through the members image, mask,
 * range and mesh, while scale records the coarsening for the triangle and memory estimates.
 * planProgress has to come first, as it gives each step its share of the progress. Cancellation is
 * checked between the steps, and a cancelled run leaves no mesh.
 */
#include "meshgen/MeshCreator.h"

#include <vtkCallbackCommand.h>
#include <vtkCellArray.h>
#include <vtkCellArrayIterator.h>
#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkIdTypeArray.h>
#include <vtkCellData.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkCleanPolyData.h>
#include <vtkCommand.h>
#include <vtkDecimatePro.h>
#include <vtkPolyData.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "core/DatasetBoundingBox.h"
#include "core/ParallelFor.h"
#include "dataset/ImageDataset.h"
#include "datasetops/AxisResample.h"
#include "datasetops/ContentQueries.h"
#include "datasetops/CropPaste.h"
#include "datasetops/DatasetFactory.h"
#include "datasetops/Fill.h"
#include "datasetops/Resample.h"
#include "datasetops/SliceDistance.h"
#include "datasetops/VoxelBoundingBox.h"
#include "meshgen/DecimateSmooth.h"
#include "meshgen/FilterGuard.h"
#include "meshgen/PlainTriangles.h"
#include "meshgen/TriangleCleanup.h"
#include "tasks/ThreadProgress.h"
#include "tools/thresholds/ThresholdEstimator.h"
#include "vtk/MarchingCubes.h"
#include "vtk/MarchingCubesTriangleCount.h"

namespace {


// Without a sub-progress there is no source of cancellation, and the step runs to its end.
bool subCancelled(ThreadSubProgress* sub)
{
    return sub != nullptr && sub->canceled();
}

void report(ThreadSubProgress* sub, double v)
{
    if (sub != nullptr)
        sub->update(v);
}

// Both arrays must hold packed triples of the same value type. Calls with different target ids
// touch different memory, so pieces may copy in parallel.
template <typename Array>
void copyPoint(Array* from, std::size_t at, Array* to, std::size_t id)
{
    const auto* p = from->GetPointer(0) + 3 * at;
    auto* q = to->GetPointer(0) + 3 * id;
    q[0] = p[0];
    q[1] = p[1];
    q[2] = p[2];
}

// inFirstUseOrder on all cores for plain triangles in 64-bit cells, null
// where that does not apply. Each point's first corner is the least corner
// index at it (an atomic minimum); the pieces of the corners then count
// their first corners, and numbering them from each piece's running start
// gives the ids the walk in order gives. With `inPlace` the cells are
// renumbered where they are (the mesh is spent), else into new ones.
vtkSmartPointer<vtkPolyData> inFirstUseOrderParallel(vtkPolyData* mesh, bool inPlace)
{
    // Null sends the caller to its serial walk. The mesh is untouched at this point, so nothing
    // has to be undone.
    const krv::PlainTriangleView view = krv::plainTriangleView(mesh);
    if (!view || view.ids64 == nullptr)
        return nullptr;
    vtkDataArray* data = mesh->GetPoints()->GetData();
    auto* floats = vtkFloatArray::FastDownCast(data);
    auto* doubles = vtkDoubleArray::FastDownCast(data);
    const std::size_t points = view.points, corners = view.corners;
    constexpr std::size_t piece = krv::kTrianglePieceCorners;
    const std::size_t pieces = (corners + piece - 1) / piece;
    // Larger than the corner indices compared with it, so the first corner that names a point
    // replaces it.
    constexpr std::uint32_t unset = std::numeric_limits<std::uint32_t>::max();
    const std::size_t pointPieces = (points + piece - 1) / piece;

    // The starting values are stored in a pass of their own, which must end before the corners are
    // visited: a late store of unset would wipe out a minimum already found.
    std::unique_ptr<std::atomic<std::uint32_t>[]> first(new std::atomic<std::uint32_t>[points]);
    vorl::parallelPieces(pointPieces, 0, [&](std::size_t k) {
        for (std::size_t p = k * piece; p < std::min(points, (k + 1) * piece); ++p)
            first[p].store(unset, std::memory_order_relaxed);
    });
    vorl::parallelPieces(pieces, 0, [&](std::size_t k) {
        for (std::size_t r = k * piece; r < std::min(corners, (k + 1) * piece); ++r) {
            std::atomic<std::uint32_t>& f = first[view[r]];
            std::uint32_t seen = f.load(std::memory_order_relaxed);
            // A failed exchange reloads seen, so the loop ends when r is stored or a lower corner
            // is already there. If corners 7 and 3 name the same point, 3 remains whichever thread
            // comes first. Relaxed order is enough, since no other data is published through the
            // value.
            while (r < seen && !f.compare_exchange_weak(seen, static_cast<std::uint32_t>(r), std::memory_order_relaxed)) {
            }
        }
    });
    // Piece k writes its count one slot further on, so the running sum turns counts into starting
    // ids. Counts of 3, 0 and 2 give starts 0, 3, 3 and a total of 5, the number of points in use.
    std::vector<std::uint32_t> start(pieces + 1, 0);
    vorl::parallelPieces(pieces, 0, [&](std::size_t k) {
        std::uint32_t n = 0;
        for (std::size_t r = k * piece; r < std::min(corners, (k + 1) * piece); ++r)
            n += first[view[r]].load(std::memory_order_relaxed) == r;
        start[k + 1] = n;
    });
    for (std::size_t k = 0; k < pieces; ++k)
        start[k + 1] += start[k];
    const std::size_t used = start[pieces];

    // A point no corner uses keeps unset and is not copied, so the result drops it. The entry of a
    // used point is written by its first corner alone, hence by one piece.
    std::vector<std::uint32_t> newId(points, unset);
    // NewInstance returns an array of the source's own class. The static casts below depend on
    // that, and the coordinates keep their precision.
    vtkSmartPointer<vtkDataArray> moved = vtk::TakeSmartPointer(data->NewInstance());
    moved->SetNumberOfComponents(3);
    moved->SetNumberOfTuples(static_cast<vtkIdType>(used));
    vorl::parallelPieces(pieces, 0, [&](std::size_t k) {
        std::uint32_t next = start[k];
        for (std::size_t r = k * piece; r < std::min(corners, (k + 1) * piece); ++r) {
            const std::uint32_t p = view[r];
            if (first[p].load(std::memory_order_relaxed) != r)
                continue;
            newId[p] = next;
            if (floats)
                copyPoint(floats, p, static_cast<vtkFloatArray*>(moved.Get()), next);
            else
                copyPoint(doubles, p, static_cast<vtkDoubleArray*>(moved.Get()), next);
            ++next;
        }
    });
    first.reset();

    vtkCellArray* polys = mesh->GetPolys();
    vtkSmartPointer<vtkCellArray> cells;
    vtkIdType* out = nullptr;
    // The cells written in place are the ones being read. Each corner reads and writes its own
    // entry alone, so no piece can pick up an id that has already been renumbered.
    if (inPlace) {
        cells = polys;
        out = polys->GetConnectivityArray64()->GetPointer(0);
    } else {
        auto connectivity = vtkSmartPointer<vtkIdTypeArray>::New();
        connectivity->SetNumberOfValues(static_cast<vtkIdType>(corners));
        out = connectivity->GetPointer(0);
        cells = vtkSmartPointer<vtkCellArray>::New();
        // The offsets are shared with the input's cells: renumbering changes which points a
        // triangle names, not where its corners begin.
        cells->SetData(polys->GetOffsetsArray64(), connectivity);
    }
    vorl::parallelPieces(pieces, 0, [&](std::size_t k) {
        for (std::size_t r = k * piece; r < std::min(corners, (k + 1) * piece); ++r)
            out[r] = newId[view[r]];
    });
    // Writing through the raw pointer leaves the modification time as it was, so VTK has to be
    // told that the cells changed.
    if (inPlace)
        polys->Modified();
    auto reordered = vtkSmartPointer<vtkPoints>::New();
    reordered->SetData(moved);
    auto result = vtkSmartPointer<vtkPolyData>::New();
    result->SetPoints(reordered);
    result->SetPolys(cells);
    return result;
}

// The surface with its points numbered in the order the triangles first use
// them. The extraction numbers points per slab, far from the triangles that
// share them; the decimation walks triangles and points together and runs
// markedly quicker on neighbours that lie close in memory. A mesh with point
// data or cells other than triangles is returned unchanged. A mesh held
// nowhere else (the extraction's own output, its filter gone) is spent: its
// cells are renumbered where they are, so that the surface is not held
// twice.
vtkSmartPointer<vtkPolyData> inFirstUseOrder(vtkPolyData* mesh)
{
    vtkPoints* points = mesh ? mesh->GetPoints() : nullptr;
    vtkCellArray* polys = mesh ? mesh->GetPolys() : nullptr;
    // The result is built from points and polygons alone, so attributes, vertices, lines or strips
    // would be lost on the way.
    if (!points || !polys || mesh->GetPointData()->GetNumberOfArrays() > 0 ||
        mesh->GetCellData()->GetNumberOfArrays() > 0 || mesh->GetNumberOfVerts() > 0 ||
        mesh->GetNumberOfLines() > 0 || mesh->GetNumberOfStrips() > 0 ||
        polys->GetNumberOfConnectivityIds() != 3 * polys->GetNumberOfCells())
        return mesh;
    // The one reference allowed on the mesh is the caller's. The cells and their connectivity
    // array are tested too, because another holder of either would see its ids change. The 64-bit
    // test must precede the request for the 64-bit array.
    const bool spent = mesh->GetReferenceCount() == 1 && polys->GetReferenceCount() == 1 &&
                       polys->IsStorage64Bit() && polys->GetConnectivityArray64()->GetReferenceCount() == 1;
    if (vtkSmartPointer<vtkPolyData> fast = inFirstUseOrderParallel(mesh, spent))
        return fast;
    // The serial walk, for meshes the parallel version declines. Here -1 marks a point not met
    // yet, and room is made for all points until the number in use is known.
    const vtkIdType pointCount = points->GetNumberOfPoints();
    std::vector<vtkIdType> newId(static_cast<std::size_t>(pointCount), -1);
    auto reordered = vtkSmartPointer<vtkPoints>::New();
    reordered->SetDataType(points->GetDataType());
    reordered->SetNumberOfPoints(pointCount);
    auto triangles = vtkSmartPointer<vtkCellArray>::New();
    triangles->AllocateExact(polys->GetNumberOfCells(), polys->GetNumberOfConnectivityIds());
    vtkIdType next = 0;
    auto cells = vtk::TakeSmartPointer(polys->NewIterator());
    // Ids are given out as corners are met: triangles (5, 2, 9) and (2, 5, 7) become (0, 1, 2) and
    // (1, 0, 3), and the new points are the old 5, 2, 9 and 7.
    for (cells->GoToFirstCell(); !cells->IsDoneWithTraversal(); cells->GoToNextCell()) {
        vtkIdType n = 0;
        const vtkIdType* ids = nullptr;
        cells->GetCurrentCell(n, ids);
        vtkIdType out[3];
        for (int k = 0; k < 3; ++k) {
            // An id outside the points gives the mesh back as it came. The walk has written to its
            // own arrays alone, so the input is still whole.
            if (ids[k] < 0 || ids[k] >= pointCount)
                return mesh;
            vtkIdType& id = newId[static_cast<std::size_t>(ids[k])];
            if (id < 0) {
                id = next++;
                reordered->GetData()->SetTuple(id, ids[k], points->GetData());
            }
            out[k] = id;
        }
        triangles->InsertNextCell(3, out);
    }
    // Cuts off the room reserved for points that no triangle uses.
    reordered->SetNumberOfPoints(next);
    auto result = vtkSmartPointer<vtkPolyData>::New();
    result->SetPoints(reordered);
    result->SetPolys(triangles);
    return result;
}

}  // namespace

MeshCreator::MeshCreator() = default;

MeshCreator::~MeshCreator()
{
    setPolyData(nullptr);
}

// The dataset is borrowed and has to outlive its use here. A grid the creator made itself in an
// earlier step is freed.
void MeshCreator::setImage(vorl::ImageDataset* dataset)
{
    ownedImage.reset();
    image = dataset;
}

void MeshCreator::setMask(vorl::ImageDataset* dataset)
{
    ownedMask.reset();
    mask = dataset;
}

// Taking the new grid frees the one owned before, so pointers obtained from that one, its
// dimensions included, must not be used afterwards.
void MeshCreator::replaceImage(vorl::ImageDatasetPtr owned)
{
    ownedImage = std::move(owned);
    image = ownedImage.get();
}

void MeshCreator::replaceMask(vorl::ImageDatasetPtr owned)
{
    ownedMask = std::move(owned);
    mask = ownedMask.get();
}

void MeshCreator::setPolyData(vtkPolyData* polyData)
{
    mesh = polyData;
}

vtkPolyData* MeshCreator::polyData() const
{
    return mesh;
}

bool MeshCreator::cancelled() const
{
    return ThreadProgress::canceledOf(progress);
}

// Splits 0 to 1 among the seven steps by weight; a step that is switched off gets an empty range.
// With only the decimation on and no smoothing the weights are 5, 0, 0, 0, 35, 0 and 28, so the
// contours run from 5/68 to 40/68.
std::array<std::pair<double, double>, 7> MeshCreator::progressPlan() const
{
    const auto& p = parameters;
    const double smoothing = std::max(0.0, 2.0 * p.decimateSmooth.smoothingLevel);
    // The order is that of subs: padding, downsampling, slice correction, range estimate,
    // contours, coarse decimation, finishing. A new step needs its place here, in the loops and in
    // the indices used by run. The total is at least 48, so the division below has no zero case.
    const double weights[7] = {
        5.0,
        p.downsamplingFactor > 1 ? 5.0 : 0.0,
        p.cubify ? 20.0 : 0.0,
        (p.useIsoValues && p.estimateIsoRange) ? 20.0 : 0.0,
        p.useIsoValues ? 240.0 : 35.0,
        p.coarseDecimation ? 5.0 : 0.0,
        (p.decimateSmooth.decimationOn ? 28.0 : 8.0) + smoothing,
    };
    double total = 0.0;
    for (double w : weights)
        total += w;
    std::array<std::pair<double, double>, 7> ranges;
    double b = 0.0;
    for (int i = 0; i < 7; ++i) {
        // The last range ends at exactly 1, whatever rounding the sums have gathered.
        const double e = i == 6 ? 1.0 : b + weights[i] / total;
        ranges[i] = {b, e};
        b = e;
    }
    return ranges;
}

void MeshCreator::planProgress()
{
    const auto ranges = progressPlan();
    for (int i = 0; i < 7; ++i)
        subs[i] = ThreadProgress::createSubProgressOf(progress, ranges[i].first, ranges[i].second);
}

// The first three steps may replace the creator's image and mask, so a further call starts from
// those grids unless setImage and setMask are called again.
void MeshCreator::run()
{
    planProgress();
    const auto stop = [this] { setPolyData(nullptr); };
    if (cancelled())
        return stop();
    padMask(subs[0]);
    if (cancelled())
        return stop();
    downsample(subs[1]);
    if (cancelled())
        return stop();
    correctSliceThickness(subs[2]);
    if (cancelled())
        return stop();
    // The range is filled even when iso values are off; computeContours then ignores it. An
    // estimate is made on the padded and resampled grids, the same ones the contour is taken from.
    if (!parameters.useIsoValues || !parameters.estimateIsoRange) {
        range = {parameters.isoLower, parameters.isoUpper};
    } else {
        ThresholdEstimator estimator;
        estimator.setImageDataset(image);
        estimator.setMaskDataset(mask);
        estimator.setProgress(subs[3]);
        range = estimator.estimate(false);
    }
    if (cancelled())
        return stop();
    computeContours(subs[4]);
    if (cancelled())
        return stop();
    coarseDecimate(subs[5]);
    if (cancelled())
        return stop();
    {
        // The worker's output comes without a reference of its own, so it is handed to setPolyData
        // while the worker still exists. The block then frees the worker before the final check.
        DecimateSmooth worker;
        worker.parameters = parameters.decimateSmooth;
        worker.progress = subs[6];
        worker.setInput(mesh);
        worker.run();
        setPolyData(worker.output());
        cleanupPolydata();
    }
    // A cancelled worker hands back its unprocessed input; this check keeps that from passing as
    // the finished mesh.
    if (cancelled())
        return stop();
}

// Adds a rim of zero voxels on the sides where content touches the mask's border. The rim is at
// most downsamplingFactor voxels wide, which is one voxel of a grid coarsened by that factor, and
// it does not reach beyond the image. On cancellation or a failed allocation the old mask stays.
void MeshCreator::padMask(ThreadSubProgress* sub)
{
    if (subCancelled(sub) || mask == nullptr || image == nullptr)
        return;
    const vorl::DatasetBoundingBox f = ImageDatasetOps::voxelBoundingBox(mask);
    // Only content on a border face needs padding there: reading the six
    // faces costs a few slices, not a pass over the whole mask.
    const auto faceHasContent = [&](int axis, int at) {
        vorl::DatasetBoundingBox face = f;
        face.lower[axis] = face.upper[axis] = at;
        return !ImageDatasetOps::contentBoundingBox(mask, face).isEmpty();
    };
    report(sub, 0.25);
    const vorl::DatasetBoundingBox g = ImageDatasetOps::voxelBoundingBox(image);
    // The mask's origin in image voxels: voxel v of the mask lies over voxel v + o of the image.
    const vorl::DatasetCoordinates o = image->worldEmbedding.worldToVoxel(mask->worldEmbedding.getDatasetOrigin());
    const std::size_t* dims = mask->dimensions();
    std::size_t newDims[3] = {dims[0], dims[1], dims[2]};
    int shift[3] = {0, 0, 0};
    bool grown = false;
    const int width = parameters.downsamplingFactor;
    for (int i = 0; i < 3; ++i) {
        if (faceHasContent(i, f.lower[i])) {
            // The room between the two lower borders limits the rim, and a mask reaching out of
            // the image gets none. With an image from 0 to 99, a mask from 0 to 49, o of 2 and a
            // width of 3, the lower side gets min(3, 2) = 2 and the upper side min(3, 99 - 49 - 2)
            // = 3, so 50 voxels become 55.
            const int p = std::max(0, std::min(width, o[i] + f.lower[i] - g.lower[i]));
            newDims[i] += p;
            // Padding below moves the content up by the same amount; padding above changes the
            // size alone, so it has no shift.
            shift[i] += p;
            grown = grown || p > 0;
        }
        if (faceHasContent(i, f.upper[i])) {
            const int q = std::max(0, std::min(width, g.upper[i] - f.upper[i] - o[i]));
            newDims[i] += q;
            grown = grown || q > 0;
        }
    }
    if (!grown) {
        report(sub, 1.0);
        return;
    }
    vorl::ImageDatasetPtr padded;
    if (!subCancelled(sub)) {
        vorl::ImageDataset* created = nullptr;
        ImageDatasetOps::createDataset(created, mask->type_id());
        padded.reset(created);
        if (padded)
            ImageDatasetOps::setDimensions(padded.get(), newDims);
        report(sub, 0.5);
    }
    if (padded && !subCancelled(sub)) {
        // The whole grid is zeroed before the paste, since the paste covers the old mask's box and
        // leaves the rim as it finds it.
        ImageDatasetOps::fillWithInteger(padded.get(), 0);
        report(sub, 0.75);
    }
    if (padded && !subCancelled(sub)) {
        ImageDatasetOps::pasteDataset(mask, padded.get(), vorl::DatasetCoordinates(shift[0], shift[1], shift[2], 0, 0),
                                      nullptr, 0.0, 1.0);
        padded->worldEmbedding = mask->worldEmbedding;
        padded->modalityLut = mask->modalityLut;
        // Old voxel v is now v + shift, so the origin moves to where old voxel -shift would lie
        // and the content keeps its place in the world. This must follow the copy of the
        // embedding, which would otherwise bring the old origin back.
        padded->worldEmbedding.setDatasetOrigin(
            mask->worldEmbedding.voxelToWorld(vorl::DatasetCoordinates(-shift[0], -shift[1], -shift[2], 0, 0)));
    }
    if (subCancelled(sub) || !padded)
        return;
    replaceMask(std::move(padded));
    report(sub, 1.0);
}

// Coarsens mask and image to one common grid and stores the edge ratio in scale. The two grids are
// exchanged together at the end, so a cancelled or failed resampling leaves the fine pair in use.
void MeshCreator::downsample(ThreadSubProgress* sub)
{
    if (parameters.downsamplingFactor <= 1 || mask == nullptr || image == nullptr)
        return;
    const std::size_t* md = mask->dimensions();
    const std::size_t* id = image->dimensions();
    if (id[0] != md[0] || id[1] != md[1] || id[2] != md[2]) {
        const vorl::DatasetCoordinates o =
            image->worldEmbedding.worldToVoxel(mask->worldEmbedding.getDatasetOrigin());
        // The crop box is the mask's own box moved into image voxels. After the crop both grids
        // have the mask's size and can be resampled to the same counts.
        const vorl::DatasetBoundingBox box = ImageDatasetOps::voxelBoundingBox(mask) + o;
        vorl::ImageDataset* created = nullptr;
        ImageDatasetOps::createDataset(created, image->type_id());
        if (created != nullptr) {
            vorl::ImageDatasetPtr cropped(created);
            ImageDatasetOps::cropToBox(image, cropped.get(), box, nullptr, 0.0, 1.0);
            // This frees an image owned before, so id is not read again below; md belongs to the
            // mask, which stays until the end of the step.
            replaceImage(std::move(cropped));
        }
    }
    if (subCancelled(sub))
        return;
    report(sub, 0.2);
    const double total = static_cast<double>(md[0]) * md[1] * md[2];
    std::size_t cand[3] = {md[0], md[1], md[2]};
    double c = 0.0;
    int n = parameters.downsamplingFactor;
    // Lowers the factor until the coarse grid has at least 1000 voxels. For 40 x 40 x 8 voxels and
    // a factor of 4 the products are 10 x 10 x 2 = 200, then 13 x 13 x 2 = 338, then 20 x 20 x 4 =
    // 1600, so factor 2 is taken. An axis divided down to 0 gives 0 and also moves on. Factor 1,
    // the full grid, ends the search at the latest.
    do {
        for (int i = 0; i < 3; ++i)
            cand[i] = md[i] / static_cast<std::size_t>(n);
        c = static_cast<double>(cand[0]) * cand[1] * cand[2];
        --n;
        if (subCancelled(sub))
            return;
    } while (n > 0 && c < 1000.0);
    // At factor 1 the candidate is the mask's own size, so zero is left only if the mask has an
    // empty axis. Returning here avoids the division by it.
    if (c <= 0.0)
        return;
    // The mean edge ratio of coarse to fine voxels: 12800 voxels reduced to 1600 give the cube
    // root of 8, which is 2. The estimates multiply by it twice because a surface grows with the
    // square of the resolution.
    scale = std::cbrt(total / c);
    if (cand[0] == md[0] && cand[1] == md[1] && cand[2] == md[2]) {
        report(sub, 1.0);
        return;
    }
    vorl::ImageDatasetPtr newMask;
    vorl::ImageDatasetPtr newImage;
    if (!subCancelled(sub)) {
        vorl::ImageDataset* created = nullptr;
        ImageDatasetOps::createDataset(created, mask->type_id());
        newMask.reset(created);
        if (newMask)
            ImageDatasetOps::resample(mask, newMask.get(), cand[0], cand[1], cand[2], false);
        report(sub, 0.6);
    }
    if (!subCancelled(sub)) {
        vorl::ImageDataset* created = nullptr;
        ImageDatasetOps::createDataset(created, image->type_id());
        newImage.reset(created);
        if (newImage)
            ImageDatasetOps::resample(image, newImage.get(), cand[0], cand[1], cand[2], true);
    }
    if (subCancelled(sub) || !newMask || !newImage)
        return;
    // The coarse grid keeps the extent: its outer faces stay where the fine
    // grid's were, so the mesh covers the mask's box rather than lying half
    // a coarse voxel low on every shrunk axis.
    const auto keepExtent = [&](const vorl::ImageDataset* fine, vorl::ImageDataset* coarse) {
        vorl::DatasetWorldEmbedding e = fine->worldEmbedding;
        for (int axis = 0; axis < 3; ++axis)
            e = ImageDatasetOps::axisRefinedEmbedding(e, axis, fine->dimensions()[axis], coarse->dimensions()[axis]);
        coarse->worldEmbedding = e;
    };
    // Both embeddings are derived while mask and image still point at the fine grids; replacing
    // first may free them.
    keepExtent(mask, newMask.get());
    keepExtent(image, newImage.get());
    replaceMask(std::move(newMask));
    replaceImage(std::move(newImage));
    report(sub, 1.0);
}

// Tries splitting a voxel of x by y by z into fx by fy parts and returns the pair whose parts are
// closest to cubes. It expects x >= y >= z > 0, which is why fx starts at fy. For 5, 1, 1 the
// bounds are 10 and 2, and fx = 5 with fy = 1 gives unit cubes, so the answer is (5, 1).
std::pair<int, int> MeshCreator::bestSplitFactors(double x, double y, double z)
{
    const double rx = std::floor(x / z + 0.5);
    const double ry = std::floor(y / z + 0.5);
    // Capped before converting: a tiny smallest spacing must not make the
    // search loop run for ages or overflow the conversion.
    const int nx = 2 * static_cast<int>(std::min<double>(rx, maxSplitFactor));
    const int ny = 2 * static_cast<int>(std::min<double>(ry, maxSplitFactor));
    double best = 0.0;
    std::pair<int, int> result{0, 0};
    for (int fy = 1; fy < ny; ++fy) {
        for (int fx = fy; fx < nx; ++fx) {
            const double a = x / fx;
            const double b = y / fy;
            const double c = z;
            const double v = a * b * c;
            const double s = 2.0 * (a * b + b * c + a * c);
            // Volume squared over surface cubed does not depend on size, so splits of different
            // fineness compare fairly. It peaks at 1/216 for a cube.
            const double q = v * v / (s * s * s);
            // The strict comparison keeps the first of equal splits, the one with fewer parts
            // along y and then along x.
            if (q > best) {
                best = q;
                result = {fx, fy};
            }
        }
    }
    return result;
}

// Orders the three axes by spacing and refines the two coarser ones towards the finest, whose
// factor stays 1. Spacings of 0.5, 0.5 and 2 give the factors 1, 1 and 4.
void MeshCreator::sliceThicknessFactors(const vorl::ImageDataset* dataset, int factors[3])
{
    factors[0] = factors[1] = factors[2] = 1;
    if (dataset == nullptr)
        return;
    const vorl::WorldCoordinates& sp = dataset->worldEmbedding.getVoxelSpacing();
    const double s[3] = {sp[0], sp[1], sp[2]};
    // A spacing that is zero, negative or not finite cannot be compared; the factors stay 1, and
    // the grids are then left as they are.
    for (double v : s)
        if (!std::isfinite(v) || v <= 0.0)
            return;
    // a is the finer of the first two axes and b the other. The third axis is then placed against
    // a, and whichever of the two is not the smallest, c, is compared with b.
    const int a = s[1] > s[0] ? 0 : 1;
    const int b = 1 - a;
    int smallest = 0;
    int c = 0;
    if (s[2] > s[a]) {
        smallest = a;
        c = 2;
    } else {
        smallest = 2;
        c = a;
    }
    int largest = 0;
    int middle = 0;
    if (s[c] <= s[b]) {
        largest = b;
        middle = c;
    } else {
        largest = c;
        middle = b;
    }
    const auto f = bestSplitFactors(s[largest], s[middle], s[smallest]);
    // The search runs to just below twice the rounded ratio, so its result may exceed the limit
    // and is capped again here.
    factors[largest] = std::min(f.first, maxSplitFactor);
    factors[middle] = std::min(f.second, maxSplitFactor);
    factors[smallest] = 1;
}

// Refines image and mask along the axes whose spacing is too coarse, one axis after another, each
// starting from the grids the previous one left.
void MeshCreator::correctSliceThickness(ThreadSubProgress* sub)
{
    if (!parameters.cubify || image == nullptr || mask == nullptr || image->isEmpty() || mask->isEmpty()) {
        report(sub, 1.0);
        return;
    }
    int factors[3];
    sliceThicknessFactors(image, factors);
    // Two progress steps, image and mask, for each axis to refine. If there are none e is 0, but
    // the loop then skips every axis before it divides by e.
    int e = 0;
    for (int g : factors)
        e += g > 1 ? 2 : 0;
    int k = 0;
    for (int axis = 0; axis < 3; ++axis) {
        const int g = factors[axis];
        if (g <= 1)
            continue;
        if (subCancelled(sub))
            continue;
        // Multiplied in 64 bits so that the limit below is tested against the true counts. Both
        // grids are tested before either is resampled, which keeps them refined along the same
        // axes.
        const long long imageCount = static_cast<long long>(image->dimensions()[axis]) * g;
        const long long maskCount = static_cast<long long>(mask->dimensions()[axis]) * g;
        if (maskCount > 65535 || imageCount > 65535) {
            // The slice interpolation counts slices in 16 bits; such an axis
            // stays as it is rather than wrapping to a wrong count.
            k += 2;
            report(sub, static_cast<double>(k) / e);
            continue;
        }
        vorl::ImageDatasetPtr newImage(ImageDatasetOps::resampleAlongAxis(image, axis, static_cast<int>(imageCount)));
        // A non-empty image fails to refine only when memory runs out; going
        // on without the correction would pass a coarse mesh off as the one
        // asked for.
        if (!newImage)
            throw std::bad_alloc();
        ++k;
        report(sub, static_cast<double>(k) / e);
        if (subCancelled(sub))
            continue;
        DistanceTransformOptions options;
        options.setPlane(axis);
        options.setTargetSize(static_cast<std::uint16_t>(maskCount));
        if (sub != nullptr)
            options.setProgress(sub->createSubProgress(static_cast<double>(k) / e, static_cast<double>(k + 1) / e));
        const bool pad = true;
        vorl::ImageDatasetPtr newMask(ImageDatasetOps::resampleMaskAlongAxis(options, mask, pad, nullptr));
        // A missing mask after a cancellation is no memory failure and leaves the old pair in use.
        // The exception is raised outside guardedUpdate, so it goes on to the caller of run or
        // estimateTriangleCount.
        if (!newMask && !subCancelled(sub))
            throw std::bad_alloc();
        ++k;
        report(sub, static_cast<double>(k) / e);
        if (subCancelled(sub) || !newMask)
            continue;
        // Image and mask change together, once both new grids exist, so their sizes keep matching
        // when a cancellation falls between them.
        replaceMask(std::move(newMask));
        replaceImage(std::move(newImage));
    }
    report(sub, 1.0);
}

// Extracts the surface of the mask. The image and the range take part when iso values are on and
// an image is set; otherwise the mask alone shapes the surface. A failure leaves no mesh.
void MeshCreator::computeContours(ThreadSubProgress* sub)
{
    if (mask == nullptr) {
        setPolyData(nullptr);
        return;
    }
    auto filter = vtkSmartPointer<krv::MarchingCubes>::New();
    observeProgress(filter, sub);
    filter->setMaskDataset(mask);
    if (parameters.useIsoValues && image != nullptr) {
        filter->setValueDataset(image);
        filter->setValueRange(range);
    }
    // Gradients, normals and scalars would arrive as point data, and inFirstUseOrder returns a
    // mesh with such arrays without renumbering it.
    filter->ComputeGradientsOff();
    filter->ComputeNormalsOff();
    filter->ComputeScalarValuesOff();
    filter->setRelaxationSteps(parameters.nonIsoSmoothingIterations);
    filter->setRelaxationFactor(parameters.nonIsoSmoothingFactor);
    vtkSmartPointer<vtkPolyData> surface;
    // The renumbering runs under the same guard because it allocates too: running out of memory
    // there drops the surface and reports it like a failure of the filter.
    if (guardedUpdate("MeshCreator::computeContours", kUnknownOccurred,
                      [&] {
                          filter->Update();
                          // The filter goes first: its output is then ours
                          // alone and is renumbered where it lies.
                          vtkSmartPointer<vtkPolyData> extracted = filter->GetOutput();
                          filter = nullptr;
                          surface = inFirstUseOrder(extracted);
                      }))
        setPolyData(surface);
    else
        setPolyData(nullptr);
}

// Reduces the mesh as far as the filter can without changing its topology, then cleans it. The
// mesh goes through cleanupPolydata on the short paths as well, so later steps get it in the same
// state.
void MeshCreator::coarseDecimate(ThreadSubProgress* sub)
{
    if (!parameters.coarseDecimation)
        return;
    if (mesh == nullptr) {
        cleanupPolydata();
        return;
    }
    const vtkIdType n = mesh->GetNumberOfPolys();
    // With four triangles or fewer the reduction below would be zero or negative.
    if (n <= 4) {
        report(sub, 1.0);
        cleanupPolydata();
        return;
    }
    auto filter = vtkSmartPointer<vtkDecimatePro>::New();
    observeProgress(filter, sub);
    filter->SetInputData(mesh);
    // Asks for four triangles to remain, as many as a tetrahedron has: 1000 triangles give a
    // reduction of 0.996. Since topology is preserved, the filter may stop well before that
    // target.
    filter->SetTargetReduction(1.0 - 4.0 / static_cast<double>(n));
    filter->PreserveTopologyOn();
    if (guardedUpdate("MeshCreator::coarseDecimate", kUnknownOccurred, [&] { filter->Update(); }))
        setPolyData(filter->GetOutput());
    else
        setPolyData(nullptr);
    cleanupPolydata();
}

void MeshCreator::cleanupPolydata()
{
    if (mesh == nullptr)
        return;
    // A plain triangle mesh is cleaned by renumbering alone; anything the
    // filter would merge or drop goes to the filter.
    vtkSmartPointer<vtkPolyData> renumbered;
    if (!guardedUpdate("MeshCreator::cleanupPolydata", kUnknownOccured,
                       [&] { renumbered = krv::cleanTriangles(mesh); })) {
        setPolyData(nullptr);
        return;
    }
    // Null without an exception means the mesh is not one that renumbering can clean, so the VTK
    // filter takes over.
    if (renumbered) {
        setPolyData(renumbered);
        return;
    }
    auto filter = vtkSmartPointer<vtkCleanPolyData>::New();
    filter->SetInputData(mesh);
    if (guardedUpdate("MeshCreator::cleanupPolydata", kUnknownOccured, [&] { filter->Update(); }))
        setPolyData(filter->GetOutput());
    else
        setPolyData(nullptr);
}

// Runs the same preparation as run and counts the triangles on the resulting grids without
// building a mesh, so image and mask may be replaced here too. A cancelled call returns 0, the
// same as an empty surface.
int MeshCreator::estimateTriangleCount()
{
    planProgress();
    if (cancelled())
        return 0;
    padMask(subs[0]);
    if (cancelled())
        return 0;
    downsample(subs[1]);
    if (cancelled())
        return 0;
    correctSliceThickness(subs[2]);
    if (cancelled() || mask == nullptr)
        return 0;
    MaskTriangleCounter counter;
    counter.setValueDataset(image);
    counter.setMaskDataset(mask);
    counter.setProgress(subs[4]);
    const double count = counter.countTriangles();
    // Brings the count back to the grid before coarsening: 5000 triangles at a scale of 2 stand
    // for 20000. The result is capped because converting a double beyond the range of int is
    // undefined.
    const double scaled = scale * count * scale;
    return scaled >= 2147483647.0 ? 2147483647 : static_cast<int>(scaled);
}

// Scales the present mesh's cell count in the same way, to estimate what the uncoarsened grid
// would give.
std::int64_t MeshCreator::previewTriangleCount() const
{
    if (mesh == nullptr)
        return 0;
    return static_cast<std::int64_t>(scale * static_cast<double>(mesh->GetNumberOfCells()) * scale);
}

std::uint32_t MeshCreator::previewMemorySize() const
{
    if (mesh == nullptr)
        return 0;
    // VTK reports the size in kibibytes, and it is taken to grow with the triangle count: 300 at a
    // scale of 2 becomes 1200. Values beyond 32 bits are capped before the conversion.
    const double kb = scale * static_cast<double>(mesh->GetActualMemorySize()) * scale;
    return kb >= 4294967295.0 ? 4294967295u : static_cast<std::uint32_t>(kb);
}
