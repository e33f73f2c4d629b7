/*
 * Instantiates the mask kernels for std::uint16_t, separately from the other types.
 */
#include "datasetops/MaskBooleanKernels.h"

VORL_MASK_INSTANCES(std::uint16_t)
