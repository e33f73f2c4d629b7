/*
 * Instantiates the mask kernels for std::int32_t, separately from the other types.
 */
#include "datasetops/MaskBooleanKernels.h"

VORL_MASK_INSTANCES(std::int32_t)
