/*
 * Instantiates the box row copies from 64-bit signed sources to each target type.
 */
#include "datasetops/BoxRegionCopyKernels.h"

VORL_BOXCOPY_INSTANCES_FROM(vorl::VoxelTypeOf<vorl::TYPE_INT64>)
