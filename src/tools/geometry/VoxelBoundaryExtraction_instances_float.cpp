/*
 * Instantiates the three boundary scans for masks of float voxels.
 */
#include "tools/geometry/VoxelBoundaryExtractionKernels.h"

GEOMETRY_VOXEL_BOUNDARY_INSTANCE(float)
