#include "tools/analysis/MeshMeasures.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>

#include <vtkAlgorithm.h>
#include <vtkCallbackCommand.h>
#include <vtkCellArray.h>
#include <vtkCellArrayIterator.h>
#include <vtkCommand.h>
#include <vtkCurvatures.h>
#include <vtkDataArray.h>
#include <vtkExtractEdges.h>
#include <vtkMassProperties.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPolyData.h>
#include <vtkSmartPointer.h>
#include <vtkTriangleFilter.h>

#include "tools/analysis/PrincipalDiameters.h"
#include "tools/geometry/MeshConversion.h"

namespace StructureAnalysisKernels {

namespace {

constexpr double inf = std::numeric_limits<double>::infinity();

bool cancelled(const MeshRun& run)
{
    return run.cancelFlag && run.cancelFlag->load(std::memory_order_relaxed);
}

// Runs the filter; a cancel flag set meanwhile stops it at its next
// progress report (the triangulation reports about ten times over its
// cells). False when
// cancelled: the output is then partial and void.
bool update(vtkAlgorithm* filter, const MeshRun& run)
{
    if (run.cancelFlag) {
        vtkNew<vtkCallbackCommand> watch;
        watch->SetClientData(const_cast<std::atomic<bool>*>(run.cancelFlag));
        watch->SetCallback([](vtkObject* caller, unsigned long, void* flag, void*) {
            if (static_cast<const std::atomic<bool>*>(flag)->load(std::memory_order_relaxed))
                static_cast<vtkAlgorithm*>(caller)->SetAbortExecute(1);
        });
        filter->AddObserver(vtkCommand::ProgressEvent, watch);
    }
    filter->Update();
    return !cancelled(run);
}

// Holds the run's gate while a measure's working data lives.
class CopyHold {
public:
    explicit CopyHold(const MeshRun& run, bool needed = true)
    {
        if (run.copyGate && needed)
            lock = std::unique_lock<std::mutex>(*run.copyGate);
    }

private:
    std::unique_lock<std::mutex> lock;
};

// A mesh object of the filter's own over the input's arrays: the filter's
// pipeline, cell map and links go into it, never into the input, and the
// arrays it shares are only read. Costs neither time nor memory, unlike a
// deep copy of the whole mesh.
vtkSmartPointer<vtkPolyData> workingCopy(vtkPolyData* mesh)
{
    auto copy = vtkSmartPointer<vtkPolyData>::New();
    copy->ShallowCopy(mesh);
    return copy;
}

// Whether every polygon is a triangle and there are no strips.
bool onlyTriangles(vtkPolyData* mesh)
{
    if (mesh->GetNumberOfStrips() > 0)
        return false;
    vtkCellArray* polys = mesh->GetPolys();
    return polys->GetNumberOfCells() == 0 || polys->IsHomogeneous() == 3;
}

// The copy the mass properties and the curvature read: a working copy, or
// the triangles of one when the mesh has other faces.
// Null when cancelled meanwhile.
vtkSmartPointer<vtkPolyData> triangleCopy(vtkPolyData* mesh, const MeshRun& run)
{
    vtkSmartPointer<vtkPolyData> copy = workingCopy(mesh);
    if (onlyTriangles(copy))
        return copy;
    vtkNew<vtkTriangleFilter> triangles;
    triangles->PassVertsOff();
    triangles->PassLinesOff();
    triangles->SetInputData(copy);
    if (!update(triangles, run))
        return nullptr;
    return vtkSmartPointer<vtkPolyData>(triangles->GetOutput());
}

// VTK's bounds pass over NaN coordinates; this does not.
bool finitePoints(vtkPolyData* copy)
{
    const vtkIdType n = copy->GetNumberOfPoints();
    for (vtkIdType i = 0; i < n; ++i) {
        double p[3];
        copy->GetPoint(i, p);
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
            return false;
    }
    return true;
}

// Volume and area of the mass properties; 0, 0 without a triangle, where the
// filter would only complain.
void massProperties(vtkPolyData* mesh, const MeshRun& run, double& volume, double& area)
{
    volume = area = 0.0;
    if (!mesh)
        return;
    // Only a triangulated copy is mesh-sized: over triangles the filter's
    // working set is small, and it runs beside the gated measures.
    const CopyHold hold(run, !onlyTriangles(workingCopy(mesh)));
    if (cancelled(run))
        return;
    vtkSmartPointer<vtkPolyData> copy = triangleCopy(mesh, run);
    if (!copy || copy->GetNumberOfPolys() == 0)
        return;
    // A point that is no number leaves nothing to measure (and VTK only
    // complains about it).
    if (!finitePoints(copy)) {
        volume = area = std::numeric_limits<double>::quiet_NaN();
        return;
    }
    vtkNew<vtkMassProperties> mass;
    mass->SetInputData(copy);
    if (!update(mass, run))
        return;
    volume = mass->GetVolume();
    area = mass->GetSurfaceArea();
}

}  // namespace

namespace {

// The line cells of VTK's edge extraction: for meshes beyond the 32-bit
// point ids and edge counts of distinctEdgeCount.
vtkIdType extractedEdgeCount(vtkPolyData* copy, const MeshRun& run)
{
    vtkNew<vtkExtractEdges> edges;
    edges->SetInputData(copy);
    if (!update(edges, run))
        return 0;
    return edges->GetOutput()->GetLines()->GetNumberOfCells();
}

// Calls edge(a, b) for every side of every polygon and strip, as VTK's cells
// name their edges: a polygon's sides around it, a strip's outline (first
// side, the long sides, last side; not its inner diagonals). Vertices and
// lines have no edges. Cells VTK refuses (a polygon or strip of fewer than
// three points) give their consecutive pairs. False when cancelled.
template <typename Edge>
bool forEachCellEdge(vtkPolyData* mesh, const MeshRun& run, Edge edge)
{
    const vtkIdType cells = mesh->GetNumberOfPolys() + mesh->GetNumberOfStrips();
    const vtkIdType checkEvery = std::max<vtkIdType>(1, cells / 10);
    vtkIdType visited = 0;
    for (vtkCellArray* array : {mesh->GetPolys(), mesh->GetStrips()}) {
        if (!array)
            continue;
        const bool strips = array == mesh->GetStrips();
        vtkSmartPointer<vtkCellArrayIterator> it = vtk::TakeSmartPointer(array->NewIterator());
        for (it->GoToFirstCell(); !it->IsDoneWithTraversal(); it->GoToNextCell()) {
            if (++visited % checkEvery == 0 && cancelled(run))
                return false;
            vtkIdType n;
            const vtkIdType* p;
            it->GetCurrentCell(n, p);
            if (n <= 0)
                continue;
            if (!strips) {
                for (vtkIdType i = 0; i + 1 < n; ++i)
                    edge(p[i], p[i + 1]);
                if (n != 2)
                    edge(p[n - 1], p[0]);
            } else if (n < 3) {
                if (n == 2)
                    edge(p[0], p[1]);
            } else {
                edge(p[0], p[1]);
                for (vtkIdType i = 1; i + 1 < n; ++i)
                    edge(p[i - 1], p[i + 1]);
                edge(p[n - 2], p[n - 1]);
            }
        }
    }
    return true;
}

// The number of distinct edges VTK's edge extraction gives (its line
// cells: edges told apart by their two point ids, whatever the order or the
// points' places), without building its output of points and lines (three
// meshes' worth at two million triangles). Each edge is filed under its
// lower point id, its higher one kept: a tenth of the filter's memory.
// Edges with a point id outside the mesh's points count not (the filter
// would read past them). -1 when the ids do not fit in 32 bits.
vtkIdType distinctEdgeCount(vtkPolyData* mesh, const MeshRun& run, bool& done)
{
    done = false;
    const vtkIdType points = mesh->GetNumberOfPoints();
    const vtkIdType refs = (mesh->GetPolys() ? mesh->GetPolys()->GetNumberOfConnectivityIds() : 0) +
                           (mesh->GetStrips() ? mesh->GetStrips()->GetNumberOfConnectivityIds() : 0);
    // A strip's outline has at most one edge per point, a polygon one per
    // point (two for a single pair).
    const vtkIdType maxEdges = 2 * refs;
    if (points >= vtkIdType(std::numeric_limits<std::uint32_t>::max()) ||
        maxEdges >= vtkIdType(std::numeric_limits<std::uint32_t>::max()))
        return -1;
    const auto inside = [points](vtkIdType id) { return id >= 0 && id < points; };
    std::vector<std::uint32_t> start(std::size_t(points) + 1, 0);
    if (!forEachCellEdge(mesh, run, [&](vtkIdType a, vtkIdType b) {
            if (inside(a) && inside(b))
                ++start[std::size_t(std::min(a, b))];
        }))
        return 0;
    std::uint32_t total = 0;
    for (std::uint32_t& s : start) {
        const std::uint32_t count = s;
        s = total;
        total += count;
    }
    std::vector<std::uint32_t> higher(total);
    // start[k] runs to the end of bucket k while filling, then is set back.
    if (!forEachCellEdge(mesh, run, [&](vtkIdType a, vtkIdType b) {
            if (inside(a) && inside(b))
                higher[start[std::size_t(std::min(a, b))]++] = std::uint32_t(std::max(a, b));
        }))
        return 0;
    vtkIdType distinct = 0;
    std::uint32_t from = 0;
    for (std::size_t k = 0; k < std::size_t(points); ++k) {
        const std::uint32_t to = start[k];
        std::sort(higher.begin() + from, higher.begin() + to);
        distinct += std::unique(higher.begin() + from, higher.begin() + to) - (higher.begin() + from);
        from = to;
    }
    done = !cancelled(run);
    return distinct;
}

}  // namespace

int countMeshEdges(vtkPolyData* mesh, const MeshRun& run)
{
    if (!mesh)
        return 0;
    const CopyHold hold(run);
    if (cancelled(run))
        return 0;
    vtkSmartPointer<vtkPolyData> copy = workingCopy(mesh);
    if (copy->GetNumberOfCells() == 0)
        return 0;
    bool done = false;
    vtkIdType n = distinctEdgeCount(copy, run, done);
    if (n < 0)
        n = extractedEdgeCount(copy, run);
    else if (!done)
        return 0;
    return n > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : int(n);
}

std::vector<int> meshEdgeCount(vtkPolyData* mesh, const MeshRun& run)
{
    return {countMeshEdges(mesh, run)};
}

std::vector<double> meshVolume(vtkPolyData* mesh, const MeshRun& run)
{
    double volume, area;
    massProperties(mesh, run, volume, area);
    return {volume};
}

std::vector<double> meshSurfaceArea(vtkPolyData* mesh, const MeshRun& run)
{
    double volume, area;
    massProperties(mesh, run, volume, area);
    const vtkIdType faces = mesh ? mesh->GetNumberOfPolys() + mesh->GetNumberOfStrips() : 0;
    return {area, faces > 0 ? area / double(faces) : inf};
}

std::vector<double> meshBoundsExtentAndCenter(const double b[6])
{
    return {std::abs(b[0] - b[1]),  std::abs(b[2] - b[3]),  std::abs(b[4] - b[5]),
            (b[0] + b[1]) / 2.0, (b[2] + b[3]) / 2.0, (b[4] + b[5]) / 2.0};
}

void meshCellBounds(vtkPolyData* mesh, double bounds[6])
{
    for (int i = 0; i < 6; ++i)
        bounds[i] = 0.0;
    if (mesh)
        mesh->GetCellsBounds(bounds);
}

std::vector<double> meshBoundsExtentAndCenter(vtkPolyData* mesh)
{
    double bounds[6];
    meshCellBounds(mesh, bounds);
    return meshBoundsExtentAndCenter(bounds);
}

std::vector<double> meshBarycenter(vtkPolyData* mesh, const MeshRun& run)
{
    // Points are only read (GetPoint into a buffer of its own), so the input
    // serves without a copy.
    const vtkIdType n = mesh ? mesh->GetNumberOfPoints() : 0;
    if (n == 0 || cancelled(run))
        return {inf, inf, inf};
    double sum[3] = {0.0, 0.0, 0.0};
    for (vtkIdType i = 0; i < n; ++i) {
        double p[3];
        mesh->GetPoint(i, p);
        sum[0] += p[0];
        sum[1] += p[1];
        sum[2] += p[2];
    }
    return {sum[0] / double(n), sum[1] / double(n), sum[2] / double(n)};
}

std::vector<double> meshMeanCurvature(vtkPolyData* mesh, const MeshRun& run)
{
    if (!mesh)
        return {0.0};
    const CopyHold hold(run);
    if (cancelled(run))
        return {0.0};
    vtkSmartPointer<vtkPolyData> copy = triangleCopy(mesh, run);
    if (!copy || copy->GetNumberOfPolys() == 0)
        return {0.0};
    vtkNew<vtkCurvatures> curvatures;
    curvatures->SetCurvatureTypeToMean();
    curvatures->SetInputData(copy);
    if (!update(curvatures, run))
        return {0.0};
    vtkDataArray* values = curvatures->GetOutput()->GetPointData()->GetScalars();
    if (!values)
        return {0.0};
    const vtkIdType n = values->GetNumberOfTuples();
    if (n == 0)
        return {inf};
    double sum = 0.0;
    for (vtkIdType i = 0; i < n; ++i)
        sum += values->GetComponent(i, 0);
    return {sum / double(n)};
}

std::vector<double> meshDiameters(vtkPolyData* mesh, const MeshRun& run)
{
    if (!mesh || mesh->GetNumberOfPoints() == 0)
        return {-1.0, -1.0, -1.0};
    const CopyHold hold(run);
    if (cancelled(run))
        return {inf, inf, inf};
    // The octree takes the points one by one into a buffer of its own.
    std::unique_ptr<geometry::PointOctree> root = geometry::buildPointOctree(mesh);
    if (!root)
        return {-1.0, -1.0, -1.0};
    if (root->primitives.empty())
        return {inf, inf, inf};
    const analysis::PrincipalDiameters d = analysis::computePrincipalDiameters(root.get(), run.cancelFlag);
    return std::vector<double>(d.begin(), d.end());
}

bool meshSliceHasContent(vtkPolyData* mesh, const double origin[3], const double normal[3])
{
    vtkSmartPointer<vtkPolyData> cut = geometry::cutPolyDataWithPlane(mesh, origin, normal);
    return cut && cut->GetNumberOfPoints() > 0;
}

}  // namespace StructureAnalysisKernels
