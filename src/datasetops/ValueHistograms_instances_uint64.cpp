/*
 * Applies the instance macro to the type that TYPE_UINT64 maps to.
 */
#include "datasetops/ValueHistogramsKernels.h"

VORL_HISTOGRAM_INSTANCES(vorl::VoxelTypeOf<vorl::TYPE_UINT64>)
