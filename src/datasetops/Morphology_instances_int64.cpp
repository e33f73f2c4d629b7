/*
 * Expands the morphology instance macro for the type behind TYPE_INT64.
 */
#include "datasetops/MorphologyKernels.h"

VORL_MORPHOLOGY_INSTANCES(vorl::VoxelTypeOf<vorl::TYPE_INT64>)
