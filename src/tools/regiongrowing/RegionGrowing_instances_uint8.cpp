#include "tools/RegionGrowingKernels.h"

VORL_REGION_GROWING_INSTANCES(std::uint8_t)
