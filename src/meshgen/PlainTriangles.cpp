#include "meshgen/PlainTriangles.h"

#include <vtkCellArray.h>
#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTypeInt32Array.h>
#include <vtkTypeInt64Array.h>

#include <limits>

namespace krv {

namespace {

using Index = std::uint32_t;

// The triangles' point ids as one flat array (three per triangle), or empty
// when a cell is no triangle of three different valid points.
template <typename Stored>
std::vector<Index> triangleIdsOf(const Stored* offsets, const Stored* connectivity, vtkIdType cells, vtkIdType pointCount)
{
    for (vtkIdType c = 0; c <= cells; ++c)
        if (offsets[c] != 3 * c)
            return {};
    std::vector<Index> ids(static_cast<std::size_t>(3 * cells));
    for (std::size_t c = 0; c < ids.size(); c += 3) {
        const Stored a = connectivity[c], b = connectivity[c + 1], d = connectivity[c + 2];
        if (a < 0 || b < 0 || d < 0 || a >= pointCount || b >= pointCount || d >= pointCount || a == b || b == d ||
            a == d)
            return {};
        ids[c] = static_cast<Index>(a);
        ids[c + 1] = static_cast<Index>(b);
        ids[c + 2] = static_cast<Index>(d);
    }
    return ids;
}

std::vector<Index> triangleIds(vtkCellArray* polys, vtkIdType pointCount)
{
    const vtkIdType cells = polys->GetNumberOfCells();
    if (cells <= 0 || polys->GetNumberOfConnectivityIds() != 3 * cells)
        return {};
    if (polys->IsStorage64Bit())
        return triangleIdsOf(polys->GetOffsetsArray64()->GetPointer(0), polys->GetConnectivityArray64()->GetPointer(0),
                             cells, pointCount);
    return triangleIdsOf(polys->GetOffsetsArray32()->GetPointer(0), polys->GetConnectivityArray32()->GetPointer(0),
                         cells, pointCount);
}

}  // namespace

std::vector<std::uint32_t> plainTriangleIds(vtkPolyData* mesh)
{
    vtkPoints* points = mesh ? mesh->GetPoints() : nullptr;
    vtkCellArray* polys = mesh ? mesh->GetPolys() : nullptr;
    if (!points || !polys || mesh->GetNumberOfVerts() > 0 || mesh->GetNumberOfLines() > 0 ||
        mesh->GetNumberOfStrips() > 0 || polys->GetNumberOfCells() == 0)
        return {};
    const vtkIdType n = points->GetNumberOfPoints();
    if (n <= 0 || static_cast<unsigned long long>(n) >= std::numeric_limits<Index>::max() ||
        3 * static_cast<unsigned long long>(polys->GetNumberOfCells()) >= std::numeric_limits<std::uint32_t>::max())
        return {};
    if (!vtkFloatArray::FastDownCast(points->GetData()) && !vtkDoubleArray::FastDownCast(points->GetData()))
        return {};
    return triangleIds(polys, n);
}

}  // namespace krv
