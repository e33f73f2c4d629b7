/*
 * Expands the resample instance macro for std::int16_t voxels, nothing more.
 */
#include "datasetops/ResampleKernels.h"

VORL_RESAMPLE_INSTANCES(std::int16_t)
