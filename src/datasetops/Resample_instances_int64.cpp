/*
 * Expands the resample instance macro for the voxel type behind TYPE_INT64.
 */
#include "datasetops/ResampleKernels.h"

VORL_RESAMPLE_INSTANCES(vorl::VoxelTypeOf<vorl::TYPE_INT64>)
