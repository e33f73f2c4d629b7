/*
 * Instantiates the mask kernels for bool, in a translation unit of its own.
 */
#include "datasetops/MaskBooleanKernels.h"

VORL_MASK_INSTANCES(bool)
