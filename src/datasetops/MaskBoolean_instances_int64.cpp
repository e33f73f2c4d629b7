/*
 * Instantiates the mask kernels for the voxel type behind TYPE_INT64.
 */
#include "datasetops/MaskBooleanKernels.h"

VORL_MASK_INSTANCES(vorl::VoxelTypeOf<vorl::TYPE_INT64>)
