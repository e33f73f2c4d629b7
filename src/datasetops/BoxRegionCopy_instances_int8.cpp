/*
 * Instantiates the box row copies from 8-bit signed sources to each target type.
 */
#include "datasetops/BoxRegionCopyKernels.h"

VORL_BOXCOPY_INSTANCES_FROM(std::int8_t)
