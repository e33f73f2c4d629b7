#include "meshgen/DecimateSmooth.h"

#include <vtkCallbackCommand.h>
#include <vtkCellArray.h>
#include <vtkCommand.h>
#include <vtkEdgeTable.h>
#include <vtkLinearSubdivisionFilter.h>
#include <vtkLoopSubdivisionFilter.h>
#include <vtkPolyData.h>
#include <vtkPolyDataNormals.h>
#include <vtkQuadricDecimation.h>
#include <vtkSmoothPolyDataFilter.h>
#include <vtkTriangleFilter.h>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <utility>
#include <vector>

#include "core/ParallelFor.h"
#include "meshgen/FilterGuard.h"
#include "meshgen/LaplacianSmoothing.h"
#include "meshgen/PointNormals.h"
#include "meshgen/QuadricDecimation.h"
#include "tasks/ThreadProgress.h"

namespace {

// True when every polygon is a triangle and nothing else is stored: the
// quadric decimation and the loop subdivision read triangles only.
bool trianglesOnly(vtkPolyData* mesh)
{
    if (mesh->GetNumberOfStrips() > 0 || mesh->GetNumberOfVerts() > 0 || mesh->GetNumberOfLines() > 0)
        return false;
    vtkCellArray* polys = mesh->GetPolys();
    if (polys == nullptr)
        return true;
    return polys->IsHomogeneous() == 3 || polys->GetNumberOfCells() == 0;
}


}  // namespace

DecimateSmooth::DecimateSmooth() = default;

DecimateSmooth::~DecimateSmooth()
{
    setOutput(nullptr);
    setInput(nullptr);
}

void DecimateSmooth::setInput(vtkPolyData* mesh)
{
    inputMesh = mesh;
}

void DecimateSmooth::setOutput(vtkPolyData* mesh)
{
    outputMesh = mesh;
}

vtkPolyData* DecimateSmooth::input() const
{
    return inputMesh;
}

vtkPolyData* DecimateSmooth::output() const
{
    return outputMesh;
}

bool DecimateSmooth::cancelled() const
{
    return ThreadProgress::canceledOf(progress);
}

void DecimateSmooth::abort()
{
    std::lock_guard<std::mutex> lock(filterMutex);
    aborted = true;
    if (decimationFilter)
        decimationFilter->AbortExecuteOn();
    if (subdivisionFilter)
        subdivisionFilter->AbortExecuteOn();
    if (smoothingFilter)
        smoothingFilter->AbortExecuteOn();
}

int DecimateSmooth::subdivisionCount(long long n, long long target, long long limit)
{
    if (n < 1)
        return -1;
    int k = 0;
    long long count = n;
    while (count < target) {
        if (count > limit / 4)
            return -1;
        count *= 4;
        ++k;
    }
    return k;
}

void DecimateSmooth::run()
{
    const bool countOn = parameters.decimationOn;
    const bool smoothOn = parameters.smoothingOn;
    // Weights clamp at 0 so that a bad stored level cannot make the plan's
    // sum vanish or turn negative.
    const double wCount = countOn ? 5.0 : 0.0;
    const double wSmooth = smoothOn ? std::max(0.0, 0.5 * parameters.smoothingLevel) : 0.0;
    const double wNormals = 2.0;
    const double total = wCount + wSmooth + wNormals;
    double b = 0.0;
    ThreadSubProgress* countSub = ThreadProgress::createSubProgressOf(progress, b, b + wCount / total);
    b += wCount / total;
    ThreadSubProgress* smoothSub = ThreadProgress::createSubProgressOf(progress, b, b + wSmooth / total);
    b += wSmooth / total;
    ThreadSubProgress* normalsSub = ThreadProgress::createSubProgressOf(progress, b, 1.0);

    aborted = false;
    ThreadProgress::updateOf(progress, 0.0);
    setOutput(inputMesh);

    if (!cancelled() && countOn) {
        const double r = parameters.relativeTarget;
        if (!std::isfinite(r) || r <= 0.0) {
            // An unknown size estimate gives no usable ratio; the count is
            // kept rather than collapsed to a handful of triangles.
            std::cerr << "DecimateSmooth: relative target " << r << " ignored, triangle count kept.\n";
        } else if (r < 1.0) {
            decimate(countSub);
        } else if (r > 1.0) {
            subdivide(countSub);
        }
    }
    // The decimation's spent edge table is freed beside the smoothing and
    // the normals, which do not touch it.
    vtkSmartPointer<vtkEdgeTable> spent = std::move(spentEdges);
    vorl::parallelPieces(spent ? 2 : 1, 2, [&](std::size_t piece) {
        if (piece == 1) {
            spent = nullptr;
            return;
        }
        // After an abort no step starts: the run keeps what the stopped one made.
        if (!cancelled() && !aborted.load() && smoothOn)
            smooth(smoothSub);
        if (!cancelled() && !aborted.load())
            normals(normalsSub);
    });
    if (cancelled())
        setOutput(inputMesh);
    else
        ThreadProgress::updateOf(progress, 1.0);
}

namespace {
vtkSmartPointer<vtkPolyData> triangulated(vtkPolyData* mesh)
{
    if (trianglesOnly(mesh))
        return mesh;
    auto filter = vtkSmartPointer<vtkTriangleFilter>::New();
    filter->SetInputData(mesh);
    filter->PassVertsOff();
    filter->PassLinesOff();
    filter->Update();
    return filter->GetOutput();
}
}  // namespace

void DecimateSmooth::decimate(ThreadSubProgress* sub)
{
    if (outputMesh == nullptr)
        return;
    vtkSmartPointer<vtkPolyData> source;
    if (!guardedUpdate("DecimateSmooth::decimate", kUnknownOccurred, [&] { source = triangulated(outputMesh); })) {
        setOutput(nullptr);
        return;
    }
    const long long n = source->GetNumberOfPolys();
    if (n <= 0)
        return;
    auto filter = vtkSmartPointer<krv::QuadricDecimation>::New();
    // The last run's filter holds its whole output and tables: it is freed
    // outside the lock, which abort() takes on the GUI thread.
    vtkSmartPointer<vtkQuadricDecimation> spent = filter;
    {
        std::lock_guard<std::mutex> lock(filterMutex);
        std::swap(decimationFilter, spent);
    }
    spent = nullptr;
    if (aborted.load())
        return;
    filter->VolumePreservationOn();
    observeProgress(filter, sub);
    const long long t = std::max<long long>(4, static_cast<long long>(n * parameters.relativeTarget));
    filter->SetTargetReduction(1.0 - static_cast<double>(t) / static_cast<double>(n));
    filter->SetInputData(source);
    const bool updated = guardedUpdate("DecimateSmooth::decimate", kUnknownOccurred, [&] { filter->Update(); });
    spentEdges = filter->takeSpentEdges();
    if (!updated || cancelled()) {
        setOutput(nullptr);
        return;
    }
    setOutput(filter->GetOutput());
}

namespace {

// A border vertex has one neighbour more than it has triangles, so the limit
// keeps one below the stencil size.
constexpr vtkIdType kLoopStencilLimit = 255;

vtkIdType maxTrianglesAtAPoint(vtkPolyData* mesh)
{
    std::vector<vtkIdType> count(static_cast<std::size_t>(mesh->GetNumberOfPoints()), 0);
    vtkIdType most = 0;
    vtkIdType n = 0;
    const vtkIdType* ids = nullptr;
    vtkCellArray* polys = mesh->GetPolys();
    for (polys->InitTraversal(); polys->GetNextCell(n, ids);)
        for (vtkIdType i = 0; i < n; ++i)
            if (ids[i] >= 0 && static_cast<std::size_t>(ids[i]) < count.size())
                most = std::max(most, ++count[static_cast<std::size_t>(ids[i])]);
    return most;
}

}  // namespace

void DecimateSmooth::subdivide(ThreadSubProgress* sub)
{
    if (outputMesh == nullptr)
        return;
    vtkSmartPointer<vtkPolyData> source;
    if (!guardedUpdate("DecimateSmooth::subdivide", kUnknownOccurred, [&] { source = triangulated(outputMesh); })) {
        setOutput(nullptr);
        return;
    }
    const long long n = source->GetNumberOfPolys();
    if (n < 1)
        return;
    // VTK's Loop stencils hold at most 256 neighbours: a vertex joined to more
    // triangles (the pole of a finely divided sphere) overruns its stack. Such
    // meshes are split linearly instead; the decimation afterwards is the same.
    vtkSmartPointer<vtkSubdivisionFilter> subdivision;
    if (maxTrianglesAtAPoint(source) > kLoopStencilLimit)
        subdivision = vtkSmartPointer<vtkLinearSubdivisionFilter>::New();
    else
        subdivision = vtkSmartPointer<vtkLoopSubdivisionFilter>::New();
    auto decimation = vtkSmartPointer<vtkQuadricDecimation>::New();
    vtkSmartPointer<vtkSubdivisionFilter> spentSubdivision = subdivision;
    vtkSmartPointer<vtkQuadricDecimation> spentDecimation = decimation;
    {
        std::lock_guard<std::mutex> lock(filterMutex);
        std::swap(subdivisionFilter, spentSubdivision);
        std::swap(decimationFilter, spentDecimation);
    }
    spentSubdivision = nullptr;
    spentDecimation = nullptr;
    if (aborted.load())
        return;
    decimation->VolumePreservationOn();
    ThreadSubProgress* first = sub != nullptr ? sub->createSubProgress(0.0, 0.5) : nullptr;
    ThreadSubProgress* second = sub != nullptr ? sub->createSubProgress(0.5, 1.0) : nullptr;
    observeProgress(subdivision, first);
    observeProgress(decimation, second);

    // Asked sizes are capped: a huge ratio (a target far above an estimate)
    // would otherwise subdivide until memory runs out.
    long long t = std::max<long long>(4, static_cast<long long>(std::min(
                                              static_cast<double>(subdivisionLimit), n * parameters.relativeTarget)));
    int k = subdivisionCount(n, t, subdivisionLimit);
    if (k < 0) {
        k = 0;
        while (n << (2 * (k + 1)) <= subdivisionLimit)
            ++k;
        t = std::min(t, n << (2 * k));
        std::cerr << "DecimateSmooth::subdivide: target capped at " << t << " triangles.\n";
    }
    subdivision->SetNumberOfSubdivisions(k);
    subdivision->SetInputData(source);
    guardedUpdate("DecimateSmooth::subdivide", kUnknownOccurred, [&] { subdivision->Update(); });
    if (cancelled()) {
        setOutput(nullptr);
        return;
    }
    setOutput(subdivision->GetOutput());
    // The pipeline clears a filter's abort flag when it starts it: an abort
    // that came during the subdivision must keep the decimation from starting.
    if (aborted.load())
        return;

    const long long m = subdivision->GetOutput()->GetNumberOfPolys();
    if (m < 1) {
        // Nothing came out of the subdivision; there is nothing to decimate.
        setOutput(nullptr);
        return;
    }
    decimation->SetInputConnection(subdivision->GetOutputPort(0));
    decimation->SetTargetReduction(std::max(0.0, 1.0 - static_cast<double>(t) / static_cast<double>(m)));
    if (!guardedUpdate("DecimateSmooth::subdivide", kUnknownOccurred, [&] { decimation->Update(); })) {
        setOutput(nullptr);
        return;
    }
    if (cancelled()) {
        setOutput(nullptr);
        return;
    }
    setOutput(decimation->GetOutput());
}

void DecimateSmooth::smooth(ThreadSubProgress* sub)
{
    if (outputMesh == nullptr)
        return;
    // Plain triangle meshes are smoothed from arrays, point for point as the
    // filter would; a source surface or other cells go to the filter.
    if (!(parameters.smoothToSource && inputMesh != nullptr) && krv::LaplacianSmoothing::handles(outputMesh)) {
        krv::LaplacianSmoothing smoothing;
        smoothing.iterations = std::max(0, parameters.smoothingIterations);
        smoothing.relaxationFactor = parameters.smoothingFactor;
        smoothing.report = [this, sub](double done) {
            if (sub != nullptr)
                sub->update(done);
            return !aborted.load() && !(sub != nullptr && sub->canceled());
        };
        vtkSmartPointer<vtkPolyData> smoothed;
        if (!guardedUpdate("DecimateSmooth::smooth", kUnknownOccured, [&] { smoothed = smoothing.smooth(outputMesh); })) {
            setOutput(nullptr);
            return;
        }
        setOutput(smoothed);
        return;
    }
    auto filter = vtkSmartPointer<vtkSmoothPolyDataFilter>::New();
    vtkSmartPointer<vtkSmoothPolyDataFilter> spent = filter;
    {
        std::lock_guard<std::mutex> lock(filterMutex);
        std::swap(smoothingFilter, spent);
    }
    spent = nullptr;
    if (aborted.load())
        return;
    observeProgress(filter, sub);
    filter->SetInputData(outputMesh);
    filter->FeatureEdgeSmoothingOff();
    filter->BoundarySmoothingOff();
    filter->SetNumberOfIterations(parameters.smoothingIterations);
    filter->SetRelaxationFactor(parameters.smoothingFactor);
    if (parameters.smoothToSource && inputMesh != nullptr)
        filter->SetSourceData(inputMesh);
    if (!guardedUpdate("DecimateSmooth::smooth", kUnknownOccured, [&] { filter->Update(); })) {
        setOutput(nullptr);
        return;
    }
    setOutput(filter->GetOutput());
}

void DecimateSmooth::setUpNormalsFilter(vtkPolyDataNormals* filter)
{
    filter->ComputePointNormalsOn();
    filter->ComputeCellNormalsOff();
    filter->SplittingOff();
    filter->ConsistencyOff();
    filter->AutoOrientNormalsOff();
    filter->FlipNormalsOff();
    filter->NonManifoldTraversalOn();
}

void DecimateSmooth::normals(ThreadSubProgress* sub)
{
    if (outputMesh == nullptr)
        return;
    // PointNormals takes what it handles (null for anything else, which goes
    // to the filter): asked once, since its checks read the whole mesh.
    vtkSmartPointer<vtkPolyData> completed;
    if (!guardedUpdate("DecimateSmooth::normals", kUnknownOccurred,
                       [&] { completed = krv::PointNormals::withNormals(outputMesh); })) {
        setOutput(nullptr);
        return;
    }
    if (completed) {
        if (sub != nullptr)
            sub->update(1.0);
        setOutput(completed);
        return;
    }
    auto filter = vtkSmartPointer<vtkPolyDataNormals>::New();
    observeProgress(filter, sub);
    setUpNormalsFilter(filter);
    filter->SetInputData(outputMesh);
    if (!guardedUpdate("DecimateSmooth::normals", kUnknownOccurred, [&] { filter->Update(); })) {
        setOutput(nullptr);
        return;
    }
    setOutput(filter->GetOutput());
}
