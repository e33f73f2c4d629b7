/*
 * Expands the resample instance macro for std::uint8_t voxels, nothing more.
 */
#include "datasetops/ResampleKernels.h"

VORL_RESAMPLE_INSTANCES(std::uint8_t)
