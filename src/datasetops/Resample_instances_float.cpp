/*
 * Expands the resample instance macro for float voxels, nothing more.
 */
#include "datasetops/ResampleKernels.h"

VORL_RESAMPLE_INSTANCES(float)
