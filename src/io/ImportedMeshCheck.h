#pragma once

#include <QString>
#include <QStringList>

class vtkPolyData;

namespace krv {

// Whether a mesh that a VTK reader produced can be used: every cell names
// at least one point and only points that exist, every point has finite coordinates (a NaN would
// poison the bounds that scaling and centring rely on), and every point and
// cell array holds one tuple per point or cell. False with the reason, in
// English, otherwise. An empty mesh passes.
bool checkImportedMesh(vtkPolyData* mesh, QString& reason);

// The cells' part of that: every cell names only points that exist, and at
// least as many as its kind needs (one for a vertex, two for a line, three
// for a polygon or strip). False with the reason otherwise.
bool cellsFitTheirPoints(vtkPolyData* mesh, QString& reason);

// Removes the point arrays whose tuple count is not the point count and the
// cell arrays whose count is not the cell count (an OBJ with fewer normals
// than points): filters and views index them by point and cell ids. Normals
// are computed anew by the mesh resource. Notes name what was removed.
void dropMismatchedArrays(vtkPolyData* mesh, QStringList& notes);

}  // namespace krv
