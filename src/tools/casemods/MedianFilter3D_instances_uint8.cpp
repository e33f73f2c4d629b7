/*
 * Instantiates the median kernels for the voxel type behind TYPE_UINT8.
 */
#include "tools/casemods/MedianFilter3DKernels.h"

CASEMODS_MEDIAN_INSTANCE(vorl::VoxelTypeOf<vorl::TYPE_UINT8>)
