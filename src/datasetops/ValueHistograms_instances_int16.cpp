/*
 * Applies the kernel header's instance macro to signed 16-bit voxels.
 */
#include "datasetops/ValueHistogramsKernels.h"

VORL_HISTOGRAM_INSTANCES(std::int16_t)
