/*
 * Turns VTK meshes into octree roots and cuts meshes with a plane. The segment and triangle
 * builders share one id-checked cell walk, gather the finite primitives in a vector and move it
 * into a root that is still a leaf. The cut runs the same walk over all four cell arrays before
 * VTK's cutter sees the mesh. The builders also return null when memory runs out, while a mesh
 * without usable primitives gives an empty root.
 */
#include "tools/geometry/MeshConversion.h"

#include <cmath>
#include <new>
#include <utility>
#include <vector>

#include <vtkCellArray.h>
#include <vtkCutter.h>
#include <vtkDataSet.h>
#include <vtkIdList.h>
#include <vtkNew.h>
#include <vtkPlane.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

namespace geometry {

namespace {

template <typename P>
std::unique_ptr<LazyOctreeNode<P>> rootOver(std::vector<P>&& list)
{
    // The list is moved, so the primitives are not held twice; the constructor fits the box and
    // leaves splitting to the searches.
    return std::unique_ptr<LazyOctreeNode<P>>(new LazyOctreeNode<P>(std::move(list)));
}

// Walks the cells of one cell array by id with their point ids checked;
// `visit(ids, count)` returns false to stop. False when an id is out of range
// or the walk was stopped.
template <typename Visit>
bool walkCells(vtkCellArray* cells, vtkIdType pointCount, Visit&& visit)
{
    // A missing array counts as one without cells, which is a success.
    if (!cells)
        return true;
    vtkNew<vtkIdList> ids;
    const vtkIdType cellCount = cells->GetNumberOfCells();
    for (vtkIdType c = 0; c < cellCount; ++c) {
        // The id list is refilled for each cell, so the pointer given to `visit` holds only during
        // that call.
        cells->GetCellAtId(c, ids);
        const vtkIdType n = ids->GetNumberOfIds();
        const vtkIdType* p = ids->GetPointer(0);
        // All ids of a cell are checked before `visit` runs, so visitors fetch points without a
        // check of their own.
        for (vtkIdType k = 0; k < n; ++k)
            if (p[k] < 0 || p[k] >= pointCount)
                return false;
        if (!visit(p, n))
            return false;
    }
    return true;
}

Point3 pointAt(vtkPoints* points, vtkIdType id)
{
    double x[3];
    points->GetPoint(id, x);
    return Point3(x[0], x[1], x[2]);
}

vtkIdType pointCountOf(vtkPolyData* polyData)
{
    // Without a points object the count is 0, so the walk refuses any cell that names a point
    // before pointAt could use the null pointer.
    return polyData->GetPoints() ? polyData->GetPoints()->GetNumberOfPoints() : 0;
}

// Whether VTK's filters can take the mesh: every id names a point and every
// cell has the points its kind needs. VTK's cell map refuses anything else
// and its cutter then reads through a null cell table.
bool wellFormed(vtkPolyData* polyData)
{
    const vtkIdType count = pointCountOf(polyData);
    auto atLeast = [](vtkIdType minimum) {
        // `minimum` is captured by value because the returned lambda outlives this call.
        return [minimum](const vtkIdType*, vtkIdType n) { return n >= minimum; };
    };
    return walkCells(polyData->GetVerts(), count, atLeast(1)) && walkCells(polyData->GetLines(), count, atLeast(2)) &&
           walkCells(polyData->GetPolys(), count, atLeast(3)) && walkCells(polyData->GetStrips(), count, atLeast(3));
}

}  // namespace

std::unique_ptr<PointOctree> buildPointOctree(vtkDataSet* dataSet)
{
    if (!dataSet)
        return nullptr;
    try {
        const vtkIdType n = dataSet->GetNumberOfPoints();
        std::vector<Point3> points;
        points.reserve(std::size_t(n));
        for (vtkIdType i = 0; i < n; ++i) {
            double x[3];
            dataSet->GetPoint(i, x);
            const Point3 p(x[0], x[1], x[2]);
            // Leaving a point out shifts the later ones: if point 1 of three is not finite, mesh
            // point 2 is stored at index 1.
            if (isFinitePoint(p))
                points.push_back(p);
        }
        return rootOver(std::move(points));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::unique_ptr<SegmentOctree> buildSegmentOctree(vtkPolyData* polyData)
{
    if (!polyData)
        return nullptr;
    try {
        vtkPoints* points = polyData->GetPoints();
        std::vector<Segment3> segments;
        const bool ok = walkCells(polyData->GetLines(), pointCountOf(polyData), [&](const vtkIdType* ids, vtkIdType n) {
            // Four ids give three segments, (0,1), (1,2) and (2,3); a cell of one or no points
            // never enters the loop.
            for (vtkIdType k = 0; k + 1 < n; ++k) {
                const Segment3 s(pointAt(points, ids[k]), pointAt(points, ids[k + 1]));
                if (isFinitePoint(s.source()) && isFinitePoint(s.target()))
                    segments.push_back(s);
            }
            return true;
        });
        // A bad id anywhere discards the segments already gathered, so no partial mesh is
        // returned.
        return ok ? rootOver(std::move(segments)) : nullptr;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

std::unique_ptr<TriangleOctree> buildTriangleOctree(vtkPolyData* polyData, const std::atomic<bool>* cancelFlag)
{
    if (!polyData)
        return nullptr;
    try {
        vtkPoints* points = polyData->GetPoints();
        std::vector<Triangle3> triangles;
        vtkCellArray* polys = polyData->GetPolys();
        // Exact for a mesh of finite triangles; larger polygons make the vector grow beyond it.
        if (polys)
            triangles.reserve(std::size_t(polys->GetNumberOfCells()));
        const bool ok = walkCells(polys, pointCountOf(polyData), [&](const vtkIdType* ids, vtkIdType n) {
            if (cancelFlag && cancelFlag->load(std::memory_order_relaxed))
                return false;
            // Returning true skips just this cell; false would end the walk and refuse the whole
            // mesh.
            if (n < 3)
                return true;
            const Point3 first = pointAt(points, ids[0]);
            Point3 previous = pointAt(points, ids[1]);
            // Five ids a b c d e give the fan (a,b,c), (a,c,d), (a,d,e), that is n - 2 triangles.
            for (vtkIdType k = 2; k < n; ++k) {
                const Point3 next = pointAt(points, ids[k]);
                if (isFinitePoint(first) && isFinitePoint(previous) && isFinitePoint(next))
                    triangles.emplace_back(first, previous, next);
                // Advances even when the triangle was left out, so the rest of the fan keeps its
                // proper edges.
                previous = next;
            }
            return true;
        });
        // The second read of the flag catches a cancel set after the last cell was visited, or on
        // a mesh without cells.
        if (!ok || (cancelFlag && cancelFlag->load(std::memory_order_relaxed)))
            return nullptr;
        return rootOver(std::move(triangles));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

vtkSmartPointer<vtkPolyData> cutPolyDataWithPlane(vtkPolyData* polyData, const double* origin,
                                                  const double* normal)
{
    if (!polyData || !origin || !normal)
        return nullptr;
    bool usable = false;
    for (int i = 0; i < 3; ++i) {
        if (!std::isfinite(origin[i]) || !std::isfinite(normal[i]))
            return nullptr;
        // One non-zero component is enough and the length does not matter: (0, 0, 2) passes, (0,
        // 0, 0) does not.
        usable = usable || normal[i] != 0.0;
    }
    if (!usable || !wellFormed(polyData))
        return nullptr;
    vtkNew<vtkPlane> plane;
    plane->SetOrigin(origin[0], origin[1], origin[2]);
    plane->SetNormal(normal[0], normal[1], normal[2]);
    vtkNew<vtkCutter> cutter;
    cutter->SetCutFunction(plane);
    cutter->SetInputData(polyData);
    cutter->Update();
    // The smart pointer takes its own reference, which keeps the output alive when the cutter is
    // destroyed on return.
    return vtkSmartPointer<vtkPolyData>(cutter->GetOutput());
}

}  // namespace geometry
