/*
 * Instantiates copyRawTyped for 64-bit integer, float and double targets.
 */
#include "datasetops/CopyRawKernels.h"

VORL_COPYRAW_INSTANCE(vorl::VoxelTypeOf<vorl::TYPE_INT64>)
VORL_COPYRAW_INSTANCE(vorl::VoxelTypeOf<vorl::TYPE_UINT64>)
VORL_COPYRAW_INSTANCE(float)
VORL_COPYRAW_INSTANCE(double)
