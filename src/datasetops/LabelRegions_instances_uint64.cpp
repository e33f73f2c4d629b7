/*
 * Expands the label list macro alone, for TYPE_UINT64's voxel type.
 */
#include "datasetops/LabelRegionsKernels.h"

VORL_LABEL_LIST_INSTANCE(vorl::VoxelTypeOf<vorl::TYPE_UINT64>)
