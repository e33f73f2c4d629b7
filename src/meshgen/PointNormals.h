#pragma once

#include <vtkSmartPointer.h>

class vtkPolyData;

namespace krv {

// The point normals of vtkPolyDataNormals with splitting, consistency,
// auto-orientation, flipping and cell normals off, for meshes of triangles
// only: each triangle's unit normal as the filter computes it, stored as
// float, summed at its corners in cell order and normalised, to the last
// bit; computed in parallel pieces over the triangles and the points
// instead of one pass each. A mesh in first-use order (inFirstUseOrder)
// needs no list of the triangles at each point: its memory is the normals
// and the corners where pieces meet.
class PointNormals {
public:
    // True for what `withNormals` takes: the meshes of plainTriangleIds,
    // with no point or cell data (the filter's passing of attributes stays
    // with the filter).
    static bool handles(vtkPolyData* mesh);
    // The mesh's points and triangles with a float "Normals" array as its
    // point normals, or null when `handles` is false.
    static vtkSmartPointer<vtkPolyData> withNormals(vtkPolyData* mesh);
};

}  // namespace krv
