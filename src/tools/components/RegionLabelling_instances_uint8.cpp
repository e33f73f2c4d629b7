#include "tools/components/RegionLabellingKernels.h"

VORL_REGION_LABELLING_INSTANCE(std::uint8_t)
