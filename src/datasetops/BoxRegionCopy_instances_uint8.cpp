/*
 * Instantiates the box row copies from 8-bit unsigned sources to each target type.
 */
#include "datasetops/BoxRegionCopyKernels.h"

VORL_BOXCOPY_INSTANCES_FROM(std::uint8_t)
