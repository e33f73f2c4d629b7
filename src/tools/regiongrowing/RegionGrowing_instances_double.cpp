/*
 * Expands the shared region growing instances macro for voxels stored as double.
 */
#include "tools/regiongrowing/RegionGrowingKernels.h"

VORL_REGION_GROWING_INSTANCES(double)
