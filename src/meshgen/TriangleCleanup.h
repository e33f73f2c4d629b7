#pragma once

#include <vtkSmartPointer.h>

class vtkPolyData;

namespace krv {

// What vtkCleanPolyData with its default settings makes of a triangle mesh
// that has nothing to merge or drop but unused points: the points in the
// order the triangles first use them, the triangles renumbered, the point
// data carried along. Such a mesh (the usual result of the decimation,
// smoothing and normals) is checked and renumbered in a few linear passes
// instead of a point locator's; a mesh already in that order with every
// point used comes back as a new mesh sharing its arrays (nothing to
// renumber, and a copy would double its memory). Null, and nothing
// changed, when the filter would do more: coincident or non-finite points, repeated ids in a
// triangle, bad ids, cells other than triangles, cell data, points neither
// float nor double.
vtkSmartPointer<vtkPolyData> cleanTriangles(vtkPolyData* mesh);

}  // namespace krv
