/*
 * Expands the region growing instances macro for voxels of one unsigned byte.
 */
#include "tools/regiongrowing/RegionGrowingKernels.h"

VORL_REGION_GROWING_INSTANCES(std::uint8_t)
