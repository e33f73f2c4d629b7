/*
 * Instantiates the triangle counting walk for 8-bit integer mask voxels.
 */
#include "vtk/MarchingCubesTriangleCountKernels.h"

QV_TRIANGLE_COUNT_INSTANCE(std::int8_t)
