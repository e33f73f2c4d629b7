/*
 * Expands the morphology instance macro for signed 8-bit integer voxels.
 */
#include "datasetops/MorphologyKernels.h"

VORL_MORPHOLOGY_INSTANCES(std::int8_t)
