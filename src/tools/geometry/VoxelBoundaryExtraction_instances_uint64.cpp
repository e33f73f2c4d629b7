/*
 * Instantiates the three boundary scans for the TYPE_UINT64 voxel type.
 */
#include "tools/geometry/VoxelBoundaryExtractionKernels.h"

GEOMETRY_VOXEL_BOUNDARY_INSTANCE(vorl::VoxelTypeOf<vorl::TYPE_UINT64>)
