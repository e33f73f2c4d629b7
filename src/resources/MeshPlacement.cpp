/*
 * Checks a mesh's world matrix, converts it to and from text, and applies it to a copy of the
 * mesh. Parsing only demands 16 numbers and placedInWorld does not test its matrix, so callers ask
 * placesMesh first. The sign of the determinant decides whether cells are reversed.
 */
#include "resources/MeshPlacement.h"

#include <QStringList>

#include <vtkCellData.h>
#include <vtkDataArray.h>
#include <vtkMatrix3x3.h>
#include <vtkNew.h>
#include <vtkPointData.h>
#include <vtkPoints.h>
#include <vtkPolyData.h>

#include <algorithm>
#include <cmath>

#include "resources/MeshCopy.h"

namespace krv {

namespace {

// Covers the upper-left 3x3 part only; the translation at indices 3, 7 and 11 plays no role.
double determinant(const MeshWorldMatrix& m)
{
    return m[0] * (m[5] * m[10] - m[6] * m[9]) - m[1] * (m[4] * m[10] - m[6] * m[8]) +
           m[2] * (m[4] * m[9] - m[5] * m[8]);
}

// Normals go through the inverse transpose of the linear part, then back to
// unit length.
void turnNormals(vtkDataArray* normals, const MeshWorldMatrix& m)
{
    if (!normals || normals->GetNumberOfComponents() != 3)
        return;
    vtkNew<vtkMatrix3x3> linear;
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            linear->SetElement(i, j, m[std::size_t(4 * i + j)]);
    // Doubling x turns the normal (1, 1, 0) into (0.5, 1, 0), which stays perpendicular to the
    // stretched surface; the plain matrix would tilt it the wrong way.
    linear->Invert();
    linear->Transpose();
    double n[3], t[3];
    for (vtkIdType i = 0, count = normals->GetNumberOfTuples(); i < count; ++i) {
        normals->GetTuple(i, n);
        linear->MultiplyPoint(n, t);
        const double length = std::sqrt(t[0] * t[0] + t[1] * t[1] + t[2] * t[2]);
        // A zero normal stays zero instead of becoming NaN.
        if (length > 0)
            for (double& c : t)
                c /= length;
        normals->SetTuple(i, t);
    }
}

}  // namespace

bool placesMesh(const MeshWorldMatrix& m)
{
    double scale = 0;
    for (int i = 0; i < 16; ++i) {
        if (!std::isfinite(m[std::size_t(i)]))
            return false;
        if (i < 12 && i % 4 < 3)
            scale = std::max(scale, std::abs(m[std::size_t(i)]));
    }
    if (m[12] != 0 || m[13] != 0 || m[14] != 0 || m[15] != 1)
        return false;
    const double det = determinant(m);
    // The limit grows with the cube of the largest linear entry, as the determinant does, so units
    // don't matter: a uniform scale of 0.001 has determinant 1e-9 against a limit of 1e-18 and
    // passes.
    return scale > 0 && std::isfinite(det) && std::abs(det) > 1e-9 * scale * scale * scale;
}

bool isIdentity(const MeshWorldMatrix& m)
{
    // Multiples of 5 are the diagonal: 0, 5, 10 and 15. The comparison is exact.
    for (int i = 0; i < 16; ++i)
        if (m[std::size_t(i)] != (i % 5 == 0 ? 1.0 : 0.0))
            return false;
    return true;
}

QString worldMatrixText(const MeshWorldMatrix& m)
{
    QStringList values;
    // 17 significant digits bring each finite double back unchanged.
    for (double v : m)
        values << QString::number(v, 'g', 17);
    return values.join(QLatin1Char(' '));
}

std::optional<MeshWorldMatrix> worldMatrixFromText(const QString& text)
{
    const QStringList values = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (values.size() != 16)
        return std::nullopt;
    MeshWorldMatrix m{};
    for (int i = 0; i < 16; ++i) {
        bool ok = false;
        m[std::size_t(i)] = values[i].toDouble(&ok);
        if (!ok)
            return std::nullopt;
    }
    return m;
}

vtkSmartPointer<vtkPolyData> placedInWorld(vtkPolyData* mesh, const MeshWorldMatrix& m)
{
    if (!mesh)
        return nullptr;
    vtkSmartPointer<vtkPolyData> placed = deepCopyMesh(mesh);
    if (vtkPoints* points = placed->GetPoints()) {
        double p[3], q[3];
        for (vtkIdType i = 0, n = points->GetNumberOfPoints(); i < n; ++i) {
            points->GetPoint(i, p);
            // The result goes to q because each row needs the original p.
            for (int r = 0; r < 3; ++r)
                q[r] = m[std::size_t(4 * r)] * p[0] + m[std::size_t(4 * r + 1)] * p[1] +
                       m[std::size_t(4 * r + 2)] * p[2] + m[std::size_t(4 * r + 3)];
            points->SetPoint(i, q);
        }
        // SetPoint does not mark the points as changed; without this, cached bounds would stay at
        // the old position.
        points->Modified();
    }
    turnNormals(placed->GetPointData()->GetNormals(), m);
    turnNormals(placed->GetCellData()->GetNormals(), m);
    if (determinant(m) < 0) {
        // ReverseCell needs the cell table that BuildCells makes.
        placed->BuildCells();
        for (vtkIdType c = 0, n = placed->GetNumberOfCells(); c < n; ++c)
            placed->ReverseCell(c);
    }
    placed->Modified();
    return placed;
}

}  // namespace krv
