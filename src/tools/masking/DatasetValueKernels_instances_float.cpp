/*
 * Instantiates the typed invert and mask kernels for float voxels.
 */
#include "tools/masking/DatasetValueKernelsImpl.h"

VORL_DATASET_VALUE_INSTANCE(float)
