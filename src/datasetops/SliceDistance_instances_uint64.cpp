/*
 * Instantiates the slice distance kernels for the library's uint64 voxel type.
 */
#include "datasetops/SliceDistanceKernels.h"

VORL_SLICE_DISTANCE_INSTANCES(vorl::VoxelTypeOf<vorl::TYPE_UINT64>)
