/*
 * Instantiates the median kernels for float voxels through the shared macro.
 */
#include "tools/casemods/MedianFilter3DKernels.h"

CASEMODS_MEDIAN_INSTANCE(float)
