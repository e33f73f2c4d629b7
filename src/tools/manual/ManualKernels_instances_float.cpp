/*
 * Instantiates the plane and span kernels for float voxels.
 */
#include "tools/manual/ManualKernelsImpl.h"

VORL_MANUAL_KERNELS_INSTANCE(float)
