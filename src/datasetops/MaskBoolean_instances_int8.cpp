/*
 * Instantiates the mask kernels for std::int8_t, separately from the other types.
 */
#include "datasetops/MaskBooleanKernels.h"

VORL_MASK_INSTANCES(std::int8_t)
