/*
 * Instantiates the box row copies from 32-bit signed sources to each target type.
 */
#include "datasetops/BoxRegionCopyKernels.h"

VORL_BOXCOPY_INSTANCES_FROM(std::int32_t)
