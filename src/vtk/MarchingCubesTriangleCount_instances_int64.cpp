/*
 * Instantiates the triangle counting walk for 64-bit integer mask voxels.
 */
#include "vtk/MarchingCubesTriangleCountKernels.h"

QV_TRIANGLE_COUNT_INSTANCE(vorl::VoxelTypeOf<vorl::TYPE_INT64>)
