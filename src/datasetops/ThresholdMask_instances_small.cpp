/*
 * Instantiates the threshold kernel for bool and the 8-bit and 16-bit integers, one instance per
 * voxel type.
 */
#include "datasetops/ThresholdMaskKernels.h"

VORL_THRESHOLD_INSTANCE(1, bool, bool)
VORL_THRESHOLD_INSTANCE(2, vorl::VoxelTypeOf<vorl::TYPE_INT8>, int8)
VORL_THRESHOLD_INSTANCE(3, vorl::VoxelTypeOf<vorl::TYPE_UINT8>, uint8)
VORL_THRESHOLD_INSTANCE(4, vorl::VoxelTypeOf<vorl::TYPE_INT16>, int16)
VORL_THRESHOLD_INSTANCE(5, vorl::VoxelTypeOf<vorl::TYPE_UINT16>, uint16)
