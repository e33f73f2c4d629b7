// Small arbitrary meshes (any cell sizes, bad or negative point ids, NaN,
// infinite and huge coordinates, duplicates) through the mesh converters,
// the plane cut and both pair searches. Besides the sanitizers: every search
// must end, and its result must equal a brute-force pass over the converted
// primitives whenever that minimum or maximum is finite; the found pair is
// then refined and its end points taken.
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <vector>

#include <vtkCellArray.h>
#include <vtkNew.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkSMPTools.h>

#include "tools/geometry/MeshConversion.h"
#include "tools/geometry/PairEvaluation.h"
#include "tools/geometry/PairSearch.h"

namespace {

using namespace geometry;

struct Reader {
    const uint8_t* data;
    size_t size;
    size_t at = 0;
    bool more() const { return at < size; }
    uint8_t next() { return at < size ? data[at++] : 0; }
};

double coordinate(uint8_t b)
{
    switch (b) {
    case 250: return std::numeric_limits<double>::quiet_NaN();
    case 251: return std::numeric_limits<double>::infinity();
    case 252: return -std::numeric_limits<double>::infinity();
    case 253: return 1e200;
    case 254: return -0.0;
    case 255: return 1e-300;
    default: return (double(b) - 120.0) / 8.0;
    }
}

void fail()
{
    std::abort();
}

template <typename A, typename B, bool Nearest>
void search(LazyOctreeNode<A>* ra, LazyOctreeNode<B>* rb, const std::vector<A>& as, const std::vector<B>& bs)
{
    double expected = Nearest ? noNearestSquaredDistance : noFarthestSquaredDistance;
    for (const A& a : as)
        for (const B& b : bs) {
            const double d = Nearest ? nearestSquaredDistance(a, b) : farthestSquaredDistance(a, b);
            if (Nearest ? d < expected : d > expected)
                expected = d;
        }
    const PrimitivePair found = Nearest ? findNearestPair(ra, rb, nullptr) : findFarthestPair(ra, rb, nullptr);
    if (std::isfinite(expected) && found.squaredDistance != expected)
        fail();
    PairEvaluation e;
    evaluatePair(found, Nearest ? PairFamily::Nearest : PairFamily::Farthest, nullptr, nullptr, e);
    std::atomic<bool> cancel(true);
    const PrimitivePair stopped = Nearest ? findNearestPair(ra, rb, &cancel) : findFarthestPair(ra, rb, &cancel);
    // Cancelled, or over before the first check (nothing to compare).
    const double none = Nearest ? noNearestSquaredDistance : noFarthestSquaredDistance;
    if (!stopped.first.empty() || (stopped.squaredDistance != 0.0 && stopped.squaredDistance != none))
        fail();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // VTK's own loops run in this thread: with its thread pool, the pool's
    // idle workers spun between the small meshes' loops for a third of the
    // run's processor time. None of the code under test is VTK's threading.
    static const bool sequential = vtkSMPTools::SetBackend("Sequential");
    (void)sequential;
    Reader in{data, size};
    auto mesh = vtkSmartPointer<vtkPolyData>::New();
    vtkNew<vtkPoints> points;
    const int pointCount = in.next() % 33;
    for (int i = 0; i < pointCount; ++i) {
        const double x = coordinate(in.next()), y = coordinate(in.next()), z = coordinate(in.next());
        points->InsertNextPoint(x, y, z);
    }
    if (pointCount > 0 || in.next() % 2 == 0)
        mesh->SetPoints(points);
    vtkNew<vtkCellArray> polys, lines;
    for (int c = 0; c < 48 && in.more(); ++c) {
        const uint8_t head = in.next();
        const int n = head % 7;
        std::vector<vtkIdType> ids;
        for (int k = 0; k < n; ++k)
            ids.push_back(vtkIdType(in.next() % (pointCount + 3)) - 1);
        (head & 0x80 ? lines : polys)->InsertNextCell(vtkIdType(ids.size()), ids.data());
    }
    mesh->SetPolys(polys);
    mesh->SetLines(lines);

    auto triangles = buildTriangleOctree(mesh, nullptr);
    auto segments = buildSegmentOctree(mesh);
    auto vertices = buildPointOctree(mesh);
    if (!vertices)
        fail();
    const std::vector<Point3> pointList = vertices->primitives;
    search<Point3, Point3, false>(vertices.get(), vertices.get(), pointList, pointList);
    if (triangles) {
        const std::vector<Triangle3> triangleList = triangles->primitives;
        search<Point3, Triangle3, true>(vertices.get(), triangles.get(), pointList, triangleList);
        search<Triangle3, Point3, true>(triangles.get(), vertices.get(), triangleList, pointList);
        search<Triangle3, Triangle3, true>(triangles.get(), triangles.get(), triangleList, triangleList);
    }
    if (segments) {
        const std::vector<Segment3> segmentList = segments->primitives;
        search<Segment3, Segment3, false>(segments.get(), segments.get(), segmentList, segmentList);
        search<Segment3, Segment3, true>(segments.get(), segments.get(), segmentList, segmentList);
    }
    // Only meshes whose ids all hold go to VTK's own cutter.
    if (triangles && segments && pointCount > 0) {
        const double origin[3] = {coordinate(in.next()), coordinate(in.next()), coordinate(in.next())};
        const double normal[3] = {coordinate(in.next()), coordinate(in.next()), coordinate(in.next())};
        vtkSmartPointer<vtkPolyData> cut = cutPolyDataWithPlane(mesh, origin, normal);
        if (cut && !buildSegmentOctree(cut))
            fail();
    }
    return 0;
}
