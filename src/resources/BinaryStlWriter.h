#pragma once

#include <string>

class ThreadProgress;
class vtkPolyData;

namespace krv {

// Binary STL of a plain triangle mesh with the bytes vtkSTLWriter writes
// for it (its 80-byte header, the triangle count, per triangle the unit
// normal vtkTriangle computes in double and the corners, as floats, and a
// zero attribute), built in memory in parallel blocks and written in large
// writes instead of fifty bytes at a time. Meshes it does not take stay with
// vtkSTLWriter.
class BinaryStlWriter {
public:
    // True for float or double points and at least one triangle, triangles
    // only (no vertices, lines or strips), every id naming a point, and no
    // cell data.
    static bool handles(vtkPolyData* mesh);
    // Writes the mesh at `path` (an existing file is truncated, its
    // permissions kept). Returns 0, or the vtkErrorCode vtkSTLWriter sets
    // for the same failure: CannotOpenFileError, OutOfDiskSpaceError for a
    // failed write, UserError when cancelled, UnknownError for a mesh
    // `handles` refuses.
    static unsigned long write(vtkPolyData* mesh, const std::string& path, ThreadProgress* progress);
};

}  // namespace krv
