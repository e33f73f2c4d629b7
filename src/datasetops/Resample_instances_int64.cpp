#include "datasetops/ResampleKernels.h"

VORL_RESAMPLE_INSTANCES_INTO(vorl::VoxelTypeOf<vorl::TYPE_INT64>)
