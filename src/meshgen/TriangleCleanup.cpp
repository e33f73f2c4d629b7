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

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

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

// True when two of the listed points lie on each other or a coordinate is
// not finite: then the filter's own merging decides.
template <typename T>
bool anyCoincident(const T* x, const std::vector<std::uint32_t>& used)
{
    std::size_t capacity = 1024;
    while (capacity < 2 * used.size())
        capacity *= 2;
    std::vector<std::uint32_t> table(capacity, kUnset);
    for (std::uint32_t id : used) {
        const T* p = x + 3 * static_cast<std::size_t>(id);
        if (!std::isfinite(p[0]) || !std::isfinite(p[1]) || !std::isfinite(p[2]))
            return true;
        std::uint64_t h = bitsOf(p[0]) * 0x9E3779B97F4A7C15ull;
        h = (h ^ bitsOf(p[1])) * 0xC2B2AE3D27D4EB4Full;
        h = (h ^ bitsOf(p[2])) * 0x165667B19E3779F9ull;
        std::size_t slot = static_cast<std::size_t>(h >> 20) & (capacity - 1);
        for (;; slot = (slot + 1) & (capacity - 1)) {
            const std::uint32_t other = table[slot];
            if (other == kUnset) {
                table[slot] = id;
                break;
            }
            const T* q = x + 3 * static_cast<std::size_t>(other);
            if (q[0] == p[0] && q[1] == p[1] && q[2] == p[2])
                return true;
        }
    }
    return false;
}

template <typename T, typename Array>
vtkSmartPointer<vtkDataArray> reorderedPoints(Array* source, const std::vector<std::uint32_t>& order, bool& coincident)
{
    const T* x = source->GetPointer(0);
    coincident = anyCoincident(x, order);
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

vtkSmartPointer<vtkPolyData> cleanTriangles(vtkPolyData* mesh)
{
    const std::vector<std::uint32_t> ids = plainTriangleIds(mesh);
    if (ids.empty() || mesh->GetCellData()->GetNumberOfArrays() > 0)
        return nullptr;
    // Ids are copied only on request and unnamed arrays cannot keep a role:
    // such point data is the filter's to handle.
    vtkPointData* pointData = mesh->GetPointData();
    if (pointData->GetGlobalIds() || pointData->GetPedigreeIds())
        return nullptr;
    for (int i = 0; i < pointData->GetNumberOfArrays(); ++i)
        if (pointData->GetAbstractArray(i)->GetName() == nullptr)
            return nullptr;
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

    bool coincident = false;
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
