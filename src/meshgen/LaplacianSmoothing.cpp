#include "meshgen/LaplacianSmoothing.h"

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkDataArray.h>
#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkMath.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/ParallelFor.h"
#include "meshgen/PlainTriangles.h"

namespace krv {

namespace {

using Index = std::uint32_t;

// Vertex kinds of VTK's smoothing network.
enum Kind : std::uint8_t { Simple = 0, Fixed = 1, FeatureEdge = 2, BoundaryEdge = 3 };

// The network: for every point the neighbours it averages, in the order
// VTK's builder appends them, and whether it may move.
struct Network {
    std::vector<std::uint64_t> first;  // CSR offsets, one per point and one more
    std::vector<Index> neighbours;
    std::vector<Kind> kind;
};

template <typename T>
Network buildNetwork(const std::vector<Index>& ids, std::size_t pointCount, const T* points)
{
    const std::size_t edges = ids.size();
    // Every triangle edge (a, b) with a < b, bucketed by a in cell order.
    std::vector<std::uint64_t> bucketFirst(pointCount + 1, 0);
    for (std::size_t r = 0; r < edges; ++r) {
        const Index p = ids[r], q = ids[r - r % 3 + (r % 3 + 1) % 3];
        ++bucketFirst[std::min(p, q) + 1];
    }
    for (std::size_t v = 0; v < pointCount; ++v)
        bucketFirst[v + 1] += bucketFirst[v];
    std::vector<std::uint64_t> fill(bucketFirst.begin(), bucketFirst.end() - 1);
    std::vector<std::uint32_t> bucket(edges);  // the edge's record, r
    for (std::size_t r = 0; r < edges; ++r) {
        const Index p = ids[r], q = ids[r - r % 3 + (r % 3 + 1) % 3];
        bucket[fill[std::min(p, q)]++] = static_cast<std::uint32_t>(r);
    }
    fill = std::vector<std::uint64_t>();
    // Per record: the other triangles on its edge (0, 1 or "2 and more") and
    // whether its triangle is the lowest of them; buckets are independent.
    std::vector<std::uint8_t> others(edges), lowest(edges);
    const auto otherEnd = [&](std::uint32_t r) { return std::max(ids[r], ids[r - r % 3 + (r % 3 + 1) % 3]); };
    const std::size_t pieceSize = 1 << 14;
    vorl::parallelPieces((pointCount + pieceSize - 1) / pieceSize, 0, [&](std::size_t piece) {
        const std::size_t end = std::min(pointCount, (piece + 1) * pieceSize);
        for (std::size_t v = piece * pieceSize; v < end; ++v) {
            const std::uint64_t b = bucketFirst[v], e = bucketFirst[v + 1];
            for (std::uint64_t i = b; i < e; ++i) {
                const Index end = otherEnd(bucket[i]);
                int count = 0;
                bool first = true;
                for (std::uint64_t j = b; j < e; ++j) {
                    if (j == i || otherEnd(bucket[j]) != end)
                        continue;
                    ++count;
                    first = first && j > i;
                }
                others[bucket[i]] = static_cast<std::uint8_t>(std::min(count, 2));
                lowest[bucket[i]] = first ? 1 : 0;
            }
        }
    });
    bucket = std::vector<std::uint32_t>();
    bucketFirst = std::vector<std::uint64_t>();

    // VTK's builder, edge by edge in cell order: an edge on no other triangle
    // is a boundary edge, one on two or more others a feature edge when met
    // first, one on exactly one other triangle counts once, from the lower.
    // A point's first edge of either kind replaces its list.
    Network net;
    net.kind.assign(pointCount, Simple);
    std::vector<std::uint64_t> listStart(pointCount, 0);
    std::vector<Index> from, to;
    from.reserve(edges);
    to.reserve(edges);
    const auto add = [&](Index p, Index q, Kind edge) {
        Kind& k = net.kind[p];
        if (edge != Simple && k == Simple) {
            listStart[p] = from.size();
            from.push_back(p);
            to.push_back(q);
            k = edge;
        } else if ((edge != Simple && (k == BoundaryEdge || k == FeatureEdge)) || (edge == Simple && k == Simple)) {
            from.push_back(p);
            to.push_back(q);
            if (k != Simple && edge == BoundaryEdge)
                k = BoundaryEdge;
        }
    };
    for (std::size_t r = 0; r < edges; ++r) {
        Kind edge = Simple;
        if (others[r] == 0)
            edge = BoundaryEdge;
        else if (others[r] == 2)
            edge = lowest[r] ? FeatureEdge : Simple;
        else if (!lowest[r])
            continue;
        const Index p = ids[r], q = ids[r - r % 3 + (r % 3 + 1) % 3];
        add(p, q, edge);
        add(q, p, edge);
    }
    others = std::vector<std::uint8_t>();
    lowest = std::vector<std::uint8_t>();

    net.first.assign(pointCount + 1, 0);
    for (std::size_t e = 0; e < from.size(); ++e)
        if (e >= listStart[from[e]])
            ++net.first[from[e] + 1];
    for (std::size_t v = 0; v < pointCount; ++v)
        net.first[v + 1] += net.first[v];
    net.neighbours.resize(net.first[pointCount]);
    std::vector<std::uint64_t> at(net.first.begin(), net.first.end() - 1);
    for (std::size_t e = 0; e < from.size(); ++e)
        if (e >= listStart[from[e]])
            net.neighbours[at[from[e]]++] = to[e];

    // Points along boundary edges stay (boundary smoothing is off); points
    // along feature edges move only with exactly two such edges that bend
    // less than VTK's edge angle of 15 degrees.
    const double cosEdgeAngle = std::cos(vtkMath::RadiansFromDegrees(15.0));
    for (std::size_t v = 0; v < pointCount; ++v) {
        Kind& k = net.kind[v];
        if (k == BoundaryEdge) {
            k = Fixed;
        } else if (k == FeatureEdge) {
            if (net.first[v + 1] - net.first[v] != 2) {
                k = Fixed;
                continue;
            }
            const Index a = net.neighbours[net.first[v]], c = net.neighbours[net.first[v] + 1];
            double l1[3], l2[3];
            for (int d = 0; d < 3; ++d) {
                l1[d] = static_cast<double>(points[3 * v + d]) - static_cast<double>(points[3 * a + d]);
                l2[d] = static_cast<double>(points[3 * c + d]) - static_cast<double>(points[3 * v + d]);
            }
            if (vtkMath::Normalize(l1) >= 0.0 && vtkMath::Normalize(l2) >= 0.0 && vtkMath::Dot(l1, l2) < cosEdgeAngle)
                k = Fixed;
        }
    }
    return net;
}

// The point moves by the factor towards the mean of its neighbours, in T
// throughout and summed in list order: VTK's arithmetic to the last bit.
// The lists are read through raw pointers: checked vector access per
// neighbour was most of a smoothing pass in sanitizer builds.
template <typename T>
inline void movePoint(const Network& net, T* x, Index i, T factor)
{
    const std::uint64_t* first = net.first.data();
    const Index* neighbours = net.neighbours.data();
    const std::uint64_t b = first[i], e = first[i + 1];
    T sx = 0, sy = 0, sz = 0;
    for (std::uint64_t j = b; j < e; ++j) {
        const T* y = x + 3 * static_cast<std::size_t>(neighbours[j]);
        sx += y[0];
        sy += y[1];
        sz += y[2];
    }
    const T n = static_cast<T>(e - b);
    T* p = x + 3 * static_cast<std::size_t>(i);
    p[0] = p[0] + factor * (sx / n - p[0]);
    p[1] = p[1] + factor * (sy / n - p[1]);
    p[2] = p[2] + factor * (sz / n - p[2]);
}

// VTK's order: each point sees the neighbours moved before it in the same
// iteration, so the points move one after another in id order.
template <typename T>
bool iterate(const Network& net, T* x, int iterations, T factor, const std::function<bool(double)>& report)
{
    std::vector<Index> movable;
    for (std::size_t i = 0; i < net.kind.size(); ++i)
        if (net.kind[i] != Fixed && net.first[i + 1] != net.first[i])
            movable.push_back(static_cast<Index>(i));
    for (int it = 0; it < iterations; ++it) {
        if (it > 0 && it % 5 == 0 && report && !report(static_cast<double>(it) / iterations))
            return false;
        for (Index i : movable)
            movePoint(net, x, i, factor);
    }
    return true;
}

template <typename T, typename Array>
vtkSmartPointer<vtkDataArray> smoothed(Array* source, const std::vector<Index>& ids, const LaplacianSmoothing& s)
{
    const std::size_t n = static_cast<std::size_t>(source->GetNumberOfTuples());
    auto result = vtkSmartPointer<Array>::New();
    result->SetNumberOfComponents(3);
    result->SetNumberOfTuples(static_cast<vtkIdType>(n));
    T* x = result->GetPointer(0);
    std::copy(source->GetPointer(0), source->GetPointer(0) + 3 * n, x);
    const Network net = buildNetwork<T>(ids, n, x);
    iterate<T>(net, x, s.iterations, static_cast<T>(s.relaxationFactor), s.report);
    return result;
}

}  // namespace

bool LaplacianSmoothing::handles(vtkPolyData* mesh)
{
    return !plainTriangleIds(mesh).empty();
}

vtkSmartPointer<vtkPolyData> LaplacianSmoothing::smooth(vtkPolyData* mesh) const
{
    const std::vector<Index> ids = plainTriangleIds(mesh);
    if (ids.empty())
        return nullptr;
    vtkPoints* points = mesh->GetPoints();
    vtkSmartPointer<vtkDataArray> moved;
    if (auto* f = vtkFloatArray::FastDownCast(points->GetData()))
        moved = smoothed<float>(f, ids, *this);
    else
        moved = smoothed<double>(vtkDoubleArray::FastDownCast(points->GetData()), ids, *this);
    auto newPoints = vtkSmartPointer<vtkPoints>::New();
    newPoints->SetData(moved);
    auto result = vtkSmartPointer<vtkPolyData>::New();
    result->SetPoints(newPoints);
    result->SetPolys(mesh->GetPolys());
    result->GetPointData()->PassData(mesh->GetPointData());
    result->GetCellData()->PassData(mesh->GetCellData());
    return result;
}

}  // namespace krv
