/*
 * Expands the resample instance macro for std::uint16_t voxels, nothing more.
 */
#include "datasetops/ResampleKernels.h"

VORL_RESAMPLE_INSTANCES(std::uint16_t)
