/*
 * Instantiates the mask kernels for std::int16_t, separately from the other types.
 */
#include "datasetops/MaskBooleanKernels.h"

VORL_MASK_INSTANCES(std::int16_t)
