/*
 * Instantiates the box row copies from double sources to each target type.
 */
#include "datasetops/BoxRegionCopyKernels.h"

VORL_BOXCOPY_INSTANCES_FROM(double)
