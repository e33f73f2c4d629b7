/*
 * Instantiates the kernel for the voxel type that TYPE_UINT64 maps to.
 */
#include "datasetops/AxisResampleKernels.h"

VORL_AXIS_RESAMPLE_INSTANCES(vorl::VoxelTypeOf<vorl::TYPE_UINT64>)
