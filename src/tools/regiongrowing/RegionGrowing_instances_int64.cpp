/*
 * Expands the region growing instances macro for the voxel type mapped to TYPE_INT64.
 */
#include "tools/regiongrowing/RegionGrowingKernels.h"

VORL_REGION_GROWING_INSTANCES(vorl::VoxelTypeOf<vorl::TYPE_INT64>)
