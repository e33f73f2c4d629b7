/*
 * Instantiates the box row copies from 16-bit signed sources to each target type.
 */
#include "datasetops/BoxRegionCopyKernels.h"

VORL_BOXCOPY_INSTANCES_FROM(std::int16_t)
