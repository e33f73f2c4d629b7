#include "meshgen/TriangleCleanup.h"

#include <vtkCellArray.h>
#include <vtkCellData.h>
#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkIdList.h>
#include <vtkIdTypeArray.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "core/ParallelFor.h"
#include "meshgen/PlainTriangles.h"

namespace krv {

namespace {

constexpr std::uint32_t kUnset = std::numeric_limits<std::uint32_t>::max();

// The coordinate's bits, with -0 as 0: the locator merges points whose
// coordinates compare equal.
template <typename T>
std::uint64_t bitsOf(T v)
{
    if (v == T(0))
        return 0;
    if constexpr (sizeof(T) == 4) {
        std::uint32_t b;
        std::memcpy(&b, &v, 4);
        return b;
    } else {
        std::uint64_t b;
        std::memcpy(&b, &v, 8);
        return b;
    }
}

template <typename T>
std::uint64_t pointHash(const T* p)
{
    std::uint64_t h = bitsOf(p[0]) * 0x9E3779B97F4A7C15ull;
    h = (h ^ bitsOf(p[1])) * 0xC2B2AE3D27D4EB4Full;
    return (h ^ bitsOf(p[2])) * 0x165667B19E3779F9ull;
}

// True when two of the listed points (`used`, or every point when null) lie
// on each other or a coordinate is not finite: then the filter's own
// merging decides. The points are sorted into buckets by their hash, and
// each bucket is searched with a table of its own small enough for a
// core's cache, all on every core.
template <typename T>
bool anyCoincident(const T* x, std::size_t count, const std::uint32_t* used)
{
    constexpr std::size_t piece = std::size_t(1) << 16;
    constexpr int bucketBits = 8;
    constexpr std::size_t buckets = std::size_t(1) << bucketBits;
    const std::size_t pieces = (count + piece - 1) / piece;
    const auto idAt = [&](std::size_t i) { return used != nullptr ? used[i] : static_cast<std::uint32_t>(i); };
    const auto bucketOf = [](std::uint64_t h) { return static_cast<std::size_t>(h >> (64 - bucketBits)); };
    // Per piece, how many of its points fall in each bucket.
    std::vector<std::uint32_t> counts(pieces * buckets, 0);
    std::atomic<bool> found{false};
    vorl::parallelPieces(pieces, 0, [&](std::size_t k) {
        std::uint32_t* c = counts.data() + k * buckets;
        for (std::size_t i = k * piece; i < std::min(count, (k + 1) * piece); ++i) {
            const T* p = x + 3 * static_cast<std::size_t>(idAt(i));
            if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
                found.store(true, std::memory_order_relaxed);
            ++c[bucketOf(pointHash(p))];
        }
    });
    if (found.load())
        return true;
    // Bucket by bucket, each piece's share in piece order.
    std::vector<std::size_t> start(pieces * buckets + 1, 0);
    std::size_t at = 0;
    for (std::size_t b = 0; b < buckets; ++b)
        for (std::size_t k = 0; k < pieces; ++k) {
            start[b * pieces + k] = at;
            at += counts[k * buckets + b];
        }
    start[pieces * buckets] = at;
    // The points themselves, bucket by bucket: each bucket's search then
    // reads only its own entries.
    struct Entry {
        T p[3];
    };
    std::vector<Entry> sorted(count);
    vorl::parallelPieces(pieces, 0, [&](std::size_t k) {
        std::vector<std::size_t> next(buckets);
        for (std::size_t b = 0; b < buckets; ++b)
            next[b] = start[b * pieces + k];
        for (std::size_t i = k * piece; i < std::min(count, (k + 1) * piece); ++i) {
            const T* p = x + 3 * static_cast<std::size_t>(idAt(i));
            Entry& e = sorted[next[bucketOf(pointHash(p))]++];
            e.p[0] = p[0];
            e.p[1] = p[1];
            e.p[2] = p[2];
        }
    });
    vorl::parallelPieces(buckets, 0, [&](std::size_t b) {
        const std::size_t first = start[b * pieces], last = start[(b + 1) * pieces];
        std::size_t capacity = 64;
        while (capacity < 2 * (last - first))
            capacity *= 2;
        std::vector<std::uint32_t> table(capacity, kUnset);
        for (std::size_t i = first; i < last && !found.load(std::memory_order_relaxed); ++i) {
            const T* p = sorted[i].p;
            std::size_t slot = static_cast<std::size_t>(pointHash(p) >> 20) & (capacity - 1);
            for (;; slot = (slot + 1) & (capacity - 1)) {
                const std::uint32_t other = table[slot];
                if (other == kUnset) {
                    table[slot] = static_cast<std::uint32_t>(i - first);
                    break;
                }
                const T* q = sorted[first + other].p;
                if (q[0] == p[0] && q[1] == p[1] && q[2] == p[2]) {
                    found.store(true, std::memory_order_relaxed);
                    break;
                }
            }
        }
    });
    return found.load();
}

template <typename T, typename Array>
vtkSmartPointer<vtkDataArray> reorderedPoints(Array* source, const std::vector<std::uint32_t>& order, bool& coincident)
{
    const T* x = source->GetPointer(0);
    coincident = anyCoincident(x, order.size(), order.data());
    if (coincident)
        return nullptr;
    auto result = vtkSmartPointer<Array>::New();
    result->SetNumberOfComponents(3);
    result->SetNumberOfTuples(static_cast<vtkIdType>(order.size()));
    T* out = result->GetPointer(0);
    for (std::size_t i = 0; i < order.size(); ++i) {
        const T* p = x + 3 * static_cast<std::size_t>(order[i]);
        out[3 * i] = p[0];
        out[3 * i + 1] = p[1];
        out[3 * i + 2] = p[2];
    }
    return result;
}

}  // namespace

namespace {

// The mesh itself, when it is in the order the filter makes and nothing
// merges: its arrays are shared, not copied, which would double the
// mesh's memory for a copy equal to it. Null when this does not apply.
vtkSmartPointer<vtkPolyData> alreadyClean(vtkPolyData* mesh, const PlainTriangleView& view, bool& coincident)
{
    coincident = false;
    // The filter's cells are 64-bit; others are renumbered into such.
    if (view.ids64 == nullptr || !inFirstUseOrder(view))
        return nullptr;
    vtkDataArray* data = mesh->GetPoints()->GetData();
    if (auto* f = vtkFloatArray::FastDownCast(data))
        coincident = anyCoincident(f->GetPointer(0), view.points, nullptr);
    else
        coincident = anyCoincident(vtkDoubleArray::FastDownCast(data)->GetPointer(0), view.points, nullptr);
    if (coincident)
        return nullptr;
    auto result = vtkSmartPointer<vtkPolyData>::New();
    result->SetPoints(mesh->GetPoints());
    result->SetPolys(mesh->GetPolys());
    vtkPointData* from = mesh->GetPointData();
    vtkPointData* to = result->GetPointData();
    for (int i = 0; i < from->GetNumberOfArrays(); ++i)
        to->AddArray(from->GetAbstractArray(i));
    for (int a = 0; a < vtkDataSetAttributes::NUM_ATTRIBUTES; ++a)
        if (vtkAbstractArray* active = from->GetAbstractAttribute(a))
            if (active->GetName() != nullptr)
                to->SetActiveAttribute(active->GetName(), a);
    return result;
}

}  // namespace

vtkSmartPointer<vtkPolyData> cleanTriangles(vtkPolyData* mesh)
{
    const PlainTriangleView view = plainTriangleView(mesh);
    if (!view || mesh->GetCellData()->GetNumberOfArrays() > 0)
        return nullptr;
    // Ids are copied only on request and unnamed arrays cannot keep a role:
    // such point data is the filter's to handle.
    vtkPointData* pointData = mesh->GetPointData();
    if (pointData->GetGlobalIds() || pointData->GetPedigreeIds())
        return nullptr;
    for (int i = 0; i < pointData->GetNumberOfArrays(); ++i)
        if (pointData->GetAbstractArray(i)->GetName() == nullptr)
            return nullptr;
    bool coincident = false;
    if (vtkSmartPointer<vtkPolyData> same = alreadyClean(mesh, view, coincident))
        return same;
    if (coincident)
        return nullptr;
    const std::vector<std::uint32_t> ids = plainTriangleIds(mesh);
    vtkPoints* points = mesh->GetPoints();
    const std::size_t pointCount = static_cast<std::size_t>(points->GetNumberOfPoints());

    // New ids in the order the triangles first use the points.
    std::vector<std::uint32_t> newId(pointCount, kUnset);
    std::vector<std::uint32_t> order;
    order.reserve(pointCount);
    auto connectivity = vtkSmartPointer<vtkIdTypeArray>::New();
    connectivity->SetNumberOfValues(static_cast<vtkIdType>(ids.size()));
    vtkIdType* conn = connectivity->GetPointer(0);
    for (std::size_t k = 0; k < ids.size(); ++k) {
        std::uint32_t& id = newId[ids[k]];
        if (id == kUnset) {
            id = static_cast<std::uint32_t>(order.size());
            order.push_back(ids[k]);
        }
        conn[k] = id;
    }

    vtkSmartPointer<vtkDataArray> moved;
    if (auto* f = vtkFloatArray::FastDownCast(points->GetData()))
        moved = reorderedPoints<float>(f, order, coincident);
    else
        moved = reorderedPoints<double>(vtkDoubleArray::FastDownCast(points->GetData()), order, coincident);
    if (coincident)
        return nullptr;

    auto offsets = vtkSmartPointer<vtkIdTypeArray>::New();
    const vtkIdType triangles = static_cast<vtkIdType>(ids.size() / 3);
    offsets->SetNumberOfValues(triangles + 1);
    vtkIdType* off = offsets->GetPointer(0);
    for (vtkIdType t = 0; t <= triangles; ++t)
        off[t] = 3 * t;
    auto polys = vtkSmartPointer<vtkCellArray>::New();
    polys->SetData(offsets, connectivity);

    auto newPoints = vtkSmartPointer<vtkPoints>::New();
    newPoints->SetData(moved);
    auto result = vtkSmartPointer<vtkPolyData>::New();
    result->SetPoints(newPoints);
    result->SetPolys(polys);
    // Every point array travels with its points, attribute roles included.
    vtkPointData* from = mesh->GetPointData();
    vtkPointData* to = result->GetPointData();
    vtkNew<vtkIdList> source;
    source->SetNumberOfIds(static_cast<vtkIdType>(order.size()));
    for (std::size_t i = 0; i < order.size(); ++i)
        source->SetId(static_cast<vtkIdType>(i), order[i]);
    for (int i = 0; i < from->GetNumberOfArrays(); ++i) {
        vtkAbstractArray* in = from->GetAbstractArray(i);
        vtkSmartPointer<vtkAbstractArray> out = vtk::TakeSmartPointer(in->NewInstance());
        out->SetName(in->GetName());
        out->SetNumberOfComponents(in->GetNumberOfComponents());
        out->SetNumberOfTuples(static_cast<vtkIdType>(order.size()));
        in->GetTuples(source, out);
        to->AddArray(out);
    }
    for (int a = 0; a < vtkDataSetAttributes::NUM_ATTRIBUTES; ++a)
        if (vtkAbstractArray* active = from->GetAbstractAttribute(a))
            if (active->GetName() != nullptr)
                to->SetActiveAttribute(active->GetName(), a);
    return result;
}

}  // namespace krv
