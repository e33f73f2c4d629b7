/*
 * Instantiates copies from uint64; only uint64 targets keep the cached value range.
 */
#include "datasetops/CopyConvertKernels.h"

VORL_COPYCONVERT_INSTANCES_FROM(vorl::VoxelTypeOf<vorl::TYPE_UINT64>)
