/*
 * Expands the label list and label extract macros for TYPE_INT64's voxel type.
 */
#include "datasetops/LabelRegionsKernels.h"

VORL_LABEL_LIST_INSTANCE(vorl::VoxelTypeOf<vorl::TYPE_INT64>)
VORL_LABEL_EXTRACT_INSTANCE(vorl::VoxelTypeOf<vorl::TYPE_INT64>)
