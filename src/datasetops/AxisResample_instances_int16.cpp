/*
 * Instantiates the kernel for std::int16_t, whose blends can run on AVX2.
 */
#include "datasetops/AxisResampleKernels.h"

VORL_AXIS_RESAMPLE_INSTANCES(std::int16_t)
