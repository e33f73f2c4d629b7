#pragma once

#include <cstdint>
#include <vector>

class vtkPolyData;

namespace krv {

// The point ids of a mesh made of triangles only, three per triangle in
// cell order, for the steps that work on plain arrays. Empty unless the
// mesh has float or double points (fewer than 2^32), no vertices, lines or
// strips, and at least one triangle, each of three different valid points.
std::vector<std::uint32_t> plainTriangleIds(vtkPolyData* mesh);

}  // namespace krv
