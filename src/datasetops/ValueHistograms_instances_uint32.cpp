/*
 * Applies the kernel header's instance macro to unsigned 32-bit voxels.
 */
#include "datasetops/ValueHistogramsKernels.h"

VORL_HISTOGRAM_INSTANCES(std::uint32_t)
