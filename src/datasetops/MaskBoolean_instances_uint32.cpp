/*
 * Instantiates the mask kernels for std::uint32_t, separately from the other types.
 */
#include "datasetops/MaskBooleanKernels.h"

VORL_MASK_INSTANCES(std::uint32_t)
