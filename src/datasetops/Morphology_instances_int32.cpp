/*
 * Expands the morphology instance macro for signed 32-bit integer voxels.
 */
#include "datasetops/MorphologyKernels.h"

VORL_MORPHOLOGY_INSTANCES(std::int32_t)
