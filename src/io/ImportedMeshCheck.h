#pragma once

#include <QString>

class vtkPolyData;

namespace krv {

// Whether a mesh that a VTK reader produced can be used: every cell names
// points that exist and every point has finite coordinates (a NaN would
// poison the bounds that scaling and centring rely on). False with the
// reason, in English, otherwise. An empty mesh passes.
bool checkImportedMesh(vtkPolyData* mesh, QString& reason);

}  // namespace krv
