#pragma once

#include <QString>

#include <array>
#include <optional>

#include <vtkSmartPointer.h>

class vtkPolyData;

namespace krv {

// A mesh's world matrix, 16 values row by row, as the case record keeps it.
using MeshWorldMatrix = std::array<double, 16>;

// Whether a world matrix can place a mesh: finite, last row 0 0 0 1 and an
// invertible linear part.
bool placesMesh(const MeshWorldMatrix& m);
bool isIdentity(const MeshWorldMatrix& m);

// The save option that asks a mesh save to write the mesh where its world
// matrix puts it, and its text form (the 16 values row by row).
inline QString worldMatrixOption() { return QStringLiteral("WorldMatrix"); }
QString worldMatrixText(const MeshWorldMatrix& m);
std::optional<MeshWorldMatrix> worldMatrixFromText(const QString& text);

// A copy of `mesh` with its points at their world positions and its normals
// turned with them; a mirroring matrix also reverses the cells, so that
// their order still agrees with the normals. Null in, null out.
vtkSmartPointer<vtkPolyData> placedInWorld(vtkPolyData* mesh, const MeshWorldMatrix& m);

}  // namespace krv
