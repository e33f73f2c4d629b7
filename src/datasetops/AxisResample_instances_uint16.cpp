/*
 * Instantiates the kernel for std::uint16_t, whose blends can run on AVX2.
 */
#include "datasetops/AxisResampleKernels.h"

VORL_AXIS_RESAMPLE_INSTANCES(std::uint16_t)
