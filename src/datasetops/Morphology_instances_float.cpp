/*
 * Expands the morphology instance macro for voxels of type float.
 */
#include "datasetops/MorphologyKernels.h"

VORL_MORPHOLOGY_INSTANCES(float)
