#pragma once

#include <atomic>
#include <memory>

#include <vtkSmartPointer.h>

#include "tools/geometry/LazyOctreeNode.h"

class vtkDataSet;
class vtkPolyData;

// Meshes as primitives in the unsplit root of a lazy octree, in the mesh's
// own coordinates. Cells are read one by one by id and every point id is
// checked: a mesh naming a point it does not have is refused (null) rather
// than read out of bounds. Primitives with a non-finite coordinate are left
// out, since no distance to them means anything.
namespace geometry {

// Every point of a point set, in index order. Null for a null input.
std::unique_ptr<PointOctree> buildPointOctree(vtkDataSet* dataSet);

// One segment per pair of consecutive points of each line cell (a two-point
// line gives one segment, source = its first id); cells of fewer than two
// points give none. Null for a null input or a bad point id.
std::unique_ptr<SegmentOctree> buildSegmentOctree(vtkPolyData* polyData);

// One triangle per triangle cell (vertex 0 = the cell's first id); larger
// polygons are cut into a fan around their first point, cells of fewer than
// three points are skipped. Null for a null input, a bad point id, or once
// *cancelFlag is set (read before every cell).
std::unique_ptr<TriangleOctree> buildTriangleOctree(vtkPolyData* polyData, const std::atomic<bool>* cancelFlag);

// The cut of a mesh with the plane through `origin` with normal `normal`, as
// line cells. Null when an argument is null, the normal is zero or not
// finite, or the mesh has cells VTK cannot take (ids past its points,
// polygons of fewer than three points).
vtkSmartPointer<vtkPolyData> cutPolyDataWithPlane(vtkPolyData* polyData, const double* origin,
                                                  const double* normal);

}  // namespace geometry
