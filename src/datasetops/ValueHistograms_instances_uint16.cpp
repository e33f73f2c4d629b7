/*
 * Applies the kernel header's instance macro to unsigned 16-bit voxels.
 */
#include "datasetops/ValueHistogramsKernels.h"

VORL_HISTOGRAM_INSTANCES(std::uint16_t)
