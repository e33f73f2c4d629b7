/*
 * Measures the signed shortest distance between two structures on a background run. start() hands
 * the parameters to compute(), which moves them into members its helpers share. A conversion
 * builds an input octree and ends there; an analysis builds a target octree and searches it
 * against an input octree kept from an earlier conversion, which therefore has to come first.
 * evaluateNearestPair() turns the pair into `found`, and computeSign() decides on a negative
 * distance. The sign is judged on the structures and not on the octrees, so an analysis needs the
 * input structure again.
 */
#include "tools/analysis/DistanceAnalysisThread.h"

#include <cmath>
#include <sstream>

#include <QtGlobal>

#include <vtkCellArray.h>
#include <vtkIdList.h>
#include <vtkImplicitPolyDataDistance.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include "dataset/ImageDataset.h"
#include "tools/analysis/AnalysisLog.h"
#include "tools/geometry/MaskVoxelRead.h"
#include "tools/geometry/MeshConversion.h"
#include "tools/geometry/PairEvaluation.h"
#include "tools/geometry/PairSearch.h"
#include "tools/geometry/VoxelBoundaryExtraction.h"

namespace {

bool hasVoxels(const vorl::ImageDataset* mask)
{
    if (!mask)
        return false;
    const std::size_t* d = mask->dimensions();
    return d[0] != 0 || d[1] != 0 || d[2] != 0;
}

bool hasPolygons(vtkPolyData* mesh)
{
    return mesh && mesh->GetNumberOfPolys() > 0;
}

// Six times the volume the surface encloses, positive when its triangles
// are wound with outward normals.
double signedVolume(vtkPolyData* mesh)
{
    double sum = 0.0;
    vtkCellArray* polys = mesh->GetPolys();
    vtkPoints* points = mesh->GetPoints();
    if (!polys || !points)
        return 0.0;
    const vtkIdType nPoints = points->GetNumberOfPoints();
    vtkNew<vtkIdList> ids;
    for (vtkIdType c = 0; c < polys->GetNumberOfCells(); ++c) {
        polys->GetCellAtId(c, ids);
        const vtkIdType n = ids->GetNumberOfIds();
        if (n < 3)
            continue;
        double a[3], b[3], p[3];
        if (ids->GetId(0) < 0 || ids->GetId(0) >= nPoints)
            continue;
        points->GetPoint(ids->GetId(0), a);
        // Splits a polygon into a fan around its first corner: a quad 0 1 2 3 gives the triangles
        // 0 1 2 and 0 2 3. A triangle with an id outside the points is left out of the sum.
        for (vtkIdType k = 1; k + 1 < n; ++k) {
            if (ids->GetId(k) < 0 || ids->GetId(k) >= nPoints || ids->GetId(k + 1) < 0 ||
                ids->GetId(k + 1) >= nPoints)
                continue;
            points->GetPoint(ids->GetId(k), b);
            points->GetPoint(ids->GetId(k + 1), p);
            // Triple product of the three corners, six times the signed volume of the tetrahedron
            // they form with the origin. Corners (1,0,0), (0,1,0), (0,0,1) add 1 for a volume of
            // 1/6. Over a closed surface the parts outside it cancel.
            sum += a[0] * (b[1] * p[2] - b[2] * p[1]) - a[1] * (b[0] * p[2] - b[2] * p[0]) +
                   a[2] * (b[0] * p[1] - b[1] * p[0]);
        }
    }
    return sum;
}

}  // namespace

DistanceAnalysisThread::DistanceAnalysisThread()
    : run([this](Parameters p, std::atomic<bool>& cancelled) { return compute(std::move(p), cancelled); },
          [this](const Outcome& o) { emit finished(o); })
{
}

DistanceAnalysisThread::~DistanceAnalysisThread()
{
    // The run uses the octrees below: joined before they go.
    run.cancelAndWait();
}

bool DistanceAnalysisThread::start(Parameters parameters)
{
    return run.start(std::move(parameters));
}

// The run replaces these pointers without a lock, so a call during a run would be a data race.
bool DistanceAnalysisThread::inputTreeReady(int kind) const
{
    switch (kind) {
    case Point: return inputPointTree != nullptr;
    case Mask: return inputMaskTree != nullptr;
    case Mesh: return inputMeshTree != nullptr;
    default: return false;
    }
}

// Valid only inside compute(), which sets and clears `canceled`. A cancel moves the bar to 100
// here, so a helper that sees true can simply return.
bool DistanceAnalysisThread::stopped()
{
    if (!canceled->load())
        return false;
    emit progressBarChanged(100);
    return true;
}

DistanceAnalysisThread::Outcome DistanceAnalysisThread::compute(Parameters p, std::atomic<bool>& cancelled)
{
    inputConversion = p.inputConversion;
    targetKind = p.kind;
    inputDataset = std::move(p.inputDataset);
    in = std::move(p.structures);
    // Starts with `evaluated` false, and only evaluateNearestPair() sets it, so a conversion or an
    // early stop can't pass on an old result.
    found = Outcome();
    canceled = &cancelled;
    emit progressBarChanged(0);
    switch (targetKind) {
    case Point:
        // A target octree serves one analysis and is dropped by the next run of its kind; input
        // octrees stay for later analyses.
        targetPointTree.reset();
        if (inputConversion) {
            buildInputPointTree();
        } else {
            buildTargetPointTree();
            // Called even without a tree, so that a missing target is recorded as nothing found
            // instead of leaving the owner's old result in place.
            search(targetPointTree != nullptr);
        }
        break;
    case Mask:
        targetMaskTree.reset();
        if (inputConversion) {
            if (!stopped() && hasVoxels(in.inputMask.get())) {
                inputMaskTree.reset();
                inputMaskTree = geometry::buildVoxelFaceOctree(in.inputMask.get(), canceled);
            }
        } else {
            if (!stopped() && hasVoxels(in.targetMask.get()))
                targetMaskTree = geometry::buildVoxelFaceOctree(in.targetMask.get(), canceled);
            search(targetMaskTree != nullptr);
        }
        break;
    case Mesh:
        targetMeshTree.reset();
        if (inputConversion) {
            if (!stopped() && hasPolygons(in.inputMesh)) {
                inputMeshTree.reset();
                inputMeshTree = geometry::buildTriangleOctree(in.inputMesh, canceled);
            }
        } else {
            if (!stopped() && hasPolygons(in.targetMesh))
                targetMeshTree = geometry::buildTriangleOctree(in.targetMesh, canceled);
            search(targetMeshTree != nullptr);
        }
        break;
    default: break;
    }
    emit progressBarChanged(100);
    found.cancelled = cancelled.load();
    // The structures go with the run, released on its thread.
    in = Structures();
    inputDataset = nullptr;
    // The flag belongs to the caller, so no pointer to it is kept past the run.
    canceled = nullptr;
    return found;
}

void DistanceAnalysisThread::buildInputPointTree()
{
    if (stopped())
        return;
    const geometry::Point3 p(in.inputPoint[0], in.inputPoint[1], in.inputPoint[2]);
    // A pointer pair serves as a range of one element. With an octree of a single point, a point
    // goes through the same search as a mask or a mesh.
    inputPointTree = std::make_unique<geometry::PointOctree>(&p, &p + 1);
}

void DistanceAnalysisThread::buildTargetPointTree()
{
    if (stopped())
        return;
    const geometry::Point3 p(in.targetPoint[0], in.targetPoint[1], in.targetPoint[2]);
    targetPointTree = std::make_unique<geometry::PointOctree>(&p, &p + 1);
}

template <typename Target>
geometry::PrimitivePair DistanceAnalysisThread::searchFrom(geometry::LazyOctreeNode<Target>* target)
{
    // The first input octree present is used, in the order mask, mesh, point.
    if (inputMaskTree)
        return geometry::findNearestPair(inputMaskTree.get(), target, canceled);
    if (inputMeshTree)
        return geometry::findNearestPair(inputMeshTree.get(), target, canceled);
    if (inputPointTree)
        return geometry::findNearestPair(inputPointTree.get(), target, canceled);
    return geometry::emptyNearestPair();
}

void DistanceAnalysisThread::search(bool haveTarget)
{
    if (stopped())
        return;
    emit progressBarChanged(33);
    geometry::PrimitivePair best = geometry::emptyNearestPair();
    if (haveTarget) {
        if (targetKind == Point)
            best = searchFrom(targetPointTree.get());
        else if (targetKind == Mask)
            best = searchFrom(targetMaskTree.get());
        else
            best = searchFrom(targetMeshTree.get());
    }
    emit progressBarChanged(66);
    evaluateNearestPair(best);
    emit progressBarChanged(100);
}

void DistanceAnalysisThread::evaluateNearestPair(const geometry::PrimitivePair& pair)
{
    std::ostringstream report;
    const bool reporting = geometryAnalysisLog().isDebugEnabled();
    geometry::PairEvaluation evaluation;
    // False leaves `evaluated` unset, so the owner keeps its earlier result. The report is
    // gathered only while the log category is on.
    if (!geometry::evaluatePair(pair, geometry::PairFamily::Nearest, canceled, reporting ? &report : nullptr,
                                evaluation)) {
        emit progressBarChanged(100);
        return;
    }
    found.evaluated = true;
    // No primitive on one side: there is no distance, not one to the origin.
    if (evaluation.refined.first.empty() || evaluation.refined.second.empty()) {
        // -1.0 can also be a real signed distance, so the empty end points and `nothingFound` are
        // what tell a missing result apart.
        found.result.endPoints.clear();
        found.result.distance = -1.0;
        found.result.nothingFound = true;
        if (reporting)
            qCDebug(geometryAnalysisLog).noquote() << QString::fromStdString(report.str()) << "Nothing found";
        return;
    }
    found.result.nothingFound = false;
    const geometry::Point3 &p = evaluation.endPoints.first, &q = evaluation.endPoints.second;
    // Input point first, then target point: computeSign() reads entries 0 to 2 and 3 to 5 as the
    // two ends.
    found.result.endPoints = {p.x(), p.y(), p.z(), q.x(), q.y(), q.z()};
    found.result.distance = evaluation.distance;
    if (reporting)
        qCDebug(geometryAnalysisLog).noquote() << QString::fromStdString(report.str());
    printResults();
    // Both sides are shifted by 1.0 because qFuzzyCompare() doesn't work against zero. A distance
    // of 1e-13 counts as touching and gets no sign; 3.2 goes on to computeSign() and becomes -3.2
    // when that returns -1.
    if (!qFuzzyCompare(1.0, 1.0 + found.result.distance)) {
        emit progressBarChanged(74);
        found.result.distance *= computeSign();
        qCDebug(geometryAnalysisLog) << "Signed Distance:" << found.result.distance;
    }
}

// Called before the sign is applied, so the distance logged here is still unsigned.
void DistanceAnalysisThread::printResults()
{
    if (!geometryAnalysisLog().isDebugEnabled())
        return;
    // Presence of the trees, not their addresses: reports may leave the machine.
    auto set = [](const void* p) { return p ? "set" : "null"; };
    qCDebug(geometryAnalysisLog).nospace() << "<<<<< RESULTS OF A MEASUREMENT >>>>>\nTargetType: " << targetKind
                                           << "\nInputConversion: " << int(inputConversion)
                                           << "\nDistance: " << found.result.distance
                                           << "\nInput Mask Set: " << set(inputMaskTree.get())
                                           << "\nInput Mesh Set: " << set(inputMeshTree.get())
                                           << "\nTarget Mask Set: " << set(targetMaskTree.get())
                                           << "\nTarget Mesh Set: " << set(targetMeshTree.get());
}

// Returns 1 when a structure it needs is absent, and prefers the mesh when the input has both a
// mesh and a mask. Either structure may enclose the other, so containment is asked in both
// directions, the second time only when the first answer is 1.
int DistanceAnalysisThread::computeSign()
{
    if (canceled->load()) {
        // A cancel at this point empties the end points, so hasResult() turns false although
        // `evaluated` is already set.
        found.result.endPoints.clear();
        emit progressBarChanged(100);
        return 1;
    }
    if (targetKind == Point) {
        if (in.inputMesh)
            return isPointInMesh(in.targetPoint, in.inputMesh) ? -1 : 1;
        if (in.inputMask)
            return isPointInMask(in.targetPoint, in.inputMask.get()) ? -1 : 1;
        return 1;
    }
    if (targetKind != Mask && targetKind != Mesh)
        return 1;
    if (!in.inputMesh && !in.inputMask)
        return 1;
    const bool targetIsMask = targetKind == Mask;
    if ((targetIsMask && !in.targetMask) || (!targetIsMask && !in.targetMesh))
        return 1;
    int r = 1;
    if (in.inputMesh && targetIsMask) {
        r = containmentSign(in.inputMesh.Get(), in.targetMask.get());
        if (r > 0)
            r = containmentSign(in.targetMask.get(), in.inputMesh.Get());
    } else if (in.inputMesh) {
        r = containmentSign(in.inputMesh.Get(), in.targetMesh.Get());
        if (r > 0)
            r = containmentSign(in.targetMesh.Get(), in.inputMesh.Get());
    } else if (targetIsMask) {
        r = containmentSign(in.inputMask.get(), in.targetMask.get());
        if (r > 0)
            r = containmentSign(in.targetMask.get(), in.inputMask.get());
    } else {
        r = containmentSign(in.targetMesh.Get(), in.inputMask.get());
        if (r > 0)
            r = containmentSign(in.inputMask.get(), in.targetMesh.Get());
    }
    // The corner tests can miss an enclosure, for instance when a box corner of the inner
    // structure lies outside a round outer one. The middle of the shortest connection then
    // decides: ends at x = 0 and x = 2 give x = 1, and if that point lies in either structure the
    // sign is negative.
    if (r > 0 && found.result.endPoints.size() == 6) {
        const vorl::WorldCoordinates m((found.result.endPoints[0] + found.result.endPoints[3]) * 0.5, (found.result.endPoints[1] + found.result.endPoints[4]) * 0.5,
                                       (found.result.endPoints[2] + found.result.endPoints[5]) * 0.5, 0.0);
        const bool inInput = in.inputMesh ? isPointInMesh(m, in.inputMesh) : isPointInMask(m, in.inputMask.get());
        const bool inTarget = targetIsMask ? isPointInMask(m, in.targetMask.get()) : isPointInMesh(m, in.targetMesh);
        if (inInput || inTarget)
            r = -1;
    }
    return r;
}

bool DistanceAnalysisThread::isPointInMesh(const vorl::WorldCoordinates& point, vtkPolyData* mesh)
{
    if (!hasPolygons(mesh))
        return false;
    vtkNew<vtkImplicitPolyDataDistance> implicit;
    implicit->SetInput(mesh);
    double p[3] = {point[0], point[1], point[2]};
    const double v = implicit->EvaluateFunction(p);
    // The function is negative inside a surface wound outwards and positive inside one wound
    // inwards, so its sign is compared with that of the volume. A value of -2 means inside when
    // the volume is positive and outside when it is negative.
    const bool inside = (v < 0) != (signedVolume(mesh) < 0);
    qCDebug(geometryAnalysisLog) << "Lies point in mesh?" << p[0] << p[1] << p[2] << (inside ? "YES" : "NO");
    return inside;
}

bool DistanceAnalysisThread::isVoxelInMask(const vorl::DatasetCoordinates& voxel, const vorl::ImageDataset* mask)
{
    if (!mask)
        return false;
    const vorl::DatasetWorldEmbedding& e = mask->worldEmbedding;
    const vorl::DatasetCoordinates o = e.worldToVoxel(e.getDatasetOrigin());
    const std::size_t* d = mask->dimensions();
    long long v[3];
    for (int i = 0; i < 3; ++i) {
        // Positions are taken relative to the index of the mask's origin. With that index at 10,
        // voxel 12 reads grid position 2, while voxel 9 gives -1 and is outside.
        v[i] = (long long)voxel[i] - o[i];
        if (v[i] < 0 || (unsigned long long)v[i] >= d[i])
            return false;
    }
    return geometry::readMaskVoxel(mask, std::size_t(v[0]), std::size_t(v[1]), std::size_t(v[2])) == 1;
}

bool DistanceAnalysisThread::isPointInMask(const vorl::WorldCoordinates& point, const vorl::ImageDataset* mask)
{
    return mask && isVoxelInMask(mask->worldEmbedding.worldToVoxel(point), mask);
}

// Samples two points, a's origin and one a's dimensions further on, and returns -1 only when b is
// set at both. The answer isn't symmetric, which is why computeSign() also asks with the two
// swapped.
int DistanceAnalysisThread::containmentSign(const vorl::ImageDataset* a, const vorl::ImageDataset* b)
{
    if (!a || !b)
        return 1;
    const vorl::DatasetCoordinates c1 = b->worldEmbedding.worldToVoxel(a->worldEmbedding.getDatasetOrigin());
    if (!isVoxelInMask(c1, b))
        return 1;
    const std::size_t* d = a->dimensions();
    const vorl::DatasetCoordinates c2 = c1 + vorl::DatasetCoordinates(int(d[0]), int(d[1]), int(d[2]), 0, 0);
    return isVoxelInMask(c2, b) ? -1 : 1;
}

int DistanceAnalysisThread::containmentSign(const vorl::ImageDataset* a, vtkPolyData* b)
{
    if (!a || !b)
        return 1;
    if (!isPointInMesh(a->worldEmbedding.getDatasetOrigin(), b))
        return 1;
    const std::size_t* d = a->dimensions();
    const vorl::WorldCoordinates far =
        a->worldEmbedding.voxelToWorld(vorl::DatasetCoordinates(int(d[0]), int(d[1]), int(d[2]), 0, 0));
    return isPointInMesh(far, b) ? -1 : 1;
}

int DistanceAnalysisThread::containmentSign(vtkPolyData* a, const vorl::ImageDataset* b)
{
    if (!a || !b)
        return 1;
    double bounds[6];
    a->GetBounds(bounds);
    // GetBounds() fills xmin, xmax, ymin, ymax, zmin, zmax, so the even entries form the low
    // corner and the odd ones the high corner.
    const vorl::WorldCoordinates lo(bounds[0], bounds[2], bounds[4], 0.0), hi(bounds[1], bounds[3], bounds[5], 0.0);
    if (!isVoxelInMask(b->worldEmbedding.worldToVoxel(lo), b))
        return 1;
    return isVoxelInMask(b->worldEmbedding.worldToVoxel(hi), b) ? -1 : 1;
}

// Tests the two ends of the diagonal of a's bounding box. The second is tried only when the first
// lies inside, as each test sets up its own distance function over b.
int DistanceAnalysisThread::containmentSign(vtkPolyData* a, vtkPolyData* b)
{
    if (!a || !b)
        return 1;
    double bounds[6];
    a->GetBounds(bounds);
    const vorl::WorldCoordinates lo(bounds[0], bounds[2], bounds[4], 0.0), hi(bounds[1], bounds[3], bounds[5], 0.0);
    if (!isPointInMesh(lo, b))
        return 1;
    return isPointInMesh(hi, b) ? -1 : 1;
}

#include "moc_DistanceAnalysisThread.cpp"
