/*
 * Instantiates the threshold kernel for the signed and unsigned integers of 32 and 64 bits.
 */
#include "datasetops/ThresholdMaskKernels.h"

VORL_THRESHOLD_INSTANCE(6, vorl::VoxelTypeOf<vorl::TYPE_INT32>, int32)
VORL_THRESHOLD_INSTANCE(7, vorl::VoxelTypeOf<vorl::TYPE_UINT32>, uint32)
VORL_THRESHOLD_INSTANCE(8, vorl::VoxelTypeOf<vorl::TYPE_INT64>, int64)
VORL_THRESHOLD_INSTANCE(9, vorl::VoxelTypeOf<vorl::TYPE_UINT64>, uint64)
