#include "meshgen/PointNormals.h"

#include <vtkCellData.h>
#include <vtkDoubleArray.h>
#include <vtkFloatArray.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>
#include <vtkTriangle.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "core/ParallelFor.h"
#include "meshgen/PlainTriangles.h"

namespace krv {

namespace {

using Index = std::uint32_t;

constexpr std::size_t pieceSize = std::size_t(1) << 14;

std::size_t piecesOf(std::size_t n)
{
    return (n + pieceSize - 1) / pieceSize;
}

template <typename T>
void triangleNormals(const T* x, const std::vector<Index>& ids, float* out)
{
    const std::size_t triangles = ids.size() / 3;
    vorl::parallelPieces(piecesOf(triangles), 0, [&](std::size_t piece) {
        const std::size_t end = std::min(triangles, (piece + 1) * pieceSize);
        for (std::size_t t = piece * pieceSize; t < end; ++t) {
            double v[3][3];
            for (int k = 0; k < 3; ++k)
                for (int d = 0; d < 3; ++d)
                    v[k][d] = static_cast<double>(x[3 * std::size_t(ids[3 * t + k]) + d]);
            double n[3];
            vtkTriangle::ComputeNormal(v[0], v[1], v[2], n);
            for (int d = 0; d < 3; ++d)
                out[3 * t + d] = static_cast<float>(n[d]);
        }
    });
}

}  // namespace

bool PointNormals::handles(vtkPolyData* mesh)
{
    return mesh != nullptr && mesh->GetPointData()->GetNumberOfArrays() == 0 &&
           mesh->GetCellData()->GetNumberOfArrays() == 0 && plainTriangleView(mesh);
}

namespace {

template <typename T>
void faceNormal(const T* x, const PlainTriangleView& view, std::size_t t, float out[3])
{
    double v[3][3];
    for (int k = 0; k < 3; ++k)
        for (int d = 0; d < 3; ++d)
            v[k][d] = static_cast<double>(x[3 * std::size_t(view[3 * t + k]) + d]);
    double n[3];
    vtkTriangle::ComputeNormal(v[0], v[1], v[2], n);
    for (int d = 0; d < 3; ++d)
        out[d] = static_cast<float>(n[d]);
}

// The filter's arithmetic: the squared length summed in float, its root
// and the quotients in double.
void normalise(float* n)
{
    const double length = std::sqrt(static_cast<double>(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]));
    if (length != 0.0)
        for (int d = 0; d < 3; ++d)
            n[d] = static_cast<float>(n[d] / length);
}

// For meshes in first-use order: the triangles cut into fixed pieces, each
// piece first uses a run of consecutive ids. Every piece sums the triangles
// at its own points, in cell order, with no list of the triangles at each
// point; a corner at a point an earlier piece owns is kept aside, and those
// are added afterwards piece by piece in order, so every point's sum still
// runs over its cells in order (a float sum keeps its bits only in it).
template <typename T>
void normalsInFirstUseOrder(const T* x, const PlainTriangleView& view, float* out)
{
    const std::size_t pieces = view.pieces();
    const std::vector<Index> firstOwn = detail::firstOwnIds(view);
    struct Late {
        Index point;
        float n[3];
    };
    std::vector<std::vector<Late>> late(pieces);
    vorl::parallelPieces(pieces, 0, [&](std::size_t piece) {
        const Index own = firstOwn[piece];
        std::fill(out + 3 * std::size_t(own), out + 3 * std::size_t(firstOwn[piece + 1]), 0.0f);
        std::vector<Late>& kept = late[piece];
        for (std::size_t r = view.pieceBegin(piece); r < view.pieceFinish(piece); r += 3) {
            float f[3];
            faceNormal(x, view, r / 3, f);
            for (int k = 0; k < 3; ++k) {
                const Index p = view[r + k];
                if (p < own) {
                    kept.push_back({p, {f[0], f[1], f[2]}});
                    continue;
                }
                float* n = out + 3 * std::size_t(p);
                n[0] += f[0];
                n[1] += f[1];
                n[2] += f[2];
            }
        }
    });
    for (const std::vector<Late>& corners : late)
        for (const Late& c : corners) {
            float* n = out + 3 * std::size_t(c.point);
            n[0] += c.n[0];
            n[1] += c.n[1];
            n[2] += c.n[2];
        }
    vorl::parallelPieces(pieces, 0, [&](std::size_t piece) {
        for (Index p = firstOwn[piece]; p < firstOwn[piece + 1]; ++p)
            normalise(out + 3 * std::size_t(p));
    });
}

}  // namespace

vtkSmartPointer<vtkPolyData> PointNormals::withNormals(vtkPolyData* mesh)
{
    if (mesh == nullptr || mesh->GetPointData()->GetNumberOfArrays() > 0 ||
        mesh->GetCellData()->GetNumberOfArrays() > 0)
        return nullptr;
    const PlainTriangleView view = plainTriangleView(mesh);
    if (!view)
        return nullptr;
    const std::size_t points = static_cast<std::size_t>(mesh->GetNumberOfPoints());
    vtkDataArray* data = mesh->GetPoints()->GetData();
    if (inFirstUseOrder(view)) {
        auto normals = vtkSmartPointer<vtkFloatArray>::New();
        normals->SetName("Normals");
        normals->SetNumberOfComponents(3);
        normals->SetNumberOfTuples(static_cast<vtkIdType>(points));
        if (auto* f = vtkFloatArray::FastDownCast(data))
            normalsInFirstUseOrder(f->GetPointer(0), view, normals->GetPointer(0));
        else
            normalsInFirstUseOrder(vtkDoubleArray::FastDownCast(data)->GetPointer(0), view, normals->GetPointer(0));
        auto result = vtkSmartPointer<vtkPolyData>::New();
        result->SetPoints(mesh->GetPoints());
        result->SetPolys(mesh->GetPolys());
        result->GetPointData()->SetNormals(normals);
        return result;
    }
    const std::vector<Index> ids = plainTriangleIds(mesh);
    const std::size_t triangles = ids.size() / 3;

    std::vector<float> faces(3 * triangles);
    if (auto* f = vtkFloatArray::FastDownCast(data))
        triangleNormals(f->GetPointer(0), ids, faces.data());
    else
        triangleNormals(vtkDoubleArray::FastDownCast(data)->GetPointer(0), ids, faces.data());

    // The triangles at each point in ascending order: the filter's sums run
    // over the cells in order, and float sums keep their bits only in it.
    std::vector<Index> first(points + 1, 0);
    for (Index p : ids)
        ++first[p + 1];
    for (std::size_t p = 0; p < points; ++p)
        first[p + 1] += first[p];
    std::vector<Index> at(first.begin(), first.end() - 1);
    std::vector<Index> corners(ids.size());
    for (std::size_t r = 0; r < ids.size(); ++r)
        corners[at[ids[r]]++] = static_cast<Index>(r / 3);
    at = std::vector<Index>();

    auto normals = vtkSmartPointer<vtkFloatArray>::New();
    normals->SetName("Normals");
    normals->SetNumberOfComponents(3);
    normals->SetNumberOfTuples(static_cast<vtkIdType>(points));
    float* out = normals->GetPointer(0);
    vorl::parallelPieces(piecesOf(points), 0, [&](std::size_t piece) {
        const std::size_t end = std::min(points, (piece + 1) * pieceSize);
        for (std::size_t p = piece * pieceSize; p < end; ++p) {
            float n[3] = {0.0f, 0.0f, 0.0f};
            for (Index j = first[p]; j < first[p + 1]; ++j) {
                const float* f = faces.data() + 3 * std::size_t(corners[j]);
                n[0] += f[0];
                n[1] += f[1];
                n[2] += f[2];
            }
            // The filter's arithmetic: the squared length summed in float,
            // its root and the quotients in double.
            const double length = std::sqrt(static_cast<double>(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]));
            if (length != 0.0)
                for (float& c : n)
                    c = static_cast<float>(c / length);
            std::copy(n, n + 3, out + 3 * p);
        }
    });

    auto result = vtkSmartPointer<vtkPolyData>::New();
    result->SetPoints(mesh->GetPoints());
    result->SetPolys(mesh->GetPolys());
    result->GetPointData()->SetNormals(normals);
    return result;
}

}  // namespace krv
