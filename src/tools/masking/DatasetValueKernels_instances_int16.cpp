/*
 * Instantiates the typed invert and mask kernels for int16 voxels.
 */
#include "tools/masking/DatasetValueKernelsImpl.h"

VORL_DATASET_VALUE_INSTANCE(vorl::VoxelTypeOf<vorl::TYPE_INT16>)
