/*
 * Expands the morphology instance macro for bool, the bit-mask voxel type.
 */
#include "datasetops/MorphologyKernels.h"

VORL_MORPHOLOGY_INSTANCES(bool)
