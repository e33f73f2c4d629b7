/*
 * Instantiates the threshold kernel for float and double voxels, compared directly.
 */
#include "datasetops/ThresholdMaskKernels.h"

VORL_THRESHOLD_INSTANCE(10, float, float)
VORL_THRESHOLD_INSTANCE(11, double, double)
