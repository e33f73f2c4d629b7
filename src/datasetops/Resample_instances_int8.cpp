/*
 * Expands the resample instance macro for std::int8_t voxels, nothing more.
 */
#include "datasetops/ResampleKernels.h"

VORL_RESAMPLE_INSTANCES(std::int8_t)
