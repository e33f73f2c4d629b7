#pragma once

#include <cstdint>

namespace krv {

// 256 rows, one per cube case (corner k set -> bit k): edge triples of the
// case's triangles, then -1, then 0s. Same triangles as VTK's
// vtkMarchingCubesTriangleCases, so surfaces match VTK's marching cubes.
extern const int8_t marchingCubesCases[256][16];

// Number of triangles row c lists.
extern const int8_t marchingCubesTrianglesPerCase[256];

} // namespace krv
